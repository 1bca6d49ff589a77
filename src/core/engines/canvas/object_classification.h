#pragma once

#include <QString>

// The stored object type of a canvas object, and the guard against sizes that
// only a runaway scale feedback loop produces. Pure: no Qt state, no database.
namespace object_classification {

inline constexpr double MAX_SANE_DIMENSION = 100000.0;

// The object_type text written to an object's row when it is first
// registered. It is the dispatch key of hydration and paste, so its values
// must match those dispatch tables exactly. entity_type is "MEDIA",
// "ANNOTATION" or "SHAPE"; anything else gives "Unknown".
QString classify_object_type(const QString& entity_type, const QString& element_name);

// True when both magnitudes are at most largest_side (equal counts as sane).
// NaN is never sane.
bool validate_sane_dimensions(double width, double height, double largest_side = MAX_SANE_DIMENSION);

} // namespace object_classification
