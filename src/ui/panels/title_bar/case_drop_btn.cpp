/*
 * Runs the title bar's case button: its menu, the prompts behind it and the mouse handling that
 * tells a click from a window drag. The menu is rebuilt from the database manager's state whenever
 * it is about to show. New, open and recent choices all end in choose(), which tests for a running
 * copy once more before it emits case_selected; switching the case is left to the receiver.
 * Exceptions from the manager, the prompts and the busy check are caught and logged with their
 * text redacted.
 */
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
#include "ui/widgets/theme/centre_look.h"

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

// Drawn as part of the text, since the style sheet below hides the tool button's own menu
// indicator.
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
    centre_look::follow(this, [this](bool light) {
        setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none;"
                                     " padding: 0px 10px; font-size: 12px; }"
                                     "QToolButton:hover { background: %2; }"
                                     "QToolButton::menu-indicator { image: none; width: 0px; }")
                          .arg(light ? QStringLiteral("#1d1f22") : QStringLiteral("#e0e0e0"),
                               light ? QStringLiteral("#d2d5da") : QStringLiteral("#2e2e2e")));
    });
    // The menu is not attached with setMenu(): the release handler pops it up itself, because a
    // press may still become a drag.
    m_menu = new QMenu(this);
    connect(m_menu, &QMenu::aboutToShow, this, &CaseDropBtn::rebuild_menu);

    // Both prompts are stored as functions and can be replaced through their setters. These
    // defaults run modal dialogs; cancelling gives nullopt here and an empty path below, which
    // new_case() and open_case() treat as no choice.
    m_new_case_prompt = [this](const QString& base) -> std::optional<NewCaseAnswer> {
        NewCaseDialog dialog(base, window());
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return NewCaseAnswer{dialog.case_name(), dialog.base_dir()};
    };
    m_open_file_prompt = [this] {
        // Cases live under the cases folder; the program's working folder means nothing to a user.
        const QString start = m_database ? m_database->get_base_cases_dir() : QDir::homePath();
        return QFileDialog::getOpenFileName(window(), qh::tr("Open Case"), start,
                                            qh::tr("QuillHarbor Case (*.qhproj);;All Files (*)"));
    };
}

void CaseDropBtn::set_case_name(const QString& name) { setText(name + ARROW); }

void CaseDropBtn::set_database(DatabaseManager* database) { m_database = database; }

void CaseDropBtn::set_project_manager(ProjectManager* projects) { m_projects = projects; }

void CaseDropBtn::set_busy_check(std::function<bool()> busy) { m_busy = std::move(busy); }

bool CaseDropBtn::is_busy() const
{
    if (!m_busy)
        return false;
    try {
        return m_busy();
    } catch (const std::exception& error) {
        log_failure(QStringLiteral("busy check failed"), error);
        return true; // unknown: do not switch under a running copy
    }
}

// m_database is a QPointer, so a manager that has been destroyed reads as null and the context's
// manager takes over, just as when none was set.
DatabaseManager* CaseDropBtn::db() const
{
    if (m_database)
        return m_database;
    return context().database_manager;
}

void CaseDropBtn::rebuild_menu()
{
    m_menu->clear();
    const bool busy = is_busy();
    DatabaseManager* db = this->db();

    // Stays false if the manager throws, so the menu then lacks the save entry but still offers
    // the rest.
    bool case_open = false;
    try {
        case_open = db && db->has_project();
    } catch (const std::exception& error) {
        log_failure(QStringLiteral("case state unreadable"), error);
    }
    if (case_open) {
        QAction* save = m_menu->addAction(qh::tr("Save Case Project"));
        connect(save, &QAction::triggered, this, [this] {
            try {
                // Asked for again at the click, as the manager seen while building the menu may be
                // gone by then.
                if (DatabaseManager* manager = this->db())
                    manager->save_now();
            } catch (const std::exception& error) {
                log_failure(QStringLiteral("save failed"), error);
            }
        });
        m_menu->addSeparator();
    }

    QAction* create = m_menu->addAction(qh::tr("New Case…"));
    create->setEnabled(!busy);
    connect(create, &QAction::triggered, this, &CaseDropBtn::new_case);
    QAction* open = m_menu->addAction(qh::tr("Open Case…"));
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
        m_menu->addSeparator();
        for (const RecentCaseEntry& entry : recent) {
            QAction* action = m_menu->addAction(entry.label);
            action->setToolTip(entry.path);
            action->setEnabled(!busy);
            // Copied for the lambda, which runs after this loop and its list have ended.
            const QString path = entry.path;
            connect(action, &QAction::triggered, this, [this, path] { choose(path); });
        }
        m_menu->setToolTipsVisible(true);
    }
}

void CaseDropBtn::choose(const QString& path)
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
        DatabaseManager* db = this->db();
        // m_projects is tested here and again after the prompt: the dialog runs its own event
        // loop, in which the manager may be destroyed and the QPointer become null.
        if (!db || !m_projects)
            return;
        const std::optional<NewCaseAnswer> answer = m_new_case_prompt(db->get_base_cases_dir());
        // A cancelled dialog and a name of nothing but spaces both end here without a message.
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
        if (!m_projects)
            return;
        const QString path = m_projects->create_project(answer->name.trimmed(), answer->base_dir);
        // The absolute path keeps the receiver independent of the working folder. choose() asks
        // for busy again, since a copy may have begun while the dialog was open.
        choose(QFileInfo(path).absoluteFilePath());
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
        const QString chosen = m_open_file_prompt();
        if (!chosen.isEmpty())
            choose(QFileInfo(chosen).absoluteFilePath());
    } catch (const std::exception& error) {
        log_failure(QStringLiteral("open case failed"), error);
    }
}

// popup() returns at once and emits aboutToShow, which runs rebuild_menu() before the entries
// appear.
void CaseDropBtn::show_menu() { m_menu->popup(mapToGlobal(rect().bottomLeft())); }

void CaseDropBtn::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QToolButton::mousePressEvent(event);
        return;
    }
    // A left press is not passed to QToolButton, which would act on it before a drag can be told
    // from a click. The position is global, so the distance measured later does not depend on
    // where the widget sits.
    m_press_pos = event->globalPosition().toPoint();
    m_drag_started = false;
    event->accept();
}

void CaseDropBtn::mouseMoveEvent(QMouseEvent* event)
{
    if (m_press_pos && !m_drag_started) {
        const QPoint moved = event->globalPosition().toPoint() - *m_press_pos;
        // The distance is |dx| + |dy|: 3 and 3 px make 6 and remain a click, 4 and 3 make 7 and
        // start the move.
        if (moved.manhattanLength() > DRAG_THRESHOLD) {
            m_drag_started = true;
            m_press_pos.reset();
            ++m_system_moves;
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
    // A press that became a move must not also open the menu. The press handler resets the flag as
    // well, so a release that never arrives after a system move does not swallow the next click.
    if (!m_drag_started)
        show_menu();
    m_press_pos.reset();
    m_drag_started = false;
    event->accept();
}
