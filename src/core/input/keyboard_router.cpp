/*
 * Offers a key event to three takers in turn: a selected map that Shift+arrow pans, the active
 * tool through the mouse router, and the shortcut manager. The first to return true ends the
 * search, and false tells the caller that nobody used the key. Both routers are held weakly, so
 * one that is unset or destroyed is skipped.
 */
#include "core/input/keyboard_router.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/item_abilities.h"
#include "core/canvas/object_registry.h"
#include "core/input/mouse_router.h"
#include "core/input/shortcut_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QGraphicsScene>
#include <QKeyEvent>

namespace {

const char* arrow_direction(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return "left";
    case Qt::Key_Right:
        return "right";
    case Qt::Key_Up:
        return "up";
    case Qt::Key_Down:
        return "down";
    default:
        return nullptr;
    }
}

// Shift with an arrow pans the topmost selected map of the view's scene.
bool pan_selected_map(GlobalStageCanvas* view, const QKeyEvent& key)
{
    const char* direction = arrow_direction(key.key());
    if (!direction || !(key.modifiers() & Qt::ShiftModifier) || !view || !view->scene())
        return false;
    // QGraphicsScene::items() lists the topmost item first, so the first selected map found is the
    // one on top.
    for (QGraphicsItem* graphics : view->scene()->items()) {
        auto* item = qobject_cast<CanvasObjectItem*>(graphics->toGraphicsObject());
        auto* map = dynamic_cast<GeoAnchoringItem*>(item);
        if (!map)
            continue;
        const ObjectRegistry* registry = item->registry();
        // The registry's selection takes precedence; the item's own flag counts only when it has
        // no registry.
        const bool selected = registry ? registry->is_selected(item->object_id()) : item->isSelected();
        if (!selected)
            continue;
        map->pan_step(QString::fromLatin1(direction));
        return true;
    }
    return false;
}

} // namespace

void KeyboardRouter::set_mouse_router(MouseRouter* router) { m_mouse_router = router; }
void KeyboardRouter::set_shortcut_manager(ShortcutManager* manager) { m_shortcut_manager = manager; }

bool KeyboardRouter::handle_event(GlobalStageCanvas* view, QEvent* event)
{
    if (!event || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    // Only the press is taken for panning; the matching release still travels on to the tool and
    // the shortcuts.
    if (event->type() == QEvent::KeyPress && pan_selected_map(view, *static_cast<QKeyEvent*>(event)))
        return true;
    if (m_mouse_router && m_mouse_router->handle_event(view, event))
        return true;
    if (!m_shortcut_manager)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    return event->type() == QEvent::KeyPress ? m_shortcut_manager->handle_key_press(key)
                                             : m_shortcut_manager->handle_key_release(key);
}
