/*
 * Lists the map packs lying in a few folders and mounts them into a tile store. installed_packs
 * opens each candidate briefly to read its metadata and closes it again; mount_all passes the
 * sorted paths to the store, which opens them anew. The order carries the meaning: the store asks
 * the last mounted pack first, so ascending maxzoom puts the most detailed pack in front.
 */
#include "core/services/maps/map_pack_service.h"

#include "config/config.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/app_paths.h"
#include "core/services/maps/map_tile_service.h"
#include "core/storage/sqlite_connection.h"

#include <QDir>
#include <QHash>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("core.services.maps.map_pack_service"));
    return l;
}

// "maxzoom" as a whole number; 0 when missing.
int zoom_member(const QHash<QString, QString>& metadata, const QString& name)
{
    const auto found = metadata.constFind(name);
    if (found == metadata.cend())
        return 0;
    bool ok = false;
    const int n = found->trimmed().toInt(&ok);
    // Caught in installed_packs, which then skips this pack: " 14" reads as 14, while "14.5" ends
    // here.
    if (!ok)
        throw std::invalid_argument("the " + name.toStdString() + " member is not a whole number");
    return n;
}

} // namespace

MapPackService::MapPackService(QStringList folders) : m_folders(std::move(folders)) {}

QStringList MapPackService::default_pack_folders()
{
    // The order matters on equal maxzoom: the per-user pack is mounted later and so is asked
    // before the installed one.
    return {app_paths::resource_path({QStringLiteral("core"), QStringLiteral("resources"), QStringLiteral("maps")}),
            QDir(config::STATE_DIR()).filePath(QStringLiteral("tiles"))};
}

QStringList MapPackService::folders() const { return m_folders.isEmpty() ? default_pack_folders() : m_folders; }

QList<MapPackService::InstalledPack> MapPackService::installed_packs() const
{
    QList<InstalledPack> packs;
    QStringList seen;
    for (const QString& folder : folders()) {
        const QDir dir(folder);
        // An empty name would make QDir mean the current folder.
        if (folder.isEmpty() || !dir.exists())
            continue;
        // Lower case only, and only plain files: the tile cache's folder
        // below the per-user folder is not a pack.
        QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        std::sort(names.begin(), names.end());
        for (const QString& name : std::as_const(names)) {
            if (!name.endsWith(QLatin1String(".mbtiles")))
                continue;
            const QString path = dir.absoluteFilePath(name);
            // A folder listed twice yields its packs once. Paths are compared as text, so two
            // links to one file count separately.
            if (seen.contains(path))
                continue;
            seen.append(path);
            try {
                SqliteConnection connection;
                connection.open(path, SqliteConnection::Mode::Immutable);
                QHash<QString, QString> metadata;
                SqliteStatement rows = connection.prepare("SELECT name, value FROM metadata");
                while (rows.step())
                    metadata.insert(rows.column(0).toString(), rows.column(1).toString());
                (void)zoom_member(metadata, QStringLiteral("minzoom"));
                // A missing maxzoom counts as 0, so such a pack is mounted early and asked late.
                packs.append({path, zoom_member(metadata, QStringLiteral("maxzoom"))});
            } catch (const std::exception& e) {
                log().warning(QStringLiteral("unreadable map pack %1: %2")
                                  .arg(redact_path(path), redact_text(QString::fromUtf8(e.what()))));
            }
        }
    }
    // Maxzoom 14, 6, 14 becomes 6, 14, 14, with the two 14s in the order they were found.
    std::stable_sort(packs.begin(), packs.end(),
                     [](const InstalledPack& a, const InstalledPack& b) { return a.max_zoom < b.max_zoom; });
    return packs;
}

int MapPackService::mount_all(MapTileService& store) const
{
    int mounted = 0;
    for (const InstalledPack& pack : installed_packs())
        mounted += store.mount_pack(pack.path) ? 1 : 0;
    return mounted;
}

void MapPackService::ensure_mounted(MapTileService& store)
{
    // The flag belongs to this service, not to the store: a second store passed here gets no
    // packs.
    if (m_mounted)
        return;
    // Set first: a pass that fails is not tried again.
    m_mounted = true;
    try {
        mount_all(store);
    } catch (const std::exception& e) {
        log().warning(QStringLiteral("map pack mount failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}
