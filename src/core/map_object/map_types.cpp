/*
 * Registers how map and marker items are built, along two paths. The hydrator's builders make an
 * item from a stored row and then restore its own metadata section. The factory's builders make
 * one from a paste request, whose properties are already in the container when the item is
 * constructed. On both paths a map is given the tile services right after it is made.
 */
#include "core/map_object/map_types.h"
#include "core/runtime/app_context.h"
#include "core/managers/matrix_slide_objects.h"

#include "core/map_object/map_marker_item.h"
#include "core/map_object/map_object_item.h"
#include "core/managers/hydrator.h"
#include "core/services/canvas/canvas_object_factory.h"

#include <memory>

namespace {

// A pasted object's container carries the copied properties before the item
// is built, so the item is seeded from them.
CanvasItemOptions pasted_options(const PasteRequest& r, const QString& element_name)
{
    // The container gets the same element name and object id as the options, so the item and its
    // properties agree on which object they describe.
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = element_name;
    o.object_id = r.object_id;
    auto container = std::make_shared<CanvasObjectContainer>(element_name, r.object_id);
    container->properties.insert(r.properties);
    o.container = std::move(container);
    return o;
}

} // namespace

void register_map_types(Hydrator& h, const MapTileServices& tiles)
{
    // The services are captured by copy, because the builder runs long after the caller's argument
    // may be gone.
    h.register_type(kinds::ObjectKind::Map, [tiles](const HydrationRow& r) -> CanvasObjectItem* {
        auto* map = make_canvas_item<MapObjectItem>(std::nullopt, MapObjectItem::map_options(r.object_id), r.parent);
        map->set_tile_services(tiles);
        // A row without this section yields an empty map here, so the restore call has to cope
        // with no entries.
        map->restore_map_meta(r.metadata.value(MapObjectItem::SECTION).toMap());
        return map;
    });
    h.register_type(kinds::ObjectKind::MapMarker, [](const HydrationRow& r) -> CanvasObjectItem* {
        auto* marker = make_canvas_item<MapMarkerItem>(MapMarkerItem::marker_options(r.object_id), r.parent);
        marker->restore_marker_meta(r.metadata.value(MapMarkerItem::SECTION).toMap());
        return marker;
    });

    CanvasObjectFactory::register_builder(kinds::ObjectKind::Map, [tiles](const PasteRequest& r) -> CanvasObjectItem* {
        // Just the size is taken from the request, with the origin at (0, 0). A width or height of
        // zero or less leaves the rect unset, as it is for a hydrated map.
        std::optional<QRectF> rect;
        if (r.rect.width() > 0 && r.rect.height() > 0)
            rect = QRectF(0, 0, r.rect.width(), r.rect.height());
        auto* map = make_canvas_item<MapObjectItem>(rect, pasted_options(r, MapObjectItem::ELEMENT_NAME),
                                                    r.landing_parent);
        map->set_tile_services(tiles);
        return map;
    });
    // A pin lives on a map only.
    CanvasObjectFactory::register_builder(kinds::ObjectKind::MapMarker, [](const PasteRequest& r) -> CanvasObjectItem* {
        // Null tells the caller that no marker was built, so it must be checked before use.
        if (!r.landing_parent)
            return nullptr;
        return make_canvas_item<MapMarkerItem>(pasted_options(r, MapMarkerItem::ELEMENT_NAME), r.landing_parent);
    });
}
