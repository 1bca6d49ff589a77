#pragma once

#include "core/engines/pdf/doc_structure.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Page count and page sizes read with the object-level reader, without Qt Pdf,
// so it runs on any thread. The path form reads the file named by the caller.
namespace pdf_structure {

// A file is a PDF only when its very first bytes are the header: the case
// records a document as a PDF by the same test, so a file with anything
// before it (junk, a byte-order mark, blank lines) is not counted here.
inline constexpr char HEADER[] = "%PDF-";
inline constexpr int HEADER_BYTES = int(sizeof(HEADER)) - 1;

// Whether the bytes begin with HEADER.
bool has_pdf_header(const QByteArray& head);

// Never throws; unreadable, damaged or encrypted input gives an unknown structure.
DocStructure read_structure(const QString& path);
DocStructure read_structure_bytes(const QByteArray& data, const QString& label = {});

// The cheapest structure that suffices given what the caller already knows.
DocStructure resolve_structure(const QString& path, std::optional<int> known_page_count = std::nullopt,
                               bool need_geometry = false, std::optional<PageGeometry> known_geometry = std::nullopt);

} // namespace pdf_structure

using pdf_structure::read_structure;
using pdf_structure::resolve_structure;
