#pragma once

// What several journeys look for on screen the same way: a shown child by
// name, the canvas's context menu (and a restyle through it), the first
// picture on the canvas, and the Preferences window opened from its menu.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/preferences/app_preference_settings.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

namespace user {

// The first visible child of `window` named `name`, or null.
inline QWidget* shown_child(QWidget* window, const char* name)
{
    for (QWidget* each : window->findChildren<QWidget*>(QLatin1String(name)))
        if (each->isVisible())
            return each;
    return nullptr;
}

// The canvas's right-click menu while it shows, or null.
inline QMenu* shown_context_menu()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(top);
            menu && menu->isVisible() && menu->objectName() == QLatin1String("canvas_context_menu"))
            return menu;
    return nullptr;
}

// Right-clicks the object and chooses submenu ▸ entry.
inline bool restyle(GlobalStageCanvas* view, CanvasObjectItem* item, const QString& submenu, const QString& entry)
{
    click_at(view->viewport(), view_rect_of(view, item).center(), Qt::RightButton);
    if (!wait_for([] { return shown_context_menu() != nullptr; }))
        return false;
    QMenu* menu = shown_context_menu();
    for (QAction* top : menu->actions()) {
        if (top->text() != submenu || !top->menu())
            continue;
        for (QAction* action : top->menu()->actions())
            if (action->text() == entry) {
                action->trigger();
                menu->close();
                return true;
            }
    }
    menu->close();
    return false;
}

// The first picture among the canvas's objects, or null.
inline CanvasObjectItem* first_image(GlobalStageCanvas* view)
{
    for (CanvasObjectItem* item : canvas_objects(view))
        if (item->is_image())
            return item;
    return nullptr;
}

// Settings ▸ Preferences…; the window once it shows, or null.
inline AppPreferenceSettings* open_preferences(AppMainWindow* w)
{
    if (!choose_menu(w, QStringLiteral("Settings"), QStringLiteral("Preferences…")))
        return nullptr;
    AppPreferenceSettings* window = w->preferences_window();
    return window && wait_for([&] { return window->isVisible(); }) ? window : nullptr;
}

} // namespace user
