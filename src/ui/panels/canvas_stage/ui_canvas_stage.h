#pragma once

#include "core/selection/selection_manager.h"

#include <QPointer>
#include <QWidget>

class CanvasQuadrantControls;
class CanvasToolMenu;
class DefaultBtnDropdown;
class GlobalStageCanvas;
class QFrame;
class QGraphicsItem;
class QGraphicsView;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class MapNameEdit;
class MapNavBar;
#include "core/map_object/map_object_item.h"
class SelectionManager;
class ToggleSliderSwitch;
class ZoomController;
class ZoomSlider;

// The canvas panel: the editable canvas view with the controls that belong
// to it (the "Slide Canvas" switch, H/W/X/Y fields, Grid button, zoom
// slider) and the canvas tool menu whose two strips the palettes host.
class UICanvasStage : public QWidget
{
    Q_OBJECT

public:
    // Without `with_tool_menu` the owner builds canvas_tool_menu itself.
    explicit UICanvasStage(QWidget* parent = nullptr, bool with_tool_menu = true);

    GlobalStageCanvas* pdf_canvas = nullptr;
    ZoomSlider* zoom_slider = nullptr;
    ZoomController* zoom_controller = nullptr;
    CanvasQuadrantControls* quadrant_controls = nullptr;
    QLineEdit* lineEdit_CanvasWidth = nullptr;
    QLineEdit* lineEdit_CanvasHeight = nullptr;
    QLineEdit* lineEdit_Xaxis = nullptr;
    QLineEdit* lineEdit_Yaxis = nullptr;
    QWidget* toggle_container = nullptr;
    ToggleSliderSwitch* slide_toggle = nullptr;
    // The map editor's row: built when the map editor first opens, null
    // before (its name box alone cost the start a font fallback search).
    QWidget* map_name_container = nullptr;
    QToolButton* map_close_btn = nullptr;
    MapNameEdit* map_name_edit = nullptr;
    MapNavBar* map_nav_bar = nullptr;
    DefaultBtnDropdown* stage_grid = nullptr;
    bool grid_enabled = false;
    CanvasToolMenu* canvas_tool_menu = nullptr;
    QFrame* canvas_toolbar_frame = nullptr; // "UI_canvas_Toolbar", hidden by the palette mount
    QGraphicsView* canvas_host = nullptr; // "graphicsView_slideCanvas", hosts pdf_canvas
    QWidget* canvas_area_container = nullptr;
    QVBoxLayout* canvas_area_layout = nullptr;
    QWidget* canvas_row_widget = nullptr;
    QHBoxLayout* canvas_row_layout = nullptr;
    QWidget* focus_toolbar_container = nullptr;
    QVBoxLayout* focus_toolbar_layout = nullptr;
    QWidget* focus_toolbar() const { return m_focus_toolbar; }

    void set_focus_toolbar(QWidget* bar);
    void restore_normal_toolbar();
    void set_overlay_toolbar(QWidget* bar);
    void hide_overlay_toolbar();
    void connect_to_manager(SelectionManager* manager);
    // The transcript editor's nav bar sits in the bottom row, hidden; shown,
    // it takes the place of the grid button, the position fields and the
    // zoom slider.
    void host_transcript_bar(QWidget* bar);
    // While the map editor holds a map, its name box and navigation bar take
    // the place of the slide-canvas switch, the size fields and the zoom
    // slider; none puts the canvas controls back.
    void show_map_editor(MapObjectItem* map);
    void show_transcript_bar(bool on);

    void set_grid_enabled(bool on);
    void set_snap_enabled(bool on);
    void toggle_grid() { set_grid_enabled(!grid_enabled); }
    // Return in X/Y and in W/H.
    void enter_position();
    void enter_size();
    void show_item_position(QGraphicsItem* item);

signals:
    void coordinates_changed(double x, double y);
    void canvas_size_requested(int width, int height);
    // The map editor row's close button was pressed.
    void map_exit_requested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_bottom_row(QFrame* row);
    void build_map_row();
    void refresh_size_fields(double width, double height);
    void fit_overlay_width();

    QPointer<QWidget> m_focus_toolbar;
    QPointer<QWidget> m_transcript_bar;
    QPointer<MapObjectItem> m_edited_map;
    QMetaObject::Connection m_map_name_link;
    QPointer<QWidget> m_overlay_toolbar;
    QPointer<SelectionManager> m_selection_manager;
    // The readout follows the last selected object wherever its moves come
    // from (a drag, an undo, a nudge), whichever way it reached the scene.
    QList<QMetaObject::Connection> m_followed;
    void follow(CanvasObjectItem* item);
};
