#pragma once

#include "core/services/maps/map_tile_services.h"

// Teaches the hydrator and the paste factory the map and marker object
// types ("Map", "MapMarker"); every map they build paints from `tiles`.
// Called once at start-up.
void register_map_types(const MapTileServices& tiles = {});
