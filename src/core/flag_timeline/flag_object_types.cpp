/*
 * Tells the hydrator and the paste factory how to build flags and legends. Each kind is registered
 * twice, once for stored rows and once for pasted objects. The two paths differ in where the item
 * finds its state: in the row's metadata or in a container made in advance. The items are
 * therefore built from empty arguments and read the rest from their options.
 */
#include "core/flag_timeline/flag_object_types.h"
#include "core/runtime/app_context.h"
#include "core/managers/matrix_slide_objects.h"

#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_legend_item.h"
#include "core/managers/hydrator.h"
#include "core/services/canvas/canvas_object_factory.h"

#include <memory>

namespace {

CanvasItemOptions stored_options(const HydrationRow& row, const QString& element_name)
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = element_name;
    o.object_id = row.object_id;
    // A registry given by the row takes precedence over the application's.
    if (row.registry)
        o.registry = row.registry;
    // The legend's constructor reads its section from this when no container holds a title.
    o.row_metadata = row.metadata;
    return o;
}

// A pasted object's state arrives in its container's properties.
CanvasItemOptions pasted_options(const PasteRequest& r, const QString& element_name)
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = element_name;
    o.object_id = r.object_id;
    // The container is made and filled before the item exists, because the legend's constructor
    // already looks in it.
    o.container = std::make_shared<CanvasObjectContainer>(element_name, r.object_id);
    o.container->properties = r.properties;
    return o;
}

} // namespace

void register_flag_object_types(Hydrator& h)
{
    // Flags come back as children of their timeline, which places them.
    h.register_type(kinds::ObjectKind::Flag, [](const HydrationRow& r) -> CanvasObjectItem* {
        return make_canvas_item<FlagItem>(FlagSpec{}, stored_options(r, FlagItem::ELEMENT_NAME), r.parent);
    });
    CanvasObjectFactory::register_builder(kinds::ObjectKind::Flag, [](const PasteRequest& r) -> CanvasObjectItem* {
        return make_canvas_item<FlagItem>(FlagSpec{}, pasted_options(r, FlagItem::ELEMENT_NAME), r.landing_parent);
    });
    // A legend's size is its transform's, applied after it is built.
    h.register_type(kinds::ObjectKind::FlagLegend, [](const HydrationRow& r) -> CanvasObjectItem* {
        // No source id is passed: the constructor takes it from the stored section.
        return make_canvas_item<FlagLegendItem>(std::nullopt, std::nullopt,
                                                stored_options(r, FlagLegendItem::ELEMENT_NAME), r.parent);
    });
    CanvasObjectFactory::register_builder(
        kinds::ObjectKind::FlagLegend, [](const PasteRequest& r) -> CanvasObjectItem* {
            // A rect counts only if both sides are positive. One of 0 by 50 is dropped, and the
            // constructor uses its default 200 by 140.
            const std::optional<QRectF> rect = r.rect.width() > 0 && r.rect.height() > 0 ? std::optional<QRectF>(r.rect)
                                                                                         : std::nullopt;
            return make_canvas_item<FlagLegendItem>(rect, std::nullopt, pasted_options(r, FlagLegendItem::ELEMENT_NAME),
                                                    r.landing_parent);
        });
}
