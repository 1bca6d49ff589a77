#pragma once

#include "core/diagnostics/crash_bundle.h"

class QMainWindow;
class WindowShell;
struct WindowParts;

// The diagnostics around the main window: crash reports, usage counts and
// the update check. Each step logs its own failure and start-up goes on.
namespace diagnostics_wiring {

// Before the application object exists.
void install_crash_capture();

// After the window is shown, in this order: the update check, the usage
// restore and upload (neither under --smoke-exit), then the crash outbox,
// its drain and the deferred crash offer.
void start_after_show(QMainWindow& window, WindowShell& shell, bool smoke);

// The last start-up wiring step: the usage tracker and what it counts.
void wire_usage_analytics(WindowParts* parts);

// Shutdown: drop an unconsented report; keep the counts not yet sent.
void discard_held_crash_bundle();
void save_usage_counters();

CrashEnvironment crash_environment();

} // namespace diagnostics_wiring
