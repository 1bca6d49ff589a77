#pragma once

#include <QString>

class AppMainWindow;

// The file tools in the main window: the Batch Rename, File Scrubber and
// File Shredder panels as plain docks opened from Window Tools, and the
// start screen's purge through the shredder behind the two-stage
// confirmation.
namespace file_tools_wiring {

void wire(AppMainWindow* window);
// Non-empty when the open case refers to `path` (so renaming it would break
// the case): the reason to show.
QString case_reference(const QString& path);

} // namespace file_tools_wiring
