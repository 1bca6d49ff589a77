/*
 * Turns a left-button drag over a page or another canvas object into a callout that records which
 * part of that object it shows. A press spawns an empty draft, moves resize it in its parent's
 * coordinates, and the release works out the relative region and the citation, enlarges the card,
 * commits it and pushes the undo step. The draft is held by the base tool, while the start point
 * is kept here and has meaning only during a drag. The region has to be measured before the card
 * is enlarged or leaves its page, since both change the geometry it is read from.
 */
#include "core/image_tools/tools/callout_tool.h"

#include "core/canvas/hierarchy.h"
#include "core/diagnostics/logger.h"
#include "core/canvas/stored_metadata.h"
#include "core/image_tools/callout_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/models/metadata_sections.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/item_command_steps.h"

#include <QMouseEvent>
#include <QRegularExpression>

#include <algorithm>

namespace {

Logger& logger = get_logger("core.image_tools.tools.callout_tool");

const QString INTERACTION_SELECT = QStringLiteral("Select");

} // namespace

CalloutTool::CalloutTool(GlobalStageCanvas* canvas_view, SelectionManager* selection, UndoManager* undo,
                         ModeManager* modes, QObject* parent)
    : BaseTool(canvas_view, selection, undo, modes, parent)
{
}

QGraphicsItem* CalloutTool::current_item() const { return draft(); }

// The larger of the two ratios scales both sides, so neither ends below its minimum: 300 by 100
// gives ratios 2 and 4 and becomes 1200 by 400. A box that meets both minimums is never shrunk.
QSizeF CalloutTool::fit_to_min_size(const QSizeF& size, double min_width, double min_height)
{
    const double w = size.width(), h = size.height();
    // Written as !(w > 0) rather than w <= 0 so that a NaN side also returns here and does not
    // reach the divisions.
    if (!(w > 0) || !(h > 0) || (w >= min_width && h >= min_height))
        return size;
    const double k = std::max(min_width / w, min_height / h);
    return QSizeF(w * k, h * k);
}

QString CalloutTool::generate_citation(const QString& source_id) const
{
    MatrixSlideObjects& objects = registry();
    QString name;
    // The first live copy supplies the name; entries whose item was destroyed are null and passed
    // over. With no live copy the citation has no name prefix.
    if (const CloneList* clones = objects.get_controller_any_slide(source_id))
        for (const QPointer<CanvasObjectItem>& live : *clones)
            if (live) {
                name = live->container_element_name();
                break;
            }
    // Anchored at the end, so digits in the source's own name do not count: "Plan 7 - Callout 3"
    // captures 3.
    static const QRegularExpression number(QStringLiteral("Callout (\\d+)$"));
    int highest = 0;
    for (CanvasObjectItem* item : objects.get_all_controllers()) {
        // The callout being numbered must not count itself, or its own record could raise the
        // number it is about to get.
        if (!item || item == draft())
            continue;
        const std::optional<QVariantMap> meta = objects.get_metadata(item->object_id());
        if (!meta)
            continue;
        const QVariantMap identity = metadata_sections::read(*meta, MetadataSection::Identity);
        if (identity.value(QStringLiteral("element_name")).toString() != QLatin1String("Callout") ||
            identity.value(QStringLiteral("source_parent_id")).toString() != source_id)
            continue;
        const QRegularExpressionMatch m = number.match(identity.value(QStringLiteral("citation")).toString());
        // A callout of this source whose citation has no number at its end counts as 1. Endings 1
        // and 3 give the next callout 4; with no earlier callout highest stays 0 and the first
        // gets 1.
        highest = std::max(highest, m.hasMatch() ? m.captured(1).toInt() : 1);
    }
    const QString n = QString::number(highest + 1);
    return name.isEmpty() ? QStringLiteral("Callout ") + n : name + QStringLiteral(" - Callout ") + n;
}

bool CalloutTool::mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    GlobalStageCanvas* v = event_view(view);
    if (!v || !v->scene() || is_handle_hit(v, event))
        return false;
    // A draft left open by an earlier gesture is dropped before a new one takes its place.
    if (drawing)
        cancel_drawing();
    const QPointF scene_pos = scene_point(v, event, true);
    QGraphicsItem* target = get_target_parent(scene_pos, v);
    auto* source = qobject_cast<CanvasObjectItem*>(target ? target->toGraphicsObject() : nullptr);
    // A callout drawn over a callout takes its region from the page beneath.
    if (auto* over = qobject_cast<CalloutItem*>(source))
        if (CanvasObjectItem* below = over->find_source_parent())
            source = below;
    ensure_visible_on_press(source ? static_cast<QGraphicsItem*>(source) : target);
    const QString source_id = source ? source->object_id() : QString();
    // The cast holds because the factory passed here makes nothing but a CalloutItem. The region
    // is left empty, as it is known only at release.
    auto* callout = static_cast<CalloutItem*>(spawn_controller(
        [source_id](const QRectF& r, CanvasItemOptions o, QGraphicsItem* p) -> CanvasObjectItem* {
            return make_canvas_item<CalloutItem>(r, std::move(o), source_id, viewport_mapping::SourceRegion{}, p);
        },
        scene_pos, QStringLiteral("Callout"), QRectF(0, 0, 0, 0), source ? source : target,
        SelectableRectItem::rect_options(QStringLiteral("Callout")), true));
    if (!callout)
        return false;
    callout->set_rect(0, 0, 0, 0);
    callout->set_is_draft(true);
    if (selection_manager)
        selection_manager->select_item(callout, true);
    else
        registry().select(callout->object_id(), true);
    m_source = source;
    // Taken from the placed item, not from the event, so it is in the parent's coordinates like
    // the end point each move computes.
    m_start_pos = callout->pos();
    hold_draft(callout,
               connect(callout, &CanvasObjectItem::position_changed, this,
                       [this](CanvasObjectItem* item, double x, double y) { emit item_position_changed(item, x, y); }));
    callout->update_handles();
    drawing = true;
    return true;
}

