#pragma once

class QWidget;

// The "Timeline Event Editor" bottom panel's form, set up on its plain host:
// a title only, for now.
void setup_timeline_event_viewer(QWidget* host);
