#pragma once

#include "core/stage/canvas_event_router.h"

#include <QPointer>

class MouseRouter;
class ShortcutManager;

// Decides who takes a key that reached the canvas: the active tool (through
// the mouse router), then the shortcut manager's canvas commands. The first
// that consumes it ends the routing. The transcript editor still watches the
// view's keys itself, ahead of this router.
class KeyboardRouter : public CanvasEventRouter
{
    Q_OBJECT

public:
    using CanvasEventRouter::CanvasEventRouter;

    void set_mouse_router(MouseRouter* router);
    void set_shortcut_manager(ShortcutManager* manager);

    bool handle_event(GlobalStageCanvas* view, QEvent* event) override;

private:
    QPointer<MouseRouter> m_mouse_router;
    QPointer<ShortcutManager> m_shortcut_manager;
};
