#pragma once

#include "core/engines/intake/intake_mode.h"
#include "core/engines/intake/intake_plan.h"
#include "core/engines/intake/intake_result.h"
#include "core/services/file_tools/confirmed_file.h"
#include "ui/panels/start_screen/recent_case.h"
#include "ui/panels/start_screen/start_flow_controller.h"
#include "ui/panels/start_screen/start_requests.h"
#include "ui/widgets/start_screen/case_busy_guard.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QPropertyAnimation>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class IntakeService;
class ProjectManager;
class TaskRegistry;

class QSplitter;
class QStackedWidget;

namespace start_screen {

class CaseListPage;
class DashboardActionButton;
class NewCasePage;
class WelcomePage;

// The start screen: the action column, the page stack and every start flow.
// It owns no case: it asks the shell to open one with case_selected (the
// switch runs inside the emission) and reports filed files with
// intake_completed. Dropped files are filed on the intake worker; while they
// are, and while an import or an export runs, the shared busy guard holds
// and no path of the screen switches cases.
class DashboardScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PAGE_WELCOME = 0;
    static constexpr int PAGE_NEW = 1;
    static constexpr int PAGE_IMPORT = 2;
    static constexpr int PAGE_SYNC = 3;
    static constexpr int PAGE_OPEN = 4;
    static constexpr int PAGE_EXPORT = 5;
    static constexpr int PAGE_PURGE = 6;
    static constexpr int MERGE_PAGE = 7;
    static constexpr int PAGE_COUNT = 8;
    static constexpr int MENU_PAN_MS = 180;
    static constexpr int LEFT_MIN_W = 230;
    static constexpr int LEFT_MAX_W = 360;
    static constexpr int CANVAS_DROP_LAYOUT_LIMIT = StartFlowController::CANVAS_DROP_LAYOUT_LIMIT;
    static constexpr const char* BUSY_SOURCE_IMPORT = "import";
    static constexpr const char* BUSY_SOURCE_CASE = "case";

    // Grid keys in catalogue order, then the NEW CANVAS key.
    static QStringList button_keys();
    static QStringList file_drop_buttons();
    static int page_for(const QString& key);

    // `projects` may be null: every operation needing it then does nothing.
    // `guard` null: the screen makes its own (see busy_guard()). `tasks`
    // hears the progress of each import.
    explicit DashboardScreen(ProjectManager* projects, QWidget* parent = nullptr, CaseBusyGuard* guard = nullptr,
                             TaskRegistry* tasks = nullptr);
    ~DashboardScreen() override;

    // The one counter every case-switching path consults (title bar included).
    CaseBusyGuard* busy_guard() const;
    bool is_case_busy() const;

    QString current_project() const { return m_current_project; }

    // Purging needs the file tools: a two-stage confirmation and a shredder.
    // Until both are installed the purge of a case is refused. The shredder
    // gets each file bound to what its name named when it was listed, and
    // touches nothing that is not that file any more.
    using ShredConfirm = std::function<bool(const QStringList& files)>;
    using Shredder = std::function<void(const QList<confirmed_file::Confirmed>& files)>;
    void set_shredder(ShredConfirm confirm, Shredder shred);
    // Information boxes; tests and headless runs replace the message box.
    using MessageSink = std::function<void(const QString& title, const QString& text)>;
    void set_message_sink(MessageSink sink);
    // Notices (busy, import notes); without one they are only logged.
    using Announcer = std::function<void(const QString& text, bool error)>;
    void set_announcer(Announcer announcer);

    // Seeds the document preloader with newly catalogued documents (the
    // shell installs one over context().preload_controller).
    using PreloadSeeder = std::function<void(const QStringList& documents)>;
    void set_preload_seeder(PreloadSeeder seeder);

    IntakeService* intake_service();
    // Drops waiting for or being filed.
    bool is_filing() const { return flows->is_filing(); }

    DashboardActionButton* button(const QString& key) const { return m_buttons.value(key); }
    QString selected_key() const { return m_selected_key; }
    QStackedWidget* stack() const { return m_stack; }
    QWidget* left_column() const { return m_left; }
    // Only the welcome page is built with the screen; the others are built
    // the first time they come in front or are asked for here.
    QWidget* page(int index) const;
    // The page if it has been built; builds nothing.
    QWidget* built_page(int index) const;
    WelcomePage* welcome_page() const { return m_welcome; }
    NewCasePage* new_case_page() const;
    CaseListPage* open_page() const;
    CaseListPage* export_page() const;
    CaseListPage* merge_page() const;
    QWidget* import_page() const { return page(PAGE_IMPORT); }
    QWidget* sync_page() const { return page(PAGE_SYNC); }
    QWidget* purge_page() const { return page(PAGE_PURGE); }
    bool is_panning() const { return m_pan != nullptr; }

