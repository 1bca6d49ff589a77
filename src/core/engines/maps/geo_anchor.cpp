/*
 * Reads and writes the stored geographic anchor of a map child, computes its zoom scale and finds
 * the box around a set of points. parse_anchor takes an untyped record, passes each number through
 * finite_number and rejects the whole record if one is unusable, so an anchor it returns holds
 * finite coordinates. to_record writes the same four keys that parse_anchor reads. bbox_of stands
 * apart from the anchors and treats longitudes as positions on a circle.
 */
#include "core/engines/maps/geo_anchor.h"

#include <algorithm>
#include <cmath>

namespace maps {

namespace {

std::optional<double> finite_number(const QVariant& value)
{
    // Booleans are refused by this list; QVariant would otherwise convert true to 1.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        break;
    default:
        return std::nullopt;
    }
    bool ok = false;
    const double number = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                               : value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

QString to_string(AnchorKind kind)
{
    return kind == AnchorKind::Screen ? QStringLiteral("screen") : QStringLiteral("ground");
}

AnchorKind anchor_kind_from_string(const QString& text)
{
    return text == QLatin1String("screen") ? AnchorKind::Screen : AnchorKind::Ground;
}

QVariantMap GeoAnchor::to_record() const
{
    return {{QStringLiteral("lon"), lon},
            {QStringLiteral("lat"), lat},
            {QStringLiteral("anchor"), to_string(kind)},
            {QStringLiteral("z0"), z0}};
}

GeoAnchor make_anchor(double lon, double lat, AnchorKind kind, int z0) { return GeoAnchor{lon, lat, kind, z0}; }

std::optional<GeoAnchor> parse_anchor(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap record = stored.toMap();
    const std::optional<double> lon = finite_number(record.value(QStringLiteral("lon")));
    const std::optional<double> lat = finite_number(record.value(QStringLiteral("lat")));
    if (!lon || !lat)
        return std::nullopt;
    int z0 = 0;
    if (record.contains(QStringLiteral("z0"))) {
        const std::optional<double> z = finite_number(record.value(QStringLiteral("z0")));
        if (!z)
            return std::nullopt;
        // Clamped while still a double, since casting an out-of-range double to int is undefined.
        z0 = int(std::clamp(std::trunc(*z), -double(ZOOM_LIMIT), double(ZOOM_LIMIT)));
    }
    return make_anchor(*lon, *lat, anchor_kind_from_string(record.value(QStringLiteral("anchor")).toString()), z0);
}

double scale_for(AnchorKind kind, int zoom, int z0)
{
    if (kind != AnchorKind::Ground)
        return 1.0;
    // An exact power of two: with z0 5, zoom 7 gives 4 and zoom 3 gives 0.25.
    return std::ldexp(1.0, zoom - z0);
}

std::optional<GeoBox> bbox_of(const QList<LonLat>& points)
{
    if (points.isEmpty())
        return std::nullopt;
    GeoBox box;
    box.south = points.first().lat;
    box.north = points.first().lat;
    QList<double> lons;
    lons.reserve(points.size());
    for (const LonLat& p : points) {
        box.south = std::min(box.south, p.lat);
        box.north = std::max(box.north, p.lat);
        lons.append(p.lon);
    }
    std::sort(lons.begin(), lons.end());
    // Duplicates go so that a single distinct longitude is recognised below as a box of no width.
    lons.erase(std::unique(lons.begin(), lons.end()), lons.end());
    if (lons.size() == 1) {
        box.west = box.east = lons.first();
        return box;
    }
    // The covered interval is the complement of the largest eastward gap;
    // among equal gaps the first in ascending order wins.
    qsizetype widest = 0;
    double widest_gap = -1;
    for (qsizetype i = 0; i < lons.size(); ++i) {
        const double next = lons[(i + 1) % lons.size()];
        // The last gap wraps round to the first longitude: for -170, 10 and 170 the gaps are 180,
        // 160 and 20, so the box runs from 10 eastward to -170.
        const double gap = floored_mod(next - lons[i], 360.0);
        if (gap > widest_gap) {
            widest_gap = gap;
            widest = i;
        }
    }
    box.west = lons[(widest + 1) % lons.size()];
    box.east = lons[widest];
    return box;
}

} // namespace maps
