#pragma once

#include <QObject>
#include <QPointF>

#include <functional>

class GlobalStageCanvas;
class QMouseEvent;

// The canvas pan as the mouse router sees it: a press may begin a pan, which
// then takes the moves and the release away from the tool.
class CanvasPanController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // True when the press began a pan.
    virtual bool try_begin(GlobalStageCanvas* view, QMouseEvent* event) = 0;
    virtual bool is_panning() const = 0;
    virtual void update(GlobalStageCanvas* view, QMouseEvent* event) = 0;
    virtual void end(GlobalStageCanvas* view, QMouseEvent* event) = 0;
    // The "hand" mode's left-button pan.
    virtual void set_tool_pan(bool on) = 0;

    // While a full-canvas editor owns the view a pan moves what it edits: the
    // hook takes the drag's movement and gives back what the canvas still
    // scrolls (a map editor keeps it all, the transcript editor the vertical).
    using EditorPan = std::function<QPointF(QPointF delta)>;
    void set_editor_pan(EditorPan pan) { m_editor_pan = std::move(pan); }

protected:
    QPointF editor_pan(QPointF delta) const { return m_editor_pan ? m_editor_pan(delta) : delta; }

private:
    EditorPan m_editor_pan;
};
