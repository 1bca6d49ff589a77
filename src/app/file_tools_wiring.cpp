/*
 * Supplies the factories for the shredder, scrubber and batch rename widgets, then ties the built
 * widgets to the rest of the window. register_panel_classes must run before the main stage builds
 * its pages; wire and follow_resource_selection work on window objects that already exist. Pages
 * can appear late, so the wiring handles both a page that is already built and one announced later
 * by a page_built signal. Callbacks hold QPointers and look up pages when called, because they can
 * outlive the objects they use. case_reference links renaming to the open case: the rename page
 * receives it as its guard.
 */
#include "app/file_tools_wiring.h"

#include "app/dock_panels.h"
#include "core/registries/panel_spec.h"
#include "core/registries/surface_spec.h"
#include "core/registries/task_registry.h"
#include "core/diagnostics/logger.h"
#include "core/runtime/translation.h"
#include "core/services/file_tools/scrub_service.h"
#include "core/services/file_tools/shred_service.h"
#include "core/storage/database_manager.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_statement.h"
#include "ui/panels/file_tools/batch_rename_panel.h"
#include "ui/panels/file_tools/file_op_panel.h"
#include "ui/panels/file_tools/shred_confirm_dialog.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "ui/stages/main_stage_window.h"

#ifdef QH_HAVE_CASE_PAGES
#include "ui/panels/case_pages/purge_page.h"
#endif

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>

#include <exception>
#include <memory>

