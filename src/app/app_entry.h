#pragma once

// The program's start-up sequence; returns the process exit status.
int run_application(int argc, char** argv);

// Before any Qt multimedia object exists: hardware decoding off unless
// QH_VIDEO_HW_DECODE is "1", and the ffmpeg media back end on Linux. A value
// the user set in the environment wins.
void prepare_process_environment();
