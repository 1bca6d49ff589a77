#include "core/canvas/map_object/map_tile_layer.h"

namespace map_tiles {

TileSources default_sources() { return {}; }

void ensure_packs_mounted() {}

QMetaObject::Connection on_tile_ready(QObject*, std::function<void()>) { return {}; }

} // namespace map_tiles
