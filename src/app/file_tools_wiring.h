#pragma once

#include <QString>

class MainStageWindow;
class MenuDockTabs;
class QMainWindow;
class DatabaseManager;
class TaskRegistry;
class UIResourceManager;
namespace start_screen {
class DashboardScreen;
}

// The file tools in the main window: the Batch Rename panel as a plain dock
// (it is no catalogue panel), the File Scrubber and File Shredder panels
// under the dock system, each opened from Window Tools, and the
// start screen's purge through the shredder behind the two-stage
// confirmation.
namespace file_tools_wiring {

// The shredder's and the scrubber's classes, for the dock system to build.
// `tasks` hears of each file Batch Rename renames; `db` holds the open case
// whose files it refuses to rename.
void register_panel_classes(TaskRegistry* tasks, DatabaseManager* db);
// What the step uses: the Window Tools entries, the stage that shows Batch
// Rename, the start screen's purge; any may be missing.
struct Uses
{
    QMainWindow* frame = nullptr;
    MenuDockTabs* menus = nullptr;
    MainStageWindow* stage = nullptr;
    start_screen::DashboardScreen* dashboard = nullptr;
};
void wire(const Uses& uses);
// Non-empty when the open case refers to `path` (so renaming it would break
// the case open in `db`): the reason to show.
QString case_reference(DatabaseManager* db, const QString& path);
// Batch Rename works on the resource manager's selection, whenever it
// changes and from the moment its page is built; each rename, undo and redo
// it reports makes the resource manager list its views again in full.
void follow_resource_selection(MainStageWindow* stage, UIResourceManager* files);

} // namespace file_tools_wiring
