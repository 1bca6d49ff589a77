#include "ui/panels/title_bar/case_drop_btn.h"

#include "core/case/case_layout.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/project/project_manager.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/storage/database_manager.h"
#include "ui/panels/title_bar/new_case_dialog.h"
#include "ui/panels/title_bar/recent_case_entries.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWindow>

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("ui.panels.title_bar.case_drop_btn"));

const QString ARROW = QStringLiteral("  \u25BE");

void log_failure(const QString& what, const std::exception& error)
{
    logger.warning(what + QStringLiteral(": ") + redact_text(QString::fromUtf8(error.what())));
}

} // namespace

CaseDropBtn::CaseDropBtn(QWidget* parent) : QToolButton(parent)
{
    setText(qh::tr("Open Case") + ARROW);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setStyleSheet(QStringLiteral("QToolButton { color: #e0e0e0; background: transparent; border: none;"
                                 " padding: 0px 10px; font-size: 12px; }"
                                 "QToolButton:hover { background: #2e2e2e; }"
                                 "QToolButton::menu-indicator { image: none; width: 0px; }"));
    _menu = new QMenu(this);
    connect(_menu, &QMenu::aboutToShow, this, &CaseDropBtn::rebuild_menu);

    _new_case_prompt = [this](const QString& base) -> std::optional<NewCaseAnswer> {
        NewCaseDialog dialog(base, window());
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return NewCaseAnswer{dialog.case_name(), dialog.base_dir()};
    };
    _open_file_prompt = [this] {
        return QFileDialog::getOpenFileName(window(), qh::tr("Open Case"), QString(),
                                            qh::tr("QuillHarbor Case (*.qhproj);;All Files (*)"));
    };
}

void CaseDropBtn::set_case_name(const QString& name) { setText(name + ARROW); }

void CaseDropBtn::set_database(DatabaseManager* database) { _database = database; }

void CaseDropBtn::set_project_manager(ProjectManager* projects) { _projects = projects; }

void CaseDropBtn::set_busy_check(std::function<bool()> busy) { _busy = std::move(busy); }

bool CaseDropBtn::is_busy() const
{
    if (!_busy)
        return false;
    try {
        return _busy();
    } catch (const std::exception& error) {
        log_failure(QStringLiteral("busy check failed"), error);
        return true; // unknown: do not switch under a running copy
    }
}

DatabaseManager* CaseDropBtn::_db() const
{
    if (_database)
        return _database;
    if (context().database_manager)
        return context().database_manager;
    try {
        return DatabaseManager::get_instance();
    } catch (const std::exception& error) {
        log_failure(QStringLiteral("no database manager"), error);
        return nullptr;
    }
}

void CaseDropBtn::rebuild_menu()
{
    _menu->clear();
    const bool busy = is_busy();
    DatabaseManager* db = _db();

    bool case_open = false;
    try {
        case_open = db && db->has_project();
    } catch (const std::exception& error) {
        log_failure(QStringLiteral("case state unreadable"), error);
    }
    if (case_open) {
        QAction* save = _menu->addAction(qh::tr("Save Case Project"));
        connect(save, &QAction::triggered, this, [this] {
            try {
                if (DatabaseManager* manager = _db())
                    manager->save_now();
            } catch (const std::exception& error) {
                log_failure(QStringLiteral("save failed"), error);
            }
        });
        _menu->addSeparator();
    }

    QAction* create = _menu->addAction(qh::tr("New Case…"));
    create->setEnabled(!busy);
    connect(create, &QAction::triggered, this, &CaseDropBtn::new_case);
    QAction* open = _menu->addAction(qh::tr("Open Case…"));
    open->setEnabled(!busy);
    connect(open, &QAction::triggered, this, &CaseDropBtn::open_case);

    QList<RecentCaseEntry> recent;
    try {
        if (db)
            recent = recent_case_entries::from_rows(db->get_recent_projects());
    } catch (const std::exception& error) {
        log_failure(QStringLiteral("recent cases unreadable"), error);
    }
    if (!recent.isEmpty()) {
        _menu->addSeparator();
        for (const RecentCaseEntry& entry : recent) {
            QAction* action = _menu->addAction(entry.label);
            action->setToolTip(entry.path);
            action->setEnabled(!busy);
            const QString path = entry.path;
            connect(action, &QAction::triggered, this, [this, path] { _choose(path); });
        }
        _menu->setToolTipsVisible(true);
    }
}

void CaseDropBtn::_choose(const QString& path)
{
    if (path.isEmpty())
        return;
    // The menu may have been open when a copy began.
    if (is_busy()) {
        logger.info(QStringLiteral("case switch refused: the case is busy"));
        return;
    }
    emit case_selected(path);
}

void CaseDropBtn::new_case()
{
    try {
        if (is_busy())
            return;
        DatabaseManager* db = _db();
        if (!db)
            return;
        const std::optional<NewCaseAnswer> answer = _new_case_prompt(db->get_base_cases_dir());
        if (!answer || answer->name.trimmed().isEmpty())
            return;
        // The folder may have appeared since the dialog checked it; never
        // hand the user another case under the new name.
        const NewCaseDialog::Verdict verdict = NewCaseDialog::validate(answer->name, answer->base_dir);
        if (!verdict.ok) {
            QMessageBox::warning(window(), qh::tr("New Case"), verdict.warning);
            return;
        }
        // Through the project manager, so the case records its name and
        // creation time like every other case (the purge's shape test
        // looks for that name).
        ProjectManager* projects = _projects ? _projects.data() : ProjectManager::get_instance();
        const QString path = projects->create_project(answer->name.trimmed(), answer->base_dir);
        _choose(QFileInfo(path).absoluteFilePath());
    } catch (const std::exception& error) {
        log_failure(QStringLiteral("new case failed"), error);
        QMessageBox::warning(window(), qh::tr("New Case"), qh::tr("The case folder could not be created."));
    }
}

void CaseDropBtn::open_case()
{
    try {
        if (is_busy())
            return;
        const QString chosen = _open_file_prompt();
        if (!chosen.isEmpty())
            _choose(QFileInfo(chosen).absoluteFilePath());
    } catch (const std::exception& error) {
        log_failure(QStringLiteral("open case failed"), error);
    }
}

void CaseDropBtn::_show_menu() { _menu->popup(mapToGlobal(rect().bottomLeft())); }

void CaseDropBtn::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QToolButton::mousePressEvent(event);
        return;
    }
    _press_pos = event->globalPosition().toPoint();
    _drag_started = false;
    event->accept();
}

void CaseDropBtn::mouseMoveEvent(QMouseEvent* event)
{
    if (_press_pos && !_drag_started) {
        const QPoint moved = event->globalPosition().toPoint() - *_press_pos;
        if (moved.manhattanLength() > DRAG_THRESHOLD) {
            _drag_started = true;
            _press_pos.reset();
            ++_system_moves;
            if (QWindow* handle = window()->windowHandle())
                handle->startSystemMove();
        }
    }
    QToolButton::mouseMoveEvent(event);
}

void CaseDropBtn::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QToolButton::mouseReleaseEvent(event);
        return;
    }
    if (!_drag_started)
        _show_menu();
    _press_pos.reset();
    _drag_started = false;
    event->accept();
}
