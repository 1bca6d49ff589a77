#pragma once

#include <QString>

class AppMainWindow;
class QMenu;
class QWidget;

// The shell's side of the dock system: registers every panel class the
// catalogue names, builds the panel dock manager (or the legacy one under
// QH_PANEL_DOCK other than "1"), hands the panels their collaborators and
// lays out the default panels.
namespace dock_wiring {

// Before the first panel is built: the classes of every area.
void register_panel_classes(AppMainWindow* window);
// Builds the dock system, publishes it in the dock_manager slot and looks
// the window's own panels up.
void build(AppMainWindow* window);
// Hands the built panels the undo stack, the selection, the presentation
// manager and the canvas view; then the default show and hide list.
void arrange(AppMainWindow* window);

// Window Tools ▸ Reset Layout: every panel group back in its default place.
void reset_layout();

// The catalogue panel's widget, or null (no dock system or unknown id).
QWidget* panel(const QString& id);
// The QDockWidget that holds the panel now (its group or its own dock).
QWidget* dock_of(const QString& id);
// A checkable Window Tools entry: checked shows the panel in front,
// unchecked hides it; the check follows the panel each time the menu opens.
void add_panel_entry(AppMainWindow* window, QMenu* menu, const QString& id);

} // namespace dock_wiring
