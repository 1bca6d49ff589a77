#pragma once

#include <QObject>
#include <QPointer>

class AnnotationManager;
class AudioWaveManager;
class AudioWaveService;
class BatesManager;
class CrashReportService;
class DatabaseManager;
class FocusModeManager;
class ImportMediaManager;
class ImportService;
class KeybindingRegistry;
class KeyboardRouter;
class MatrixSlideObjects;
class McpService;
class ModeManager;
class ModeStageManager;
class MouseRouter;
class OcrManager;
class OcrService;
class PDFContainer;
class PDFManager;
class PDFPagesRegistry;
class PDFService;
class PaintbrushControls;
class PreloadController;
class PreloadService;
class PresentationManager;
class PresentationService;
class PrintManager;
class PrintService;
class ProjectorManager;
class SelectionManager;
class SlideLinkNavigator;
class SnapshotService;
class StageRegistry;
class StatusSnackbar;
class ThemeManager;
class TranscriptPickController;
class UiRegistry;
class VideoManager;
class VideoService;
class WorkspaceController;
class ZoomController;

// The managers and services the main window builds, as it builds them: the
// window owns the record, fills it step by step and hands it (or the parts of
// it a step uses) to its wiring steps. Each pointer clears itself when its
// service is destroyed; a null one is a feature not built yet or absent.
struct AppServices
{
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
    QPointer<PresentationManager> presentation_manager;
    QPointer<PresentationService> presentation_service;
    QPointer<ImportService> import_service;
    QPointer<VideoManager> video_manager;
    QPointer<VideoService> video_service;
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
    QPointer<PreloadService> preload_service;
    QPointer<PreloadController> preload_controller;
};
