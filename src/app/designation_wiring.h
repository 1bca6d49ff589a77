#pragma once

struct WindowParts;
class QWidget;

// What the window adds around designations once the video editor exists:
// its requests that land in a transcript (the linked transcript's name opens
// it, the timeline's marquee selects the lines under it) and the
// Deposition menu's designation files and reports.
void wire_designations(WindowParts& parts);
// The editor's requests, wired when its panel is built (on first need).
void wire_video_editor_requests(WindowParts& parts, QWidget* panel);
