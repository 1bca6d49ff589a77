#pragma once

#include <QString>

class AppMainWindow;
class RibbonController;
class RibbonHost;

// The contextual ribbon and the top bar on the real window.
namespace ribbon_wiring {

struct Ribbon
{
    RibbonHost* host = nullptr;
    RibbonController* controller = nullptr;
};

// After the canvas, its tool menu and the keys exist. Until the palette
// docks exist the pages sit in a host above the canvas row.
Ribbon build_ribbon(AppMainWindow* window);

// The top bar's receivers: case switches, preferences, theme, print and
// snapshots; after every area has added its menu entries.
void wire_top_bar(AppMainWindow* window);

// Save As of the open case to the file the user chose: the whole case into
// a new folder, then a switch to the copy. Refusals are told; a failed copy
// leaves nothing behind. False when nothing was started.
bool save_case_as(AppMainWindow* window, const QString& chosen);

// Where a window snapshot is written now: the configured folder, else
// Images/Screenshots in the open case, else in the base cases folder.
QString snapshot_dir();
// Captures `mode` ("window", "fullscreen"; "region" is not built yet) and
// answers the written file, or empty with the notice already given.
QString take_snapshot(AppMainWindow* window, const QString& mode);

} // namespace ribbon_wiring
