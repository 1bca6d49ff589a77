#pragma once

#include <QStringList>

// The Windows shell's side of the recycle bin; nothing elsewhere.
namespace recycle_bin_calls {

// Every present drive root A: to Z: on Windows; none elsewhere.
QStringList volume_roots();
// Asks the shell to empty every bin silently; a failure is ignored.
void empty_recycle_bin();

} // namespace recycle_bin_calls
