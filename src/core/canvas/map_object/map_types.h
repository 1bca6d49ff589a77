#pragma once

class Hydrator;

// Teaches the hydrator and the paste factory the map and marker object
// types ("Map", "MapMarker"). Called once at start-up.
void register_map_types(Hydrator& types);
