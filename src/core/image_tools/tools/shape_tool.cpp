/*
 * Draws shapes by dragging: a press spawns an empty draft item, moves refit it to the box between
 * the press point and the cursor, and the release passes it to the base class to be stored. One
 * table maps a subtype id to its item class, stored name, closedness and outline, and both the
 * press and the later refits go through it. The current subtype is read again at each stage, so
 * one gesture counts on it staying the same from press to release.
 */
#include "core/image_tools/tools/shape_tool.h"

#include "core/canvas/stored_metadata.h"
#include "core/engines/drawing/shape_math.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/selectable_polygon_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/selectable_triangle_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QGraphicsScene>
#include <QMouseEvent>

#include <array>

namespace {

constexpr double CLICK_SIZE = 50;

struct Row
{
    const char* id;
    ShapeTool::ItemClass item_class;
    const char* element_name;
    bool closed;
    // A plain function pointer, so an outline that needs a second argument goes through a small
    // wrapper such as rounded or star.
    QList<PathPoint> (*outline)(const QRectF&);
};

QList<PathPoint> rounded(const QRectF& r) { return ShapeMath::get_rounded_rect_points(r, 10.0); }
QList<PathPoint> star(const QRectF& r) { return ShapeMath::get_star_points(r, 5); }

using C = ShapeTool::ItemClass;
// The size is written out: a twentieth row does not compile until it is raised, and a size above
// the number of rows would leave entries with a null id and outline. "polygon" and "hexagon" share
// an outline but become different item classes.
const std::array<Row, 19> ROWS = {{
    {"rect", C::Rect, "Rectangle", true, &ShapeMath::get_rect_points},
    {"rounded_rect", C::Rect, "Rounded Rectangle", true, &rounded},
    {"triangle", C::Triangle, "Triangle", true, &ShapeMath::get_triangle_points},
    {"polygon", C::Polygon, "Polygon", true, &ShapeMath::get_hexagon_points},
    {"ellipse", C::Path, "Ellipse", true, &ShapeMath::get_ellipse_points},
    {"hexagon", C::Path, "Hexagon", true, &ShapeMath::get_hexagon_points},
    {"star", C::Path, "Star", true, &star},
    {"trapezoid", C::Path, "Trapezoid", true, &ShapeMath::get_trapezoid_points},
    {"parallelogram", C::Path, "Parallelogram", true, &ShapeMath::get_parallelogram_points},
    {"diamond", C::Path, "Diamond", true, &ShapeMath::get_diamond_points},
    {"right_triangle", C::Path, "Right_triangle", true, &ShapeMath::get_right_triangle_points},
    {"plus", C::Path, "Plus", true, &ShapeMath::get_plus_points},
    {"minus", C::Path, "Minus", true, &ShapeMath::get_minus_points},
    {"multiply", C::Path, "Multiply", true, &ShapeMath::get_multiply_points},
    {"equals", C::Path, "Equals", false, &ShapeMath::get_equals_points},
    {"not_equals", C::Path, "Not_equals", false, &ShapeMath::get_not_equals_points},
    {"prohibited", C::Path, "Prohibited", false, &ShapeMath::get_prohibited_points},
    {"arrow_shape", C::Path, "Arrow", true, &ShapeMath::get_arrow_shape_points},
    {"checkmark", C::Path, "Checkmark", false, &ShapeMath::get_checkmark_points},
}};

// Matches the id exactly, case included. The result points into the static table, so it stays
// valid; an unknown id gives null, which callers must handle.
const Row* row_for(const QString& id)
{
    for (const Row& row : ROWS)
        if (id == QLatin1String(row.id))
            return &row;
    return nullptr;
}

QString capitalised(const QString& text)
{
    // Underscores stay and later letters are lowered: "right_triangle" becomes "Right_triangle".
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1).toLower();
}

} // namespace

