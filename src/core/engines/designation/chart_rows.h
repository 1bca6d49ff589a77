#pragma once

#include "core/engines/designation/designation_doc.h"

#include <QList>
#include <QVariantMap>

// The court chart: 21 named columns per designation, a lossy projection of
// the document (only the first objection; no id, sealing, exchange round,
// roll-up or ruling details). Reading never invents what the chart lacks.
namespace qh::designation::interchange {

using ChartRow = QVariantMap;

const QStringList& chart_columns();

// "full" (21 columns) or "pl_only" (witness, party and the range).
QList<ChartRow> to_rows(const DesignationDoc& doc, const QString& verbosity = QStringLiteral("full"));

// Throws InterchangeError for rows that are a transcript line export.
DesignationDoc from_rows(const QList<ChartRow>& rows);
// The same from a header and its records (cells as read, formula escapes
// already removed), without building a row per record: the answer equals
// from_rows of those records keyed by the header.
DesignationDoc from_table(const QStringList& header, const QList<QStringList>& records);

// Stable names of the fields `format_id` ("csv", "xlsx", "oncue", "ccs")
// would drop from this document because they hold more than their default.
QStringList dropped_fields(const DesignationDoc& doc, const QString& format_id);

} // namespace qh::designation::interchange
