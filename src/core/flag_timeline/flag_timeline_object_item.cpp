/*
 * Gives the items of the timeline family a render mode, outlines for hover and selection, and a
 * way to write one metadata section of their own. An outline appears only when a subclass calls
 * the feedback method from its own painting. Both feedback methods consult
 * is_selected_for_paint(), so a selected item shows no hover outline, and an active ghost paint on
 * the scene turns both off. The free functions at the end cast to the family class and then ask
 * its virtual markers.
 */
#include "core/flag_timeline/flag_timeline_object_item.h"

#include "core/canvas/ghost_paint.h"
#include "core/managers/matrix_slide_objects.h"

#include <QPainter>
#include <QPen>

namespace {

// The cosmetic pen keeps its width in device pixels at any zoom, so 1.5 stays 1.5 when the view is
// scaled. Saving and restoring leaves the caller's pen and brush as they were.
void outline(QPainter* painter, const QRectF& rect, const QColor& color, double width)
{
    painter->save();
    QPen pen(color, width);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect);
    painter->restore();
}

} // namespace

FlagTimeLineObjectItem::FlagTimeLineObjectItem(CanvasItemOptions options, QGraphicsItem* parent)
    : CanvasObjectItem(std::move(options), parent)
{
    setAcceptHoverEvents(true);
    // Code that knows none of the family's classes recognises them by this
    // (the generic focus mode leaves them to their own editor).
    setProperty("is_flag_timeline_object", true);
}

// Only the given section goes into the edit, so the request names no other section.
bool FlagTimeLineObjectItem::store_own_section(MetadataSection section, const QVariantMap& values)
{
    MatrixSlideObjects* registry = MatrixSlideObjects::of(this);
    if (!registry || !is_attached() || object_id().isEmpty())
        return false;
    ObjectEdit edit;
    edit.object_id = object_id();
    edit.section_entries[section] = values;
    return registry->request_places({edit});
}

void FlagTimeLineObjectItem::set_render_mode(FlagRenderMode mode)
{
    m_render_mode = mode;
    update();
}

// The stored mode is not touched, so the item draws in it again once the ghost paint is over.
FlagRenderMode FlagTimeLineObjectItem::painted_render_mode() const
{
    return ghost_paint::active(scene()) ? FlagRenderMode::View : m_render_mode;
}

// The registry's answer wins even where isSelected() differs; the item's own state counts only
// without a registry, an attachment or an id.
bool FlagTimeLineObjectItem::is_selected_for_paint() const
{
    const MatrixSlideObjects* m = MatrixSlideObjects::of(this);
    if (m && is_attached() && !object_id().isEmpty())
        return m->is_selected(object_id());
    return isSelected();
}

void FlagTimeLineObjectItem::paint_selection_feedback(QPainter* painter, const QRectF& rect) const
{
    // The courtroom, thumbnails and prints get the slide as stored.
    if (is_selected_for_paint() && !ghost_paint::active(scene()))
        outline(painter, rect, SELECT_COLOR, 1.5);
}

void FlagTimeLineObjectItem::paint_hover_feedback(QPainter* painter, const QRectF& rect) const
{
    if (is_hovered() && !is_selected_for_paint() && !ghost_paint::active(scene()))
        outline(painter, rect, HOVER_COLOR, 1.0);
}

void FlagTimeLineObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    CanvasObjectItem::hoverMoveEvent(event);
    update();
}

void FlagTimeLineObjectItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    CanvasObjectItem::hoverLeaveEvent(event);
    update();
}

// A dynamic_cast is needed because QGraphicsItem is no QObject. Null gives null, so the predicates
// below accept null and answer false.
FlagTimeLineObjectItem* as_flag_timeline_object(QGraphicsItem* item)
{
    return dynamic_cast<FlagTimeLineObjectItem*>(item);
}

const FlagTimeLineObjectItem* as_flag_timeline_object(const QGraphicsItem* item)
{
    return dynamic_cast<const FlagTimeLineObjectItem*>(item);
}

bool is_flag_timeline_object(const QGraphicsItem* item) { return as_flag_timeline_object(item) != nullptr; }

bool is_flag_timeline(const QGraphicsItem* item)
{
    const FlagTimeLineObjectItem* o = as_flag_timeline_object(item);
    return o && o->is_flag_timeline();
}

bool is_flag(const QGraphicsItem* item)
{
    const FlagTimeLineObjectItem* o = as_flag_timeline_object(item);
    return o && o->is_flag();
}

bool is_flag_legend(const QGraphicsItem* item)
{
    const FlagTimeLineObjectItem* o = as_flag_timeline_object(item);
    return o && o->is_flag_legend();
}
