#include "app/file_tools_wiring.h"

#include "app/app_main_window.h"
#include "app/dock_wiring.h"
#include "core/registries/panel_spec.h"
#include "core/diagnostics/logger.h"
#include "core/runtime/app_context.h"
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
#include "ui/panels/start_screen/dashboard_screen.h"

#ifdef QH_HAVE_CASE_PAGES
#include "ui/panels/case_pages/purge_page.h"
#endif

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>

#include <exception>

namespace file_tools_wiring {

namespace {

Logger& logger = get_logger(QStringLiteral("app.file_tools_wiring"));

const QString BATCH_RENAME = QStringLiteral("Batch Rename");
const QString FILE_SCRUBBER = QStringLiteral("File Scrubber");
const QString FILE_SHREDDER = QStringLiteral("File Shredder");

QDockWidget* add_dock(AppMainWindow* window, const QString& id, const QString& title, QWidget* panel)
{
    auto* dock = new QDockWidget(title, window);
    dock->setObjectName(id);
    dock->setWidget(panel);
    window->addDockWidget(Qt::LeftDockWidgetArea, dock);
    dock->hide();
    return dock;
}

void add_menu_entry(AppMainWindow* window, QMenu* menu, const QString& id, const QString& title)
{
    QAction* action = menu->addAction(title);
    action->setObjectName(QStringLiteral("action_show_") + QString(id).replace(QLatin1Char(' '), QLatin1Char('_')));
    QObject::connect(action, &QAction::triggered, window, [window, id] {
        if (auto* dock = window->findChild<QDockWidget*>(id, Qt::FindDirectChildrenOnly)) {
            dock->show();
            dock->raise();
        }
    });
}

// The dashboard's purge and loose files: one random pass and the zero pass,
// on the GUI thread.
void shred_blocking(const QStringList& files)
{
    ShredService service;
    const QList<ShredResult> results = service.shred_files(files, 1, true, true);
    int failed = 0;
    for (const ShredResult& r : results) {
        if (!r.ok)
            ++failed;
    }
    if (failed > 0)
        logger.warning(QStringLiteral("shredding left %1 file(s)").arg(failed));
}

} // namespace

void register_panel_classes()
{
    register_panel_class(QStringLiteral("UIFileShredder"), [](const WidgetDeps&) { return new UIFileShredder; });
    register_panel_class(QStringLiteral("UIFileScrubber"), [](const WidgetDeps&) { return new UIFileScrubber; });
}

QString case_reference(const QString& path)
{
    DatabaseManager* db = context().database_manager;
    if (!db || db->project_path().isEmpty())
        return {};
    const QString name = QFileInfo(path).fileName();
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
        conn.open(db->project_path(), SqliteConnection::Mode::ReadOnly);
        for (const auto& c : COLUMNS) {
            if (!conn.table_exists(QString::fromLatin1(c[0])))
                continue;
            const QByteArray sql = QByteArray("SELECT 1 FROM ") + c[0] + " WHERE instr(" + c[1] + ", ?) > 0 LIMIT 1";
            auto st = conn.prepare(sql.constData());
            st.bind(1, name);
            if (st.step())
                return qh::tr("the case refers to this file");
        }
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("case references not read: ") + QString::fromUtf8(e.what()));
        return qh::tr("the case could not be checked");
    }
    return {};
}

void wire(AppMainWindow* window)
{
    auto* rename = new UIBatchRename;
    rename->set_reference_guard(&case_reference);
    add_dock(window, BATCH_RENAME, qh::tr("Batch Rename"), rename);

    if (MenuDockTabs* tabs = window->menu_dock_tabs) {
        if (QMenu* menu = tabs->window_tools_menu()) {
            add_menu_entry(window, menu, BATCH_RENAME, qh::tr("Batch Rename"));
            menu->addSeparator();
            menu->addAction(qh::tr("— Purge —"))->setEnabled(false);
            dock_wiring::add_panel_entry(window, menu, FILE_SHREDDER);
            dock_wiring::add_panel_entry(window, menu, FILE_SCRUBBER);
        }
    }

    if (start_screen::DashboardScreen* dashboard = window->dashboard) {
        QPointer<AppMainWindow> guard(window);
        dashboard->set_shredder([guard](const QStringList& files) { return ShredConfirmDialog::confirm(files, guard); },
                                &shred_blocking);
#ifdef QH_HAVE_CASE_PAGES
        if (auto* page = qobject_cast<PurgePage*>(dashboard->purge_page())) {
            page->set_scrubber([](const QStringList& files, bool deep) {
                ScrubService service;
                service.scrub_files(files, false, deep, true);
            });
        }
#endif
    }
}

} // namespace file_tools_wiring
