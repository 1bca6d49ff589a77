#pragma once

#include <QString>

// Case paths, names and evidence are private to the user: the state folder
// and its files, new case folders and project files are owner-only.
namespace private_files {

// Creates `folder` with its parents; every folder created here is
// owner-only.
// `always` also tightens one that existed (the program's own state folder).
bool ensure_dir(const QString& folder, bool always = false);
// Creates an empty owner-only file when nothing is there; an existing file
// is left as it is. False when the file could not be created.
bool create_file(const QString& path);
// The database file and its journal companions become owner-only.
void restrict_database(const QString& path);
// Copies the database file `from` to `to` with the journal companions that
// hold its latest writes ("-wal", "-shm", "-journal"), each with its times,
// so the copy reads as the original does. False with `error` set when the
// file or a companion could not be copied.
bool copy_database(const QString& from, const QString& to, QString* error = nullptr);

} // namespace private_files
