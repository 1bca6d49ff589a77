#pragma once

#include <QObject>
#include <QPointer>

class QMainWindow;
class QWidget;
class UndoManager;
class SelectionManager;
class ModeManager;
class ModeStageManager;
class MatrixSlideObjects;
class ShortcutManager;
class PDFManager;
class PDFService;
class OcrService;
class OcrManager;
class WorkspaceController;
class ImportMediaManager;
class GlobalStageCanvas;
class QGraphicsScene;
class PresentationManager;
class PresentationService;
class ImportService;
class VideoManager;
class VideoService;
class DesignationService;
class AudioWaveManager;
class AudioWaveService;
class ZoomController;
class StatusSnackbar;
class PDFContainer;
class MouseRouter;
class KeyboardRouter;
class BatesManager;
class FocusModeManager;
class PaintbrushControls;
class DatabaseManager;
class TaskRegistry;
class PDFPagesRegistry;
class UiRegistry;
class AnnotationManager;
class ProjectorManager;
class KeybindingRegistry;
class ThemeManager;
class TranscriptPickController;
class PreloadService;
class PreloadController;
class PrintService;
class PrintManager;
class McpService;
class CrashReportService;
class SlideLinkNavigator;
class SnapshotService;
class StageRegistry;
class FilmstripService;

// The process-wide registry of managers and services. It owns nothing: each
// slot points at a service owned by whoever built it and clears itself when
// that service is destroyed. An empty slot is an absent feature: readers
// check and return quietly. Slots are never reset on purpose; a later
// assignment replaces the reference.
class AppContext
{
public:
    static AppContext& get_instance();

    // The shell's window, by its Qt base: core names no UI class.
    QPointer<QMainWindow> main_window;
    QPointer<UndoManager> undo_manager;
    QPointer<SelectionManager> selection_manager;
    QPointer<ModeManager> mode_manager;
    QPointer<ModeStageManager> mode_stage_manager;
    QPointer<MatrixSlideObjects> matrix;
    QPointer<PDFManager> pdf_manager;
    QPointer<PDFService> pdf_service;
    QPointer<OcrService> ocr_service;
    QPointer<OcrManager> ocr_manager;
    QPointer<QObject> dock_manager; // panel dock manager, or the legacy one
    QPointer<WorkspaceController> workspace_controller;
    QPointer<ImportMediaManager> import_media_manager;
    QPointer<GlobalStageCanvas> canvas;
    QPointer<QGraphicsScene> main_scene;
    QPointer<PresentationManager> presentation_manager;
    QPointer<PresentationService> presentation_service;
    QPointer<ImportService> import_service;
    QPointer<VideoManager> video_manager;
    QPointer<VideoService> video_service;
    QPointer<DesignationService> designation_service;
    QPointer<PrintService> print_service;
    QPointer<PrintManager> print_manager;
    QPointer<StageRegistry> stage_registry; // the stages' tabs, with canvas tabs on
    QPointer<AudioWaveManager> audio_wave_manager;
    QPointer<AudioWaveService> audio_wave_service;
    QPointer<ZoomController> zoom_controls;
    QPointer<StatusSnackbar> status_snackbar;
    QPointer<PDFContainer> pdf_container;
    QPointer<MouseRouter> mouse_router;
    QPointer<KeyboardRouter> keyboard_router;
    QPointer<BatesManager> bates_manager;
    QPointer<FocusModeManager> focus_mode_manager;
    QPointer<PaintbrushControls> paintbrush_controls;
    QPointer<DatabaseManager> database_manager;
    QPointer<TaskRegistry> task_registry;
    QPointer<PDFPagesRegistry> pdf_pages_registry;
    QPointer<UiRegistry> ui_registry;
    QPointer<AnnotationManager> annotation_manager;
    QPointer<ProjectorManager> projector_manager;
    QPointer<KeybindingRegistry> keybinding_registry;
    QPointer<McpService> mcp_service;
    QPointer<CrashReportService> crash_report_service;
    // A UsageTracker, read through its UsageRecorder face by the registries,
    // which sit below the tracker's library.
    QPointer<QObject> usage_tracker;

    QPointer<ThemeManager> theme_manager;
    QPointer<TranscriptPickController> transcript_pick;
    QPointer<SlideLinkNavigator> slide_link_navigator;
    QPointer<SnapshotService> snapshot_service;
    QPointer<FilmstripService> filmstrip_service;
    QPointer<PreloadService> preload_service;
    QPointer<PreloadController> preload_controller;

private:
    AppContext() = default;
};

// Shorthand for AppContext::get_instance().
inline AppContext& context() { return AppContext::get_instance(); }
