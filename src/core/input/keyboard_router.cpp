#include "core/input/keyboard_router.h"

#include "core/input/mouse_router.h"
#include "core/input/shortcut_manager.h"

#include <QKeyEvent>

void KeyboardRouter::set_mouse_router(MouseRouter* router) { m_mouse_router = router; }
void KeyboardRouter::set_shortcut_manager(ShortcutManager* manager) { m_shortcut_manager = manager; }

bool KeyboardRouter::handle_event(GlobalStageCanvas* view, QEvent* event)
{
    if (!event || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    if (m_mouse_router && m_mouse_router->handle_event(view, event))
        return true;
    if (!m_shortcut_manager)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    return event->type() == QEvent::KeyPress ? m_shortcut_manager->handle_key_press(key)
                                             : m_shortcut_manager->handle_key_release(key);
}
