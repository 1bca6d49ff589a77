#pragma once

#include <QVariantMap>

namespace transform_service {

// The numbers of a stored `transform` section, read once: a large slide's
// items were placed by some forty lookups by name each. A number is there
// when its value is neither missing nor null, and reads as its finite value,
// else 0.
struct StoredPlace
{
    struct Number
    {
        bool present = false;
        double value = 0.0;
        bool positive() const { return present && value > 0; }
    };
    Number pt_x, pt_y, pt_w, pt_h;
    Number rel_x, rel_y, rel_w, rel_h;
    Number rect_x, rect_y, width, height;
    Number scene_x, scene_y, x, y;
    Number rotation, scale;

    static StoredPlace from(const QVariantMap& transform);
};

} // namespace transform_service
