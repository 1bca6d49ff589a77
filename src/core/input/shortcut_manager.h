#pragma once

#include "core/modes/app_mode.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class CanvasPanController;
class GlobalStageCanvas;
class ModeManager;
class QKeyEvent;
class SelectionManager;
class UndoManager;

// Where an unselected arrow pages: within the current deck (canvas focused),
// or across decks and by deck (the focus elsewhere).
enum class SlideStep { PREV_IN_DECK, NEXT_IN_DECK, PREV, NEXT, PREV_DECK, NEXT_DECK };

// Runs the canvas commands: a key that reached the canvas becomes a command
// through the canvas key map and runs here (nudge or page with the arrows,
// z-order, zoom, select all or none, Escape's clear, Delete). Global rows are
// the window's actions and do not pass through.
class ShortcutManager : public QObject
{
    Q_OBJECT

public:
    explicit ShortcutManager(QObject* parent = nullptr);

    void set_view(GlobalStageCanvas* view);
    void set_selection_manager(SelectionManager* manager);
    void set_undo_manager(UndoManager* manager);
    void set_mode_manager(ModeManager* manager);
    void set_pan_controller(CanvasPanController* controller);

    // The timeline's paging, its focus and its undoable slide deletion; set
    // by the window. Without them paging and slide deletion do nothing.
    std::function<void(SlideStep step)> page_slides;
    std::function<bool()> timeline_has_focus;
    std::function<void()> delete_current_slide;
    // Zoom, the video and the clipboard, looked up by the window at use;
    // empty: the command is consumed and nothing happens.
    std::function<void(bool zoom_in)> zoom;
    std::function<bool()> video_has_source;
    std::function<void()> toggle_video;
    std::function<void(GlobalStageCanvas* view)> copy;
    std::function<void(GlobalStageCanvas* view)> paste;

    QString pan_sequence() const;
    static QString event_sequence(int key, Qt::KeyboardModifiers modifiers);
    bool video_active() const;
    void invalidate_canvas_map();

    bool handle_key_press(QKeyEvent* event);
    bool handle_key_release(QKeyEvent* event);
    void execute_command(const QString& command);

private:
    const QMap<QString, QString>& canvas_map();
    GlobalStageCanvas* view() const;
    SelectionManager* selection() const;
    UndoManager* undo() const;
    ModeManager* modes() const;
    ApplicationMode mode() const;
    void clear_selection();
    // In pen mode only: the pen tool's path is finished (closed when `close`).
    void finish_pen_path(bool close);
    // With nothing deletable selected, `or_the_slide` deletes the timeline's
    // slide when the timeline holds the focus.
    void delete_items(bool or_the_slide = true);
    void clear_selection_only();
    void arrow(const QString& command);

    QPointer<GlobalStageCanvas> m_view;
    QPointer<SelectionManager> m_selection_manager;
    QPointer<UndoManager> m_undo_manager;
    QPointer<ModeManager> m_mode_manager;
    QPointer<CanvasPanController> m_pan_controller;
    std::optional<QMap<QString, QString>> m_canvas_map;
    bool m_connected = false;
};
