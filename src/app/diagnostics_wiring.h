#pragma once

#include "core/diagnostics/crash_bundle.h"
#include "core/runtime/app_services.h"

class ModeManager;
class QMainWindow;
class QObject;
class WindowShell;
struct WindowParts;

// The diagnostics around the main window: crash reports, usage counts and
// the update check. Each step logs its own failure and start-up goes on.
namespace diagnostics_wiring {

// Before the application object exists.
void install_crash_capture();

// After the window is shown, in this order: the update check, the usage
// restore and upload (neither under --smoke-exit), then the crash outbox,
// its drain and the deferred crash offer. The usage tracker and the crash
// report service go into the window's record `core`.
void start_after_show(QMainWindow& window, WindowShell& shell, bool smoke, AppServices& core);

// What the usage step uses: the tracker's owner, the modes and the docks it counts.
struct UsageUses
{
    QMainWindow* owner = nullptr;
    ModeManager* modes = nullptr;
    QObject* dock_manager = nullptr;
};
// The last start-up wiring step: the usage tracker (the window keeps it) and
// what it counts.
QObject* wire_usage_analytics(const UsageUses& uses);

// Shutdown: drop an unconsented report; keep the counts not yet sent.
void discard_held_crash_bundle(CrashReportService* service);
void save_usage_counters(QObject* usage_tracker);

CrashEnvironment crash_environment();

} // namespace diagnostics_wiring
