#pragma once

#include "core/engines/maps/web_mercator.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The geo anchor of a map child: the geographic point its origin sits on and
// how it scales with the map's zoom. Stored as the child's "geo" section and
// container property: {"lon", "lat", "anchor": "ground"|"screen", "z0"}.
namespace maps {

inline constexpr char GEO_META_KEY[] = "geo";
// A ground child whose longer side would be shorter than this is hidden.
inline constexpr double MIN_VISIBLE_PX = 1.5;

// Ground children stand for an area and keep their extent on the ground;
// screen children are symbols (pins, captions) and keep their size.
enum class AnchorKind { Ground, Screen };

QString to_string(AnchorKind kind);
// Anything but "screen" reads as ground.
AnchorKind anchor_kind_from_string(const QString& text);

struct GeoAnchor
{
    double lon = 0.0;
    double lat = 0.0;
    AnchorKind kind = AnchorKind::Ground;
    // The zoom at which the child has its authored size.
    int z0 = 0;

    // All four members, so a write replaces every stored one.
    QVariantMap to_record() const;
    bool operator==(const GeoAnchor&) const = default;
};

GeoAnchor make_anchor(double lon, double lat, AnchorKind kind = AnchorKind::Ground, int z0 = 0);
// No value unless `stored` is a record whose "lon" and "lat" are finite
// numbers (or texts holding one) and whose "z0", when present, is one too.
// A missing or unknown "anchor" is ground, a missing "z0" is 0, and a
// fractional z0 is truncated.
std::optional<GeoAnchor> parse_anchor(const QVariant& stored);

// 2^(zoom - z0) for ground, 1 for screen.
double scale_for(AnchorKind kind, int zoom, int z0);

// The tightest longitude interval holding every point, aware of the date
// line (west > east crosses it), with the latitude extent; no value for no
// points.
std::optional<GeoBox> bbox_of(const QList<LonLat>& points);

} // namespace maps
