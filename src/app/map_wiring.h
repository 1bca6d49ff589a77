#pragma once

#include "core/services/maps/map_tile_services.h"

class GlobalStageCanvas;
class Hydrator;
class KeybindingRegistry;
class ModeManager;
class MouseRouter;
class ProjectorManager;
class ToolPaletteMount;
class UICanvasStage;

// Maps in the main window: the stored map and pin types, the full-canvas map
// editor on the canvas view with its back arrow, the editor's name box and
// navigation bar in the canvas toolbar, and the ribbon's map page.
namespace map_wiring {

// What the step uses; without the canvas or the modes there is no editor.
struct Uses
{
    Hydrator* hydrator = nullptr;
    MapTileServices tiles;
    ProjectorManager* projector = nullptr;
    GlobalStageCanvas* canvas = nullptr;
    ModeManager* modes = nullptr;
    KeybindingRegistry* keys = nullptr;
    MouseRouter* mouse = nullptr;
    UICanvasStage* canvas_stage = nullptr;
    ToolPaletteMount* palettes = nullptr;
};

void wire(const Uses& uses);

} // namespace map_wiring
