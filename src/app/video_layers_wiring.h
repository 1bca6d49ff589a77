#pragma once

class DatabaseManager;
class MatrixSlideObjects;
class MenuDockTabs;
class QMainWindow;
class VideoService;

// The layer stack of the selected video as a plain "Video Layers" dock,
// opened from Window Tools, until the video editor's timeline hosts it:
// selecting a video object alone binds it, drawing on the video brings new
// annotation layers, opening a case unbinds it.
namespace video_layers_wiring {

// What the step uses; without the video service there is no dock.
struct Uses
{
    QMainWindow* frame = nullptr;
    VideoService* video = nullptr;
    MenuDockTabs* menus = nullptr;
    MatrixSlideObjects* registry = nullptr;
    DatabaseManager* database = nullptr;
};

void wire(const Uses& uses);

} // namespace video_layers_wiring
