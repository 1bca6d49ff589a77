/*
 * Finds catalogued panels by id through the dock facade and builds their Window Tools entries. The
 * facade is fetched anew on each call, so with no dock system the lookups give null and the
 * entries do nothing.
 */
#include "app/dock_panels.h"

#include "core/registries/dock_facade.h"
#include "core/registries/panel_spec.h"
#include "ui/docks/panel_dock_controller.h"
#include "ui/docks/panel_dock_manager.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>

namespace dock_panels {

// "Log Event Viewer" becomes "action_show_Log_Event_Viewer". Other code finds entries by this
// name, so its form must not change.
QString action_name(const QString& id)
{
    return QStringLiteral("action_show_") + QString(id).replace(QLatin1Char(' '), QLatin1Char('_'));
}

namespace {

} // namespace

void reset_layout(QObject* dock_manager)
{
    if (auto* manager = qobject_cast<PanelDockManager*>(dock_manager))
        manager->reset_layout();
}

QWidget* panel(const QString& id)
{
    DockFacade* docks = dock_facade();
    return docks ? docks->get_dock(id) : nullptr;
}

QWidget* dock_of(const QString& id)
{
    for (QWidget* w = panel(id); w; w = w->parentWidget())
        if (qobject_cast<QDockWidget*>(w))
            return w;
    return nullptr;
}

void add_panel_entry(QMenu* menu, const QString& id)
{
    if (!menu)
        return;
    QAction* action = menu->addAction(panel_title(id));
    action->setObjectName(action_name(id));
    action->setCheckable(true);
    // Ticked while the panel is open, also as a tab behind another one.
    QObject::connect(menu, &QMenu::aboutToShow, action, [action, id] {
        DockFacade* docks = dock_facade();
        // A tab behind another is not visible but not hidden either, so it counts as open.
        action->setChecked(
            docks && (docks->is_dock_visible(id) || (docks->dock_ids().contains(id) && !docks->is_dock_hidden(id))));
    });
    // `on` is the state after the click. For a ticked tab at the back it is false, yet the panel
    // isn't visible, so it is shown and not hidden.
    QObject::connect(action, &QAction::triggered, action, [id](bool on) {
        DockFacade* docks = dock_facade();
        if (!docks)
            return;
        // An open tab behind another comes to the front; only a panel in
        // front is closed.
        if (on || !docks->is_dock_visible(id))
            docks->show_dock(id);
        else
            docks->hide_dock(id);
    });
}

} // namespace dock_panels
