#pragma once

#include <QString>

// Folder constants of the program.
namespace config {

// The folder holding the program's read-only resources (see app_paths).
QString BASE_DIR();
QString UI_IMAGES_DIR();
QString CANVAS_STAGE_DIR();
// Default folder of cases: ~/Documents/QuillHarbor.
QString WORKBENCH_DIR();
QString STYLES_DIR();
// Per-user state folder ~/.quillharbor.
QString STATE_DIR();

} // namespace config
