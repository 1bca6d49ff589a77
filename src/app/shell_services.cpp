/*
 * Defines the constructor and destructor where the forward-declared map and image classes are
 * complete, as unique_ptr needs, and bundles non-owning map service pointers.
 */
#include "app/shell_services.h"

#include "core/registries/image_file_registry.h"
#include "core/services/maps/live_tile_cache.h"
#include "core/services/maps/map_pack_service.h"
#include "core/services/maps/map_tile_service.h"
#include "core/storage/database_manager.h"

ShellServices::ShellServices() = default;
ShellServices::~ShellServices() = default;

MapTileServices ShellServices::map_tile_services() const
{
    return {map_tiles.get(), live_tiles.data(), map_packs.get()};
}
