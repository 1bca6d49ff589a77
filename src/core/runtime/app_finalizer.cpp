/*
 * Runs the shutdown steps once, in a fixed order: animations stop, the global thread pool gets
 * time to finish, the undo stack is cleared and the session is marked clean last. Each of these
 * does its work inside guarded, so an exception in one is logged and the next still runs.
 */
#include "core/runtime/app_finalizer.h"

#include "app/app_main_window.h"
#include "config/config.h"
#include "core/animations/animation_manager.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session_state.h"
#include "core/undo/undo_manager.h"

#include <QThreadPool>

#include <exception>
#include <functional>

namespace {

Logger& log() { static Logger& l = get_logger(QStringLiteral("core.runtime.app_finalizer")); return l; }

// Runs one guarded part; a failure is logged with the step's text and the
// sequence goes on.
void guarded(const char* warning, const std::function<void()>& part)
{
    // Nothing thrown may leave this function, or run would skip the remaining steps.
    try {
        part();
    } catch (const std::exception& e) {
        // The exception's text is redacted before it is logged; the warning must contain "%1" to
        // receive it.
        log().warning(QString::fromUtf8(warning).arg(redact_text(QString::fromUtf8(e.what()))));
    } catch (...) {
        log().warning(QString::fromUtf8(warning).arg(QStringLiteral("unknown error")));
    }
}

} // namespace

AppFinalizer::AppFinalizer(AppMainWindow* window) : _window(window) {}

void AppFinalizer::run(bool graceful)
{
    if (_ran)
        return;
    // Set before the steps begin, so a call made while they run returns at once too, and the first
    // call's graceful value stands.
    _ran = true;
    _graceful = graceful;
    log().info(QStringLiteral("AppFinalizer: Starting graceful shutdown..."));
    _stop_animations();
    _stop_mcp_server();
    _stop_presentation_service();
    _stop_background_timers();
    _drain_background_work();
    _close_file_resources();
    _clear_runtime_state();
    _close_databases();
    _discard_held_crash_bundle();
    _save_usage_counters();
    _mark_session_clean();
    log().info(QStringLiteral("AppFinalizer: Shutdown complete."));
}

void AppFinalizer::_stop_animations()
{
    guarded("AppFinalizer: Warning stopping animations: %1", [] { AnimationManager::get_instance().stop_all(); });
}

void AppFinalizer::_stop_mcp_server()
{
}

void AppFinalizer::_stop_presentation_service()
{
}

void AppFinalizer::_stop_background_timers()
{
}

void AppFinalizer::_drain_background_work()
{
    // Waits at most 3000 ms and does not look at the answer, so a longer task does not hold up the
    // steps that follow.
    guarded("AppFinalizer: Warning draining thread pool: %1", [] { QThreadPool::globalInstance()->waitForDone(3000); });
}

void AppFinalizer::_close_file_resources()
{
}

void AppFinalizer::_clear_runtime_state()
{
    guarded("AppFinalizer: Warning clearing undo stack: %1", [] {
        if (UndoManager* undo = context().undo_manager)
            undo->clear();
    });
}

void AppFinalizer::_close_databases()
{
}

void AppFinalizer::_discard_held_crash_bundle()
{
}

void AppFinalizer::_save_usage_counters()
{
}

void AppFinalizer::_mark_session_clean()
{
    // A refused write comes back as false, not as an exception; throwing here lets guarded log it
    // like the other failures.
    guarded("AppFinalizer: Warning marking session clean: %1", [] {
        if (!session_state::mark_clean(config::STATE_DIR()))
            throw std::runtime_error("the session marker could not be written");
    });
}
