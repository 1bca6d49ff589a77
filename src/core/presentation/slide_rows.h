#pragma once

#include "core/presentation/slide_model.h"
#include "core/storage/slide_store.h"

#include <QVariantMap>

// Conversions between slide records and `slides` rows.
namespace slide_rows {

// A slide built from a stored row (clean); `row_index` stands in for a
// missing page number.
SlidePtr from_row(const QVariantMap& row, int row_index);
// The whole row of a slide at `slide_order`.
SlideRecord to_record(const SlideModel& slide, qint64 slide_order);

} // namespace slide_rows
