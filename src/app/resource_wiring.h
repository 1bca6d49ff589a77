#pragma once

class DatabaseManager;
class QObject;
class TaskRegistry;
class WorkspaceController;
struct WindowParts;

// The Resource Manager in the main window: the dock system builds the panel
// from its catalogue row; Window Tools shows and hides it.
namespace resource_wiring {

// The workspace controller over `database`, built once under `owner`; the
// window publishes it before every other service reads it.
WorkspaceController* install_workspace(QObject* owner, DatabaseManager* database);
// The panel class, for the dock system to build.
// `tasks` drives its progress line.
void register_panel_class(TaskRegistry* tasks);
// The panel's Window Tools entry.
void build_panel(WindowParts* parts);
// The panel's requests to the import service, the PDF manager and the
// preloader, and the window's refresh hook.
void wire(WindowParts* parts);

} // namespace resource_wiring
