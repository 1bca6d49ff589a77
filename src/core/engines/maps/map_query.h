#pragma once

#include <QString>

#include <optional>

namespace maps {

// What the map's search field was given. Coordinates are typed latitude
// first ("40.6892, -74.0445"); lon/lat hold them in the usual order.
struct MapQuery
{
    enum class Kind { Coords, Place };
    Kind kind = Kind::Place;
    double lon = 0.0;
    double lat = 0.0;
    // The text after the optional "/map" prefix, trimmed.
    QString text;
};

// No value for empty text, a bare "/map", and a coordinate pair out of range
// (such a pair is not a place name either). There is no place-name lookup:
// a Place result only hands the text back.
std::optional<MapQuery> parse_query(const QString& text);

} // namespace maps
