#pragma once

class AppMainWindow;

// The "Video Editor" panel, built from its catalogue row and hosted in the
// window's column below the canvas beside the presentation timeline until
// the dock system takes it; the window's show_dock hook raises it when a
// video is selected and puts it away when the bound video is deleted.
void build_video_editor(AppMainWindow& window);
