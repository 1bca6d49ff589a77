#pragma once

#include <QColor>
#include <QMainWindow>
#include <QPointer>

#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class AppFinalizer;
class CaseTitleBar;
namespace start_screen {
class CaseBusyGuard;
class DashboardScreen;
}
class AppInitializer;
class ProjectLoader;
class ProjectUnloader;
class QKeyEvent;
class QStackedWidget;
class DatabaseTaskProgressStore;
class GlobalStageCanvas;
class MenuDockTabs;
class PreloadService;
class SlidePreloader;
class UIPresentationTimeline;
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
class AppMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit AppMainWindow(QWidget* parent = nullptr);
    ~AppMainWindow() override;

    QColor _current_fill_color{Qt::white};
    QColor _current_line_color{Qt::black};

    std::unique_ptr<Ui::MainWindow> ui;
    QPointer<ThemeManager> theme_manager;
    QPointer<UICanvasStage> canvas_stage;
    QPointer<GlobalStageCanvas> pdf_canvas;
    QPointer<UIPresentationTimeline> presentation_timeline;
    // Built by the wiring's preload step; stopped when the window closes.
    QPointer<SlidePreloader> slide_preloader;
    QPointer<PreloadService> _preload_service;
    // The title bar that stands in for the caption of the frameless frame.
    QPointer<QWidget> case_title_bar;
    QPointer<CaseTitleBar> title_bar;
    // The row under the title bar: the menus and the window-wide shortcuts.
    QPointer<MenuDockTabs> menu_dock_tabs;
    // The start screen, and the busy counter every case-switching path shares.
    QPointer<start_screen::DashboardScreen> dashboard;
    QPointer<start_screen::CaseBusyGuard> case_busy_guard;

    // Frameless frame hit test in window coordinates (resize bands, caption).
    std::optional<int> _ht_test(const QPoint& point) const;

    // The surfaces of the main stage: the start screen and the canvas.
    QPointer<QStackedWidget> main_stage;
    QPointer<QWidget> _start_surface;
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

    // Closes the open case and opens the given one; true when it opened.
    bool _switch_case(const QString& project_path);
    Q_INVOKABLE void open_preferences();
    void load_document();
    void handle_delete_slide_request();
    void on_tool_selected(const QString& tool_name, const QString& subtype = {});
    void on_pdf_document_changed(const QString& path);
    void _on_dashboard_case_selected(const QVariantMap& record);
    void _on_dashboard_intake_completed(const QVariantMap& result);
    void _refresh_resource_manager();

    // Colour picker routing: the armed tool's own channel, else the current colour.
    std::optional<QString> _armed_tool_color_key() const;
    void _on_picker_color_changed(const QColor& color, const QString& kind = QStringLiteral("fill"));
    void _reflect_tool_color_into_picker();

    // The crash restore; switched off, so nothing is reopened after a crash.
    static constexpr bool RESTORE_SESSION_ON_STARTUP = false;
    void _restore_after_crash();
    void _restore_active_slide(const QString& slide_id);
    // Whether the marker left by the previous run says it did not end cleanly.
    bool previous_session_unclean() const { return _previous_session_unclean; }
    QString previous_session_project() const { return _previous_session_project; }

    // Collaborators of other panels, set where they are built; each use
    // does nothing while its hook is empty.
    std::function<void(const QString& path)> import_file;
    std::function<void(const QString& path)> load_document_from_path;
    std::function<void()> refresh_resource_views;
    std::function<bool(QKeyEvent* event)> handle_key;
    std::function<void()> reset_drawing_tools;
    std::function<void(const QString& tool, const QString& subtype)> arm_tool;
    QPointer<QWidget> color_picker;

    // The session marker's folder: the global database's folder.
    QString _session_dir() const;

    // Receivers of the window's own connections (plain methods: setupUi
    // would try to auto-connect slots named on_...).
    void _on_project_saved(const QString& path);
    void _record_open_session(const QString& project_path);
    void _record_active_slide(const QString& slide_id);
    void on_stage_lockdown_changed(bool canvas_hidden);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool nativeEvent(const QByteArray& event_type, void* message, qintptr* result) override;

private:
    void _build_before_milestones();
    void _build_databases(); // milestone 5
    void _build_registries(); // milestone 15
    void _build_core_models(); // milestone 32
    void _build_managers(); // milestone 40
    void _build_panels(); // milestone 52
    void _build_canvas(); // milestone 62
    void _build_presentation(); // milestone 72
    void _build_video_engine(); // milestone 82
    void _arrange_workspace(); // milestone 90
    void _finalize(); // milestone 96

    void _setup_dwm();
    // Controls whose feature is not built yet: disabled, saying so.
    void mark_unavailable_controls();

    std::unique_ptr<QSettings> _tool_palette_settings;
    std::unique_ptr<ObjectRowStore> _object_row_store;
    QPointer<DatabaseTaskProgressStore> _task_progress_store;
    QPointer<RegistryInteractionBridge> _interaction_bridge;
    std::unique_ptr<AppInitializer> _initializer;
    std::unique_ptr<AppFinalizer> _finalizer;
    void _read_previous_session();
    QList<QObject*> _orphaned_controllers() const;
    QPointer<QObject> _slide_arrow_filter;
    QPointer<QObject> _pan_key_filter;
    std::unique_ptr<ProjectLoader> _loader;
    std::unique_ptr<ProjectUnloader> _unloader;
    QPointer<QWidget> _prefs_window;
    bool _previous_session_unclean = false;
    QString _previous_session_project;
    bool _dwm_done = false;
};
