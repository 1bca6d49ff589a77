#pragma once

#include <QString>

class QMenu;
class QObject;
class QWidget;

// The catalogued panels as every area reaches them, whichever dock system
// the shell built.
namespace dock_panels {

// Window Tools ▸ Reset Layout: every panel group of `dock_manager` back in
// its default place.
void reset_layout(QObject* dock_manager);

// The catalogue panel's widget, or null (no dock system or unknown id).
QWidget* panel(const QString& id);
// The QDockWidget that holds the panel now (its group or its own dock).
QWidget* dock_of(const QString& id);
// A checkable Window Tools entry: checked shows the panel in front,
// unchecked hides it; the check follows the panel each time the menu opens.
void add_panel_entry(QMenu* menu, const QString& id);
// The object name of a panel's Window Tools entry.
QString action_name(const QString& id);

} // namespace dock_panels
