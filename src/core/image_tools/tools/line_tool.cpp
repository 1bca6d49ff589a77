/*
 * Turns one press, drag and release into a line, arrow, arc, triangle or polygon. The press spawns
 * a small draft item at the pointer, selects and colours it, and hands it to the base with
 * hold_draft; the moves reshape whatever draft() returns; the release gives release_draft a step
 * text and a store callback. The flag drawing links the three: it is set last in the press, and a
 * move without it, or without a draft, does nothing.
 */
#include "core/image_tools/tools/line_tool.h"

#include "core/diagnostics/logger.h"
#include "core/image_tools/selectable_arc_item.h"
#include "core/image_tools/selectable_line_item.h"
#include "core/image_tools/selectable_polygon_item.h"
#include "core/image_tools/selectable_triangle_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QMouseEvent>

namespace {

Logger& logger = get_logger("core.image_tools.tools.line_tool");

// Raises the first letter and leaves the rest, so "arrow" gives "Arrow" for the undo text and the
// log.
QString capitalised(const QString& text) { return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1); }

// White counts as unset only when fully opaque: white at alpha 128 differs from QColor(255, 255,
// 255) and is kept as a real colour.
bool unset_for_arrow(const std::optional<QColor>& colour)
{
    return !colour || !colour->isValid() || colour->alpha() == 0 || *colour == QColor(255, 255, 255);
}

} // namespace

LineTool::LineTool(GlobalStageCanvas* canvas_view, SelectionManager* selection, UndoManager* undo, ModeManager* modes,
                   QObject* parent)
    : BaseTool(canvas_view, selection, undo, modes, parent)
{
}

void LineTool::set_subtype(const QString& subtype)
{
    // The press compares subtype names literally, so both ways of saying "no choice" become "line"
    // here. An unknown name is stored as given; the press then finds no branch for it and returns
    // false.
    m_subtype = subtype.isEmpty() || subtype == QLatin1String("default") ? QStringLiteral("line") : subtype;
}

QGraphicsItem* LineTool::current_item() const { return draft(); }

void LineTool::on_item_position_changed(CanvasObjectItem* item, double x, double y)
{
    emit item_position_changed(item, x, y);
}

bool LineTool::is_line_like() const
{
    return m_subtype == QLatin1String("line") || m_subtype == QLatin1String("arrow");
}

LineTool::Colours LineTool::colours_for(const QString& subtype, const Colours& window)
{
    if (subtype != QLatin1String("arrow"))
        return window;
    // A red line with a white fill gives no_line false and no_fill true, so the arrow becomes red
    // on both sides. With two real colours neither test holds and the pair passes through
    // unchanged.
    const bool no_line = unset_for_arrow(window.line);
    const bool no_fill = unset_for_arrow(window.fill);
    if (no_line && no_fill)
        return {QColor(0, 0, 0), QColor(0, 0, 0)};
    if (no_fill)
        return {window.line, window.line};
    if (no_line)
        return {window.fill, window.fill};
    return window;
}

