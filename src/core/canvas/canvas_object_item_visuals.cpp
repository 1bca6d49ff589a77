/*
 * Changes how a canvas object looks and records what should last. A lasting change goes into a
 * member first and then, as a patch, to the registry under the object's id, with the item itself
 * named as the source. That write is skipped while the registry is being loaded or the item is not
 * attached, so applying stored values does not store them again. Handles, the drop-target rim and
 * the progress band are passing states: they live in members and end in a repaint. A text
 * highlight is simply the item's brush, so the brush setter keeps and stores it.
 */
#include "core/canvas/canvas_object_item.h"

#include "core/canvas/identity/id_registry.h"
#include "core/canvas/object_registry.h"
#include "core/canvas/shared_paint.h"
#include "core/canvas/stored_metadata.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/canvas/overlay_paint.h"
#include "core/grid_system/dynamic_grid_overlay.h"
#include "core/grid_system/grid_overlay.h"
#include "core/grid_system/grid_system.h"
#include "core/models/metadata_sections.h"
#include "core/models/object_kinds.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"

#include <QDateTime>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

// The visuals member group of CanvasObjectItem: colours, pen, brush,
// visibility, handles' visibility, focus, the drop-target rim, the progress
// band and text highlights.

namespace {

Logger& logger = get_logger("core.canvas.canvas_object_item");

} // namespace

// ---- visuals -------------------------------------------------------------------

void CanvasObjectItem::set_custom_pen_color(const std::optional<QColor>& color)
{
    // Only the remembered colour changes here; set_pen is the call that replaces the pen itself.
    // An empty value clears the member, and only a real colour is written to the registry.
    m_custom_pen_color = color;
    // The container names the item's colours too.
    mark_container_stale();
    if (color && !m_is_loading_registry && registry() && m_attached)
        registry()->store_entries(object_id(), MetadataSection::Visuals, stored_metadata::pen_color_patch(*color),
                                  this);
}

void CanvasObjectItem::set_custom_brush_color(const std::optional<QColor>& color)
{
    m_custom_brush_color = color;
    mark_container_stale();
    // A cleared brush stays cleared: with style NoBrush the new colour is remembered but no fill
    // appears.
    if (color && m_brush.style() != Qt::NoBrush)
        m_brush.setColor(*color);
    if (color && !m_is_loading_registry && registry() && m_attached)
        registry()->store_entries(object_id(), MetadataSection::Visuals, stored_metadata::brush_color_patch(*color),
                                  this);
    update();
    if (!m_is_loading_registry)
        sync_parent_pdf();
}

void CanvasObjectItem::set_pen(const QPen& pen)
{
    m_pen = shared_pen(pen);
    m_custom_pen_color = pen.color();
    // A pen that draws nothing leaves the remembered width alone. Width 3 followed by a NoPen pen
    // keeps 3, and 3 is then also what the registry gets; the colour is taken over in either case.
    if (pen.style() != Qt::NoPen && pen.widthF() > 0)
        m_custom_pen_width = pen.widthF();
    update_pen();
    update();
    if (!m_is_loading_registry && registry() && m_attached) {
        // The stroke width goes with the colour: without it a reopened case
        // draws every stroke at the default width.
        registry()->store_entries(object_id(), MetadataSection::Visuals,
                                  stored_metadata::pen_patch(m_custom_pen_color, m_custom_pen_width), this);
        sync_parent_pdf();
    }
}

void CanvasObjectItem::set_custom_pen_style(Qt::PenStyle style)
{
    m_custom_pen_style = style;
    update_pen();
    update();
    if (!m_is_loading_registry && registry() && m_attached)
        registry()->store_entries(
            object_id(), MetadataSection::Visuals,
            QVariantMap{{QStringLiteral("pen_style"), stored_metadata::pen_style_to_stored(style)}}, this);
}

void CanvasObjectItem::set_arrow_heads(std::optional<ArrowHead> start, std::optional<ArrowHead> end)
{
    // The ends change the bounding rectangle.
    prepareGeometryChange();
    // An end passed as empty keeps its present head. Both heads are stored below all the same, so
    // the stored pair matches the item even when one end changed.
    if (start)
        m_start_head = *start;
    if (end)
        m_end_head = *end;
    update();
    if (!m_is_loading_registry && registry() && m_attached)
        registry()->store_entries(
            object_id(), MetadataSection::Visuals,
            QVariantMap{{QStringLiteral("start_head"), stored_metadata::arrow_head_to_stored(m_start_head)},
                        {QStringLiteral("end_head"), stored_metadata::arrow_head_to_stored(m_end_head)}},
            this);
}

