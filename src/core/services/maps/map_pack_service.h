#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class MapTileService;

// Finds the installed MBTiles packs and mounts them once per process into
// the tile store, ordered so that detailed packs shadow the world base.
// GUI thread only.
class MapPackService
{
public:
    struct InstalledPack
    {
        QString path;
        int max_zoom = 0;
    };

    // A service over other folders (tests, tools); empty: the defaults
    // (default_pack_folders()).
    explicit MapPackService(QStringList folders = {});

    // The installed maps folder (core/resources/maps of the read-only
    // data, with world_base.mbtiles) and the per-user ~/.quillharbor/tiles,
    // in that order. Only files directly inside are packs.
    static QStringList default_pack_folders();

    // Files ending in ".mbtiles" with a readable metadata table, sorted by
    // ascending "maxzoom" (stable: folder order, then file name). A pack
    // that cannot be read, or whose zoom members are not whole numbers, is
    // skipped with a warning.
    QList<InstalledPack> installed_packs() const;
    // Mounts every listed pack in order, each in front of the store: the
    // highest maxzoom is asked first. Returns how many mounted.
    int mount_all(MapTileService& store) const;
    // mount_all the first time only; never throws.
    void ensure_mounted(MapTileService& store);

private:
    QStringList folders() const;

    QStringList m_folders;
    bool m_mounted = false;
};
