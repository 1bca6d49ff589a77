#pragma once

#include "core/engines/designation/chart_rows.h"

#include <QByteArray>

// The court chart as an XLSX workbook (first sheet; row 1 the 21 column
// names). Built on QuaZip when it was found at configure time; without it
// both directions return nothing with the reason "xlsx_unavailable" for the
// caller to log. Bytes in, bytes out: no files are touched.
namespace qh::designation::interchange {

// Largest uncompressed part read from a workbook.
inline constexpr qint64 XLSX_ENTRY_LIMIT = 64LL * 1024 * 1024;

bool xlsx_available();

// Text cells a spreadsheet would run as formulas are neutralised.
QByteArray encode_chart_xlsx(const QList<ChartRow>& rows, QString* reason = nullptr);

// Rows of the active sheet named by its first row; a formula cell gives its
// stored value and rows without any value are skipped. Throws
// InterchangeError for a damaged workbook, an oversized part, a part path
// leaving the archive or XML that declares a document type.
QList<ChartRow> decode_chart_xlsx(const QByteArray& bytes, QString* reason = nullptr);

} // namespace qh::designation::interchange
