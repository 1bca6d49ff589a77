#pragma once

#include <optional>

// How a target resolution becomes a render scale within a pixel budget.
// Scales are against the logical 96 dpi screen.
namespace qh::snapshot {

inline constexpr double SCREEN_DPI = 96.0;
inline constexpr int DPI_SCREEN = 0; // "screen resolution": scale 1, nothing stamped
inline constexpr double METRES_PER_INCH = 0.0254;
// 64 million, decimal: a larger paint device comes back null instead of failing.
inline constexpr long long MAX_SNAPSHOT_PIXELS = 64000000;

struct ScaledSize
{
    double scale = 1.0;
    int width = 0;
    int height = 0;
    bool reduced = false;

    long long pixels() const { return (long long)width * height; }
    double effective_dpi() const { return scale * SCREEN_DPI; }
};

// Throw std::invalid_argument for a negative dpi.
double scale_for_dpi(std::optional<double> dpi);
// Never above 1: a grabbed picture has no detail to recover.
double resample_scale(std::optional<double> dpi);
int dots_per_metre(std::optional<double> dpi);
// Throws std::invalid_argument for a scale <= 0 (with a non-empty source).
ScaledSize fit_to_budget(int width, int height, double scale, long long budget = MAX_SNAPSHOT_PIXELS);

} // namespace qh::snapshot
