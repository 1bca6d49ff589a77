#pragma once

#include "core/image_tools/tools/base_tool.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>

class CalloutItem;

// The tool of the "callout" mode: a region dragged over a page or picture
// becomes a callout showing that region enlarged, with its annotations. The
// callout records its source and region, gets a citation, is enlarged to at
// least 600 by 400 keeping the region's shape and, from a page, moves to the
// stage; one undo step "Add Callout".
class CalloutTool : public BaseTool
{
    Q_OBJECT

public:
    static constexpr double MIN_WIDTH = 600;
    static constexpr double MIN_HEIGHT = 400;

    CalloutTool(GlobalStageCanvas* canvas, SelectionManager* selection_manager, UndoManager* undo_manager = nullptr,
                ModeManager* mode_manager = nullptr, QObject* parent = nullptr);

    std::optional<ApplicationMode> get_tool_mode() const override { return ApplicationMode::Callout; }

    bool mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_move_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool cancel_drawing() override;
    QGraphicsItem* current_item() const override;

    // Both sides times max(600 / w, 400 / h) unless the box already meets
    // both minimums (or has no size); the top-left corner stays.
    static QSizeF fit_to_min_size(const QSizeF& size, double min_width = MIN_WIDTH, double min_height = MIN_HEIGHT);
    // "<source name> - Callout <n>" ("Callout <n>" without a name), n one past
    // the highest number the source's callouts on the slide carry, so a
    // deleted callout's number is not given again while a later one exists.
    QString generate_citation(const QString& source_id) const;

private:
    void forget();
    CalloutItem* current() const;

    QPointer<CanvasObjectItem> m_source;
    QPointF m_start_pos;
};
