#pragma once

#include <QPointF>

#include <optional>

// Two-way mapping between a callout's own pixels (origin at its top-left)
// and the region of its source page that it magnifies, given as fractions of
// the page's reference rectangle.
namespace viewport_mapping {

struct SourceRegion
{
    double src_rel_x = 0.0;
    double src_rel_y = 0.0;
    double src_rel_w = 0.0;
    double src_rel_h = 0.0;
};

struct ViewportRect
{
    double x = 0.0;
    double y = 0.0;
    std::optional<double> width;
    std::optional<double> height;
};

// None when the region or the viewport has a side of 0 or less.
std::optional<QPointF> viewport_to_source(double local_x, double local_y, double viewport_width, double viewport_height,
                                          const SourceRegion& region);

// The exact inverse of viewport_to_source for the position; a relative width
// or height, when given, is scaled the same way.
std::optional<ViewportRect> source_to_viewport(double rel_x, double rel_y, double viewport_width,
                                               double viewport_height, const SourceRegion& region,
                                               std::optional<double> rel_width = std::nullopt,
                                               std::optional<double> rel_height = std::nullopt);

} // namespace viewport_mapping
