/*
 * Helpers for handling row values: one keeps just the permitted columns, the other decides whether
 * a stored value and a given one mean the same.
 */
#include "core/models/object_row_store.h"

#include <cmath>

// Names must match exactly; a column not allowed is dropped without notice to the caller.
QVariantMap filter_columns(const QVariantMap& columns, const QStringList& allowed)
{
    QVariantMap kept;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        if (allowed.contains(it.key()))
            kept.insert(it.key(), it.value());
    }
    return kept;
}

namespace {

bool is_number(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

bool row_values_equal(const QVariant& stored, const QVariant& given)
{
    const bool stored_null = !stored.isValid() || stored.isNull();
    const bool given_null = !given.isValid() || given.isNull();
    // Null equals null but never 0 or an empty text.
    if (stored_null || given_null)
        return stored_null == given_null;
    // Numbers compare by value across types, so 1 equals true and 2 equals 2.0. A number against a
    // text compares as text: 5 matches "5" but not "5.0".
    if (is_number(stored) && is_number(given))
        return stored.toDouble() == given.toDouble();
    return stored.toString() == given.toString();
}
