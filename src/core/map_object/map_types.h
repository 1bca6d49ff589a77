#pragma once

#include "core/services/maps/map_tile_services.h"

class Hydrator;

// Teaches the hydrator and the paste factory the map and marker object
// types ("Map", "MapMarker"); every map they build paints from `tiles`.
// Called once at start-up.
void register_map_types(Hydrator& types, const MapTileServices& tiles = {});
