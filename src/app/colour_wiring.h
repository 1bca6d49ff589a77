#pragma once

#include <QString>
#include <QStringList>

struct WindowParts;
class ResourceFileExplorer;
class SelectionProperties;
class DatabaseManager;
class UiRegistry;

// The colour and inspector panels in the main window: the tool colour store,
// the Color Picker and Selection Properties panels, the colour picker manager
// and their wiring. The dock system builds the panels from their catalogue
// rows; Window Tools shows and hides them.
namespace colour_wiring {

// The registry reads and writes the tool colours through the per-case store,
// in the open case of `database`.
void install_tool_color_store(UiRegistry& ui, DatabaseManager* database);
// The two panel classes, for the dock system to build.
void register_panel_classes();
// Takes the two panels from the dock system, builds the manager; routes the panel's colours.
void build_panels(WindowParts* parts);
// The inspector follows the selection first, then the manager fills the swatches.
void wire_selection(WindowParts* parts);
// The inspector shows the last file picked in the tree. The tree's selection
// holds existing files only (the file tools take it), so a picked row whose
// file has vanished is passed on as that path: its facts say it is missing.
void show_picked_files(SelectionProperties* inspector, ResourceFileExplorer* tree, const QStringList& paths);
// Shows a panel by its catalogue id in front of its group.
void show_dock(const QString& id);

} // namespace colour_wiring
