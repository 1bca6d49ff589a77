#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class AnnotationsPalette;
class CanvasRegion;
class CanvasRegionFloater;
class CanvasRegionHeader;
class CanvasToolMenu;
class ColorPalette;
class ContextualControlsPalette;
class QMainWindow;
class PaletteLayoutController;
class QSettings;
class ToolPaletteDock;
class UICanvasStage;

// Builds the palettes into the canvas panel: wraps the canvas area in the
// canvas region, docks the Canvas palette on top and the Annotations palette
// on the left, saves and restores their arrangement, and answers the Window
// menu's palette entries.
class ToolPaletteMount : public QObject
{
    Q_OBJECT

public:
    // Builds the Flag Timeline palette under the region it is given, hidden
    // and not docked (the mount places it), and answers its dock (null when
    // it cannot be built).
    using FlagTimelineFactory = std::function<ToolPaletteDock*(QMainWindow* region)>;

    ToolPaletteMount(QMainWindow* main_window, UICanvasStage* canvas_stage, QObject* parent = nullptr);
    ~ToolPaletteMount() override;

    void set_flag_timeline_factory(FlagTimelineFactory factory);
    void mount();
    // Builds the Flag Timeline palette once, where the restored layout left
    // it: at restore when it was left showing, else when first asked for
    // (the Window menu, the timeline editor).
    ToolPaletteDock* mount_flag_timeline();
    void host_canvas_menu(CanvasToolMenu* menu);
    void save_state(QSettings& settings);
    bool restore_state(QSettings& settings);
    void reset_layout();
    // False for an unknown key or a palette that does not exist.
    bool toggle_palette(const QString& key);
    bool has_palette(const QString& key) const;

    // The palette regions of open stage windows, keyed by the slide each shows
    // (set by the stage wiring; empty without stages).
    std::function<QList<QPair<QString, QMainWindow*>>()> stage_regions;

    QPointer<QMainWindow> main_window;
    QPointer<UICanvasStage> canvas_stage;
    QPointer<CanvasRegion> canvas_region;
    QPointer<CanvasRegionHeader> canvas_region_header;
    QPointer<CanvasRegionFloater> region_floater;
    QPointer<ContextualControlsPalette> contextual_palette;
    QPointer<AnnotationsPalette> annotations_palette;
    QPointer<ContextualControlsPalette> canvas_tools_palette;
    QPointer<ColorPalette> color_palette;
    // Null until first asked for, or when no factory could build it.
    QPointer<ToolPaletteDock> flag_timeline_dock;

private:
    // The region's allocator, built only when QH_PALETTE_ALLOCATOR is "1".
    QPointer<PaletteLayoutController> m_layout_controller;
    ToolPaletteDock* dock_for(const QString& key) const;
    void restack_core_palettes();
    static bool is_stranded(ToolPaletteDock* dock);

    bool m_mounted = false;
    FlagTimelineFactory m_flag_timeline_factory;
};
