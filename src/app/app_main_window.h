#pragma once

#include "app/ribbon_wiring.h"
#include "app/transcript_wiring.h"
#include "ui/panels/title_bar/preferences_host.h"

#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <QRectF>

#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class AppFinalizer;
class AppPreferenceSettings;
struct CaptionSource;
class ProjectorManager;
class QDockWidget;
class UIProjector;
class CaseTitleBar;
class ColorPickerManager;
class SelectionProperties;
namespace start_screen {
class CaseBusyGuard;
struct CaseOpenRequest;
struct IntakeReport;
class DashboardScreen;
}
class AppInitializer;
class QVBoxLayout;
class ProjectLoader;
class ProjectUnloader;
class QGraphicsScene;
class QKeyEvent;
class CanvasCompareController;
class MainStageWindow;
class StageManager;
class ToolPaletteMount;
class DatabaseTaskProgressStore;
class GlobalStageCanvas;
class MenuDockTabs;
class PreloadService;
class SlidePreloader;
class UIPresentationTimeline;
class SlideListModel;
class CaseDocument;
class UICanvasStage;
class ObjectRowStore;
class QSettings;
class RegistryInteractionBridge;
class ThemeManager;
namespace Ui {
class MainWindow;
}

// The one main window. Its constructor builds every process-wide manager and
// service in a fixed order, publishing each in its context slot as soon as it
// exists; later steps read earlier slots, and the order of connections to one
// signal is the order in which its receivers run.
class AppMainWindow : public QMainWindow, public PreferencesHost
{
    Q_OBJECT
    Q_INTERFACES(PreferencesHost)
public:
    explicit AppMainWindow(QWidget* parent = nullptr);
    ~AppMainWindow() override;

    QColor current_fill_color() const { return m_current_fill_color; }
    void set_current_fill_color(QColor value) { m_current_fill_color = value; }

private:
    QColor m_current_fill_color{Qt::white};

public:
    QColor current_line_color() const { return m_current_line_color; }
    void set_current_line_color(QColor value) { m_current_line_color = value; }

private:
    QColor m_current_line_color{Qt::black};

public:
    std::unique_ptr<Ui::MainWindow> ui;
    QPointer<ThemeManager> theme_manager;
    QPointer<UICanvasStage> canvas_stage;
    QPointer<GlobalStageCanvas> pdf_canvas;
    QPointer<UIPresentationTimeline> presentation_timeline;
    QPointer<SlideListModel> slide_list;
    // Built by the wiring's preload step; stopped when the window closes.
    QPointer<SlidePreloader> slide_preloader;
    QPointer<PreloadService> preload_service() const { return m_preload_service; }
    void set_preload_service(const QPointer<PreloadService>& value) { m_preload_service = value; }

private:
    QPointer<PreloadService> m_preload_service;

public:
    // The title bar that stands in for the caption of the frameless frame.
    QPointer<QWidget> case_title_bar;
    QPointer<CaseTitleBar> title_bar;
    // The row under the title bar: the menus and the window-wide shortcuts.
    QPointer<MenuDockTabs> menu_dock_tabs;
    // The start screen, and the busy counter every case-switching path shares.
    QPointer<start_screen::DashboardScreen> dashboard;
    QPointer<start_screen::CaseBusyGuard> case_busy_guard;

    // Frameless frame hit test in window coordinates (resize bands, caption).
    std::optional<int> ht_test(const QPoint& point) const;

    // The main stage: the tab strip over the start screen, the canvas page,
    // the empty state and the utility pages; the palettes around the canvas;
    // the stage manager (only with canvas tabs on).
    QPointer<MainStageWindow> main_stage;
    QPointer<ToolPaletteMount> tool_palette_mount;
    QPointer<StageManager> stage_manager;
    QPointer<CanvasCompareController> canvas_compare_controller;
    // The next settled slide opens as a new tab (the strip's plus).
    bool canvas_tab_wants_new = false;
    QPointer<QWidget> canvas_surface;
    void show_canvas_surface();
    void show_start_screen();
    void show_startup_tab();
    void show_surface_tab(const QString& surface_id);
    bool is_canvas_surface_visible() const;
    // Puts the start screen widget on the main stage (built with the screens).
    void set_start_screen(QWidget* screen);

    // The program's name, after the open case's name when one is open.
    void update_window_title();
    // The whole slide in view (the page's height in page view).
    void fit_slide_in_view();

