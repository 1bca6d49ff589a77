#pragma once

#include "core/input/canvas_pan_controller.h"

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;

// Pans the canvas by hand: a left drag while the pan key is held or the hand
// tool is active, or a middle drag in any mode, scrolls the view by the
// cursor's movement. A pan draws, selects and stores nothing.
class ViewPanController : public CanvasPanController
{
    Q_OBJECT

public:
    explicit ViewPanController(GlobalStageCanvas* view, QObject* parent = nullptr);

    bool try_begin(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool is_panning() const override { return m_is_panning; }
    void update(GlobalStageCanvas* view, QMouseEvent* event) override;
    void end(GlobalStageCanvas* view, QMouseEvent* event) override;
    void set_tool_pan(bool on) override { m_tool_pan_active = on; }

    void set_pan_key_armed(bool armed);
    bool is_armed() const { return m_armed; }
    // A pan began during the current hold of the pan key (a drag, not a tap).
    bool mouse_used_during_hold() const { return m_mouse_used_during_hold; }
    void clear_mouse_used_during_hold() { m_mouse_used_during_hold = false; }

    // Widens the scene rectangle around the visible area, once per pan start.
    static void grow_pan_room(GlobalStageCanvas* view);

private:
    void show_cursor(Qt::CursorShape shape);
    void restore_cursor();
    GlobalStageCanvas* target(GlobalStageCanvas* view) const;

    QPointer<GlobalStageCanvas> m_view;
    bool m_armed = false;
    bool m_tool_pan_active = false;
    bool m_is_panning = false;
    bool m_mouse_used_during_hold = false;
    std::optional<QPointF> m_last_pos;
    std::optional<QCursor> m_saved_cursor;
};

// Application-wide: while the pan key (canvas.pan_modifier, default Space)
// is held with the mouse over the canvas it arms the pan; a tap toggles the
// video when one is active. Text fields and modal dialogs keep the key.
class PanKeyFilter : public QObject
{
    Q_OBJECT

public:
    // The event's key text and the pan key's text, both normalised.
    using SequenceProvider = std::function<std::pair<QString, QString>(const QKeyEvent* event)>;

    PanKeyFilter(GlobalStageCanvas* view, ViewPanController* controller, SequenceProvider sequences,
                 std::function<bool()> video_active = {}, std::function<void()> toggle_video = {},
                 QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filter_key(QKeyEvent* event);

    QPointer<GlobalStageCanvas> m_view;
    QPointer<ViewPanController> m_controller;
    SequenceProvider m_sequences;
    std::function<bool()> m_video_active;
    std::function<void()> m_toggle_video;
};

// True while text is being typed: a line edit, text edit or spin box has the
// focus, or a text item is being edited on the view's scene.
bool text_entry_has_focus(const GlobalStageCanvas* view);
