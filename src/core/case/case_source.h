#pragma once

#include <QFile>
#include <QString>

// A case's file, read to be copied out of the case (an export). Below the
// case folder: a regular file reached through real folders, with no link
// followed, since a link planted in a bucket could lead anywhere. Outside
// it: a file the user linked into the case instead of copying it in, taken
// by its own name only when that name is a regular file and not a link.
namespace case_source {

enum class Verdict {
    Regular, // a file of the case: it may be copied
    Missing, // nothing by that name
    Unreadable, // there, but it cannot be opened
    Link, // a symbolic link, or one on the way to it
    NotRegular, // a folder, a fifo, a device
};

// The words the manifest gives a file kept out for `verdict`; empty for the
// first three.
QString skip_reason(Verdict verdict);

struct Look
{
    Verdict verdict = Verdict::Missing;
    qint64 size = 0;
};

// What `path` is, looked at without reading it.
Look look(const QString& case_dir, const QString& path);

// Opens `path` for reading into `file` in the same walk that checks it, so a
// link put in its place after a look() is refused, not followed. Regular
// when open; `error` has the system's text for Unreadable.
Verdict open(const QString& case_dir, const QString& path, QFile& file, QString* error = nullptr);

} // namespace case_source
