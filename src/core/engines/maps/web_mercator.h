#pragma once

#include <QPointF>
#include <QtGlobal>

// Web Mercator (EPSG:3857) over a square world of 256-pixel tiles. World
// pixels at zoom z run from the north-west corner, x east and y south, over
// a square of map_size(z) pixels; tiles are counted the same way (XYZ).
// Geographic values are degrees, always longitude first.
namespace maps {

inline constexpr int TILE_SIZE = 256;
// Where the Mercator square ends, north and south.
inline constexpr double MAX_LAT = 85.05112877980659;
inline constexpr int DEFAULT_ZOOM = 12;
inline constexpr int MIN_ZOOM = 0;
inline constexpr int MAX_ZOOM = 19;
// No tile scheme goes deeper; keeps 2^zoom exact in 64 bits.
inline constexpr int ZOOM_LIMIT = 30;

struct LonLat
{
    double lon = 0.0;
    double lat = 0.0;
};

// (west, south, east, north); west > east means the box crosses the date line.
struct GeoBox
{
    double west = 0.0;
    double south = 0.0;
    double east = 0.0;
    double north = 0.0;
};

// Floored remainder: lies in [0, m) for m > 0, so -10 mod 360 is 350.
double floored_mod(double a, double m);
qint64 floored_mod(qint64 a, qint64 m);
// A longitude in [-180, 180).
double wrap_lon(double lon);
double clamp_lat(double lat);

// The world's side in pixels at a zoom (clamped to [0, ZOOM_LIMIT]).
qint64 map_size(int zoom);

// The longitude is taken as given (no wrapping); the latitude is clamped.
QPointF lonlat_to_world_px(double lon, double lat, int zoom);
// y is clamped to the world, x is not: an x outside it gives a longitude
// beyond +-180.
LonLat world_px_to_lonlat(double x, double y, int zoom);

} // namespace maps
