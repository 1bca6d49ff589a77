/*
 * Wires the map layer's tile, zoom range and attribution lookups to the shared tile service.
 */
#include "core/canvas/map_object/map_tile_layer.h"

#include "core/services/maps/map_pack_service.h"
#include "core/services/maps/map_tile_service.h"

namespace map_tiles {

TileSources default_sources()
{
    // The lambdas keep this raw pointer, so the service must outlive every copy of the returned
    // sources.
    MapTileService* store = &MapTileService::get_instance();
    TileSources s;
    s.packs = [store](int zoom, int x, int y) { return store->get_tile(zoom, x, y); };
    s.zoom_range = [store] { return store->zoom_range(); };
    s.attributions = [store] { return store->attributions(); };
    return s;
}

void ensure_packs_mounted() { MapPackService::get_instance().ensure_mounted(); }

QMetaObject::Connection on_tile_ready(QObject*, std::function<void()>) { return {}; }

} // namespace map_tiles
