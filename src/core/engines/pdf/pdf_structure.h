#pragma once

#include "core/engines/pdf/doc_structure.h"
#include "core/engines/pdf/pdf_header.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Page count and page sizes read with the object-level reader, without Qt Pdf,
// so it runs on any thread. The path form reads the file named by the caller.
namespace pdf_structure {

// A file is read as a PDF when its first kilobyte holds the header (see
// pdf_header): the viewer and the case's page count read it by the same rule.
// Whether the bytes (a file's head) hold the header.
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
