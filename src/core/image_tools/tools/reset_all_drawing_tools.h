#pragma once

// The global tool reset: back to select mode (the mode manager refuses it
// while a registry batch is open, as during a right-button press), then every
// idle tool of the context's mouse router becomes one-shot and has its
// gesture cancelled. A tool in the middle of a gesture is left alone; its
// gesture ends through the mode change.
void reset_all_drawing_tools();
