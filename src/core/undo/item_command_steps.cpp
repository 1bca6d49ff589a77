/*
 * Gathers the small operations that the add, delete and removal code and other item commands build
 * on: finding the registry, climbing to PDF pages, storing where items stand, and reading or
 * applying geometry and names. The functions keep no state of their own and reach the registry
 * through the application context. Null items and a missing registry end a step early with an
 * empty or false result, and standard exceptions from item and registry calls in the page, place
 * and name steps are caught and logged.
 */
#include "core/undo/item_command_steps.h"
#include "core/models/metadata_sections.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/selectable_line_base_item.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/undo/editable_item.h"

#include <QDateTime>
#include <QLineF>
#include <QRectF>

#include <exception>

namespace item_command_steps {

namespace {

Logger& logger = get_logger(QStringLiteral("core.undo.item_command_steps"));

QString what_of(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

} // namespace

// Can be null, so callers check the result before using it.
MatrixSlideObjects* registry() { return context().matrix.data(); }

CanvasObjectItem* as_canvas(QGraphicsObject* item) { return qobject_cast<CanvasObjectItem*>(item); }

// The climb starts at the parent, so a page in the list does not count as its own page. It stops
// at the first page found: two notes on page P, one of them nested in a group, give P once.
ItemRefs pdf_parents(const ItemRefs& items)
{
    ItemRefs pages;
    for (const ItemRef& item : items) {
        if (!item)
            continue;
        for (QGraphicsItem* walk = item->parentItem(); walk; walk = walk->parentItem()) {
            auto* canvas = qobject_cast<CanvasObjectItem*>(walk->toGraphicsObject());
            if (canvas && canvas->is_pdf_page()) {
                if (!pages.contains(canvas))
                    pages.append(canvas);
                break;
            }
        }
    }
    return pages;
}

void sync_pdf_parents(const ItemRefs& pages)
{
    for (const ItemRef& page : pages) {
        if (!page)
            continue;
        // The try sits inside the loop so that one failing page does not keep the later ones from
        // being saved.
        try {
            if (CanvasObjectItem* canvas = as_canvas(page.data()))
                canvas->sync_to_registry();
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("could not save the annotations of a page: %1").arg(what_of(e)));
        }
    }
}

// Items shown on another slide send their placement at once, one request each; the others are
// gathered into a single request at the end. With a registry present, an empty list returns true
// because nothing was refused.
bool ask_places(const ItemRefs& items, MatrixSlideObjects* matrix)
{
    if (!matrix)
        matrix = registry();
    if (!matrix)
        return false;
    QList<ObjectEdit> edits;
    QStringList placed;
    bool stored = true;
    // Read once, so the whole group carries the same interaction time.
    const double now = now_seconds();
    for (const ItemRef& ref : items) {
        CanvasObjectItem* item = as_canvas(ref.data());
        // An object id is taken once; if several items share it, the first one in the list
        // supplies the place.
        if (!item || item->object_id().isEmpty() || placed.contains(item->object_id()))
            continue;
        try {
            const QString id = item->object_id();
            placed.append(id);
            // Just placed: a sync from the rows in the next moments does not
            // pull it back.
            item->set_last_interaction_time(now);
            if (const std::optional<QString> slide = item->placement_slide_id()) {
                // The request stands left of the && so that it is still sent after an earlier one
                // was refused; the other order would skip it.
                if (const auto place = Matrix::placement_of(*item))
                    stored = matrix->request_placement(id, *slide, place->placement, place->shared) && stored;
            } else if (const std::optional<ObjectEdit> edit = Matrix::edit_of(*item)) {
                edits.append(*edit);
            }
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("could not take the place of %1: %2").arg(item->object_id(), what_of(e)));
        }
    }
    // One request for them all: one transaction, one notice each.
    if (!edits.isEmpty())
        stored = matrix->request_places(edits) && stored;
    return stored;
}

void recommit_transforms(const ItemRefs& items, MatrixSlideObjects* matrix) { ask_places(items, matrix); }

// The previous bypass value is put back rather than false, so a caller that already had the bypass
// on keeps it. Handles are refreshed after the move so that they follow the new position.
void set_position_unlocked(QGraphicsObject* item, const QPointF& position)
{
    if (!item)
        return;
    CanvasObjectItem* canvas = as_canvas(item);
    const bool bypass = canvas ? canvas->bypass_focus_lock() : false;
    if (canvas)
        canvas->set_bypass_focus_lock(true);
    item->setPos(position);
    if (canvas) {
        canvas->set_bypass_focus_lock(bypass);
        canvas->update_handles();
    }
}

// A rectangle needs a canvas item. A line is offered to EditableItem first and to
// SelectableLineBaseItem if that declines. Any other type, or an invalid value, returns false and
// leaves the item alone.
bool apply_geometry(QGraphicsObject* item, const QVariant& geometry)
{
    if (!item || !geometry.isValid())
        return false;
    auto* editable = dynamic_cast<EditableItem*>(item);
    if (geometry.typeId() == QMetaType::QRectF) {
        const QRectF rect = geometry.toRectF();
        CanvasObjectItem* canvas = as_canvas(item);
        if (canvas)
            canvas->set_rect(rect);
        return canvas != nullptr;
    }
    if (geometry.typeId() == QMetaType::QLineF) {
        const QLineF line = geometry.toLineF();
        if (editable && editable->set_line(line))
            return true;
        auto* line_item = qobject_cast<SelectableLineBaseItem*>(item);
        if (line_item)
            line_item->set_line(line);
        return line_item != nullptr;
    }
    return false;
}

// A canvas item yields a QRectF or a QLineF, the two types apply_geometry accepts. Any other item
// falls back to its bounding rectangle, and null gives an invalid value.
QVariant geometry_of(const QGraphicsObject* item)
{
    const auto* canvas = qobject_cast<const CanvasObjectItem*>(item);
    if (!canvas)
        return item ? QVariant(item->boundingRect()) : QVariant();
    if (const auto rect = canvas->item_rect())
        return *rect;
    if (const auto line = canvas->item_line())
        return *line;
    return {};
}

QString current_name(const QString& object_id)
{
    if (object_id.isEmpty())
        return {};
    try {
        MatrixSlideObjects* matrix = registry();
        if (!matrix)
            return {};
        const auto metadata = matrix->get_metadata(object_id);
        if (!metadata)
            return {};
        // The name sits one level down, inside the identity section; a section that is not a map
        // is treated as having no name.
        const QVariant identity = metadata->value(metadata_sections::key(MetadataSection::Identity));
        if (identity.typeId() != QMetaType::QVariantMap)
            return {};
        return identity.toMap().value(QStringLiteral("user_name")).toString().trimmed();
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("could not read the name of %1: %2").arg(object_id, what_of(e)));
        return {};
    }
}

// A canvas item without the EditableItem traits is renamable as long as it has an id.
bool is_renamable(const QGraphicsObject* item)
{
    const auto* canvas = qobject_cast<const CanvasObjectItem*>(item);
    if (!canvas || canvas->object_id().isEmpty())
        return false;
    if (const auto* editable = dynamic_cast<const EditableItem*>(canvas))
        if (editable->is_flag_legend || editable->is_flag_timeline || editable->is_flag || editable->is_reference)
            return false;
    return true;
}

// Wall-clock time with a millisecond fraction: 1500 ms becomes 1.5. The cast comes before the
// division, which would otherwise drop the fraction.
double now_seconds() { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

} // namespace item_command_steps
