#pragma once

#include <QString>

class SqliteConnection;

// Closing a file's last connection in WAL mode checkpoints the file and
// syncs it to disk, which held a case switch on the window thread for up to
// a second on a loaded disk. The case left by opening another is closed
// here without that checkpoint (its WAL keeps every commit), and one closer
// thread checkpoints and closes the file afterwards, in the order given.
namespace file_closer {

// Makes the close of `connection` skip the checkpoint; answers the file
// to pass to checkpoint_later once it is closed (empty: nothing to do).
QString skip_checkpoint(const SqliteConnection& connection);
// Checkpoints and closes `path` on the closer thread.
void checkpoint_later(const QString& path);
// Until no close of `path` handed over is still running: a checkpointing
// close holds the file's lock, and an open then would find the file busy.
void wait_for(const QString& path);
// Until every close handed over has run.
void wait_for_all();

} // namespace file_closer
