#pragma once

#include <QByteArray>
#include <QString>

// File-system steps the file tools share. None of them follows a link at
// the path it is given or replaces an existing file.
namespace safe_fs {

// Moves `from` to `to` atomically, failing (instead of replacing) when
// `to` exists. Empty on success, else the system's error text.
QString rename_no_replace(const QString& from, const QString& to);
#ifdef Q_OS_UNIX
// The same for two names in the folder open as `folder` (a descriptor, or
// AT_FDCWD for the working folder).
QString rename_no_replace_at(int folder, const QByteArray& from, const QByteArray& to);
#endif

// Whether something, even a dangling link, is at `path`.
bool present(const QString& path);

// 2n lower-case hex digits from the system's secure random source.
QString random_hex(int bytes);

} // namespace safe_fs
