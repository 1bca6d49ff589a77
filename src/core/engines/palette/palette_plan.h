#pragma once

#include "core/engines/palette/palette_density.h"

#include <QList>
#include <QRect>

#include <functional>
#include <optional>

// How a palette strip beside the canvas arranges its content when the
// strip is too short for it: more columns first, then denser levels (tile
// labels dropped), never cut off while an arrangement fits. The content is
// measured through a callback; nothing here applies a density.
namespace palette_plan {

// What a palette's content offers about its densities (level 0 the
// fullest): a palette plans with it instead of measuring live widgets.
class DensityHost
{
public:
    virtual ~DensityHost() = default;
    virtual int density_levels() const = 0;
    virtual void apply_density(int level) = 0;
    // The height at a content width and level without applying it; negative
    // when it cannot say.
    virtual int height_at(int width, int level) const = 0;
    virtual std::optional<palette_density::GridSpec> spec_for(int level) const = 0;
};

inline constexpr int MAX_COLUMNS = 6;
// Headroom a docked strip needs before it gives up a column.
inline constexpr int HYSTERESIS = 28;

struct Plan
{
    int width = 0;
    int level = 0;
    bool operator==(const Plan&) const = default;
};

struct Content
{
    // The strip's width for one column: grip, margins and one tile.
    int column_w = 1;
    // Density levels, 0 the fullest; below 1 counts as 1.
    int levels = 1;
    // The content as a uniform grid at level 0, when it is one.
    std::optional<palette_density::GridSpec> grid;
    // The content's height at a strip width, at a level when one is given.
    std::function<int(int width, std::optional<int> level)> height_at;
};

// The strip width for n columns: a uniform grid adds tiles and spacing to
// one column's chrome, other content repeats the column.
int width_for_columns(const Content& content, int columns);

// The narrowest arrangement whose height fits, else the shortest one seen.
Plan plan_for(const Content& content, int available_h, int width_limit);

// A docked strip: widening is taken at once, narrowing only when it would
// still hold with HYSTERESIS px less height (else the last width stays).
Plan fit_plan(const Content& content, int band_h, int width_limit, std::optional<int> last_width);

// The fullest level whose height at that width fits, else the densest.
int density_for(const Content& content, int width, int available_h);

// ---- giving back width and sharing a band ---------------------------------

// How far a strip may drift from the width it imposed and still count as
// sized by the policy rather than by the user.
inline constexpr int RELEASE_SLACK = 2;

// Another dock of the same host, docked and visible in the same dock area.
struct Neighbour
{
    QRect geometry;
    int min_w = 0;
    int min_hint_w = 0;
};

// Neither ends at or above the other's top nor starts at or below its
// bottom (a shared edge is no overlap); likewise left and right.
bool overlaps_vertically(const QRect& a, const QRect& b);
bool overlaps_horizontally(const QRect& a, const QRect& b);

// Docks stacked in one column share its width: the widest minimum among the
// neighbours overlapping this dock horizontally, 0 with none.
int column_floor(const QRect& self, const QList<Neighbour>& neighbours);

struct Release
{
    int planned_w = 0; // the narrower width the plan asks for
    int floor = 0; // column_floor of the dock's place
    int current_w = 0;
    std::optional<int> imposed_w; // width the policy last imposed
    bool fresh_start = true; // widths held are not the user's yet
};

// The width to shrink the strip to, none when it keeps its width: not
// narrower than it is, or (after the fresh start) no longer at the width
// the policy imposed, so the user chose it.
std::optional<int> release_target(const Release& release);

// The palettes of a horizontal band: the indices of `others` overlapping
// `self` vertically. With one or more, the band is balanced with equal
// weights (self and each of them share the width evenly).
QList<int> band_members(const QRect& self, const QList<QRect>& others);

// ---- which side of the canvas ---------------------------------------------

// A bar above or below the central widget (height locked) or a strip beside
// it (width planned).
enum class Side {
    Bar,
    Strip,
};

struct SideInput
{
    QRect dock;
    // None without a central widget.
    std::optional<QRect> central;
    // What the dock area says: the answer while geometry cannot.
    Side by_area = Side::Bar;
    // The side last decided from geometry.
    std::optional<Side> settled;
};

struct SideDecision
{
    Side side = Side::Bar;
    std::optional<Side> settled;
    bool operator==(const SideDecision&) const = default;
};

// Geometry decides where it can, since Qt may report the wrong area for a
// dock split below another: entirely above or below is a bar, entirely left
// or right a strip (and remembered); overlapping both keeps the remembered
// side, else the area's. Without a central widget or valid geometry, the area.
SideDecision side_of(const SideInput& input);

// A palette of the same host, docked and visible, with its content height
// at its current width.
struct BandPeer
{
    QRect geometry;
    int content_h = 0;
};

// The tallest content among this bar and the peers overlapping it
// vertically, so bars side by side end at one bottom edge; the own height
// while the own geometry is not valid yet.
int band_content_height(const QRect& self, int own_h, const QList<BandPeer>& peers);

} // namespace palette_plan
