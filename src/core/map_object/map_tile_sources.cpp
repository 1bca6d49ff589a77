/*
 * Joins the tile services to the painting code by wrapping them in the callbacks of TileSources. A
 * service that is absent leaves its callbacks unset, which the painting code tests for before
 * calling.
 */
#include "core/map_object/map_tile_layer.h"

#include "core/services/maps/live_tile_cache.h"
#include "core/services/maps/map_pack_service.h"
#include "core/services/maps/map_tile_service.h"

namespace map_tiles {

TileSources sources_from(const MapTileServices& services)
{
    TileSources s;
    // The callbacks hold the bare service pointer, so the store and the cache must outlive any
    // TileSources made from them.
    if (MapTileService* store = services.store) {
        s.packs = [store](int zoom, int x, int y) { return store->get_tile(zoom, x, y); };
        s.zoom_range = [store] { return store->zoom_range(); };
        s.attributions = [store] { return store->attributions(); };
    }
    if (LiveTileCache* online = services.online) {
        // Read whether online tiles are on or off; only fetching needs the switch.
        s.cached = [online](int zoom, int x, int y) { return online->get(zoom, x, y); };
        s.request = [online](int zoom, int x, int y) { online->request(zoom, x, y); };
    }
    return s;
}

void ensure_packs_mounted(const MapTileServices& services)
{
    if (services.packs && services.store)
        services.packs->ensure_mounted(*services.store);
}

QMetaObject::Connection on_tile_ready(const MapTileServices& services, QObject* receiver, std::function<void()> repaint)
{
    if (!services.online)
        return {};
    // With the receiver as context, Qt drops the connection when it is destroyed, so a repaint
    // that captures the receiver is not called after that.
    return QObject::connect(services.online, &LiveTileCache::tile_ready, receiver,
                            [repaint = std::move(repaint)] { repaint(); });
}

} // namespace map_tiles
