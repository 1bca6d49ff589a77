#pragma once

#include "core/engines/designation/designation_doc.h"

// The lossless designations file (".qhdesig", format id "qhdesig"): every
// field of the document, written byte for byte the same each time.
namespace qh::designation::interchange {

// Two-space indentation, one member or element per line, ASCII only (\u
// escapes), no final line break. The caller writes it as UTF-8.
QString to_json(const DesignationDoc& doc);

// Throws InterchangeError for text that is not JSON, not an object, or whose
// members have the wrong structure.
DesignationDoc from_json(const QString& text);

} // namespace qh::designation::interchange
