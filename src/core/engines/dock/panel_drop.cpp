/*
 * Decides a drop by trying targets in a fixed order and returning at the first that fits: tab
 * strips, insert seams, host corners, host edges. Seams are scored per group by insert_hit and
 * compared across all candidates, while the edge test is left to dock_targets. When none fits, a
 * default Decision is returned, whose kind is Float. Reordering the stages changes results,
 * because their zones overlap.
 */
#include "core/engines/dock/panel_drop.h"

#include "core/engines/dock/dock_targets.h"

#include <cstdlib>
#include <optional>

namespace panel_drop {

namespace {

int right_of(const QRect& r) { return r.x() + r.width(); }
int bottom_of(const QRect& r) { return r.y() + r.height(); }

// The nearest usable side of one group, with the cursor's distance to it and the line to draw
// there.
struct InsertHit
{
    Side side;
    int distance;
    QRect seam;
};

std::optional<InsertHit> insert_hit(const QPoint& c, const QRect& g, const QRect& host)
{
    // Each distance below measures one axis only, so a cursor far beneath a group could still
    // score 0 for its left side. The grown rectangle rules that out.
    const QRect grown(g.x() - INSERT_ZONE, g.y() - INSERT_ZONE, g.width() + 2 * INSERT_ZONE,
                      g.height() + 2 * INSERT_ZONE);
    if (!dock_targets::contains(grown, c))
        return std::nullopt;
    // With a thickness of 4 the lead is 3, so the line covers three pixels before the boundary
    // coordinate and the one on it.
    constexpr int lead = LINE_THICKNESS / 2 + 1;
    const InsertHit sides[] = {
        {Side::Left, std::abs(c.x() - g.x()), QRect(g.x() - lead, g.y(), LINE_THICKNESS, g.height())},
        {Side::Right, std::abs(c.x() - right_of(g)), QRect(right_of(g) - lead, g.y(), LINE_THICKNESS, g.height())},
        {Side::Top, std::abs(c.y() - g.y()), QRect(g.x(), g.y() - lead, g.width(), LINE_THICKNESS)},
        {Side::Bottom, std::abs(c.y() - bottom_of(g)), QRect(g.x(), bottom_of(g) - lead, g.width(), LINE_THICKNESS)},
    };
    // Must keep the order of sides, as both are read with the same index. A side lying on the
    // host's boundary is left out, which leaves that area to the corner and edge stages.
    const bool on_boundary[] = {
        std::abs(g.x() - host.x()) <= HOST_EDGE_MARGIN,
        std::abs(right_of(g) - right_of(host)) <= HOST_EDGE_MARGIN,
        std::abs(g.y() - host.y()) <= HOST_EDGE_MARGIN,
        std::abs(bottom_of(g) - bottom_of(host)) <= HOST_EDGE_MARGIN,
    };
    std::optional<InsertHit> best;
    for (int i = 0; i < 4; ++i) {
        if (on_boundary[i] || sides[i].distance > INSERT_ZONE)
            continue;
        // The strict comparison lets the earlier side win a tie: left, right, top, bottom.
        if (!best || sides[i].distance < best->distance)
            best = sides[i];
    }
    return best;
}

} // namespace

Decision resolve_panel_drop(const QPoint& cursor, const QList<Candidate>& candidates, const QRect& host)
{
    for (const Candidate& c : candidates)
        if (dock_targets::contains(c.tab_strip, cursor)) {
            Decision d;
            d.kind = Kind::Regroup;
            d.group_id = c.id;
            d.rect = c.tab_strip;
            return d;
        }

    std::optional<InsertHit> best;
    QString best_id;
    for (const Candidate& c : candidates) {
        const auto hit = insert_hit(cursor, c.group, host);
        // Between neighbours the closer seam wins: if one group ends at x 200 and the next starts
        // at 204, a cursor at 201 picks the right side of the first. On a tie the earlier
        // candidate stays.
        if (hit && (!best || hit->distance < best->distance)) {
            best = hit;
            best_id = c.id;
        }
    }
    if (best) {
        Decision d;
        d.kind = Kind::Insert;
        d.group_id = best_id;
        d.side = best->side;
        d.rect = best->seam;
        return d;
    }

    // Corners come before edges because CORNER_ZONE is smaller than EDGE_ZONE: a cursor in a
    // corner is also within reach of an edge.
    if (dock_targets::contains(host, cursor)) {
        const bool near_left = cursor.x() - host.x() <= CORNER_ZONE;
        const bool near_right = right_of(host) - cursor.x() <= CORNER_ZONE;
        const bool near_top = cursor.y() - host.y() <= CORNER_ZONE;
        const bool near_bottom = bottom_of(host) - cursor.y() <= CORNER_ZONE;
        if ((near_left || near_right) && (near_top || near_bottom)) {
            // In a host so small that both opposite sides are near, left and top win.
            const bool left = near_left;
            const bool top = near_top;
            const int half_w = host.width() / 2;
            const int half_h = host.height() / 2;
            Decision d;
            d.kind = Kind::Corner;
            d.corner = top ? (left ? Corner::TopLeft : Corner::TopRight)
                           : (left ? Corner::BottomLeft : Corner::BottomRight);
            d.rect = QRect(left ? host.x() : host.x() + half_w, top ? host.y() : host.y() + half_h, half_w, half_h);
            return d;
        }
    }

    // Called with the default strip depths; a cursor outside the host or deep in its middle gives
    // no edge.
    if (const auto edge = dock_targets::compute_dock_target(host, cursor)) {
        Decision d;
        d.kind = Kind::Edge;
        d.area = edge->area;
        d.rect = edge->rect;
        return d;
    }
    return {};
}

} // namespace panel_drop
