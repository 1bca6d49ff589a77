#pragma once

#include <QPointF>
#include <QVariantMap>

// One vertex of a vector outline: an anchor with its incoming and outgoing
// Bézier handles. A handle equal to its anchor means "no handle" on that side.
class PathPoint
{
public:
    PathPoint() = default;
    explicit PathPoint(QPointF anchor);
    PathPoint(QPointF anchor, QPointF handle_in, QPointF handle_out, bool is_smooth = false, bool is_move_to = false);

    bool has_handles() const;
    PathPoint copy() const { return *this; }

    // The stored record: anchor, handle_in, handle_out as [x, y], is_smooth,
    // is_move_to. A missing or null handle reads as the anchor; missing flags
    // read as false. Returns false (and leaves *out alone) without a usable anchor.
    QVariantMap to_record() const;
    static bool from_record(const QVariantMap& record, PathPoint* out);

    bool operator==(const PathPoint& other) const = default;

    QPointF anchor;
    QPointF handle_in;
    QPointF handle_out;
    bool is_smooth = false;
    bool is_move_to = false;
};
