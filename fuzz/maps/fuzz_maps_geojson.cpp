// GeoJSON marker files from outside: every input gives rows or the one
// error type the inspector shows, never more rows than a map takes, and the
// rows it gives survive an export and a second import unchanged in number.
#include "core/engines/maps/marker_rows.h"

#include <QStringDecoder>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(QByteArrayView(data, qsizetype(size)));
    QList<maps::MarkerRow> rows;
    try {
        rows = maps::geojson_to_markers(text);
    } catch (const maps::GeoJsonError&) {
        return 0;
    }
    if (rows.size() > maps::MAX_GEOJSON_POINTS)
        std::abort();
    for (const maps::MarkerRow& row : rows)
        if (!row.has_position())
            std::abort();
    const QList<maps::MarkerRow> again = maps::geojson_to_markers(maps::markers_to_geojson(rows));
    if (again.size() != rows.size())
        std::abort();
    return 0;
}
