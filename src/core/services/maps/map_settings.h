#pragma once

#include "core/settings/app_settings.h"

// The settings of the map feature, declared once.
namespace map_settings {

// Online tiles fetched for what the packs lack; the inspector switches it.
inline constexpr SettingKey ONLINE_TILES{"maps/online_tiles", "false"};
// Base of the raster tile server, /{z}/{x}/{y}.png below it. HTTPS only;
// plain http is taken only for this machine (127.0.0.1, localhost).
inline constexpr SettingKey TILE_SERVER{"maps/tile_server", "https://tile.openstreetmap.org"};

// The switch as a boolean; false when unreadable.
bool online_tiles_on();

} // namespace map_settings
