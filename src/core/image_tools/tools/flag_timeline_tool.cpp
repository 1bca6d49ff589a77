#include "core/image_tools/tools/flag_timeline_tool.h"

#include "core/flag_timeline/flag_timeline_item.h"
#include "core/services/flag_groups/flag_group_service.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/app_mode.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QGraphicsScene>
#include <QMouseEvent>

FlagTimelineTool::FlagTimelineTool(GlobalStageCanvas* canvas_view, SelectionManager* selection, UndoManager* undo,
                                   ModeManager* modes, QObject* parent)
    : BaseTool(canvas_view, selection, undo, modes, parent)
{
}

std::optional<ApplicationMode> FlagTimelineTool::get_tool_mode() const { return ApplicationMode::FlagTimeline; }

void FlagTimelineTool::set_flag_groups(FlagGroupService* groups) { m_groups = groups; }

bool FlagTimelineTool::mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    FlagGroupService* groups = m_groups;
    if (!groups)
        return false;
    const std::optional<StagePress> press = begin_stage_press(view, event);
    if (!press)
        return false;
    // A timeline is a slide-level object: never on a document page.
    CanvasObjectItem* item = spawn_controller(
        [groups](const QRectF&, CanvasItemOptions o, QGraphicsItem* p) -> CanvasObjectItem* {
            return make_canvas_item<FlagTimelineItem>(*groups, std::move(o), std::nullopt, std::nullopt, p);
        },
        press->scene_pos, QString::fromLatin1(FlagTimelineItem::ELEMENT_NAME), {}, press->stage,
        FlagTimelineItem::timeline_options());
    if (!item)
        return false;
    m_start_pos = item->pos();
    start_stage_draft(item);
    return true;
}

bool FlagTimelineTool::mouse_move_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    if (!drawing)
        return false;
    CanvasObjectItem* item = draft();
    GlobalStageCanvas* v = event_view(view);
    // Deleted while it was being dragged out: the gesture ends quietly.
    if (!item || !v)
        return true;
    const QPointF end = parent_point(v, event, item);
    const QRectF box = QRectF(m_start_pos, end).normalized();
    if (box.width() < 1 && box.height() < 1)
        return true;
    item->setPos(box.topLeft());
    item->set_rect(QRectF(0, 0, box.width(), box.height()));
    item->update_handles();
    if (v->viewport())
        v->viewport()->update();
    return true;
}

bool FlagTimelineTool::mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    // The tool's drafts are timelines (its press makes nothing else).
    DraftRelease release;
    release.step_text = qh::tr("Add Flag Timeline");
    release.fit = [](CanvasObjectItem& item) {
        auto& timeline = static_cast<FlagTimelineItem&>(item);
        const QRectF frame = timeline.frame();
        if (frame.width() < MIN_TL_W || frame.height() < MIN_TL_H)
            timeline.set_rect(QRectF(0, 0, FlagTimelineItem::DEFAULT_TL_W, FlagTimelineItem::DEFAULT_TL_H));
    };
    // The frame as drawn and the timeline's state go with the add's step
    // (its edit of the timeline); the anchor flag is made now, so that the
    // step holds its record too, with where the layout put it.
    release.store = [](CanvasObjectItem& item) {
        auto& timeline = static_cast<FlagTimelineItem&>(item);
        timeline.create_anchor_flag();
        timeline.store_flag_places();
    };
    return release_draft(view, event, release);
}
