#pragma once

#include <QFile>
#include <QString>

// Intake reads only regular files. A named pipe blocks its reader until a
// writer comes, and a device such as /dev/zero never ends, so both are
// refused before and at the open.
namespace intake {

// Why `path` must not be read: it names a pipe, a socket or a device, itself
// or through links. Empty for regular files, folders and paths that do not
// resolve (their copy reports the system's error).
QString special_file_reason(const QString& path);

// Opens `path` read-only and unbuffered when it is a regular file (links
// followed), never waiting on a pipe. False with `error` set otherwise.
bool open_regular_file(QFile& file, const QString& path, QString* error = nullptr);

} // namespace intake
