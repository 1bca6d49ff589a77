#pragma once

#include "core/modes/app_mode.h"

#include <QObject>
#include <QString>

#include <optional>

class GlobalStageCanvas;
class QGraphicsItem;
class QKeyEvent;
class QMouseEvent;

// What the mouse router asks of a canvas tool. Each handler answers whether
// it consumed the event (true: the view skips its own default handling).
// Events carry viewport positions, as the view received them.
//
// The flags are plain state the tools keep and the router reads:
// `drawing` (a gesture of this tool is in progress), `is_persistent` (the
// tool stays armed after a finished gesture), `is_interacting` (mid
// interaction), `m_is_dragging` / `m_is_selecting` (the selection tool moves
// objects or draws a marquee, lasso or brush).
class ToolHandler : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event) = 0;
    virtual bool mouse_move_event(GlobalStageCanvas* view, QMouseEvent* event) = 0;
    virtual bool mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event) = 0;
    virtual bool mouse_double_click_event(GlobalStageCanvas* view, QMouseEvent* event)
    {
        (void)view;
        (void)event;
        return false;
    }
    virtual bool key_press_event(GlobalStageCanvas* view, QKeyEvent* event)
    {
        (void)view;
        (void)event;
        return false;
    }
    virtual bool key_release_event(GlobalStageCanvas* view, QKeyEvent* event)
    {
        (void)view;
        (void)event;
        return false;
    }

    // Abandons the gesture in progress; true when one was cancelled.
    virtual bool cancel_drawing() { return false; }
    // Ends a path drawn point by point: committed (closed when `close`), or
    // discarded below two points. Nothing for a tool that draws no paths.
    virtual void finish_path(bool close) { (void)close; }
    // The mode the tool draws in; none for a tool of no mode.
    virtual std::optional<ApplicationMode> get_tool_mode() const { return std::nullopt; }
    // The tool's subtype ("default" when it has none); the selection tool's
    // decides the view's drag mode in select mode.
    virtual QString subtype() const { return QStringLiteral("default"); }
    virtual void set_subtype(const QString& subtype) { (void)subtype; }
    // The tool was picked afresh: one-shot again.
    virtual void reset_persistence() { is_persistent = false; }
    // The item the tool is drawing, if any.
    virtual QGraphicsItem* current_item() const { return nullptr; }

    bool drawing = false;
    bool is_persistent = false;
    bool is_interacting = false;
    bool is_dragging() const { return m_is_dragging; }
    void set_dragging(bool value) { m_is_dragging = value; }

protected:
    bool m_is_dragging = false;

public:
    bool is_selecting() const { return m_is_selecting; }
    void set_selecting(bool value) { m_is_selecting = value; }

protected:
    bool m_is_selecting = false;

public:
};
