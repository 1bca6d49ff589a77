/*
 * Reads a stored transform map in one pass: each key is looked up in a fixed table of member
 * pointers, and its value lands in the matching number of a StoredPlace. Keys outside the table
 * are passed over.
 */
#include "core/canvas/stored_place.h"

#include <QHash>
#include <QString>

#include <cmath>

namespace transform_service {

StoredPlace StoredPlace::from(const QVariantMap& transform)
{
    using Field = Number StoredPlace::*;
    // Built on the first call and only read afterwards, so later calls pay for lookups alone.
    static const QHash<QString, Field> fields{
        {QStringLiteral("pt_x"), &StoredPlace::pt_x},
        {QStringLiteral("pt_y"), &StoredPlace::pt_y},
        {QStringLiteral("pt_w"), &StoredPlace::pt_w},
        {QStringLiteral("pt_h"), &StoredPlace::pt_h},
        {QStringLiteral("rel_x"), &StoredPlace::rel_x},
        {QStringLiteral("rel_y"), &StoredPlace::rel_y},
        {QStringLiteral("rel_w"), &StoredPlace::rel_w},
        {QStringLiteral("rel_h"), &StoredPlace::rel_h},
        {QStringLiteral("rect_x"), &StoredPlace::rect_x},
        {QStringLiteral("rect_y"), &StoredPlace::rect_y},
        {QStringLiteral("width"), &StoredPlace::width},
        {QStringLiteral("height"), &StoredPlace::height},
        {QStringLiteral("scene_x"), &StoredPlace::scene_x},
        {QStringLiteral("scene_y"), &StoredPlace::scene_y},
        {QStringLiteral("x"), &StoredPlace::x},
        {QStringLiteral("y"), &StoredPlace::y},
        {QStringLiteral("rotation"), &StoredPlace::rotation},
        {QStringLiteral("scale"), &StoredPlace::scale},
    };
    StoredPlace place;
    for (auto it = transform.cbegin(); it != transform.cend(); ++it) {
        const auto field = fields.constFind(it.key());
        // A null value leaves the number absent, so callers can turn to another position source
        // instead of placing at 0.
        if (field == fields.cend() || !it->isValid() || it->isNull())
            continue;
        Number& n = place.*(field.value());
        n.present = true;
        bool ok = false;
        const double v = it->toDouble(&ok);
        // Unreadable or non-finite values still count as present: "12.5" gives 12.5, "abc" gives
        // 0, which positive() then rejects.
        n.value = ok && std::isfinite(v) ? v : 0.0;
    }
    return place;
}

} // namespace transform_service
