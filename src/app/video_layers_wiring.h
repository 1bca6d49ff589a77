#pragma once

struct WindowParts;

// The layer stack of the selected video as a plain "Video Layers" dock,
// opened from Window Tools, until the video editor's timeline hosts it:
// selecting a video object alone binds it, drawing on the video brings new
// annotation layers, opening a case unbinds it.
namespace video_layers_wiring {

void wire(WindowParts* parts);

} // namespace video_layers_wiring
