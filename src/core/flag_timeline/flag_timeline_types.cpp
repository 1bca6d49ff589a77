/*
 * Registers two builders for flag timelines, one with the hydrator for stored rows and one with
 * the object factory for pastes. Both start from the same timeline options and hand the group
 * service to the new item. They differ in where the state comes from: row metadata in the first,
 * container properties in the second.
 */
#include "core/flag_timeline/flag_timeline_types.h"

#include "core/flag_timeline/flag_timeline_item.h"
#include "core/canvas/stored_metadata.h"
#include "core/canvas/transform_service.h"
#include "core/diagnostics/logger.h"
#include "core/managers/hydrator.h"
#include "core/services/canvas/canvas_object_factory.h"
#include "core/services/flag_groups/flag_group_service.h"

#include <QPointer>

#include <memory>

namespace {

Logger& logger = get_logger(QStringLiteral("core.canvas.flag_timeline.flag_timeline_types"));

} // namespace

void register_flag_timeline_types(Hydrator& types, FlagGroupService& groups)
{
    // The builders are kept after this call returns, so they hold a guarded pointer. It turns null
    // when the service is destroyed, and each builder then returns null instead of using it.
    const QPointer<FlagGroupService> service(&groups);
    types.register_type(kinds::ObjectKind::FlagTimeline, [service](const HydrationRow& r) -> CanvasObjectItem* {
        if (!service)
            return nullptr;
        // A damaged section is left as it is stored: the timeline is not
        // rebuilt from defaults that would overwrite it.
        if (!FlagTimelineItem::stored_state_readable(r.metadata)) {
            logger.warning(QStringLiteral("Skipping flag timeline %1: its dates could not be read").arg(r.object_id));
            return nullptr;
        }
        CanvasItemOptions o = FlagTimelineItem::timeline_options();
        o.object_id = r.object_id;
        // Only a row without a parent takes its place from the stored transform; for a child the
        // place option is left as timeline_options() gave it.
        if (!r.parent && stored_metadata::has_transform(r.metadata))
            o.place = transform_service::stage_position(stored_metadata::read_place(r.metadata));
        o.row_metadata = r.metadata;
        return make_canvas_item<FlagTimelineItem>(*service, std::move(o), std::nullopt, std::nullopt, r.parent);
    });
    // A pasted timeline's dates, camera and groups arrive in its container's
    // properties; the copied flags are not part of the copy.
    CanvasObjectFactory::register_builder(
        kinds::ObjectKind::FlagTimeline, [service](const PasteRequest& r) -> CanvasObjectItem* {
            if (!service)
                return nullptr;
            CanvasItemOptions o = FlagTimelineItem::timeline_options();
            o.object_id = r.object_id;
            // Filled before the item is built, so the constructor already receives the pasted
            // properties.
            o.container = std::make_shared<CanvasObjectContainer>(o.element_name, r.object_id);
            o.container->properties = r.properties;
            // Only the size of the pasted rectangle is used: one at (40, 20) of 600 x 200 gives a
            // frame of (0, 0, 600, 200). A zero or negative side gives no frame at all.
            const std::optional<QRectF> frame = r.rect.width() > 0 && r.rect.height() > 0
                ? std::optional<QRectF>(QRectF(QPointF(0, 0), r.rect.size()))
                : std::nullopt;
            return make_canvas_item<FlagTimelineItem>(*service, std::move(o), frame, std::nullopt, r.landing_parent);
        });
}
