#pragma once

#include "core/engines/designation/designation_doc.h"

// OnCue delimited text and clip creation scripts: bracketed headers naming
// each deposition, then one page:line range per line. They carry sources,
// deponents, ranges and (in one variant) labels, nothing else.
namespace qh::designation::interchange {

// Variants: "oncue" (dash-style ranges), "pl_with_text" (range, a tab and
// the label) and "tab" (four tab-separated numbers). Lines end with "\n".
QString to_oncue_text(const DesignationDoc& doc, const QString& variant = QStringLiteral("oncue"));

// Exactly the "oncue" variant.
QString to_ccs(const DesignationDoc& doc);

// A null QString is absent text. Throws InterchangeError for a row that is
// not a page:line range.
DesignationDoc from_oncue_text(const QString& text);

} // namespace qh::designation::interchange
