/*
 * Sorts search text into a coordinate pair or a place name. Text that does not match the number
 * pair as a whole becomes a place and is handed back without further checks.
 */
#include "core/engines/maps/map_query.h"

#include <QRegularExpression>

namespace maps {

std::optional<MapQuery> parse_query(const QString& text)
{
    QString rest = text.trimmed();
    if (rest.isEmpty())
        return std::nullopt;
    if (rest.startsWith(QLatin1String("/map"), Qt::CaseInsensitive)) {
        rest = rest.mid(4).trimmed();
        if (rest.isEmpty())
            return std::nullopt;
    }
    // ASCII digits and signs only: ".5" and "40." are not numbers here.
    static const QRegularExpression pair(
        QStringLiteral(R"(^\s*([+-]?[0-9]+(?:\.[0-9]+)?)\s*[,\s]\s*([+-]?[0-9]+(?:\.[0-9]+)?)\s*$)"));
    if (const QRegularExpressionMatch m = pair.match(rest); m.hasMatch()) {
        const double lat = m.captured(1).toDouble();
        const double lon = m.captured(2).toDouble();
        // The first number is the latitude, so "100, 20" is refused outright while "20, 100"
        // passes.
        if (lat < -90 || lat > 90 || lon < -180 || lon > 180)
            return std::nullopt;
        return MapQuery{MapQuery::Kind::Coords, lon, lat, rest};
    }
    return MapQuery{MapQuery::Kind::Place, 0.0, 0.0, rest};
}

} // namespace maps
