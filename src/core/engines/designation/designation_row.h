#pragma once

#include "core/engines/designation/designation_doc.h"

#include <QVariantMap>

// A `designations` row (every column, by its name) and the one record.
namespace qh::designation::designation_row {

// Absent or null columns keep the record's defaults; times of a row that
// waits for sync (`is_pending_sync`) are left out.
DesignationRecord from_row(const QVariantMap& row);
// Every stored column; absent times are written as 0, as the table keeps
// them, and trims are never negative.
QVariantMap to_row(const DesignationRecord& record);

} // namespace qh::designation::designation_row