bool CalloutTool::mouse_move_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    CalloutItem* callout = current();
    if (!drawing || !callout)
        return false;
    GlobalStageCanvas* v = event_view(view);
    if (!v)
        return false;
    const QPointF end = parent_point(v, event, callout);
    const QRectF spanned = QRectF(m_start_pos, end).normalized();
    // Skipped only while both sides are under one unit, so a flat drag still counts. Dragging back
    // to the start therefore leaves the last size drawn.
    if (spanned.width() < 1 && spanned.height() < 1)
        return false;
    // The position carries the top-left corner and the rectangle stays at the origin. A drag from
    // (100, 80) to (40, 120) gives position (40, 80) and size 60 by 40, whichever way the pointer
    // went.
    callout->setPos(spanned.topLeft());
    callout->set_rect(0, 0, spanned.width(), spanned.height());
    callout->update_handles();
    if (v->viewport())
        v->viewport()->update();
    return true;
}

bool CalloutTool::mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !drawing)
        return false;
    GlobalStageCanvas* v = event_view(view);
    CalloutItem* callout = current();
    // The draft can disappear during the drag; the gesture is then closed without a commit or an
    // undo step.
    if (!callout) {
        forget();
        finish_drawing(v);
        return true;
    }
    // A side under one unit is the item's minimum of one, each side on its
    // own: a flat drag keeps its length and calls out that strip.
    QRectF box = callout->bounding_rect();
    if (box.width() < 1 || box.height() < 1) {
        box = QRectF(box.topLeft(), QSizeF(std::max(1.0, box.width()), std::max(1.0, box.height())));
        callout->set_rect(box);
    }
    // The parent is read while the callout still sits on its source, because a callout drawn on a
    // PDF page is taken off it further down.
    CanvasObjectItem* parent = callout->parent_canvas_item();
    viewport_mapping::SourceRegion region;
    const QRectF reference = parent ? parent->norm_reference_rect() : QRectF();
    if (reference.width() > 0 && reference.height() > 0) {
        // The region is stored as fractions of the source's reference rectangle. With a reference
        // of 800 by 600 at the origin, a 400 by 150 box at (200, 150) gives x 0.25, y 0.25, width
        // 0.5 and height 0.25. If the reference has no area, the region keeps its defaults and
        // nothing is divided by zero.
        const QPointF at = callout->pos() + box.topLeft() - reference.topLeft();
        region = {at.x() / reference.width(), at.y() / reference.height(), box.width() / reference.width(),
                  box.height() / reference.height()};
    }
    const QString source_id = parent ? parent->object_id() : QString();
    const QString citation = generate_citation(source_id);
    callout->set_source(source_id, region);
    // What it calls out and its citation are stored with its place in the
    // add's one write; the callout draws them from its record.
    SectionEntries drawn{{MetadataSection::Identity,
                          {{QStringLiteral("element_name"), QStringLiteral("Callout")},
                           {QStringLiteral("source_parent_id"), source_id},
                           {QStringLiteral("source_rel_x"), region.src_rel_x},
                           {QStringLiteral("source_rel_y"), region.src_rel_y},
                           {QStringLiteral("source_rel_w"), region.src_rel_w},
                           {QStringLiteral("source_rel_h"), region.src_rel_h},
                           {QStringLiteral("citation"), citation}}}};
    // The card it is drawn on, as its record is drawn again.
    if (const std::optional<QColor> fill = callout->custom_brush_color())
        drawn[MetadataSection::Visuals] = {{QStringLiteral("brush_color"), stored_metadata::color_text(*fill)}};
    callout->refresh_crop();
    registry().set_interaction_mode(callout->object_id(), INTERACTION_SELECT);
    if (parent && parent->is_pdf_page())
        for (QGraphicsItem* child : parent->childItems())
            if (auto* sibling = qobject_cast<CanvasObjectItem*>(child->toGraphicsObject()))
                sibling->set_last_interaction_time(item_command_steps::now_seconds());
    registry().bring_to_front(callout->object_id());

    // Only the card grows; the region set above still describes the box as drawn. A 1 by 1 box
    // becomes 600 by 600, since the ratio 600 outweighs 400.
    const QSizeF fitted = fit_to_min_size(box.size());
    if (fitted != box.size())
        callout->set_rect(QRectF(box.topLeft(), fitted));
    // Read before the callout leaves the page, so that commit_item receives the parent it was
    // drawn under.
    QGraphicsItem* before = callout->parentItem();
    if (parent && parent->is_pdf_page())
        hierarchy::eject_from_pdf(callout);
    commit_item(callout, before);
    push_add_undo(callout, v, qh::tr("Add Callout"), drawn);
    forget();
    finish_drawing(v);
    return true;
}

CalloutItem* CalloutTool::current() const { return qobject_cast<CalloutItem*>(draft()); }

// Clears the tool's hold on the gesture; committing or discarding the item has to be done by the
// caller beforehand.
void CalloutTool::forget()
{
    forget_draft();
    m_source = nullptr;
    m_start_pos = {};
}

bool CalloutTool::cancel_drawing()
{
    // The base tool decides whether there was a drawing to cancel; if not, this tool's state is
    // left as it is.
    if (!BaseTool::cancel_drawing())
        return false;
    forget();
    logger.debug(QStringLiteral("CalloutTool: Drawing cancelled."));
    return true;
}
