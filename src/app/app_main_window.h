#pragma once

#include "app/window_parts.h"
#include "app/window_shell.h"
#include "ui/panels/title_bar/preferences_host.h"

#include <QColor>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class AppFinalizer;
class AppInitializer;
class AppPreferenceSettings;
class DatabaseTaskProgressStore;
class Hydrator;
class ProjectManager;
class ObjectRowStore;
class ProjectLoader;
class ProjectUnloader;
class QKeyEvent;
class QProgressDialog;
class QSettings;
class QVBoxLayout;
class RegistryInteractionBridge;
class SceneSyncService;
struct ShellServices;
namespace start_screen {
struct CaseOpenRequest;
struct IntakeReport;
}
namespace Ui {
class MainWindow;
}

// The one main window. Its constructor builds every process-wide manager and
// service in a fixed order, publishing each in its context slot as soon as it
// exists; later steps read earlier slots, and the order of connections to one
// signal is the order in which its receivers run.
class AppMainWindow : public QMainWindow, public PreferencesHost, public WindowShell
{
    Q_OBJECT
    Q_INTERFACES(PreferencesHost)
public:
    explicit AppMainWindow(QWidget* parent = nullptr);
    ~AppMainWindow() override;

    QColor current_fill_color() const override { return m_current_fill_color; }
    QColor current_line_color() const override { return m_current_line_color; }

public:
    // The window's parts as its wiring steps built them.
    const WindowParts& parts() const { return m_parts; }
    // The window's one slide builder.
    Hydrator& hydrator() const { return *m_hydrator; }
    // The services this window built and owns.
    const ShellServices& services() const { return *m_services; }
    // The PDF services, built once with the managers; null only before then.
    PdfStack* pdf_stack() const;
    // After the window is shown: the update check, the usage upload and the
    // crash reports (diagnostics_wiring::start_after_show).
    void start_diagnostics(bool smoke);

    // Frameless frame hit test in window coordinates (resize bands, caption).
    std::optional<int> ht_test(const QPoint& point) const;

    void show_canvas_surface() override;
    void show_start_screen();
    void show_startup_tab();
    void show_surface_tab(const QString& surface_id) override;
    bool is_canvas_surface_visible() const;

    // The program's name, after the open case's name when one is open.
    void update_window_title();
    // The opened slide as it was left: its stored zoom and centre, or the
    // whole slide in view (the page's height in page view) when it has none.
    void show_opened_slide_view();

    // Closes the open case and opens the given one, over turns of the event
    // loop (the close in turns, open the file, rebuild the slides) so that
    // the window answers in between; case_switch_settled tells the outcome.
    // Input is held until then: nothing the user does reaches a half-closed
    // case. The surface shown stays up until the case shows. A later switch
    // replaces one in flight. Every caller that switches cases comes here;
    // one that goes on with the case does so once it has settled.
    void switch_case(const QString& project_path) override;
    static constexpr int STEP_DELAY_MS = 1;
    // Turns a close waits for the closing slide's picture to be encoded
    // (each at least STEP_DELAY_MS) before it waits in one turn.
    static constexpr int CLOSE_WAIT_TURNS = 400;
    bool is_switching_case() const { return m_switch_in_flight; }
    void open_preferences() override;
    QPointer<AppPreferenceSettings> preferences_window() const { return m_preferences; }
    void load_document() override;
    void on_tool_selected(const QString& tool_name, const QString& subtype = {});
    void on_pdf_document_changed(const QString& path);
    void on_dashboard_case_selected(const start_screen::CaseOpenRequest& request);
    void on_dashboard_intake_completed(const start_screen::IntakeReport& report);
    void refresh_resource_manager();

    // Colour picker routing: the armed tool's own channel, else the current colour.
    std::optional<QString> armed_tool_color_key() const override;
    void on_picker_color_changed(const QColor& color, ColourChannel channel) override;
    void reflect_tool_color_into_picker() override;

    // The crash restore; switched off, so nothing is reopened after a crash.
    static constexpr bool RESTORE_SESSION_ON_STARTUP = false;
    void restore_after_crash();
    // What the restore does when switched on: the case the marker names
    // opened as Open Case opens it, then its slide and the projector once
    // that switch has settled.
    void restore_session();
    void restore_active_slide(const QString& slide_id);
    // Whether the marker left by the previous run says it did not end cleanly.
    bool previous_session_unclean() const { return m_previous_session_unclean; }
    QString previous_session_project() const { return m_previous_session_project; }
    // The session marker's folder: the global database's folder.
    QString session_dir() const;

