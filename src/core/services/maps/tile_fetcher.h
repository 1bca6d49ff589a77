#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// One raster tile from the configured tile server, fetched on the calling
// (worker) thread. What comes back is checked before anyone sees it: status
// 200, at most MAX_TILE_BYTES, and an image of at most MAX_TILE_SIDE pixels
// a side. Nothing from the response names a file.
namespace tile_fetcher {

inline constexpr int FETCH_TIMEOUT_MS = 4000;
inline constexpr qint64 MAX_TILE_BYTES = 2 * 1024 * 1024;
inline constexpr int MAX_TILE_SIDE = 1024;

// The tile's address below `server`, or an empty URL when the server is not
// https (or http to this machine) or the tile is outside the world.
QUrl tile_url(const QString& server, int z, int x, int y);
// The User-Agent the tile server's usage policy asks for.
QByteArray user_agent();
// Whether bytes decode as an acceptable tile image.
bool is_tile_image(const QByteArray& bytes);

// The body, or no value on any failure (logged at debug level with z/x/y).
std::optional<QByteArray> fetch(const QString& server, int z, int x, int y);
// The same against the server in the settings.
std::optional<QByteArray> fetch_configured(int z, int x, int y);

} // namespace tile_fetcher
