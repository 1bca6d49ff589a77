#pragma once

#include "core/image_tools/tools/base_tool.h"

#include <QPointF>
#include <QPointer>

class FlagGroupService;
class FlagTimelineItem;

// The tool of the "flagtimeline" mode: press, drag out a box, release. The
// timeline is drawn as a draft on the stage; a box smaller than 240 by 160
// becomes the default 600 by 340 at its top-left corner (a bare click places
// one there), and the finished timeline gets its anchor flag. One undo step
// "Add Flag Timeline".
class FlagTimelineTool : public BaseTool
{
    Q_OBJECT

public:
    static constexpr double MIN_TL_W = 240.0;
    static constexpr double MIN_TL_H = 160.0;

    FlagTimelineTool(GlobalStageCanvas* canvas, SelectionManager* selection_manager,
                     UndoManager* undo_manager = nullptr, ModeManager* mode_manager = nullptr,
                     QObject* parent = nullptr);

    std::optional<ApplicationMode> get_tool_mode() const override;
    void set_subtype(const QString&) override {}
    // The case's flag groups, which each drawn timeline shows; without them
    // no timeline is drawn.
    void set_flag_groups(FlagGroupService* groups);

    bool mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_move_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    QGraphicsItem* current_item() const override { return draft(); }

private:
    QPointF m_start_pos;
    QPointer<FlagGroupService> m_groups;
};
