#pragma once

class LiveTileCache;
class MapPackService;
class MapTileService;

// The map feature's tile services, built once by the shell and handed to
// every map that paints. Any of them may be absent: a map without them
// paints its grey stand-ins.
struct MapTileServices
{
    MapTileService* store = nullptr;
    LiveTileCache* online = nullptr;
    MapPackService* packs = nullptr;
};
