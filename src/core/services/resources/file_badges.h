#pragma once

#include <QHash>
#include <QPair>
#include <QString>

#include <optional>

class MatrixSlideObjects;
class DatabaseManager;

// What the resource manager marks against a file or one page of a PDF: its
// exhibit number and whether objects of the active slide refer to it.
// Bookmarks and admission have no store yet, so they stay unknown.
namespace file_badges {

struct FileBadges
{
    std::optional<QString> exhibit_no;
    bool has_annotations = false;
    std::optional<int> bookmark_count; // none: nothing to ask, unlike 0
    std::optional<bool> admitted; // none: nothing to ask, unlike false
    QString info_text;
    bool operator==(const FileBadges&) const = default;
};

// (normalised source path, page counted from 1; 0 for the whole file) -> value.
using PageKey = QPair<QString, int>;
using AnnotationMap = QHash<PageKey, int>;
using BatesMap = QHash<PageKey, QString>;
// Case-relative path with "/" separators -> exhibit number.
using ExhibitMap = QHash<QString, QString>;

// The comparable form of a source path: absolute, clean, and lower case
// where file names ignore case.
QString normalised_path(const QString& path);

// Walk the live objects of the active slide; empty without a registry.
AnnotationMap annotated_pages(MatrixSlideObjects* registry);
BatesMap bates_by_page(MatrixSlideObjects* registry);
// Every exhibit's number (its alias, else its Bates prefix), read once;
// empty without an open case or when the read fails.
ExhibitMap exhibit_numbers(DatabaseManager* db);

// The exhibit number of a file inside the case folder, from the map.
std::optional<QString> exhibit_number(const QString& path, const QString& case_folder, const ExhibitMap& exhibits);

// `path` is a file path or a page key; `page` is counted from 1.
FileBadges badges_for(const QString& path, std::optional<int> page, const AnnotationMap& annotations,
                      const QString& case_folder, const ExhibitMap& exhibits);

} // namespace file_badges