bool LineTool::mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    GlobalStageCanvas* v = event_view(view);
    if (!v || !v->scene() || is_handle_hit(v, event))
        return false;
    // A press while an item is still open (its release never came) ends it
    // first, so no half-drawn object is left without an undo step.
    if (drawing)
        cancel_drawing();

    const PressTarget target = press_target(v, event);
    const QPointF scene_pos = target.scene_pos;
    QGraphicsItem* const parent = target.parent;
    ensure_visible_on_press(parent);
    // The drag is measured in the item's own coordinates, where the press point is the origin. On
    // an unscaled, unrotated item a drag 30 right and 40 down gives the line (0,0) to (30,40).
    m_start_pos = QPointF(0, 0);
    if (selection_manager)
        selection_manager->clear_selection();

    // A line or arrow starts about 1.41 long, so its length is not zero even before the first
    // move.
    const QLineF unit(0, 0, 1, 1);
    CanvasObjectItem* item = nullptr;
    const auto make = [&](auto build, const QString& name) {
        item = spawn_controller(build, scene_pos, name, QRectF(), parent);
    };
    if (m_subtype == QLatin1String("line")) {
        make([unit](const QRectF&, CanvasItemOptions o, QGraphicsItem* p)
                 -> CanvasObjectItem* { return make_canvas_item<SelectableLineItem>(unit, std::move(o), p); },
             QStringLiteral("Line"));
    } else if (m_subtype == QLatin1String("arrow")) {
        make([unit](const QRectF&, CanvasItemOptions o, QGraphicsItem* p)
                 -> CanvasObjectItem* { return make_canvas_item<SelectableArrowItem>(unit, std::move(o), p); },
             QStringLiteral("Arrow"));
    } else if (m_subtype == QLatin1String("arc")) {
        make([](const QRectF& r, CanvasItemOptions o, QGraphicsItem* p)
                 -> CanvasObjectItem* { return make_canvas_item<SelectableArcItem>(r, std::move(o), p); },
             QStringLiteral("Arc"));
    } else if (m_subtype == QLatin1String("triangle")) {
        make([](const QRectF& r, CanvasItemOptions o, QGraphicsItem* p)
                 -> CanvasObjectItem* { return make_canvas_item<SelectableTriangleItem>(r, std::move(o), p); },
             QStringLiteral("Triangle"));
    } else if (m_subtype == QLatin1String("polygon")) {
        make([](const QRectF& r, CanvasItemOptions o, QGraphicsItem* p)
                 -> CanvasObjectItem* { return make_canvas_item<SelectablePolygonItem>(r, std::move(o), 6, p); },
             QStringLiteral("Polygon"));
    }
    // Reached for an unknown subtype or a failed spawn. Nothing is held and drawing is not set, so
    // later moves are left alone.
    if (!item)
        return false;

    item->set_is_draft(true);
    if (selection_manager)
        selection_manager->select_item(item, true);
    else
        registry().select(item->object_id(), true);
    sync_pdf_metadata(item, parent);

    // The source is asked at each press, so an item gets the colours current at that moment.
    // Absent or invalid ones leave the item's defaults in place.
    if (m_colours) {
        const Colours colours = colours_for(m_subtype, m_colours());
        if (colours.fill && colours.fill->isValid())
            item->set_brush(*colours.fill);
        if (colours.line && colours.line->isValid()) {
            item->set_custom_pen_color(*colours.line);
            item->update_pen();
        }
    }
    hold_draft(item, connect(item, &CanvasObjectItem::position_changed, this, &LineTool::on_item_position_changed));
    drawing = true;
    return true;
}

bool LineTool::mouse_move_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    CanvasObjectItem* item = draft();
    if (!drawing || !item)
        return false;
    GlobalStageCanvas* v = event_view(view);
    if (!v)
        return false;
    const QPointF end = item->mapFromScene(scene_point(v, event, true));
    if (is_line_like()) {
        // A drag under one unit is swallowed and the previous shape stays: an end at (0.6,0.6) is
        // 0.85 away and is ignored, (0.8,0.8) is 1.13 away and counts.
        if (QLineF(m_start_pos, end).length() < 1)
            return true;
        if (auto* line = qobject_cast<SelectableLineBaseItem*>(item))
            line->set_line(QLineF(m_start_pos, end));
    } else {
        // Normalizing lets the drag go up or left: an end at (-30,-20) gives a 30 by 20 box whose
        // corner is that point. The box is dropped only if both sides are under 1, so 40 by 0.5
        // still counts.
        QRectF r = QRectF(m_start_pos, end).normalized();
        if (r.width() < 1 && r.height() < 1)
            return true;
        item->set_rect(squared_if_shift(r));
    }
    item->update_handles();
    refresh_redirect_view();
    if (v->viewport())
        v->viewport()->update();
    return true;
}

bool LineTool::mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    const QString kind = capitalised(m_subtype);
    DraftRelease release;
    release.step_text = qh::tr("Add %1").arg(kind);
    release.store = [this, kind](CanvasObjectItem& item) {
        item.persist_geometry();
        // An empty shape is only logged, not refused. A line is judged by its length, because the
        // bounding box of a level line says nothing about it.
        const bool empty = is_line_like() ? (item.item_line() && item.item_line()->length() == 0)
                                          : item.bounding_rect().isEmpty();
        if (empty)
            logger.warning(QStringLiteral("LineTool: Empty %1 created.").arg(kind));
        item.update_pen();
    };
    return release_draft(view, event, release);
}
