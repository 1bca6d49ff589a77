#pragma once

#include "core/engines/file_tools/rename_plan.h"

#include <QPointer>
#include <QUndoCommand>

#include <functional>

class TaskRegistry;

// One batch of renames as one undo step. Every rename refuses to replace.
class BatchRenameCommand : public QUndoCommand
{
public:
    using PathsCallback = std::function<void(const QStringList& current_paths)>;
    using ProgressCallback = std::function<void(int percent)>;
    using UndoCallback = std::function<void()>;

    // `tasks` hears each file's rename as done (its path's progress);
    // null tells nobody.
    BatchRenameCommand(QList<file_tools::RenamePair> plan, QStringList full_before, PathsCallback callback,
                       ProgressCallback progress = {}, UndoCallback undone = {},
                       const QString& description = QStringLiteral("Batch Rename"), TaskRegistry* tasks = nullptr);

    void redo() override;
    void undo() override;
    // The pairs the last redo renamed.
    const QList<file_tools::RenamePair>& applied_plan() const { return m_applied; }

private:
    void report(const QList<file_tools::RenamePair>& moved) const;

    QList<file_tools::RenamePair> m_plan;
    QStringList m_before;
    PathsCallback m_callback;
    ProgressCallback m_progress;
    UndoCallback m_undone;
    QPointer<TaskRegistry> m_tasks;
    QList<file_tools::RenamePair> m_applied;
};