    // The courtroom projector and the hooks between it, the canvas and the
    // timeline.
    ProjectorSlideFeed* projector_feed() const;
    void record_projector_state();
    void sync_projector_captions() override;
    void on_projector_advance();
    void on_slideshow_play();
    void on_slideshow_stop();
    void advance_slide();

signals:
    // A case switch has ended; `opened` says whether the case is open.
    void case_switch_settled(const QString& project_path, bool opened);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool nativeEvent(const QByteArray& event_type, void* message, qintptr* result) override;

private:
    // Receivers of the window's own connections (plain methods: setupUi
    // would try to auto-connect slots named on_...).
    void on_project_saved(const QString& path);
    void record_open_session(const QString& project_path);
    void record_active_slide(const QString& slide_id);
    void on_stage_lockdown_changed(bool canvas_hidden);

    void build_before_milestones();
    void build_databases(); // milestone 5
    void build_registries(); // milestone 15
    void build_core_models(); // milestone 32
    void build_managers(); // milestone 40
    void build_panels(); // milestone 52
    void build_canvas(); // milestone 62
    void build_presentation(); // milestone 72
    void build_projector();
    void build_video_engine(); // milestone 82
    void arrange_workspace(); // milestone 90
    void finalize(); // milestone 96

    void setup_dwm();
    // Controls whose feature is not built yet: disabled, saying so.
    void mark_unavailable_controls();

    std::unique_ptr<Ui::MainWindow> m_ui;
    QColor m_current_fill_color{Qt::white};
    QColor m_current_line_color{Qt::black};
    WindowParts m_parts;
    std::unique_ptr<QSettings> m_tool_palette_settings;
    // The window's column: title bar, ribbon, main stage.
    QWidget* m_shell = nullptr;
    QVBoxLayout* m_shell_column = nullptr;
    std::unique_ptr<ObjectRowStore> m_object_row_store;
    std::unique_ptr<ShellServices> m_services;
    QPointer<DatabaseTaskProgressStore> m_task_progress_store;
    // Writes new case files for the start screen and the case button.
    QPointer<ProjectManager> m_projects;
    // Builds the open case's slides from their rows; every item type is
    // registered with it.
    std::unique_ptr<Hydrator> m_hydrator;
    QPointer<RegistryInteractionBridge> m_interaction_bridge;
    QPointer<SceneSyncService> m_scene_sync;
    // Made at the first opening; lives as long as the window.
    QPointer<AppPreferenceSettings> m_preferences;
    std::unique_ptr<AppInitializer> m_initializer;
    std::unique_ptr<AppFinalizer> m_finalizer;
    void read_previous_session();
    QList<QObject*> orphaned_controllers() const;
    QPointer<QObject> m_slide_arrow_filter;
    QPointer<QObject> m_pan_key_filter;
    std::unique_ptr<ProjectLoader> m_loader;
    std::unique_ptr<ProjectUnloader> m_unloader;
    void report_open_failure(const QString& project_path);
    std::function<void(bool)> marker_failure_note(const QString& what);
    void show_opened_case(const QString& project_path);
    // One case switch: its steps, over turns of the event loop.
    struct CaseSwitchRun;
    // Calls `then` once, when the next switch to settle has settled.
    void after_case_switch(std::function<void(const QString& project_path, bool opened)> then);
    // The run's next steps a turn from now, and on until it is done.
    void schedule_case_switch_step(const std::shared_ptr<CaseSwitchRun>& run);
    // Runs the run's next step: Settled once it has settled or was
    // replaced, Wait while it waits on a worker or the close.
    enum class SwitchStep { Next, Wait, Settled };
    SwitchStep case_switch_step(const std::shared_ptr<CaseSwitchRun>& run);
    // Starts the worker's read of the file to be opened, once.
    static void start_file_check(CaseSwitchRun& run);
    void settle_case_switch(CaseSwitchRun& run, bool opened);
    // The user's Cancel of an open under way: the case is closed again,
    // with nothing written, and the start screen shows.
    void cancel_case_switch(const std::shared_ptr<CaseSwitchRun>& run);
    void show_open_progress(const std::shared_ptr<CaseSwitchRun>& run);
    // Once a case is open: the files it names that are not on disk, named
    // in one notice, read on a worker.
    void report_missing_files(quint64 ticket);
    // The canvas keeps the closing slide's last picture through the close
    // turns instead of repainting its items after each of them.
    void hold_closing_paint();
    void release_closing_paint();
    // Counts switches so that the later steps of a replaced one do nothing.
    quint64 m_switch_ticket = 0;
    bool m_switch_in_flight = false;
    // Swallows the user's input while a switch runs in turns.
    std::unique_ptr<QObject> m_switch_input_hold;
    // Says how far an open has come and offers its Cancel; one window for
    // every open, hidden in between. Its Cancel is for the run it shows.
    QPointer<QProgressDialog> m_open_progress;
    std::weak_ptr<CaseSwitchRun> m_progress_run;
    // The canvas's viewport while hold_closing_paint holds it.
    QPointer<QWidget> m_closing_paint_held;
    QPointer<QWidget> m_prefs_window;
    bool m_previous_session_unclean = false;
    QString m_previous_session_project;
    bool m_dwm_done = false;
    // The slide the session marker is to record once the switch has painted.
    std::optional<QString> m_marker_slide;
};
