#pragma once

#include "core/engines/file_tools/rename_actions.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>

namespace file_tools {

// Problem codes of a rename entry; empty means it can be renamed.
namespace problem {
inline constexpr const char* NONE = "";
inline constexpr const char* ILLEGAL = "illegal";
inline constexpr const char* EMPTY = "empty";
inline constexpr const char* COLLISION = "collision";
inline constexpr const char* EXISTS = "exists";
} // namespace problem

// Both path separators and the characters Windows refuses in names.
inline constexpr const char* ILLEGAL_NAME_CHARS = "/\\:*?\"<>|";
inline constexpr const char* TASK_KIND = "batch_rename";

struct RenameEntry
{
    QString old_path;
    QString new_path;
    QString old_name;
    QString new_name;
    QString problem;
    bool changed() const;
    bool executable() const { return changed() && problem.isEmpty(); }
};

using RenamePair = QPair<QString, QString>;

struct NameParts
{
    QString stem;
    QString extension; // dot included, empty when none
};
NameParts split_name(const QString& file_name);

// A name a file may carry: not empty, not "." or "..", no NUL or other
// control character, no separator, at most 255 bytes in UTF-8.
bool acceptable_name(const QString& name);

bool same_path(const QString& a, const QString& b);
QString path_key(const QString& path);

// The names a folder holds; an unreadable folder gives none.
using FolderLister = std::function<QStringList(const QString& folder)>;

class BatchRenameProcessor
{
public:
    BatchRenameProcessor(QStringList files, RenameActions actions, FolderLister lister);
    // One entry per file; throws RenameActionError when an action fails.
    QList<RenameEntry> plan() const;
    QList<QPair<QString, QString>> preview() const;
    QList<RenamePair> execute() const;

private:
    QStringList m_files;
    RenameActions m_actions;
    FolderLister m_lister;
};

} // namespace file_tools
