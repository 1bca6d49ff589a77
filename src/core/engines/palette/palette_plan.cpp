/*
 * Plans the width and density of a palette strip, and judges how docks lie relative to each other
 * and to the central widget. plan_for searches columns and levels using the content's height
 * callback; fit_plan adds resistance to narrowing, and release_target decides whether held width
 * may be given back. The overlap tests underlie the neighbour, band and side decisions. All of it
 * is stateless: the caller passes in the last width, imposed width and settled side, and keeps the
 * results.
 */
#include "core/engines/palette/palette_plan.h"

#include <algorithm>
#include <cstdlib>

namespace palette_plan {

namespace {

int levels_of(const Content& content) { return std::max(1, content.levels); }

// Content with a single level is asked without one. A missing callback measures 0, which fits any
// height.
int measure(const Content& content, int width, int level)
{
    if (!content.height_at)
        return 0;
    return content.height_at(width, levels_of(content) > 1 ? std::optional<int>(level) : std::nullopt);
}

} // namespace

int width_for_columns(const Content& content, int columns)
{
    const int column_w = std::max(1, content.column_w);
    const int n = std::max(1, columns);
    if (content.grid && n >= 2) {
        const palette_density::GridSpec& g = *content.grid;
        // Chrome is what remains of one column without margins and tile. For a column of 60,
        // margins 8 and tile 40 it is 12, so three columns with gaps of 4 take 12 + 8 + 120 + 8 =
        // 148.
        const int chrome = column_w - (g.margin_w + g.tile_w);
        return chrome + g.margin_w + n * g.tile_w + (n - 1) * g.h_spacing;
    }
    return column_w * n;
}

Plan plan_for(const Content& content, int available_h, int width_limit)
{
    const int available = std::max(1, available_h);
    std::optional<Plan> shortest;
    int shortest_h = 0;
    // Widening is tried in full before the next denser level. With 300 available, heights of 500,
    // 320 and 320 end level 0 at the third column; if level 1 then measures 280 in one column,
    // that is the plan.
    for (int level = 0; level < levels_of(content); ++level) {
        std::optional<int> previous_h;
        for (int n = 1; n <= MAX_COLUMNS; ++n) {
            const int width = width_for_columns(content, n);
            // The first column is tried even when it exceeds the limit, so there is a result to
            // return.
            if (n >= 2 && width > width_limit)
                break;
            const int height = measure(content, width, level);
            // Strictly shorter, so on a tie the fuller level and narrower width found earlier
            // stay.
            if (!shortest || height < shortest_h) {
                shortest = Plan{width, level};
                shortest_h = height;
            }
            if (height <= available)
                return {width, level};
            // A column that does not lower the height ends the widening.
            if (previous_h && height >= *previous_h)
                break;
            previous_h = height;
        }
    }
    return shortest.value_or(Plan{std::max(1, content.column_w), 0});
}

Plan fit_plan(const Content& content, int band_h, int width_limit, std::optional<int> last_width)
{
    const Plan plan = plan_for(content, band_h, width_limit);
    if (!last_width || plan.width >= *last_width)
        return plan;
    // Repeats the plan with 28 px less. If one column needs 290, a band of 300 allows it but 272
    // does not, so the wider strip stays; from 318 it narrows. This stops flicker around the
    // threshold.
    const Plan tighter = plan_for(content, std::max(1, band_h - HYSTERESIS), width_limit);
    if (tighter.width != plan.width)
        return {*last_width, plan.level};
    return plan;
}

int density_for(const Content& content, int width, int available_h)
{
    const int levels = levels_of(content);
    for (int level = 0; level < levels; ++level)
        if (measure(content, width, level) <= available_h)
            return level;
    return levels - 1;
}

bool overlaps_vertically(const QRect& a, const QRect& b)
{
    // Uses y + height because QRect::bottom() is one less than that.
    return a.y() + a.height() > b.y() && a.y() < b.y() + b.height();
}

bool overlaps_horizontally(const QRect& a, const QRect& b)
{
    return a.x() + a.width() > b.x() && a.x() < b.x() + b.width();
}

int column_floor(const QRect& self, const QList<Neighbour>& neighbours)
{
    int floor = 0;
    for (const Neighbour& n : neighbours)
        if (overlaps_horizontally(self, n.geometry))
            floor = std::max({floor, n.min_w, n.min_hint_w});
    return floor;
}

std::optional<int> release_target(const Release& release)
{
    // The floor wins over the plan: planned 60 with a floor of 80 shrinks a 148 strip to 80.
    const int target = std::max(release.planned_w, release.floor);
    if (target >= release.current_w)
        return std::nullopt;
    // With an imposed width of 148, a current 150 is still within the slack and released, while
    // 151 is kept.
    if (!release.fresh_start &&
        (!release.imposed_w || std::abs(release.current_w - *release.imposed_w) > RELEASE_SLACK))
        return std::nullopt;
    return target;
}

QList<int> band_members(const QRect& self, const QList<QRect>& others)
{
    QList<int> out;
    for (int i = 0; i < others.size(); ++i)
        if (overlaps_vertically(self, others[i]))
            out << i;
    return out;
}

SideDecision side_of(const SideInput& input)
{
    // Without usable geometry the remembered side is handed back unchanged, so it survives until a
    // later call can decide.
    if (!input.central || !input.central->isValid() || !input.dock.isValid())
        return {input.by_area, input.settled};
    // Tested first, so a dock diagonal to the central widget, overlapping it in neither direction,
    // is a bar.
    if (!overlaps_vertically(input.dock, *input.central))
        return {Side::Bar, Side::Bar};
    if (!overlaps_horizontally(input.dock, *input.central))
        return {Side::Strip, Side::Strip};
    // Overlapping both: a layout not settled yet (before the first pass every
    // widget sits at the origin), so the remembered side or the area.
    return {input.settled.value_or(input.by_area), input.settled};
}

int band_content_height(const QRect& self, int own_h, const QList<BandPeer>& peers)
{
    if (!self.isValid())
        return own_h;
    int tallest = own_h;
    // Peers without valid geometry are skipped, so their content can't raise the band before they
    // are laid out.
    for (const BandPeer& peer : peers)
        if (peer.geometry.isValid() && overlaps_vertically(self, peer.geometry))
            tallest = std::max(tallest, peer.content_h);
    return tallest;
}

} // namespace palette_plan
