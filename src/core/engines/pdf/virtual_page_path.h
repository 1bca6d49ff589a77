#pragma once

#include <QString>
#include <utility>

// A file path followed by "#page=" and a page number counted from 1.
namespace virtual_page_path {

inline constexpr const char* PAGE_MARK = "#page=";

QString make(const QString& file_path, int page_index);

// (file path, page index from 0). Without a mark: (path, 0). A number below 1
// gives page 0; a mark not followed by a whole number, or two marks: the whole
// text and page 0.
std::pair<QString, int> parse(const QString& path);

} // namespace virtual_page_path
