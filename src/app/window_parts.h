#pragma once

#include "app/window_ids.h"
#include "core/runtime/app_services.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class CanvasCompareController;
class CaseDocument;
class CaseTitleBar;
class ColorPickerManager;
class DesignationManager;
class DesignationService;
class GlobalStageCanvas;
class Hydrator;
class MainStageWindow;
class MenuDockTabs;
class PdfStack;
class PaletteContentSwitcher;
class ProjectorSlideFeed;
class QDockWidget;
class QKeyEvent;
class QWidget;
class RibbonController;
class SelectionProperties;
class SlideListModel;
class SlidePreloader;
class StageManager;
class ToolPaletteMount;
class TranscriptEditor;
class TranscriptLinkBridge;
class TranscriptNavBar;
class TranscriptSources;
class UICanvasStage;
class UIPresentationTimeline;
class UIProjector;
class UI_ColorPicker;
class WindowShell;
struct CaptionSource;
struct ShellServices;
enum class ApplicationMode;
namespace start_screen {
class CaseBusyGuard;
class DashboardScreen;
}

// The transcript and designation features as the window holds them.
struct TranscriptFeatures
{
    QPointer<TranscriptLinkBridge> bridge;
    QPointer<DesignationService> designation_service;
    QPointer<DesignationManager> designation_manager;
    QPointer<TranscriptSources> sources;
    QPointer<TranscriptEditor> editor;
    QPointer<TranscriptNavBar> nav_bar;
};

// The contextual ribbon: the switcher above the canvas and its controller.
struct RibbonParts
{
    PaletteContentSwitcher* palette = nullptr;
    RibbonController* controller = nullptr;
};

// The window's record of the core managers and services it built; the wiring
// steps read them here, and the window publishes it on the context for the
// panels and services that still look them up there.
using CoreServices = AppServices;

// The parts of the main window that its wiring steps build, read and hook
// into. The window owns one and hands it to each step, so no step needs the
// window's class; a part a step has not built yet is null, an empty hook does
// nothing.
struct WindowParts
{
    // The window by its Qt base: the parent of what the steps build and the
    // host of plain docks.
    QMainWindow* frame = nullptr;
    // What the window does itself: case switches, surfaces, colour routing.
    WindowShell* shell = nullptr;

    // What the window builds once and owns: the one slide builder every item
    // type registers with, its services (tiles, animations, picture ids) and
    // the PDF services (null until the managers are built).
    Hydrator* hydrator = nullptr;
    ShellServices* services = nullptr;
    CoreServices core;
    QPointer<PdfStack> pdf_stack;

    QPointer<UICanvasStage> canvas_stage;
    QPointer<GlobalStageCanvas> pdf_canvas;
    QPointer<UIPresentationTimeline> presentation_timeline;
    QPointer<SlideListModel> slide_list;
    // The open case's objects and active slide as the views see them.
    QPointer<CaseDocument> document;
    // Built by the wiring's preload step (with core.preload_service);
    // stopped when the window closes.
    QPointer<SlidePreloader> slide_preloader;

    // The title bar that stands in for the caption of the frameless frame.
    QPointer<CaseTitleBar> title_bar;
    // The row under the title bar: the menus and the window-wide shortcuts.
    QPointer<MenuDockTabs> menu_dock_tabs;
    // The start screen, and the busy counter every case-switching path shares.
    QPointer<start_screen::DashboardScreen> dashboard;
    QPointer<start_screen::CaseBusyGuard> case_busy_guard;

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

    // Collaborators of other panels, set where they are built.
    std::function<void(const QString& path)> import_file;
    std::function<void(const QString& path)> load_document_from_path;
    std::function<void()> refresh_resource_views;
    std::function<bool(QKeyEvent* event)> handle_key;
    std::function<void()> reset_drawing_tools;
    std::function<void(ApplicationMode tool, const QString& subtype)> arm_tool;
    // The tool menu's one-off actions.
    std::function<void(ToolAction action, const QString& subtype)> run_action;
    // Raises a tab of the bottom group; until the dock system exists the
    // video editor wiring sets it over the interim column.
    std::function<void(DockTab tab)> show_dock;
    QPointer<QWidget> video_editor_panel;
    QPointer<UI_ColorPicker> color_picker;
    // The active video source's transcript for the projector's captions;
    // empty until the video service exists, and then nothing is changed.
    std::function<std::optional<CaptionSource>()> active_caption_source;

    // The courtroom projector's panel in its dock (the manager is in core).
    QPointer<UIProjector> projector_panel;
    QPointer<QDockWidget> projector_dock;
    // The projector's feed of the slide on the canvas.
    QPointer<ProjectorSlideFeed> projector_feed;
    QPointer<ColorPickerManager> color_picker_manager;
    QPointer<SelectionProperties> selection_properties;
    TranscriptFeatures transcripts;
    RibbonParts ribbon;
};

// What a lambda of a wiring step keeps of the parts: it tests false once the
// window is gone, so a late signal touches nothing.
class WindowPartsRef
{
public:
    WindowPartsRef() = default;
    explicit WindowPartsRef(WindowParts* parts) : m_frame(parts ? parts->frame : nullptr), m_parts(parts) {}
    WindowParts* operator->() const { return get(); }
    WindowParts& operator*() const { return *get(); }
    WindowParts* get() const { return m_frame ? m_parts : nullptr; }
    operator WindowParts*() const { return get(); }

private:
    QPointer<QObject> m_frame;
    WindowParts* m_parts = nullptr;
};
