/*
 * Converts degrees to world pixels and back, both directions scaling by map_size so they agree at
 * a given zoom, and wraps or clamps the values involved.
 */
#include "core/engines/maps/web_mercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace maps {

double floored_mod(double a, double m)
{
    double r = std::fmod(a, m);
    // fmod takes the sign of a, so -10 by 360 gives -10 and needs one m added to reach 350.
    if (r < 0)
        r += m;
    // -1e-17 + 360 rounds to 360, which is outside [0, m).
    return r >= m ? 0.0 : r;
}

qint64 floored_mod(qint64 a, qint64 m)
{
    const qint64 r = a % m;
    return r < 0 ? r + m : r;
}

double wrap_lon(double lon) { return floored_mod(lon + 180.0, 360.0) - 180.0; }

double clamp_lat(double lat) { return std::clamp(lat, -MAX_LAT, MAX_LAT); }

qint64 map_size(int zoom) { return qint64(TILE_SIZE) << std::clamp(zoom, 0, ZOOM_LIMIT); }

QPointF lonlat_to_world_px(double lon, double lat, int zoom)
{
    const double size = double(map_size(zoom));
    const double phi = clamp_lat(lat) * std::numbers::pi / 180.0;
    const double x = (lon + 180.0) / 360.0 * size;
    // At latitude 0 asinh gives 0 and y is half the size, 128 at zoom 0; northern latitudes come
    // out smaller because y grows southward.
    const double y = (1.0 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2.0 * size;
    return {x, y};
}

LonLat world_px_to_lonlat(double x, double y, int zoom)
{
    const double size = double(map_size(zoom));
    const double lon = x / size * 360.0 - 180.0;
    const double n = std::numbers::pi - 2.0 * std::numbers::pi * std::clamp(y, 0.0, size) / size;
    const double lat = std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
    return {lon, lat};
}

} // namespace maps
