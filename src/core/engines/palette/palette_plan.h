#pragma once

#include "core/engines/palette/palette_density.h"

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

} // namespace palette_plan
