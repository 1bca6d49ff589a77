/*
 * Puts a callout on a slide other than its home and rebuilds such placements from their stored
 * rows. place_instance checks the request against the object store, stores a placement row, then
 * builds the live item; build_instance starts from a row that already exists. Both go through
 * make_item, so a new and a reloaded placement are set up in the same order. The items share the
 * callout's object id and are told apart by slide id. register_placement_factory hands
 * build_instance to the slide rebuild.
 */
#include "core/image_tools/callout_placement.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"

#include "core/canvas/identity/id_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/image_tools/callout_item.h"
#include "core/models/object_row_store.h"
#include "core/managers/hydrator.h"

namespace callout_placement {
namespace {

Logger& logger = get_logger("core.image_tools.callout_placement");

double num(const QVariant& value) { return value.isValid() ? value.toDouble() : 0.0; }

// Takes the fallback for a missing, non-numeric, zero or negative value, so a box size is never
// zero or less as long as the fallback is positive.
double positive_or(const QVariant& value, double fallback)
{
    const double v = num(value);
    return v > 0.0 ? v : fallback;
}

// A stored 0 counts as no value.
double given_or(const QVariant& value, double fallback)
{
    const double v = num(value);
    return v != 0.0 ? v : fallback;
}

// The item is made without a parent or scene, so whoever receives it must add it to a scene or
// delete it. The slide id has to be set before attach().
CalloutItem* make_item(const QString& object_id, const QRectF& rect, const QString& slide_id)
{
    CanvasItemOptions options;
    options.registry = context().matrix.data();
    options.element_name = QStringLiteral("Callout");
    options.object_id = object_id;
    // Source region and citation come from the shared row when it attaches;
    // its hidden annotations are this placement's, so it is known as one
    // before that.
    auto* item = new CalloutItem(rect, options);
    item->set_placement_slide_id(slide_id);
    item->attach();
    return item;
}

} // namespace

Result place_instance(const QString& object_id, const QPointF& drop_point, const QString& slide_id)
{
    MatrixSlideObjects* matrix = context().matrix;
    // A non-null store implies a non-null matrix, which is why matrix is used further down without
    // another check.
    ObjectRowStore* rows = matrix ? matrix->ids().store() : nullptr;
    if (!rows)
        return {Outcome::NoCase};
    // An empty id skips the lookup and ends as UnknownObject, like an id with no row.
    const std::optional<QVariantMap> master = object_id.isEmpty() ? std::nullopt : rows->get_object(object_id);
    if (!master) {
        // An id that matched no row may be any text, so it is logged through redact_text; the
        // later messages log ids known to the store.
        logger.warning(QStringLiteral("DragDropManager: No master object found for %1").arg(redact_text(object_id)));
        return {Outcome::UnknownObject};
    }
    // A placement of anything but a callout would never be shown again.
    if (master->value(QStringLiteral("object_type")).toString() != QLatin1String("Callout"))
        return {Outcome::NotCallout};
    if (slide_id.isEmpty()) {
        logger.warning(QStringLiteral("DragDropManager: No active slide for callout placement"));
        return {Outcome::NoSlide};
    }
    if (master->value(QStringLiteral("slide_id")).toString() == slide_id) {
        logger.debug(QStringLiteral("DragDropManager: Callout %1 already on home slide %2").arg(object_id, slide_id));
        return {Outcome::HomeSlide};
    }
    // One placement per callout and slide: a second drop leaves the existing one where it is and
    // returns no item.
    if (rows->get_placement(object_id, slide_id)) {
        logger.debug(QStringLiteral("DragDropManager: Callout %1 already placed on slide %2").arg(object_id, slide_id));
        return {Outcome::AlreadyPlaced};
    }

    const double width = positive_or(master->value(QStringLiteral("rel_w")), DEFAULT_WIDTH);
    const double height = positive_or(master->value(QStringLiteral("rel_h")), DEFAULT_HEIGHT);
    // With the default 600 by 400 box, a drop at (1000, 500) stores rel_x 700 and rel_y 300.
    const QPointF top_left = drop_point - QPointF(width / 2.0, height / 2.0);
    // A corner of 0 is stored as 0, which build_instance later reads as "use the callout's own
    // corner".
    const double rect_x = num(master->value(QStringLiteral("rel_rect_x")));
    const double rect_y = num(master->value(QStringLiteral("rel_rect_y")));
    const double rotation = num(master->value(QStringLiteral("rotation")));
    const QVariantMap values{
        {QStringLiteral("rel_x"), top_left.x()}, {QStringLiteral("rel_y"), top_left.y()},
        {QStringLiteral("rel_w"), width},        {QStringLiteral("rel_h"), height},
        {QStringLiteral("rel_rect_x"), rect_x},  {QStringLiteral("rel_rect_y"), rect_y},
        {QStringLiteral("rotation"), rotation},  {QStringLiteral("z_index"), PLACEMENT_Z},
    };
    // Stored through the case document, which says why when it cannot.
    if (!matrix->request_placement(object_id, slide_id, values, {})) {
        logger.error(QStringLiteral("could not store the placement of %1").arg(object_id));
        return {Outcome::StoreFailed};
    }

    // Built only once the row is stored, so a failed store leaves no live item behind.
    CalloutItem* item = make_item(object_id, QRectF(rect_x, rect_y, width, height), slide_id);
    item->setPos(top_left);
    item->setRotation(rotation);
    item->setZValue(PLACEMENT_Z);
    item->refresh_crop();
    logger.info(QStringLiteral("DragDropManager: Placed callout instance %1 on slide %2").arg(object_id, slide_id));
    return {Outcome::Placed, item};
}

// Returns null when the master row has no object id. Position, rotation and z value are not set
// here, unlike in place_instance.
CalloutItem* build_instance(const QVariantMap& placement, const QVariantMap& master, const QString& slide_id)
{
    const QString object_id = master.value(QStringLiteral("object_id")).toString();
    if (object_id.isEmpty())
        return nullptr;
    // Falls back in two steps: a placement width of 0 with a master width of 450 gives 450, and
    // with neither usable it is 600.
    const double width = positive_or(placement.value(QStringLiteral("rel_w")),
                                     positive_or(master.value(QStringLiteral("rel_w")), DEFAULT_WIDTH));
    const double height = positive_or(placement.value(QStringLiteral("rel_h")),
                                      positive_or(master.value(QStringLiteral("rel_h")), DEFAULT_HEIGHT));
    // The crop's corner is the placement's, else the callout's own.
    const QRectF rect(
        given_or(placement.value(QStringLiteral("rel_rect_x")), num(master.value(QStringLiteral("rel_rect_x")))),
        given_or(placement.value(QStringLiteral("rel_rect_y")), num(master.value(QStringLiteral("rel_rect_y")))), width,
        height);
    // make_item attaches the item, which reads the shared row, so the placement's own state has to
    // be applied after it.
    CalloutItem* item = make_item(object_id, rect, slide_id);
    // This appearance's own hidden annotations, not the home callout's.
    item->sync_from_placement(placement);
    return item;
}

void register_placement_factory(Hydrator& types)
{
    // The lambda captures nothing, so it can outlive this call; the third map it is passed is
    // ignored.
    types.set_placement_factory(
        [](const QVariantMap& placement, const QVariantMap& master, const QVariantMap&,
           const QString& slide_id) -> CanvasObjectItem* { return build_instance(placement, master, slide_id); });
}

} // namespace callout_placement
