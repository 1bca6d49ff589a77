/*
 * Draws a map as a box dragged out on the stage. The press makes a draft map as a child of the
 * stage and notes its position, each move recomputes position and size from that fixed corner, and
 * the release hands the draft to release_draft with a rule for boxes that are too small.
 */
#include "core/image_tools/tools/map_tool.h"

#include "core/map_object/map_object_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/app_mode.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QGraphicsScene>
#include <QMouseEvent>

MapTool::MapTool(GlobalStageCanvas* canvas_view, SelectionManager* selection, UndoManager* undo, ModeManager* modes,
                 QObject* parent)
    : BaseTool(canvas_view, selection, undo, modes, parent)
{
}

std::optional<ApplicationMode> MapTool::get_tool_mode() const { return ApplicationMode::Map; }

QGraphicsItem* MapTool::current_item() const { return draft(); }

bool MapTool::mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    const std::optional<StagePress> press = begin_stage_press(view, event);
    if (!press)
        return false;
    CanvasItemOptions options = MapObjectItem::map_options();
    options.registry = &registry();
    auto* map = make_canvas_item<MapObjectItem>(std::nullopt, std::move(options), press->stage);
    map->set_tile_services(m_tiles);
    // The map is a child of the stage, so its position is in stage coordinates; m_start_pos keeps
    // the same units, and the move maps the pointer into them too.
    map->setPos(press->stage->mapFromScene(press->scene_pos));
    map->set_is_draft(true);
    registry().set_in_drawing_mode(true);
    m_start_pos = map->pos();
    start_stage_draft(map);
    return true;
}

bool MapTool::mouse_move_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    CanvasObjectItem* item = draft();
    if (!drawing || !item)
        return false;
    GlobalStageCanvas* v = event_view(view);
    if (!v)
        return true;
    QGraphicsItem* parent = item->parentItem() ? item->parentItem() : v->canvas_item();
    if (!parent)
        return true;
    const QPointF end = parent->mapFromScene(scene_point(v, event, true));
    const QRectF box = QRectF(m_start_pos, end).normalized();
    if (box.width() < 1 && box.height() < 1)
        return true;
    // The position carries the corner and the rect starts at 0,0. A drag from (300,200) to
    // (100,50) puts the map at (100,50), sized 200 by 150.
    item->setPos(box.topLeft());
    item->apply_rect_change(QRectF(0, 0, box.width(), box.height()));
    if (v->viewport())
        v->viewport()->update();
    return true;
}

bool MapTool::mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    // A map keeps the interaction mode it was made with.
    DraftRelease release;
    release.step_text = qh::tr("Add Map");
    release.select_after = false;
    release.fit = [](CanvasObjectItem& map) {
        const QRectF frame = map.bounding_rect();
        // One short side is enough to replace both: a 500 by 100 box becomes 640 by 460, with its
        // top left corner kept.
        if (frame.width() < MapObjectItem::MIN_MAP_W || frame.height() < MapObjectItem::MIN_MAP_H)
            map.apply_rect_change(
                QRectF(frame.topLeft(), QSizeF(MapObjectItem::DEFAULT_MAP_W, MapObjectItem::DEFAULT_MAP_H)));
    };
    return release_draft(view, event, release);
}
