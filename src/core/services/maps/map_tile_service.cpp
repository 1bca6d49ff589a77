/*
 * Answers tile lookups from a list of open SQLite packs. mount_pack adds each new pack at the
 * front, and get_tile walks the list from there until one yields usable bytes, so a later mount
 * hides an earlier one wherever both hold a tile. A missing row, an oversized tile or a query
 * error only moves the search to the next pack. The zoom limits and attribution read at mounting
 * serve zoom_range and attributions; they do not steer the lookup.
 */
#include "core/services/maps/map_tile_service.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/services/maps/tile_fetcher.h"
#include "core/storage/sqlite_connection.h"

#include <QFileInfo>

#include <exception>

namespace {

Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("core.services.maps.map_tile_service"));
    return l;
}

QString error_text(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

// Goes through text, so the integer 14 and the text "14" read alike; "14.5" gives no value and the
// caller's default applies.
std::optional<int> whole(const QVariant& value)
{
    bool ok = false;
    const int n = value.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

// Defined here, where SqliteConnection is complete: the header only declares it, and unique_ptr
// needs the full type to delete it.
MapTileService::MapTileService() = default;
MapTileService::~MapTileService() = default;

bool MapTileService::mount_pack(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        log().warning(QStringLiteral("map pack not found, skipping: %1").arg(redact_path(path)));
        return false;
    }
    Pack pack;
    pack.path = path;
    try {
        pack.connection = std::make_unique<SqliteConnection>();
        pack.connection->open(path, SqliteConnection::Mode::Immutable);
    } catch (const std::exception& e) {
        log().warning(QStringLiteral("failed to mount map pack %1: %2").arg(redact_path(path), error_text(e)));
        return false;
    }
    // Failing here does not refuse the pack. Rows read before an error may have set some fields,
    // so the handler resets all three.
    try {
        SqliteStatement query = pack.connection->prepare(
            "SELECT name, value FROM metadata WHERE name IN ('minzoom', 'maxzoom', 'attribution')");
        while (query.step()) {
            const QString name = query.column(0).toString();
            const QVariant value = query.column(1);
            if (name == QLatin1String("minzoom"))
                pack.min_zoom = whole(value).value_or(0);
            else if (name == QLatin1String("maxzoom"))
                pack.max_zoom = whole(value).value_or(22);
            else
                pack.attribution = value.toString();
        }
    } catch (const std::exception&) {
        // A pack without readable metadata keeps the defaults.
        pack.min_zoom = 0;
        pack.max_zoom = 22;
        pack.attribution.clear();
    }
    m_packs.insert(m_packs.begin(), std::move(pack));
    return true;
}

std::optional<QByteArray> MapTileService::get_tile(int zoom, int x, int y) const
{
    // Refused before the shift below, which needs a zoom that is not negative.
    if (zoom < 0 || zoom > 30)
        return std::nullopt;
    // Turns a row counted from the north into one counted from the south: at zoom 3, y 2 becomes 8
    // - 1 - 2 = 5.
    const qint64 stored_row = (qint64(1) << zoom) - 1 - y;
    for (const Pack& pack : m_packs) {
        try {
            // The stored length is in the record's header: a blob over the
            // cap is refused without its pages being read.
            SqliteStatement query = pack.connection->prepare(
                "SELECT length(tile_data), CASE WHEN length(tile_data) <= ? THEN tile_data END FROM tiles"
                " WHERE zoom_level = ? AND tile_column = ? AND tile_row = ? LIMIT 1");
            query.bind_int64(1, tile_fetcher::MAX_TILE_BYTES)
                .bind_int64(2, zoom)
                .bind_int64(3, x)
                .bind_int64(4, stored_row);
            if (query.step()) {
                // Over the cap the query's second column is null, so the length is what tells an
                // oversized tile from one stored as null.
                const QVariant length = query.column(0);
                if (!length.isNull() && length.toLongLong() > tile_fetcher::MAX_TILE_BYTES) {
                    // Asked again at every paint: told once.
                    const QString key = QStringLiteral("%1|%2/%3/%4").arg(pack.path).arg(zoom).arg(x).arg(y);
                    if (!m_refused.contains(key)) {
                        m_refused.insert(key);
                        log().warning(QStringLiteral("tile %1/%2/%3 on %4 is larger than %5 bytes, skipped")
                                          .arg(zoom)
                                          .arg(x)
                                          .arg(y)
                                          .arg(redact_path(pack.path))
                                          .arg(tile_fetcher::MAX_TILE_BYTES));
                    }
                    // A pack further back may still hold a usable copy.
                    continue;
                }
                const QVariant data = query.column(1);
                if (!data.isNull())
                    return data.toByteArray();
            }
        } catch (const std::exception& e) {
            log().warning(QStringLiteral("tile query failed on %1: %2").arg(redact_path(pack.path), error_text(e)));
        }
    }
    return std::nullopt;
}

// Packs covering 0 to 6 and 10 to 16 give (0, 16): the range may include zooms that no pack
// covers.
std::pair<int, int> MapTileService::zoom_range() const
{
    if (m_packs.empty())
        return {0, 0};
    int low = m_packs.front().min_zoom;
    int high = m_packs.front().max_zoom;
    for (const Pack& pack : m_packs) {
        low = std::min(low, pack.min_zoom);
        high = std::max(high, pack.max_zoom);
    }
    return {low, high};
}

QStringList MapTileService::attributions() const
{
    QStringList texts;
    for (const Pack& pack : m_packs)
        if (!pack.attribution.isEmpty() && !texts.contains(pack.attribution))
            texts.append(pack.attribution);
    return texts;
}
