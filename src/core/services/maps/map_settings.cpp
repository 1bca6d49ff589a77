/*
 * Reads the map settings afresh at each call and turns a read that raises into false, so callers
 * need no handler.
 */
#include "core/services/maps/map_settings.h"

#include "config/env_switches.h"

namespace map_settings {

bool online_tiles_on()
{
    try {
        return env_switches::is_truthy(ONLINE_TILES.read());
    } catch (...) {
        return false;
    }
}

bool tile_server_set()
{
    try {
        return !TILE_SERVER.read().trimmed().isEmpty();
    } catch (...) {
        return false;
    }
}

} // namespace map_settings