ShapeTool::Subtype ShapeTool::subtype_info(const QString& subtype)
{
    if (const Row* row = row_for(subtype))
        return {row->item_class, QString::fromLatin1(row->element_name), row->closed};
    // An unknown id such as "blob" becomes a closed path named "Blob"; points_for gives it a
    // rectangle's outline, so both fallbacks fit together.
    return {ItemClass::Path, capitalised(subtype), true};
}

QList<PathPoint> ShapeTool::points_for(const QString& subtype, const QRectF& rect)
{
    const Row* row = row_for(subtype);
    return row ? row->outline(rect) : ShapeMath::get_rect_points(rect);
}

ShapeTool::ShapeTool(GlobalStageCanvas* canvas_view, SelectionManager* selection, UndoManager* undo, ModeManager* modes,
                     QObject* parent)
    : BaseTool(canvas_view, selection, undo, modes, parent)
{
}

void ShapeTool::set_subtype(const QString& subtype)
{
    // Other ids are kept unchecked, because the lookups above have a fallback for unknown ones.
    m_subtype = subtype.isEmpty() || subtype == QLatin1String("default") ? QStringLiteral("rect") : subtype;
}

QGraphicsItem* ShapeTool::current_item() const { return draft(); }

void ShapeTool::on_item_position_changed(CanvasObjectItem* item, double x, double y)
{
    emit item_position_changed(item, x, y);
}

// The box is in the item's own coordinates, and the position is left alone. A path has its outline
// computed anew for the box, while the other classes derive their shape from the rectangle they
// are given.
void ShapeTool::set_shape_box(CanvasObjectItem* item, const QRectF& box)
{
    if (subtype_info(m_subtype).item_class == ItemClass::Path) {
        if (auto* path = qobject_cast<SelectablePathItem*>(item))
            path->set_points(points_for(m_subtype, box));
    } else {
        item->set_rect(box);
    }
}

bool ShapeTool::mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    GlobalStageCanvas* v = event_view(view);
    if (!v || !v->scene() || is_handle_hit(v, event))
        return false;
    // A press while a shape is still open (its release never came) ends it.
    if (drawing)
        cancel_drawing();

    const auto [scene_pos, parent] = press_target(v, event);
    ensure_visible_on_press(parent);
    // The scene's own selection is cleared directly only when there is no manager or the manager
    // has nothing selected.
    if (selection_manager && !selection_manager->get_selected_items().isEmpty())
        selection_manager->clear_selection();
    else if (!v->scene()->selectedItems().isEmpty())
        v->scene()->clearSelection();

    const Subtype info = subtype_info(m_subtype);
    const QRectF empty(0, 0, 0, 0);
    CanvasObjectItem* item = nullptr;
    switch (info.item_class) {
    case ItemClass::Rect:
        item = spawn_controller<SelectableRectItem>(scene_pos, info.element_name, empty, parent,
                                                    SelectableRectItem::rect_options(info.element_name));
        break;
    case ItemClass::Triangle:
        item = spawn_controller<SelectableTriangleItem>(scene_pos, info.element_name, empty, parent);
        break;
    case ItemClass::Polygon:
        // The factory form is needed because this item takes a side count, 6, between its options
        // and its parent.
        item = spawn_controller(
            [](const QRectF& r, CanvasItemOptions o, QGraphicsItem* p) -> CanvasObjectItem* {
                return make_canvas_item<SelectablePolygonItem>(r, std::move(o), 6, p);
            },
            scene_pos, info.element_name, empty, parent);
        break;
    case ItemClass::Path: {
        // The factory captures copies and calls a static method, so it needs neither this tool nor
        // the local info.
        const QString subtype = m_subtype;
        const bool closed = info.closed;
        item = spawn_controller(
            [subtype, closed](const QRectF& r, CanvasItemOptions o, QGraphicsItem* p) -> CanvasObjectItem* {
                return make_canvas_item<SelectablePathItem>(points_for(subtype, r), std::move(o), closed, p);
            },
            scene_pos, info.element_name, empty, parent, SelectablePathItem::path_options(info.element_name));
        break;
    }
    }
    if (!item)
        return false;

    item->set_is_draft(true);
    registry().set_in_drawing_mode(true);
    if (selection_manager)
        selection_manager->select_item(item, true);
    else
        registry().select(item->object_id(), true);
    sync_pdf_metadata(item, parent);
    // Checked once more after selection and metadata sync, so that a "checkmark" is open and a
    // "star" closed when the drag begins.
    if (auto* path = qobject_cast<SelectablePathItem*>(item); path && path->is_closed() != info.closed)
        path->set_closed(info.closed);

    if (m_colours) {
        // "arrow_shape" looks its colours up as "arrow"; other subtypes pass no name. A colour
        // that is absent or invalid leaves the item as it was spawned.
        const LineTool::Colours colours = LineTool::colours_for(
            m_subtype == QLatin1String("arrow_shape") ? QStringLiteral("arrow") : QString(), m_colours());
        if (colours.fill && colours.fill->isValid())
            item->set_brush(*colours.fill);
        if (colours.line && colours.line->isValid()) {
            item->set_custom_pen_color(*colours.line);
            item->update_pen();
        }
    }
    // Taken from the item and not from the event, so the anchor is in the same parent coordinates
    // as the end point of later moves.
    m_start_pos = item->pos();
    hold_draft(item, connect(item, &CanvasObjectItem::position_changed, this, &ShapeTool::on_item_position_changed));
    // Set last: a failed spawn returns before this, and moves are ignored while it is false.
    drawing = true;
    return true;
}

