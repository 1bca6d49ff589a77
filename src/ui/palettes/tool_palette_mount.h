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
    ToolPaletteMount(QMainWindow* main_window, UICanvasStage* canvas_stage, QObject* parent = nullptr);
    ~ToolPaletteMount() override;

    void mount();
    bool is_mounted() const { return m_mounted; }
    void host_canvas_menu(CanvasToolMenu* menu);
    void mount_color(QWidget* picker);
    void save_state(QSettings& settings);
    bool restore_state(QSettings& settings);
    void reset_layout();
    // False for an unknown key or a palette that does not exist.
    bool toggle_palette(const QString& key);
    bool has_palette(const QString& key) const;
    // The flag timeline palette waits until it is first asked for (the
    // Window menu, the timeline editor): the factory builds it then.
    void set_flag_timeline_factory(std::function<ToolPaletteDock*()> factory);
    ToolPaletteDock* flag_timeline_palette();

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
    // Null until the flag timeline palette is built.
    QPointer<ToolPaletteDock> flag_timeline_dock;

private:
    // Builds a palette that waits; built_dock_for only answers what exists.
    ToolPaletteDock* dock_for(const QString& key);
    ToolPaletteDock* built_dock_for(const QString& key) const;
    void restack_core_palettes();
    static bool is_stranded(ToolPaletteDock* dock);

    bool m_mounted = false;
    std::function<ToolPaletteDock*()> m_flag_timeline_factory;
};