    static intake::IntakeMode intake_mode_for(const QVariantMap& options);
    static intake::IntakeMode intake_mode_for(bool copy_linked, bool auto_sort);

public slots:
    // After every successful case switch, with the opened project file.
    // The welcome page with the recent cases and the drop zone.
    void show_first_page();
    void set_current_project(const QString& path);
    // A flag holder outside the screen (the case export manager).
    void set_case_busy(bool busy);
    // The import case page's running state.
    void set_import_busy(bool busy);
    void refresh_recent();

signals:
    void case_selected(const start_screen::CaseOpenRequest& request);
    void intake_completed(const start_screen::IntakeReport& report);
    void export_case_requested(const QString& project_path);
    // Drop filing progress, as the intake worker reports it.
    void filing_progressed(int done, int total, const QString& name);
    // A page left out of the first build was built.
    void page_built(int index, QWidget* page);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The shredder for the purge page's loose files, bound when they are given.
    std::function<void(const QStringList&)> loose_shredder() const;
    void build();
    void connect_buttons();
    QWidget* build_page(int index);
    void connect_page(int index);
    void on_stack_current_changed(int index);
    void select(const QString& key);
    void clear_mark();
    void show_welcome();
    void show_merge();
    void cancel_merge();
    void on_busy_changed(bool busy);
    void pan_menu(bool show);
    void after_pan(bool shown);
    bool refuse_while_busy();
    void announce(const QString& text, bool error = false);
    void inform(const QString& title, const QString& text);

    void on_create_case(const NewCaseRequest& request);
    void on_open_case(const QString& path);
    void on_merge_case(const QString& path);
    void on_drop_choice(const QString& key, const QStringList& paths);
    void on_drop_new_case(const QStringList& paths);
    void on_drop_merge(const QStringList& paths);
    void on_drop_scrap_project(const QStringList& paths);
    void on_button_files_dropped(const QString& key, const QStringList& paths);
    void new_canvas();

    void on_import_preview(const QStringList& paths, intake::IntakeMode mode, quint64 generation);
    void retry_pending_preview();
    void on_import_case_files(const intake::IntakePlan& plan, quint64 generation);
    void on_import_cancel();
    void on_import_planned(const intake::IntakePlan& plan);
    void on_case_ready(int pending);
    void on_import_finished(const intake::IntakeResult& result);
    void on_import_failed(const QString& message);
    void on_service_progress(int done, int total, const QString& name);
    void on_service_scanning(int files, qint64 bytes);

    void on_purge_case(const QString& project_path);
    void populate_pages(const RecentCases& items);

    QPointer<ProjectManager> m_projects;
    QPointer<CaseBusyGuard> m_guard; // set at construction; may be given from outside
    QString m_selected_key;
    QString m_current_project;
    intake::IntakeMode m_last_preview_mode = intake::IntakeMode::AUTO_SORT;
    quint64 m_preview_generation = 0; // of the preview on the worker
    std::unique_ptr<StartFlowController> flows;
    ShredConfirm m_shred_confirm;
    Shredder m_shred;
    MessageSink m_message_sink;
    Announcer m_announcer;
    RecentCases m_recent; // given to each list page as it is built

    QHash<QString, DashboardActionButton*> m_buttons;
    QSplitter* m_splitter = nullptr;
    QWidget* m_left = nullptr;
    QStackedWidget* m_stack = nullptr;
    QPointer<QPropertyAnimation> m_pan;
    WelcomePage* m_welcome = nullptr;
    NewCasePage* m_new_case = nullptr;
    QWidget* m_import_page = nullptr;
    QWidget* m_sync_page = nullptr;
    CaseListPage* m_open_page = nullptr;
    CaseListPage* m_export_page = nullptr;
    QWidget* m_purge_page = nullptr;
    CaseListPage* m_merge_page = nullptr;
    QList<QWidget*> m_page_slots; // the stand-ins of pages not built yet, by index
};

} // namespace start_screen
