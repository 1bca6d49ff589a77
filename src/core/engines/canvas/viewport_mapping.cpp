/*
 * Maps between a callout's pixels and page fractions with one scale and one offset per axis. Both
 * directions ask degenerate first and answer nullopt if it objects, which keeps zero and NaN out
 * of the divisors.
 */
#include "core/engines/canvas/viewport_mapping.h"

namespace viewport_mapping {

namespace {

bool degenerate(double viewport_width, double viewport_height, const SourceRegion& r)
{
    // Written as "not positive" so that NaN counts as degenerate too.
    return !(r.src_rel_w > 0.0) || !(r.src_rel_h > 0.0) || !(viewport_width > 0.0) || !(viewport_height > 0.0);
}

} // namespace

std::optional<QPointF> viewport_to_source(double local_x, double local_y, double viewport_width, double viewport_height,
                                          const SourceRegion& region)
{
    if (degenerate(viewport_width, viewport_height, region))
        return std::nullopt;
    // With src_rel_x 0.2, src_rel_w 0.5 and a viewport 400 wide, local_x 100 gives 0.2 + 0.25 *
    // 0.5 = 0.325.
    return QPointF(region.src_rel_x + local_x / viewport_width * region.src_rel_w,
                   region.src_rel_y + local_y / viewport_height * region.src_rel_h);
}

std::optional<ViewportRect> source_to_viewport(double rel_x, double rel_y, double viewport_width,
                                               double viewport_height, const SourceRegion& region,
                                               std::optional<double> rel_width, std::optional<double> rel_height)
{
    if (degenerate(viewport_width, viewport_height, region))
        return std::nullopt;
    ViewportRect out;
    out.x = (rel_x - region.src_rel_x) / region.src_rel_w * viewport_width;
    out.y = (rel_y - region.src_rel_y) / region.src_rel_h * viewport_height;
    // A size takes the scale but not the region's offset; one that was not given stays unset in
    // the result.
    if (rel_width)
        out.width = *rel_width / region.src_rel_w * viewport_width;
    if (rel_height)
        out.height = *rel_height / region.src_rel_h * viewport_height;
    return out;
}

} // namespace viewport_mapping
