#pragma once

#include "core/engines/maps/web_mercator.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <stdexcept>
#include <utility>

// The numbered pins of a map as plain rows: their colours and default
// labels, the path that joins them in their stored order, and their
// exchange as GeoJSON (RFC 7946) point features, longitude first.
namespace maps {

struct MarkerRow
{
    std::optional<double> lon;
    std::optional<double> lat;
    QString label;
    // "#" and six hexadecimal digits.
    QString color;
    // Position in the path; rows without one follow every row that has one.
    std::optional<int> order;
    QVariantList tags;
    // The map's own rows carry the marker's object id; nothing here reads it.
    QString object_id;

    bool has_position() const { return lon.has_value() && lat.has_value(); }
};

// Red, blue, green, orange, purple, teal.
const QStringList& marker_colors();
// The colour at index mod 6 (floored: -1 is the last one).
QString color_for_index(qsizetype index);
// "Location Pin 1" for index 0; stored untranslated so a saved marker reads
// the same in every language.
QString default_label(qsizetype index);

// The rows paired with their input positions, sorted by (order, position).
QList<std::pair<qsizetype, MarkerRow>> ordered(const QList<MarkerRow>& rows);
// The positioned rows in path order as (lon, lat); empty when fewer than two
// have a position, since no line is drawn then.
QList<LonLat> connector_points(const QList<MarkerRow>& rows);

// One point feature per positioned row, in row order, as indented JSON
// text without a trailing newline; "order" 0 and empty texts and tags for
// what a row lacks.
QString markers_to_geojson(const QList<MarkerRow>& rows, int indent = 2);

// The user-facing message of an import that cannot be read.
class GeoJsonError : public std::invalid_argument
{
public:
    explicit GeoJsonError(const QString& message) : std::invalid_argument(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// What one import takes. A parsed file costs about sixteen times its size
// in memory, and every point becomes a pin on the canvas: beyond these a
// file is refused whole, before anything is added.
inline constexpr qint64 MAX_GEOJSON_BYTES = 16 * 1024 * 1024;
inline constexpr qsizetype MAX_GEOJSON_POINTS = 2000;

// The refusals, with the limit in words the user can act on.
QString too_large_message();
QString too_many_points_message();

// The point features of a FeatureCollection, a Feature or a bare Point, in
// file order; other geometries and unusable features are passed over, and
// a file with no usable point gives an empty list. Throws GeoJsonError with
// "not valid JSON: ...", "not a GeoJSON object", "unsupported GeoJSON type:
// '...'", "features must be a list", or one of the two refusals above when
// the text is longer than MAX_GEOJSON_BYTES or holds more than
// MAX_GEOJSON_POINTS points.
QList<MarkerRow> geojson_to_markers(const QString& text);

} // namespace maps
