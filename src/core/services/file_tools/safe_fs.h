#pragma once

#include <QString>

// File-system steps the file tools share. None of them follows a link at
// the path it is given or replaces an existing file.
namespace safe_fs {

// Moves `from` to `to` atomically, failing (instead of replacing) when
// `to` exists. Empty on success, else the system's error text.
QString rename_no_replace(const QString& from, const QString& to);

// Whether something, even a dangling link, is at `path`.
bool present(const QString& path);

// 2n lower-case hex digits from the system's secure random source.
QString random_hex(int bytes);

} // namespace safe_fs
