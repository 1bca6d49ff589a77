#pragma once

#include <QString>

// Text cells of a chart come from other parties. A spreadsheet runs a cell
// that starts with "=", "+", "-", "@", a tab or a carriage return as a
// formula, so such text is written with a leading apostrophe. The escape is
// reversible: text that already starts with an apostrophe followed by one
// of those characters (or another apostrophe) gets one more, and reading
// removes exactly one.
namespace qh::designation::formula_guard {

QString neutralise(const QString& text);
QString restore(const QString& cell);

} // namespace qh::designation::formula_guard