bool ShapeTool::mouse_move_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    CanvasObjectItem* item = draft();
    if (!drawing || !item)
        return false;
    GlobalStageCanvas* v = event_view(view);
    if (!v)
        return false;
    const QPointF end = parent_point(v, event, item);
    // Normalizing lets the drag go in any direction: from (100, 100) to (40, 70) the item moves to
    // (40, 70) and gets a local box of 60 by 30.
    QRectF r = QRectF(m_start_pos, end).normalized();
    // Both sides must be under 1 to be skipped, so a thin 0.5 by 20 box is still fitted. Dragging
    // back onto the start point keeps the last fitted size.
    if (r.width() < 1 && r.height() < 1)
        return true;
    // Must come before position and size are read from the rectangle, so that the two agree.
    r = squared_if_shift(r);
    item->setPos(r.topLeft());
    // Its row takes the box once the gesture ends: a half-drawn shape is
    // stored nowhere.
    set_shape_box(item, QRectF(0, 0, r.width(), r.height()));
    item->update_handles();
    refresh_redirect_view();
    if (v->viewport())
        v->viewport()->update();
    return true;
}

bool ShapeTool::mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    DraftRelease release;
    // Built from the subtype id and not the element name: "rounded_rect" gives "Add Rounded_rect"
    // before translation, though the item is stored as "Rounded Rectangle".
    release.step_text = qh::tr("Add %1").arg(capitalised(m_subtype));
    release.fit = [this](CanvasObjectItem& item) {
        // A 1 by 1 box counts as a click and is replaced, while 1 by 30 is kept as drawn. The
        // replacement starts at the item's position, since only the local box changes.
        const QRectF box = item.bounding_rect();
        if (box.width() < 2 && box.height() < 2)
            set_shape_box(&item, QRectF(0, 0, CLICK_SIZE, CLICK_SIZE));
    };
    // The colours it was drawn in are stored with its outline.
    release.entries = [](CanvasObjectItem& item) {
        SectionEntries drawn;
        QVariantMap colours;
        // A colour that was not set is left out, and with neither set the whole section is
        // omitted, so no empty map is handed on.
        if (const auto fill = item.custom_brush_color())
            colours.insert(QStringLiteral("brush_color"), stored_metadata::color_text(*fill));
        if (const auto line = item.custom_pen_color())
            colours.insert(QStringLiteral("pen_color"), stored_metadata::color_text(*line));
        if (!colours.isEmpty())
            drawn[MetadataSection::Visuals] = colours;
        return drawn;
    };
    release.store = [](CanvasObjectItem& item) { item.update_pen(); };
    return release_draft(view, event, release);
}
