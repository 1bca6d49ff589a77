#pragma once

#include <QObject>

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
};
