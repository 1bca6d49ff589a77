#pragma once

#include "core/services/file_tools/confirmed_file.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A folder tree walked by descriptors, for a purge that destroys what it
// lists: every folder is opened relative to its parent's descriptor without
// following a link, and must be the very folder the parent listed (device
// and inode), so nothing that takes a name while the walk runs (a link, a
// folder moved in) leads it outside the tree. What it could not trust is
// named instead of entered.
namespace tree_walk {

// Where an entry lives. A bind mount of an outside folder sits on the same
// device as the tree, so the mount decides as much as the device.
struct MountKey
{
    quint64 device = 0;
    quint64 mount = 0; // 0 when the system cannot tell mounts apart
    bool operator==(const MountKey&) const = default;
};
// The key of the entry at `path` itself (links not followed); none when
// unreadable. A walk given none asks the system about each entry through its
// folder's descriptor.
using MountProbe = std::function<std::optional<MountKey>(const QString& path)>;
std::optional<MountKey> mount_of(const QString& path);

struct Folder
{
    QString path;
    confirmed_file::Identity identity;
};

struct Listing
{
    // False when the top folder could not be opened as a folder (a link,
    // missing, unreadable): nothing else is then filled in.
    bool opened = false;
    // Every regular file with one name on the top folder's mount, each bound
    // to itself and to the folder it was found in.
    QList<confirmed_file::Confirmed> files;
    // Every folder entered, the top one first, each before its contents.
    QList<Folder> folders;
    // Entries that reach data outside the tree: links, files with another
    // hard link, and folders that were no longer what their parent listed
    // when the walk came to them.
    QStringList linked;
};

// Walks `top`; anything mounted below it is neither listed nor entered.
Listing list(const QString& top, const MountProbe& probe = {});

struct Removal
{
    bool removed = false; // the top folder is gone
    // What stays, below the top folder and relative to it: every entry that
    // was not a listed folder (a file never destroyed, a link, a folder
    // swapped in), each with the folders that hold it.
    QStringList left;
};

// Removes the folders of `listed` that are empty now, deepest first, each
// through its parent's descriptor and only while it is still the folder
// listed. No file and no link is ever removed here.
Removal remove_empty_folders(const Listing& listed);

} // namespace tree_walk
