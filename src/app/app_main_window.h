#pragma once

#include <QColor>
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class AppFinalizer;
class AppInitializer;
class DatabaseTaskProgressStore;
class GlobalStageCanvas;
class PreloadService;
class SlidePreloader;
class UIPresentationTimeline;
class UICanvasStage;
class ObjectRowStore;
class QSettings;
class RegistryInteractionBridge;
class ThemeManager;
namespace Ui { class MainWindow; }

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

    // Frameless frame hit test in window coordinates (resize bands, caption).
    std::optional<int> _ht_test(const QPoint& point) const;

    // The session marker's folder: the global database's folder.
    QString _session_dir() const;

    // Receivers of the window's own connections (plain methods: setupUi
    // would try to auto-connect slots named on_...).
    void _on_project_saved(const QString& path);
    void _record_open_session(const QString& project_path);
    void _record_active_slide(const QString& slide_id);
    void on_stage_lockdown_changed(bool canvas_hidden);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool nativeEvent(const QByteArray& event_type, void* message, qintptr* result) override;

private:
    void _build_before_milestones();
    void _build_databases();      // milestone 5
    void _build_registries();     // milestone 15
    void _build_core_models();    // milestone 32
    void _build_managers();       // milestone 40
    void _build_panels();         // milestone 52
    void _build_canvas();         // milestone 62
    void _build_presentation();   // milestone 72
    void _build_video_engine();   // milestone 82
    void _arrange_workspace();    // milestone 90
    void _finalize();             // milestone 96

    void _setup_dwm();

    std::unique_ptr<QSettings> _tool_palette_settings;
    std::unique_ptr<ObjectRowStore> _object_row_store;
    QPointer<DatabaseTaskProgressStore> _task_progress_store;
    QPointer<RegistryInteractionBridge> _interaction_bridge;
    std::unique_ptr<AppInitializer> _initializer;
    std::unique_ptr<AppFinalizer> _finalizer;
    bool _dwm_done = false;
};
