#pragma once

#include <QPointer>
#include <QString>

#include <utility>

class AnimationManager;
class DatabaseManager;
class LiveTileCache;
class MatrixSlideObjects;
class OcrManager;
class PdfStack;
class PreloadService;
class SlidePreloader;
class PresentationManager;
class PresentationService;
class ProjectorManager;
class QMainWindow;
class SelectionManager;
class TaskRegistry;
class UndoManager;
class VideoManager;
class VideoService;

// The ordered teardown of the application, once per process: stop what can
// schedule work, drain threads, release documents, cut items off the object
// registry, close the databases, then mark the session clean. Every step logs
// its own failure and the sequence goes on.
struct AppServices;
class AppFinalizer
{
public:
    // What the window built and owns that the teardown stops; a missing one
    // is skipped.
    struct Collaborators
    {
        QPointer<AnimationManager> animations;
        QPointer<LiveTileCache> live_tiles;
        QPointer<PdfStack> pdf;
        // The window's pumps: stopped on the exit path too.
        QPointer<PreloadService> preload;
        QPointer<SlidePreloader> slide_preloader;
        QPointer<QMainWindow> window;
        QPointer<ProjectorManager> projector;
        QPointer<PresentationService> presentation;
        QPointer<PresentationManager> presentations;
        QPointer<MatrixSlideObjects> matrix;
        QPointer<TaskRegistry> tasks;
        QPointer<OcrManager> ocr;
        QPointer<VideoService> video;
        QPointer<VideoManager> videos;
        QPointer<UndoManager> undo;
        QPointer<SelectionManager> selection;
        QPointer<DatabaseManager> database;
        // The window's record, for what is built after the window shows
        // (the crash reports, the usage counts).
        const AppServices* services = nullptr;
    };

    AppFinalizer() = default;
    explicit AppFinalizer(Collaborators with) : m_with(std::move(with)) {}

    // The window's close passes graceful = true; the exit path passes false.
    void run(bool graceful = false);

    static bool has_run() { return m_ran; }
    // Tests build several windows in one process.
    static void reset_for_tests() { m_ran = false; }

private:
    // The steps in their order; a step whose collaborators do not exist (yet)
    // does nothing.
    void stop_animations();
    void stop_mcp_server();
    void stop_presentation_service();
    void stop_background_timers();
    void drain_background_work();
    void close_file_resources();
    void clear_runtime_state();
    void close_databases();
    void discard_held_crash_bundle();
    void save_usage_counters();
    void mark_session_clean();

    static inline bool m_ran = false;
    Collaborators m_with;
    bool m_graceful = false;
};
