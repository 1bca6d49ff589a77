#pragma once

#include "core/image_tools/tools/base_tool.h"

#include "core/map_object/map_object_item.h"

// The tool of the "map" mode: press on the slide, drag out a box, release.
// The map grows with the drag and becomes one "Add Map" undo step; a click,
// or a box under 200 by 150, gives the default 640 by 460. A map always
// stands on the slide's stage, never inside a page or another object.
class MapTool : public BaseTool
{
    Q_OBJECT

public:
    MapTool(GlobalStageCanvas* canvas, SelectionManager* selection_manager, UndoManager* undo_manager = nullptr,
            ModeManager* mode_manager = nullptr, QObject* parent = nullptr);

    std::optional<ApplicationMode> get_tool_mode() const override;
    void set_subtype(const QString&) override {}
    bool mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_move_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    QGraphicsItem* current_item() const override;
    // What the maps it draws paint from; the shell hands them over.
    void set_tile_services(const MapTileServices& tiles) { m_tiles = tiles; }

private:
    QPointF m_start_pos;
    MapTileServices m_tiles;
};