namespace file_tools_wiring {

namespace {

Logger& logger = get_logger(QStringLiteral("app.file_tools_wiring"));

const QString BATCH_RENAME = QStringLiteral("Batch Rename");
const QString FILE_SCRUBBER = QStringLiteral("File Scrubber");
const QString FILE_SHREDDER = QStringLiteral("File Shredder");

// Files a blocking run left as they were, each with its reason, shown to
// the user: a refusal is never silent.
void show_left(QWidget* parent, const QString& title, const QStringList& lines)
{
    // An empty list means that nothing was refused, so callers pass their result on without
    // checking it first.
    if (lines.isEmpty())
        return;
    logger.warning(QStringLiteral("%1: %2 file(s) left").arg(title).arg(lines.size()));
    QMessageBox::warning(parent, title,
                         qh::tr("These files were left as they were:") + QStringLiteral("\n\n") +
                             lines.join(QLatin1Char('\n')));
}

// Only the file name is kept, not its folder: "/a/b.pdf" with the reason "in use" reads "b.pdf —
// in use".
QString left_line(const QString& path, const QString& reason)
{
    return QFileInfo(path).fileName() + QStringLiteral(" — ") + reason;
}

// The dashboard's purge and loose files: one random pass and the zero pass,
// on the GUI thread.
void shred_blocking(QWidget* parent, const QList<confirmed_file::Confirmed>& files)
{
    ShredService service;
    QStringList left;
    // Results are gathered for the whole batch before anything is shown, so several refusals make
    // one message box instead of one each.
    for (const ShredResult& r : service.shred_confirmed(files, 1, true, true))
        if (!r.ok)
            left << left_line(r.path, r.error);
    show_left(parent, qh::tr("Not shredded"), left);
}

// Runs on the calling thread and returns only after the last file is done and any message box is
// closed. Of the options, only `deep` comes from the caller.
void scrub_blocking(QWidget* parent, const QStringList& files, bool deep)
{
    ScrubService service;
    QStringList left;
    for (const ScrubResult& r : service.scrub_files(files, false, deep, true))
        if (!r.ok)
            left << left_line(r.path, r.error);
    show_left(parent, qh::tr("Not scrubbed"), left);
}

} // namespace

void register_panel_classes(TaskRegistry* tasks, DatabaseManager* db)
{
    // These factories capture nothing: the parent comes from the deps given at build time.
    register_panel_class(QStringLiteral("UIFileShredder"),
                         [](const WidgetDeps& deps) { return new UIFileShredder(panel_parent(deps)); });
    register_panel_class(QStringLiteral("UIFileScrubber"),
                         [](const WidgetDeps& deps) { return new UIFileScrubber(panel_parent(deps)); });
    // Batch Rename is a tab of the shell's strip: the main stage builds its
    // page from this, before the window's wiring runs.
    surfaces::register_surface_class(QStringLiteral("BatchRenameSurface"),
                                     [tasks = QPointer<TaskRegistry>(tasks),
                                      db = QPointer<DatabaseManager>(db)](const QString&, QWidget* parent) -> QWidget* {
                                         auto* rename = new UIBatchRename(parent);
                                         // The guard asks the database manager again on each call,
                                         // so a case opened after the page was built is the one
                                         // checked.
                                         rename->set_reference_guard(
                                             [db](const QString& path) { return case_reference(db, path); });
                                         rename->set_task_registry(tasks);
                                         return rename;
                                     });
}

// An empty answer means no objection: no database manager, no open case, a path without a file
// name, or no match in the listed columns. Each call opens its own connection, so nothing is
// remembered between calls.
QString case_reference(DatabaseManager* db, const QString& path)
{
    if (!db || db->project_path().isEmpty())
        return {};
    const QString name = QFileInfo(path).fileName();
    // A path that ends in a slash has no file name. Searching for an empty text would match any
    // non-null value, so it stops here.
    if (name.isEmpty())
        return {};
    // Any mention of the name counts: a refusal is cheaper than a broken case.
    static const char* const COLUMNS[][2] = {
        {"exhibits", "relative_path"}, {"pdf_books", "path_key"},       {"image_files", "path_key"},
        {"transcripts", "path_key"},   {"video_sources", "video_path"}, {"video_sources", "transcript_path"},
        {"video_sources", "sbf_path"}, {"slides", "pdf_path"},          {"canvas_objects", "metadata_json"},
        {"ocr_pages", "source_path"},
    };
    try {
        SqliteConnection conn;
        // Read-only, so the check cannot change the case. Opening sits inside the try block, so a
        // failure here also ends in the refusal below.
        conn.open(db->project_path(), SqliteConnection::Mode::ReadOnly);
        for (const auto& c : COLUMNS) {
            // A case need not have every table; a missing one is skipped so that the remaining
            // columns are still searched.
            if (!conn.table_exists(QString::fromLatin1(c[0])))
                continue;
            // SQL cannot bind table or column names, so they are joined in from the constant list,
            // while the file name is bound and may hold quotes. instr takes % and _ literally,
            // unlike LIKE. For "/in/scan.pdf" the search text is "scan.pdf", which matches a
            // stored "docs/scan.pdf" and also "old_scan.pdf". A NULL column never matches.
            const QByteArray sql = QByteArray("SELECT 1 FROM ") + c[0] + " WHERE instr(" + c[1] + ", ?) > 0 LIMIT 1";
            auto st = conn.prepare(sql.constData());
            st.bind(1, name);
            if (st.step())
                return qh::tr("the case refers to this file");
        }
    } catch (const std::exception& e) {
        // A case that cannot be read counts as a reference: the non-empty reason refuses the
        // rename, where an empty one would allow it.
        logger.warning(QStringLiteral("case references not read: ") + QString::fromUtf8(e.what()));
        return qh::tr("the case could not be checked");
    }
    return {};
}

void follow_resource_selection(MainStageWindow* stage, UIResourceManager* files)
{
    if (!stage || !files)
        return;
    QPointer<UIResourceManager> files_guard(files);
    // Listing the tree again drops its selection; the panel keeps the files
    // it just renamed rather than follow that.
    auto relisting = std::make_shared<bool>(false);
    // Shared by both routes to the page, built already or built later. `relisting` is a shared
    // pointer because these lambdas run after this function has returned.
    const auto attach = [files_guard, relisting](QWidget* page) {
        auto* rename = qobject_cast<UIBatchRename*>(page);
        if (!rename || !files_guard)
            return;
        // selection_changed reports later changes only, so a new page is given the present
        // selection here.
        rename->set_files(files_guard->selected_files());
        QObject::connect(rename, &UIBatchRename::renamed, files_guard, [files_guard, relisting] {
            if (!files_guard)
                return;
            *relisting = true;
            // Clears the flag however the refresh ends. Left true, it would make the page ignore
            // every later selection.
            const auto done = qScopeGuard([relisting] { *relisting = false; });
            files_guard->refresh_views();
        });
    };
    QObject::connect(stage, &MainStageWindow::page_built, files, [attach](const QString& id, QWidget* page) {
        if (id == surface_ids::BATCH_RENAME)
            attach(page);
    });
    // A page built before the connection above will not be announced again, so it is attached
    // directly.
    if (QWidget* built = stage->built_page(surface_ids::BATCH_RENAME))
        attach(built);
    QPointer<MainStageWindow> stage_guard(stage);
    // The page is looked up at each change. Before it is built the change is dropped, and attach
    // supplies the selection later.
    QObject::connect(
        files, &UIResourceManager::selection_changed, stage, [stage_guard, relisting](const QStringList& paths) {
            if (!stage_guard || *relisting)
                return;
            if (auto* rename = qobject_cast<UIBatchRename*>(stage_guard->built_page(surface_ids::BATCH_RENAME)))
                rename->set_files(paths);
        });
}

void wire(const Uses& uses)
{
    // Each member of `uses` is tested on its own, so a missing menu does not stop the start screen
    // from being wired.
    if (MenuDockTabs* tabs = uses.menus) {
        if (QMenu* menu = tabs->window_tools_menu()) {
            QAction* action = menu->addAction(qh::tr("Batch Rename"));
            action->setObjectName(QStringLiteral("action_show_Batch_Rename"));
            QObject::connect(action, &QAction::triggered, uses.frame, [stage = QPointer<MainStageWindow>(uses.stage)] {
                if (stage)
                    stage->show_utility_tab(surface_ids::BATCH_RENAME);
            });
            menu->addSeparator();
            // A disabled action serves as a heading for the two entries below and cannot be
            // triggered.
            menu->addAction(qh::tr("— Purge —"))->setEnabled(false);
            dock_panels::add_panel_entry(menu, FILE_SHREDDER);
            dock_panels::add_panel_entry(menu, FILE_SCRUBBER);
        }
    }

    if (start_screen::DashboardScreen* dashboard = uses.dashboard) {
        QPointer<QMainWindow> guard(uses.frame);
        // Two steps: the first function turns paths into confirmed files, the second accepts only
        // that confirmed type, so plain paths cannot be handed to the shredding step.
        dashboard->set_shredder([guard](const QStringList& files) { return ShredConfirmDialog::confirm(files, guard); },
                                [guard](const QList<confirmed_file::Confirmed>& files) {
                                    shred_blocking(guard, files);
                                });
#ifdef QH_HAVE_CASE_PAGES
        // The purge page is built when it first shows.
        auto give_scrubber = [](QWidget* built) {
            // The page stores this function, so it refers back to the page through a QPointer,
            // which also gives the message box its parent.
            if (auto* page = qobject_cast<PurgePage*>(built))
                page->set_scrubber([page = QPointer<PurgePage>(page)](const QStringList& files, bool deep) {
                    scrub_blocking(page, files, deep);
                });
        };
        // Covers a purge page that already exists; the connection below covers one built
        // afterwards.
        if (QWidget* built = dashboard->built_page(start_screen::DashboardScreen::PAGE_PURGE))
            give_scrubber(built);
        QObject::connect(dashboard, &start_screen::DashboardScreen::page_built, dashboard,
                         [give_scrubber](int index, QWidget* built) {
                             if (index == start_screen::DashboardScreen::PAGE_PURGE)
                                 give_scrubber(built);
                         });
#endif
    }
}

} // namespace file_tools_wiring