void CanvasObjectItem::set_brush(const QBrush& brush)
{
    m_brush = shared_brush(brush);
    // A cleared brush has no colour of its own; keeping the old one would
    // bring the fill back on the next reload.
    m_custom_brush_color = brush.style() != Qt::NoBrush ? std::optional<QColor>(brush.color()) : std::nullopt;
    mark_container_stale();
    update_pen();
    update();
    if (!m_is_loading_registry && registry() && m_attached) {
        // Runs for a cleared brush too, with an empty colour, so that removing a fill is recorded
        // as well as setting one. set_custom_brush_color differs: it writes only a real colour.
        registry()->store_entries(object_id(), MetadataSection::Visuals,
                                  stored_metadata::brush_patch(m_custom_brush_color), this);
        sync_parent_pdf();
    }
}

void CanvasObjectItem::set_visible(bool visible)
{
    // The plain path, which changes the scene alone. It also catches a call that comes back here
    // while the full path below is still running, and so ends the recursion after one step.
    if (m_is_syncing_visibility || m_is_loading_registry || !m_attached) {
        QGraphicsObject::setVisible(visible);
        return;
    }
    m_is_syncing_visibility = true;
    QGraphicsObject::setVisible(visible);
    if (m_container)
        m_container->is_visible = visible;
    if (registry())
        registry()->store_entries(object_id(), MetadataSection::Interaction, stored_metadata::visibility_patch(visible),
                                  this);
    m_is_syncing_visibility = false;
}

void CanvasObjectItem::update_handles_visibility(std::optional<bool> forced)
{
    if (!registry())
        return;
    // A forced value stands in for the selection state only. The rules below can still hide the
    // handles, so passing true does not guarantee that they show.
    const bool selected = forced ? *forced : registry()->is_selected(object_id());
    // An item being drawn or manipulated keeps its handles even while handles are suppressed or a
    // drawing mode is on. The second group of rules makes no such exception.
    const bool interacting = m_is_interacting || m_is_draft;
    bool visible = selected;
    if (registry()->handles_suppressed() && !interacting)
        visible = false;
    else if (registry()->is_in_drawing_mode() && !interacting)
        visible = false;
    const ModeManager* modes = context().mode_manager.data();
    if (m_selection_frozen)
        visible = false;
    else if (modes && modes->current_mode() == ApplicationMode::Pen &&
             (modes->current_subtype() == QStringLiteral("anchor_tool") ||
              modes->current_subtype() == QStringLiteral("anchor_move")))
        visible = false;
    else if (modes && modes->is_focus_active() && !is_annotation() && modes->focused_item() == this)
        visible = false;
    // The scene must hear of the change before the flag flips, since it still indexes the item by
    // its old bounds. Without a flip there is nothing to announce.
    if (visible != m_handles_visible) {
        prepareGeometryChange();
        m_handles_visible = visible;
    }
    // Done on each call that leaves the handles showing, not just when they appear, so that a call
    // after a resize also refreshes them.
    if (visible)
        update_handles();
    update();
}

void CanvasObjectItem::set_focus_mode(bool enabled, bool skip_position_restore)
{
    // A repeated call with the same state must not shift the item or announce a geometry change.
    if (is_focused == enabled)
        return;
    logger.debug(QStringLiteral("set_focus_mode(%1) on %2(%3)")
                     .arg(enabled ? QStringLiteral("True") : QStringLiteral("False"),
                          QString::fromLatin1(metaObject()->className()), object_id()));
    QPointF anchor;
    // Switching the mode can change the item's full rectangle, so its top-left corner is noted in
    // scene coordinates first and brought back to the same spot afterwards.
    if (!skip_position_restore)
        anchor = mapToScene(get_full_item_rect().topLeft());
    prepareGeometryChange();
    is_focused = enabled;
    if (!skip_position_restore) {
        // The earlier value is put back rather than false, so a caller that already holds the
        // bypass keeps it.
        const bool was = m_bypass_focus_lock;
        m_bypass_focus_lock = true;
        const QPointF now = mapToScene(get_full_item_rect().topLeft());
        QPointF delta = anchor - now;
        // pos() counts in the parent's units, so both points are mapped before subtracting. A
        // corner that slid from (100, 50) to (90, 40) in the scene needs (10, 10) at the top
        // level, but (5, 5) inside an unrotated parent at scale 2.
        if (QGraphicsItem* parent = parentItem())
            delta = parent->mapFromScene(anchor) - parent->mapFromScene(now);
        setPos(pos() + delta);
        m_bypass_focus_lock = was;
    }
    update_handles_visibility();
    update();
}

