#pragma once

#include <QString>
#include <QStringList>

// What a case purge may touch. A purge destroys files for good, so it acts
// only on a folder with the shape of a case this program made, and never
// follows a link out of it.
namespace case_purge {

// Reason codes of a refusal (stable English keys).
inline constexpr const char* NOT_A_PROJECT_FILE = "not_a_project_file";
inline constexpr const char* LINKED_PATH = "linked_path";
inline constexpr const char* NAME_MISMATCH = "name_mismatch";
inline constexpr const char* BUCKET_MISSING = "bucket_missing";
inline constexpr const char* NO_CASE_METADATA = "no_case_metadata";

// Empty when `project_path` is a regular ".qhproj" file (not a link) named
// after its folder, the folder is no link and holds every bucket folder as a
// real folder, and the file records a case name. Otherwise a reason code.
// Never throws.
QString check_case_folder(const QString& project_path);

// Every regular file below `folder`; links (to files or folders) are neither
// listed nor entered. Never throws.
QStringList list_case_files(const QString& folder);

// Removes the tree; a link is removed itself, never what it points to.
// Errors are skipped. True when the folder is gone.
bool remove_case_tree(const QString& folder);

} // namespace case_purge
