#pragma once

#include <memory>

class AppMainWindow;
class QApplication;

// The program's start-up sequence; returns the process exit status.
int run_application(int argc, char** argv);

// Before any Qt multimedia object exists: hardware decoding off unless
// QH_VIDEO_HW_DECODE is "1", and the ffmpeg media back end on Linux. A value
// the user set in the environment wins.
void prepare_process_environment();

// What the start-up sequence does to the application object before any
// widget exists: the style and the translators.
void prepare_application(QApplication& app, bool smoke = false);

// The main window built and fitted to the primary screen, not yet shown.
// Null when the user cancelled the start-up.
std::unique_ptr<AppMainWindow> build_main_window();

// The same, shown: the main window as a run without the splash shows it.
std::unique_ptr<AppMainWindow> show_main_window();
