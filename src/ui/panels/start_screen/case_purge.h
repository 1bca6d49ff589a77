#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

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
inline constexpr const char* OTHER_MOUNT = "other_mount";

// Where an entry lives. A bind mount of an outside folder sits on the same
// device as the case, so the mount decides as much as the device.
struct MountKey
{
    quint64 device = 0;
    quint64 mount = 0; // 0 when the system cannot tell mounts apart
    bool operator==(const MountKey&) const = default;
};
// The key of the entry itself (links not followed); none when unreadable.
using MountProbe = std::function<std::optional<MountKey>(const QString& path)>;
std::optional<MountKey> mount_of(const QString& path);

// Empty when `project_path` is a regular ".qhproj" file (not a link) named
// after its folder, the folder is no link and holds every bucket folder as a
// real folder on the folder's own device and mount, and the file records a
// case name. Otherwise a reason code. Never throws.
QString check_case_folder(const QString& project_path);
// The same with another probe than mount_of.
QString check_case_folder_probed(const QString& project_path, const MountProbe& probe);

// Every regular file below `folder` on the folder's own mount; links (to
// files or folders) and anything mounted below are neither listed nor
// entered. Never throws.
QStringList list_case_files(const QString& folder, const MountProbe& probe = {});

// Every entry below `folder` that reaches data outside it: a symbolic link,
// or a file with another hard link (whose data another name keeps). Folders
// are walked without following links. A purge refuses such a case rather
// than guess whose the far side is, and names these entries.
QStringList linked_entries(const QString& folder);
// Whether `folder` is a link itself or linked_entries finds any.
bool holds_link(const QString& folder);

// Removes the tree; a link is removed itself, never what it points to, and
// nothing mounted below the folder is entered. Errors are skipped. True when
// the folder is gone.
bool remove_case_tree(const QString& folder, const MountProbe& probe = {});

} // namespace case_purge
