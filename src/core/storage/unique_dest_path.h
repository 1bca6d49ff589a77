#pragma once

#include <QPair>
#include <QString>

// The destination for one file copied into a case folder: the plain name,
// then stem_1 … stem_999, then stem_<8 random hex digits>. A candidate that
// already holds a byte-identical copy is returned with `second` false (no
// copy needed); a different file is never chosen.
QPair<QString, bool> unique_dest_path(const QString& dest_folder, const QString& source_path);

// Copies `source_path` into `dest_folder` under the name unique_dest_path
// picks, creating the file exclusively and moving on to the next free name
// when another writer takes it first. The bytes go to a hidden part file that
// is synced and then renamed without replacing, so neither a failed nor a
// killed copy leaves a partial file under a real name. The modification time
// is kept. Throws StorageError("io"), whose cause is the system's reason.
QString copy_file_exclusive(const QString& dest_folder, const QString& source_path);

// Whether two regular files hold the same bytes; false when either is unreadable.
bool files_identical(const QString& a, const QString& b);
