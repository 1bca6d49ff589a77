#pragma once

#include "core/settings/app_settings.h"

// The settings of the map feature, declared once.
namespace map_settings {

// Online tiles fetched for what the packs lack; the inspector switches it.
inline constexpr SettingKey ONLINE_TILES{"maps/online_tiles", "false"};
// Base of the raster tile server, /{z}/{x}/{y}.png below it. HTTPS only;
// plain http is taken only for this machine (127.0.0.1, localhost). A
// deployment setting, empty by default: no outside server is built in, so
// nothing leaves the machine until an installation names one.
inline constexpr SettingKey TILE_SERVER{"maps/tile_server", ""};

// The switch as a boolean; false when unreadable.
bool online_tiles_on();
// Whether a tile server is set up at all (an unreadable store counts as none).
bool tile_server_set();

} // namespace map_settings
