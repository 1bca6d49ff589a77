/*
 * Carries out a list of renames in order and takes them back in reverse. redo notes in m_applied
 * the pairs that really succeeded, and undo touches only those, so a file skipped or refused the
 * first time is left alone. A failure on one pair does not stop the others. After either
 * direction, report tells the callback where the files are now.
 */
#include "core/services/file_tools/batch_rename_command.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/registries/task_registry.h"
#include "core/services/file_tools/safe_fs.h"

#include <QHash>

namespace {

Logger& logger = get_logger(QStringLiteral("core.services.file_tools.batch_rename"));

// When both paths have the same key, the destination can appear taken by the very file being
// renamed, so callers skip the check that it is free.
bool case_only(const file_tools::RenamePair& p)
{
    return file_tools::path_key(p.first) == file_tools::path_key(p.second);
}

} // namespace

BatchRenameCommand::BatchRenameCommand(QList<file_tools::RenamePair> plan, QStringList full_before,
                                       PathsCallback callback, ProgressCallback progress, UndoCallback undone,
                                       const QString& description, TaskRegistry* tasks)
    : m_plan(std::move(plan)),
      m_before(std::move(full_before)),
      m_callback(std::move(callback)),
      m_progress(std::move(progress)),
      m_undone(std::move(undone)),
      m_tasks(tasks)
{
    setText(description);
}

void BatchRenameCommand::redo()
{
    // redo can run again after an undo, and pairs from the earlier run must not linger.
    m_applied.clear();
    const qsizetype total = m_plan.size();
    qsizetype done = 0;
    for (const file_tools::RenamePair& pair : m_plan) {
        // A missing source or an occupied destination is passed over without a log entry, yet
        // still counts towards the progress.
        if (safe_fs::present(pair.first) && (case_only(pair) || !safe_fs::present(pair.second))) {
            const QString error = safe_fs::rename_no_replace(pair.first, pair.second);
            if (error.isEmpty()) {
                m_applied.append(pair);
                if (TaskRegistry* tasks = m_tasks)
                    tasks->update_progress(QString::fromLatin1(file_tools::TASK_KIND) + QLatin1Char(':') + pair.first,
                                           100.0);
            } else {
                logger.warning(QStringLiteral("Error renaming %1 to %2: %3")
                                   .arg(redact_path(pair.first), redact_path(pair.second), error));
            }
        }
        ++done;
        // Whole percentages, rounded down: three pairs report 33, 66 and 100.
        if (m_progress)
            m_progress(int(done * 100 / total));
    }
    if (total == 0 && m_progress)
        m_progress(100);
    report(m_applied);
}

void BatchRenameCommand::undo()
{
    QList<file_tools::RenamePair> still;
    // Backwards, because a later rename may use a name an earlier one freed. After b to c and then
    // a to b, b must return to a before c can become b.
    for (qsizetype i = m_applied.size() - 1; i >= 0; --i) {
        const file_tools::RenamePair& pair = m_applied.at(i);
        bool restored = false;
        if (safe_fs::present(pair.second) && (case_only(pair) || !safe_fs::present(pair.first))) {
            const QString error = safe_fs::rename_no_replace(pair.second, pair.first);
            if (error.isEmpty())
                restored = true;
            else
                logger.warning(QStringLiteral("Error undoing rename from %1 to %2: %3")
                                   .arg(redact_path(pair.second), redact_path(pair.first), error));
        }
        // Prepending while walking backwards keeps the unrestored pairs in their original order.
        if (!restored)
            still.prepend(pair);
    }
    report(still);
    if (m_undone)
        m_undone();
}

// Keeps the order and length of m_before, replacing only moved paths. Each path is looked up once,
// so with b to c and a to b applied, [a, b] becomes [b, c]; a is not followed on to c.
void BatchRenameCommand::report(const QList<file_tools::RenamePair>& moved) const
{
    if (!m_callback)
        return;
    QHash<QString, QString> now;
    for (const auto& p : moved)
        now.insert(p.first, p.second);
    QStringList paths;
    for (const QString& p : m_before)
        paths.append(now.value(p, p));
    m_callback(paths);
}