void CanvasObjectItem::set_drop_target_highlight(bool active)
{
    if (active) {
        // A fade still running would go on lowering the opacity set below, so it is stopped first.
        if (m_drop_target_anim)
            m_drop_target_anim->stop();
        m_drop_target_active = true;
        m_drop_target_opacity = 1.0;
        update();
        return;
    }
    // A second call to switch off finds the flag already down and starts no second fade.
    if (!m_drop_target_active)
        return;
    m_drop_target_active = false;
    auto* anim = new QVariantAnimation(this);
    // Starts at the current opacity. OutCubic falls fast and then settles: from 1.0 the rim is at
    // 0.125 after 110 of the 220 ms.
    anim->setStartValue(m_drop_target_opacity);
    anim->setEndValue(0.0);
    anim->setDuration(220);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<CanvasObjectItem> self(this);
    connect(anim, &QVariantAnimation::valueChanged, this, [self](const QVariant& v) {
        if (!self)
            return;
        self->m_drop_target_opacity = v.toDouble();
        self->update();
    });
    m_drop_target_anim = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void CanvasObjectItem::on_task_progress(const QString& task_id, double value, const QString&)
{
    // The object's id is what follows the first colon, or the whole text when there is none:
    // "a:b:c" gives "b:c". An item with an empty id matches no task.
    const qsizetype colon = task_id.indexOf(QLatin1Char(':'));
    const QString identity = colon >= 0 ? task_id.mid(colon + 1) : task_id;
    if (object_id().isEmpty() || identity != object_id())
        return;
    // Progress counts strictly between 0 and 100. A finish is shown only if a band was showing
    // before it, so 40 and then 100 gives the done state, while a lone 100 gives nothing. Values
    // of 0 or less are ignored.
    if (value > 0 && value < 100) {
        m_progress_value = value;
        m_progress_done = false;
        update();
    } else if (value >= 100 && (m_progress_value > 0 || m_progress_done)) {
        m_progress_value = 0;
        m_progress_done = true;
        update();
        QPointer<CanvasObjectItem> self(this);
        QTimer::singleShot(overlay_paint::DONE_HOLD_MS, this, [self]() {
            if (self)
                self->clear_progress_band();
        });
    }
}

void CanvasObjectItem::clear_progress_band()
{
    m_progress_done = false;
    m_progress_value = 0;
    update();
}

bool CanvasObjectItem::is_text_highlighted() const
{
    // A brush whose colour is fully transparent does not count as a highlight, even though its
    // style is set.
    return supports_text_highlight() && m_brush.style() != Qt::NoBrush && m_brush.color().alpha() > 0;
}

bool CanvasObjectItem::set_text_highlight(const QColor& color)
{
    if (!supports_text_highlight())
        return false;
    set_brush(QBrush(color));
    return true;
}

bool CanvasObjectItem::clear_text_highlight()
{
    if (!supports_text_highlight())
        return false;
    set_brush(QBrush(Qt::NoBrush));
    return true;
}

bool CanvasObjectItem::apply_text_highlight(const QColor& color)
{
    if (!supports_text_highlight())
        return false;
    // Works as a toggle: the colour already in place removes the highlight, another one replaces
    // it. Alpha is part of the comparison, so the same yellow at a different opacity replaces and
    // does not clear.
    if (m_brush.style() != Qt::NoBrush && m_brush.color() == color)
        return clear_text_highlight();
    return set_text_highlight(color);
}

std::optional<QString> type_of(const CanvasObjectItem* item)
{
    // A missing item has no type, which is told apart from an item by the empty optional. The
    // container's element name is handed on only when there is a container; otherwise an empty
    // string takes its place.
    if (!item)
        return std::nullopt;
    return type_of(QString(), item->element_name(), QString(),
                   item->has_container() ? item->container_element_name() : QString());
}
