#pragma once

#include "core/engines/pdf/doc_structure.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Page count and page sizes read with the object-level reader, without Qt Pdf,
// so it runs on any thread. The path form reads the file named by the caller.
namespace pdf_structure {

// How far into a file the "%PDF-" header may start: viewers accept junk
// before it (mail gateways and scanners prepend some).
inline constexpr int HEADER_SEARCH_BYTES = 1024;

// Whether the bytes carry a PDF header within HEADER_SEARCH_BYTES.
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
