#pragma once

#include <QByteArray>
#include <QString>

// Diagnostic state holds nothing a stranger on the machine should read.
namespace owner_only {

// Creates the folder with its parents and makes it 0700; a refusal of the
// permissions is ignored. False when the folder is not there afterwards.
bool make_dir(const QString& path);
// Writes `path` + ".tmp", replaces `path` with it in one step and makes it
// 0600. False on any failure (the old file stays as it was).
bool write_atomically(const QString& path, const QByteArray& data, bool private_file = true);

} // namespace owner_only
