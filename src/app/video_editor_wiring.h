#pragma once

struct WindowParts;

// The "Video Editor" panel. Its class is registered with the panel catalogue
// before the dock system builds its groups, so the editor sits in its
// catalogue group beside the presentation timeline, behind its tab. Its
// content is built on first need: its tab first shown (clicked, Window
// Tools) or a video first selected. The window's show_dock hook raises it
// when a video is selected and puts it away when the bound video is
// deleted. Without a dock system it goes in the column below the canvas.
void register_video_editor_panel();
void build_video_editor(WindowParts& parts);
