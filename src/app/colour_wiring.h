#pragma once

#include <QString>

class AppMainWindow;

// The colour and inspector panels in the main window: the tool colour store,
// the Color Picker and Selection Properties docks, the colour picker manager
// and their wiring. Until the dock system exists each panel is a plain dock
// built from its catalogue row, opened from Window Tools.
namespace colour_wiring {

// ui_registry reads and writes the tool colours through the per-case store.
void install_tool_color_store();
// Builds the two panels and the manager; routes the panel's colours.
void build_panels(AppMainWindow* window);
// The inspector follows the selection first, then the manager fills the swatches.
void wire_selection(AppMainWindow* window);
// Shows and raises a colour dock by its catalogue id.
void show_dock(AppMainWindow* window, const QString& id);

} // namespace colour_wiring
