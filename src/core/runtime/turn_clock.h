#pragma once

#include <QtGlobal>

// How long the window thread's current pass of the event loop has run: the
// time since its event dispatcher last began a pass. Work spread over passes
// (a large slide built in steps) takes what is left of a pass, so a step does
// not come on top of a paint or another timer that already used most of it.
namespace turn_clock {

// Follows the dispatcher of the calling thread from now on; later calls
// change nothing.
void follow();
// Milliseconds since the current pass began; -1 while nothing is followed or
// when asked from another thread than the one followed.
qint64 spent_ms();

} // namespace turn_clock
