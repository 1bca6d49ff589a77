/*
 * Puts a timer between the writes of ProjectDatabase and the project_saved signal. Each write
 * restarts the timer, and the notice goes out once writing pauses. An explicit save stops the
 * timer and leaves the notice to the core's callback, while closing a case gives a pending notice
 * at once.
 */
#include "core/storage/database_manager.h"

#include "config/config.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"

#include <QDir>
#include <QStandardPaths>

static Logger& logger = get_logger(QStringLiteral("core.storage.database_manager"));

QString DatabaseManager::GLOBAL_DB_DIR() { return config::STATE_DIR(); }

QString DatabaseManager::qt_default_cases_dir()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return QString();
    return QDir(documents).filePath(QStringLiteral("QuillHarbor"));
}

DatabaseManager::DatabaseManager(const QString& global_db_dir, QObject* parent) : QObject(parent)
{
    m_save_timer.setSingleShot(true);
    m_save_timer.setInterval(SAVE_DEBOUNCE_MS);
    connect(&m_save_timer, &QTimer::timeout, this, [this] {
        // Qt does not support exceptions that leave a slot, so a failing listener is logged here.
        try {
            emit_saved();
        } catch (const std::exception& e) {
            logger.error(QStringLiteral("Saved notice failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        }
    });
    ProjectDatabase::Callbacks callbacks;
    // Starting a running timer restarts it: writes at 0, 1000 and 2000 ms give one notice at 3500
    // ms.
    callbacks.on_write = [this] { m_save_timer.start(); };
    callbacks.on_opened = [this](const QString& path) { emit project_opened(path); };
    callbacks.on_saved = [this] { emit_saved(); };
    callbacks.on_closing = [this](const QString& path) { flush_pending_for(path); };
    callbacks.default_cases_dir_provider = &DatabaseManager::qt_default_cases_dir;
    m_core = std::make_unique<ProjectDatabase>(global_db_dir, std::move(callbacks));
}

// Members are destroyed in reverse order, so the core goes while the timer still exists; stopping
// it first leaves no notice pending.
DatabaseManager::~DatabaseManager() { m_save_timer.stop(); }

void DatabaseManager::emit_saved()
{
    // m_core is null until the constructor's last statement, so a callback that comes earlier
    // sends nothing.
    if (m_core && m_core->has_project() && !m_core->is_read_only())
        emit project_saved(m_core->project_path());
}

void DatabaseManager::flush_pending_for(const QString& closing_path)
{
    // A pending notice belongs to the case whose writes started it: give it
    // now, naming that case, rather than later under the next case's name.
    if (!m_save_timer.isActive())
        return;
    m_save_timer.stop();
    emit project_saved(closing_path);
}

void DatabaseManager::open_project(const QString& path, const std::optional<ProjectDatabase::FileCheck>& checked)
{
    m_core->open_project(path, checked);
}

// The timer is left running: the closing callback must find it active to give the pending notice.
void DatabaseManager::close_project() { m_core->close_project(); }

void DatabaseManager::save_now()
{
    // Stopped first, so earlier writes do not add a second notice after this save.
    m_save_timer.stop();
    m_core->save_now();
}

void DatabaseManager::close_all()
{
    m_save_timer.stop();
    m_core->close_all();
}

bool DatabaseManager::save_project_copy(const QString& destination, QString* reason)
{
    m_save_timer.stop();
    return m_core->save_project_copy(destination, reason);
}
