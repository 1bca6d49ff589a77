/*
 * Holds a vertex and converts it to and from a variant map. Points travel as two-number lists
 * through pair and read_pair, and the key names in to_record and from_record must stay identical
 * for stored outlines to load.
 */
#include "core/engines/drawing/path_point.h"

#include <QVariantList>
#include <cmath>

// Both handles start on the anchor, which has_handles reports as no handles.
PathPoint::PathPoint(QPointF anchor_point) : anchor(anchor_point), handle_in(anchor_point), handle_out(anchor_point) {}

PathPoint::PathPoint(QPointF anchor_point, QPointF in, QPointF out, bool smooth, bool move_to)
    : anchor(anchor_point), handle_in(in), handle_out(out), is_smooth(smooth), is_move_to(move_to)
{
}

bool PathPoint::has_handles() const { return handle_in != anchor || handle_out != anchor; }

namespace {

QVariantList pair(QPointF p) { return {p.x(), p.y()}; }

// Writes *out only on success, which lets from_record reuse one handle variable. A value that is
// not a list converts to an empty one and fails the size test.
bool read_pair(const QVariant& value, QPointF* out)
{
    const QVariantList list = value.toList();
    if (list.size() != 2)
        return false;
    bool ok_x = false;
    bool ok_y = false;
    const double x = list.at(0).toDouble(&ok_x);
    const double y = list.at(1).toDouble(&ok_y);
    // A stored point must be a finite number pair; NaN would poison every path.
    if (!ok_x || !ok_y || !std::isfinite(x) || !std::isfinite(y))
        return false;
    *out = QPointF(x, y);
    return true;
}

} // namespace

QVariantMap PathPoint::to_record() const
{
    return {
        {QStringLiteral("anchor"), pair(anchor)},         {QStringLiteral("handle_in"), pair(handle_in)},
        {QStringLiteral("handle_out"), pair(handle_out)}, {QStringLiteral("is_smooth"), is_smooth},
        {QStringLiteral("is_move_to"), is_move_to},
    };
}

bool PathPoint::from_record(const QVariantMap& record, PathPoint* out)
{
    QPointF anchor_point;
    if (!read_pair(record.value(QStringLiteral("anchor")), &anchor_point))
        return false;
    // Built from the anchor first, so a handle that cannot be read simply stays there instead of
    // failing the record. *out is assigned only once everything has been read.
    PathPoint point(anchor_point);
    QPointF handle;
    if (read_pair(record.value(QStringLiteral("handle_in")), &handle))
        point.handle_in = handle;
    if (read_pair(record.value(QStringLiteral("handle_out")), &handle))
        point.handle_out = handle;
    point.is_smooth = record.value(QStringLiteral("is_smooth")).toBool();
    point.is_move_to = record.value(QStringLiteral("is_move_to")).toBool();
    *out = point;
    return true;
}