    // Closes the open case and opens the given one, over turns of the event
    // loop (the close in turns, open the file, rebuild the slides) so that
    // the window answers in between; case_switch_settled tells the outcome.
    // Input is held until then: nothing the user does reaches a half-closed
    // case. The surface shown stays up until the case shows. A later switch
    // replaces one in flight. Every caller that switches cases comes here;
    // one that goes on with the case does so once it has settled.
    void switch_case(const QString& project_path);
    static constexpr int STEP_DELAY_MS = 1;
    bool is_switching_case() const { return m_switch_in_flight; }
    void open_preferences() override;
    QPointer<AppPreferenceSettings> preferences_window() const { return m_preferences; }
    void load_document();
    void handle_delete_slide_request();
    void on_tool_selected(const QString& tool_name, const QString& subtype = {});
    void on_pdf_document_changed(const QString& path);
    void on_dashboard_case_selected(const start_screen::CaseOpenRequest& request);
    void on_dashboard_intake_completed(const start_screen::IntakeReport& report);
    void refresh_resource_manager();

    // Colour picker routing: the armed tool's own channel, else the current colour.
    std::optional<QString> armed_tool_color_key() const;
    void on_picker_color_changed(const QColor& color, const QString& kind = QStringLiteral("fill"));
    void reflect_tool_color_into_picker();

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

    // Collaborators of other panels, set where they are built; each use
    // does nothing while its hook is empty.
    std::function<void(const QString& path)> import_file;
    std::function<void(const QString& path)> load_document_from_path;
    std::function<void()> refresh_resource_views;
    std::function<bool(QKeyEvent* event)> handle_key;
    std::function<void()> reset_drawing_tools;
    std::function<void(const QString& tool, const QString& subtype)> arm_tool;
    // The tool menu's one-off actions; false when the name is a mode.
    std::function<bool(const QString& action, const QString& subtype)> run_action;
    // Raises a dock tab by name; until the dock system exists the video
    // editor wiring sets it over the interim column.
    std::function<void(const QString& name)> show_dock;
    QPointer<QWidget> video_editor_panel;
    QPointer<QWidget> color_picker;
    // The active video source's transcript for the projector's captions;
    // empty until the video service exists, and then nothing is changed.
    std::function<std::optional<CaptionSource>()> active_caption_source;

    // The courtroom projector, its panel in its dock, and the hooks between
    // them, the canvas and the timeline.
    QPointer<ProjectorManager> projector_manager;
    QPointer<UIProjector> projector_panel;
    QPointer<QDockWidget> projector_dock;
    QRectF projector_source_rect() const;
    void attach_projector_scene(QGraphicsScene* scene);
    void record_projector_state();
    void sync_projector_captions();
    void on_projector_advance();
    void on_slideshow_play();
    void on_slideshow_stop();
    void advance_slide();
    QPointer<ColorPickerManager> color_picker_manager;
    QPointer<SelectionProperties> selection_properties;
    TranscriptFeatures transcripts;
    ribbon_wiring::Ribbon ribbon;

    // The session marker's folder: the global database's folder.
    QString session_dir() const;

    // Receivers of the window's own connections (plain methods: setupUi
    // would try to auto-connect slots named on_...).
    void on_project_saved(const QString& path);
    void record_open_session(const QString& project_path);
    void record_active_slide(const QString& slide_id);
    void on_stage_lockdown_changed(bool canvas_hidden);

signals:
    // A case switch has ended; `opened` says whether the case is open.
    void case_switch_settled(const QString& project_path, bool opened);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool nativeEvent(const QByteArray& event_type, void* message, qintptr* result) override;

private:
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

    std::unique_ptr<QSettings> m_tool_palette_settings;
    // The window's column: title bar, ribbon, main stage.
    QWidget* m_shell = nullptr;
    QVBoxLayout* m_shell_column = nullptr;
    std::unique_ptr<ObjectRowStore> m_object_row_store;
    // The open case's objects, history and active slide, as the views see them.
    QPointer<CaseDocument> m_document;
    QPointer<DatabaseTaskProgressStore> m_task_progress_store;
    QPointer<RegistryInteractionBridge> m_interaction_bridge;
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
    // One case switch: its steps, each on a turn of its own.
    struct CaseSwitchRun;
    // Calls `then` once, when the next switch to settle has settled.
    void after_case_switch(std::function<void(const QString& project_path, bool opened)> then);
    // Runs the run's next step; false once it has settled or was replaced.
    bool case_switch_step(const std::shared_ptr<CaseSwitchRun>& run);
    void settle_case_switch(CaseSwitchRun& run, bool opened);
    // The canvas keeps the closing slide's last picture through the close
    // turns instead of repainting its items after each of them.
    void hold_closing_paint();
    void release_closing_paint();
    // Counts switches so that the later steps of a replaced one do nothing.
    quint64 m_switch_ticket = 0;
    bool m_switch_in_flight = false;
    // Swallows the user's input while a switch runs in turns.
    std::unique_ptr<QObject> m_switch_input_hold;
    // The canvas's viewport while hold_closing_paint holds it.
    QPointer<QWidget> m_closing_paint_held;
    QPointer<QWidget> m_prefs_window;
    bool m_previous_session_unclean = false;
    QString m_previous_session_project;
    bool m_dwm_done = false;
    // The slide the session marker is to record once the switch has painted.
    std::optional<QString> m_marker_slide;
};
