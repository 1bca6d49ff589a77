#pragma once

#include <QPointer>
#include <QString>

class AppMainWindow;

// The ordered teardown of the application, once per process: stop what can
// schedule work, drain threads, release documents, cut items off the object
// registry, close the databases, then mark the session clean. Every step logs
// its own failure and the sequence goes on.
class AppFinalizer
{
public:
    explicit AppFinalizer(AppMainWindow* window);

    // The window's close passes graceful = true; the exit path passes false.
    void run(bool graceful = false);

    static bool has_run() { return _ran; }
    // Tests build several windows in one process.
    static void reset_for_tests() { _ran = false; }

private:
    // The steps in their order; a step whose collaborators do not exist (yet)
    // does nothing.
    void _stop_animations();
    void _stop_mcp_server();
    void _stop_presentation_service();
    void _stop_background_timers();
    void _drain_background_work();
    void _close_file_resources();
    void _clear_runtime_state();
    void _close_databases();
    void _discard_held_crash_bundle();
    void _save_usage_counters();
    void _mark_session_clean();

    static inline bool _ran = false;
    QPointer<AppMainWindow> _window;
    bool _graceful = false;
};
