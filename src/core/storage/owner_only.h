#pragma once

#include <QString>

class QFileDevice;

// A file written into a folder only its owner may enter is itself readable
// by its owner alone: a case folder is owner-only, and so is what lands in
// it (a printed PDF, an exported clip), whatever the process's umask says.
namespace owner_only {

// Whether `folder` grants nothing to its group or to others.
bool is_owner_only_folder(const QString& folder);
// Whether `path` lies in an owner-only folder (its own or one above it,
// below the home folder).
bool inside_owner_only_folder(const QString& path);
// Makes `file` (open, or named) owner-only when `dest`, where it is to
// land, lies inside an owner-only folder; true when it did.
bool match_folder(QFileDevice& file, const QString& dest);

} // namespace owner_only
