#pragma once

#include "core/engines/drawing/path_point.h"
#include "core/image_tools/tools/base_tool.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <optional>

class SelectablePathItem;

// The tool of the "pen" mode: builds vector paths point by point (a drag
// after a click pulls a curve out of the new point) and edits the points of
// existing paths. A path is finished by a click near its first point or
// Return (closed) or Escape (open): one undo step. A path adopted by a click
// and then extended keeps its earlier outline when the gesture is cancelled.
class PenTool : public BaseTool
{
    Q_OBJECT

public:
    // Manhattan distance (path units) within which a click closes the path.
    static constexpr double CLOSE_DISTANCE = 15;

    using LineColourSource = std::function<std::optional<QColor>()>;

    PenTool(GlobalStageCanvas* canvas, SelectionManager* selection_manager, UndoManager* undo_manager = nullptr,
            ModeManager* mode_manager = nullptr, QObject* parent = nullptr);

    std::optional<ApplicationMode> get_tool_mode() const override { return ApplicationMode::Pen; }
    QString subtype() const override { return m_subtype; }
    void set_subtype(const QString& subtype) override;
    void set_line_colour_source(LineColourSource source) { m_line_colour = std::move(source); }

    bool mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_move_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool key_press_event(GlobalStageCanvas* view, QKeyEvent* event) override;
    bool key_release_event(GlobalStageCanvas* view, QKeyEvent* event) override;
    bool cancel_drawing() override;
    void on_mode_changed(ApplicationMode mode) override;
    QGraphicsItem* current_item() const override;

    bool undo_point();
    void finish_path(bool close = false) override;

private:
    struct SavedPoint
    {
        int index = -1;
        QPointF handle_in;
        QPointF handle_out;
        bool is_smooth = false;
    };

    SelectablePathItem* path_under(GlobalStageCanvas* view, const QPointF& scene_pos, bool skip_highlights) const;
    bool press_extend(GlobalStageCanvas* view, QMouseEvent* event, const QPointF& scene_pos);
    void apply_alignment(const QPointF& target, Qt::KeyboardModifiers modifiers, bool closing, bool preview);
    void restore_temp_alignment();
    void select_alone(SelectablePathItem* path);
    void clear_drag();
    void forget_path();

    QPointer<SelectablePathItem> m_current;
    QString m_subtype = QStringLiteral("default");
    LineColourSource m_line_colour;
    bool m_dragging_point = false;
    int m_drag_point_idx = -1;
    QPointer<SelectablePathItem> m_drag_target;
    QPointF m_drag_start_pos;
    QString m_drag_handle_type;
    QList<SavedPoint> m_temp_alignment;
    // The outline an adopted path had before this gesture extended it.
    std::optional<QList<PathPoint>> m_adopted_points;
    bool m_adopted_closed = false;
};
