#pragma once

#include "core/services/file_tools/tree_walk.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What a case purge may touch. A purge destroys files for good, so it acts
// only on a folder with the shape of a case this program made, walks it by
// descriptors (tree_walk) and never follows a link out of it.
namespace case_purge {

// Reason codes of a refusal (stable English keys).
inline constexpr const char* NOT_A_PROJECT_FILE = "not_a_project_file";
inline constexpr const char* LINKED_PATH = "linked_path";
inline constexpr const char* NAME_MISMATCH = "name_mismatch";
inline constexpr const char* BUCKET_MISSING = "bucket_missing";
inline constexpr const char* NO_CASE_METADATA = "no_case_metadata";
inline constexpr const char* OTHER_MOUNT = "other_mount";

using MountKey = tree_walk::MountKey;
using MountProbe = tree_walk::MountProbe;
using tree_walk::mount_of;

// Empty when `project_path` is a regular ".qhproj" file (not a link) named
// after its folder, the folder is no link and holds every bucket folder as a
// real folder on the folder's own device and mount, and the file records a
// case name. Otherwise a reason code. Never throws.
QString check_case_folder(const QString& project_path);
// The same with another probe than mount_of.
QString check_case_folder_probed(const QString& project_path, const MountProbe& probe);

// The case folder walked once: its files bound to themselves and to their
// folders (what the user confirms and the shredder gets), its folders, and
// every entry that reaches outside it (a link, a second hard link, a folder
// swapped while the walk ran), which makes a purge refuse. Anything mounted
// below is neither listed nor entered. Never throws.
tree_walk::Listing list_case(const QString& folder, const MountProbe& probe = {});
// The paths of list_case's files.
QStringList list_case_files(const QString& folder, const MountProbe& probe = {});
// The entries list_case names as reaching outside the case.
QStringList linked_entries(const QString& folder);
// Whether `folder` is a link itself or linked_entries finds any.
bool holds_link(const QString& folder);

// After the shred: removes the listed folders that are empty now, the case
// folder last. A file that was not destroyed (refused, or come since the
// listing) stays where it is, with every folder that holds it; those files
// are named in the result. Nothing but emptied folders is ever removed.
tree_walk::Removal remove_case_tree(const tree_walk::Listing& listed);

} // namespace case_purge
