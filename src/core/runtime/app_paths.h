#pragma once

#include <QString>
#include <QStringList>

// Where the program's read-only resources live. Nothing is ever written there.
namespace app_paths {

// True when running from an installed build (resources beside the program).
bool is_frozen();
// The installed resource folder, or in a development run the build folder
// where styles and compiled catalogues are staged.
QString app_root();
// `parts` joined onto app_root().
QString resource_path(const QStringList& parts);

} // namespace app_paths
