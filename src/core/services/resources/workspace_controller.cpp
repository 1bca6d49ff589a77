/*
 * Derives every answer from one value, the project file path that project_file() asks of the
 * database manager on each call. Folder and name come from that path, a bucket path from the
 * folder, and the workbench fixed at construction is the fallback. Nothing derived is cached, so a
 * switched case shows in the next call.
 */
#include "core/services/resources/workspace_controller.h"

#include "core/case/case_layout.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/storage/database_manager.h"

#include <QDir>
#include <QFileInfo>

static Logger& logger = get_logger("core.services.resources.workspace_controller");

WorkspaceController::WorkspaceController(QString workbench, QObject* parent, DatabaseManager* database)
    : QObject(parent),
      m_workbench(workbench.isEmpty() ? case_layout::base_cases_dir() : std::move(workbench)),
      m_database(database)
{
    // A failed creation is only logged, so m_workbench can name a folder that does not exist.
    if (QFileInfo(m_workbench).isDir())
        return;
    if (QDir().mkpath(m_workbench))
        logger.info(QStringLiteral("workbench folder created: %1").arg(redact_path(m_workbench)));
    else
        logger.warning(QStringLiteral("workbench folder could not be created: %1").arg(redact_path(m_workbench)));
}

std::optional<QString> WorkspaceController::project_file() const
{
    DatabaseManager* db = m_database;
    if (!db || !db->has_project())
        return std::nullopt;
    const QString path = db->project_path();
    if (path.isEmpty())
        return std::nullopt;
    return QFileInfo(path).absoluteFilePath();
}

QString WorkspaceController::get_workbench_path() const
{
    const auto exhibits = get_bucket_path(CaseBucket::Exhibits);
    if (exhibits && QFileInfo::exists(*exhibits))
        return *exhibits;
    return m_workbench;
}

std::optional<QString> WorkspaceController::get_project_dir() const
{
    const auto file = project_file();
    if (!file)
        return std::nullopt;
    return QFileInfo(*file).absolutePath();
}

std::optional<QString> WorkspaceController::get_bucket_path(CaseBucket bucket) const
{
    const auto dir = get_project_dir();
    if (!dir)
        return std::nullopt;
    return case_layout::bucket_dir(*dir, bucket);
}

std::optional<QString> WorkspaceController::get_case_name() const
{
    const auto file = project_file();
    if (!file)
        return std::nullopt;
    // Drops only the last suffix: /cases/a.v2.db gives the name a.v2 and, in get_project_dir(),
    // the folder /cases.
    return QFileInfo(*file).completeBaseName();
}
