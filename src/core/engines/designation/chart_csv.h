#pragma once

#include "core/engines/designation/chart_rows.h"

#include <QByteArray>

// The court chart as CSV bytes: UTF-8 without a byte-order mark, CRLF line
// ends, a field quoted only when it holds a comma, a quote or a line break.
namespace qh::designation::interchange {

// Header of the 21 columns, then one line per row; a missing column is
// written empty and a column outside the 21 is dropped. Text cells that a
// spreadsheet would run as a formula are neutralised.
QByteArray encode_chart_csv(const QList<ChartRow>& rows);

// Decodes UTF-8 (undecodable bytes replaced, a leading byte-order mark
// ignored); the first record names the columns and blank lines are skipped.
// Surplus fields of a record go under the empty name as a list; missing
// ones stay absent. Never throws.
QList<ChartRow> decode_chart_csv(const QByteArray& bytes);

// from_rows(decode_chart_csv(bytes)) without a row per record: the import's
// way in. Throws as from_rows does.
DesignationDoc decode_chart_csv_document(const QByteArray& bytes);

} // namespace qh::designation::interchange
