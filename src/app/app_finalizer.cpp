/*
 * Takes the application down in one fixed order and lets only the first call of run() in a process
 * do the work. The steps go from the sources of new work, through the threads and pools that carry
 * it out, to the documents and objects they use, and then to the databases. Nearly all the calls
 * go through guarded(), which turns an exception into a logged warning, so one failing part does
 * not hold back those after it. The steps share m_with, whose missing members are skipped, and
 * m_graceful, which matters only at the end, when the session is either marked clean or left for a
 * restore.
 */
#include "app/app_finalizer.h"

#include "app/assistant_wiring.h"
#include "app/diagnostics_wiring.h"
#include "core/diagnostics/crash_capture.h"
#include "core/assistant/mcp_service.h"
#include "core/diagnostics/crash_report_service.h"
#include "core/runtime/app_services.h"
#include "config/config.h"
#include "core/animations/animation_manager.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/lifecycle/preload_service.h"
#include "core/lifecycle/slide_preloader.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/registries/task_registry.h"
#include "core/selection/selection_manager.h"
#include "core/services/pdf/pdf_stack.h"
#include "core/runtime/session_state.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_database.h"
#include "core/undo/undo_manager.h"
#include "core/video/export_manager.h"
#include "core/video/video_manager.h"
#include "core/video/video_memory_manager.h"
#include "core/video/video_service.h"
#include "ui/panels/video_editor/video_media_loader.h"

#include <QMainWindow>
#include <QThreadPool>

#include "core/services/maps/live_tile_cache.h"
#include "core/services/ocr/ocr_manager.h"

#include <exception>
#include <functional>

namespace {

Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("core.runtime.app_finalizer"));
    return l;
}

// Runs one guarded part; a failure is logged with the step's text and the
// sequence goes on.
void guarded(const char* warning, const std::function<void()>& part)
{
    // The warning text needs a %1, which takes the redacted error: "AppFinalizer: Warning closing
    // databases: %1" with the error "disk full" logs "AppFinalizer: Warning closing databases:
    // disk full". An exception ends the rest of its own part, which is why independent calls get a
    // guarded() each.
    try {
        part();
    } catch (const std::exception& e) {
        log().warning(QString::fromUtf8(warning).arg(redact_text(QString::fromUtf8(e.what()))));
    } catch (...) {
        log().warning(QString::fromUtf8(warning).arg(QStringLiteral("unknown error")));
    }
}

} // namespace

void AppFinalizer::run(bool graceful)
{
    // The flag is static, so a second AppFinalizer in the same process returns here too. It is set
    // before the first step, so a run() reached from inside a step does nothing. The first
    // caller's graceful value stands: after run(true), the exit path's run() changes nothing.
    if (m_ran)
        return;
    m_ran = true;
    m_graceful = graceful;
    log().info(QStringLiteral("AppFinalizer: Starting graceful shutdown..."));
    stop_animations();
    stop_mcp_server();
    stop_presentation_service();
    stop_background_timers();
    drain_background_work();
    close_file_resources();
    clear_runtime_state();
    close_databases();
    discard_held_crash_bundle();
    save_usage_counters();
    mark_session_clean();
    log().info(QStringLiteral("AppFinalizer: Shutdown complete."));
}

void AppFinalizer::stop_animations()
{
    guarded("AppFinalizer: Warning stopping animations: %1", [this] {
        if (AnimationManager* animations = m_with.animations)
            animations->stop_all();
    });
}

void AppFinalizer::stop_mcp_server()
{
    // services is a plain pointer, not a QPointer like the other collaborators: it does not turn
    // null when the record goes away, so the record must outlive run().
    assistant_wiring::stop(m_with.services ? m_with.services->mcp_service : nullptr);
}

void AppFinalizer::stop_presentation_service()
{
    // The courtroom picture stands until the program ends (its window keeps
    // no program running); only a crossfade still running stops.
    guarded("AppFinalizer: Warning closing the projector: %1", [this] {
        if (ProjectorManager* projector = m_with.projector)
            projector->shutdown();
    });
    guarded("AppFinalizer: Warning during presentation service stop: %1", [this] {
        // The on-screen viewport and deck moves reach the case file before it closes.
        if (PresentationService* service = m_with.presentation) {
            // The flush comes before shutdown(), while the service is still up. Only without a
            // service does the presentation manager save the slides itself.
            service->flush_before_close();
            service->shutdown();
        } else if (PresentationManager* presentation = m_with.presentations) {
            presentation->save_all_slides();
        }
    });
}

void AppFinalizer::stop_background_timers()
{
    // These timers and pumps can start new work, so they stop before drain_background_work() waits
    // for the pools. In the other order a job could be queued after the wait.
    guarded("AppFinalizer: Warning stopping matrix timer: %1", [this] {
        if (MatrixSlideObjects* matrix = m_with.matrix)
            if (matrix->selection_timer().isActive())
                matrix->selection_timer().stop();
    });
    guarded("AppFinalizer: Warning stopping task registry timer: %1", [this] {
        if (TaskRegistry* tasks = m_with.tasks)
            tasks->shutdown();
    });
    guarded("AppFinalizer: Warning stopping preload pump: %1", [this] {
        if (PreloadService* preload = m_with.preload)
            preload->stop();
    });
    guarded("AppFinalizer: Warning stopping slide preloader: %1", [this] {
        if (SlidePreloader* slides = m_with.slide_preloader)
            slides->stop();
    });
}

void AppFinalizer::drain_background_work()
{
    // The recogniser's private pool first: the global wait does not cover it.
    guarded("AppFinalizer: Warning stopping text recognition: %1", [this] {
        if (OcrManager* ocr = m_with.ocr)
            ocr->shutdown();
    });
    // The tile cache's pool: queued fetches are dropped, running ones waited for.
    guarded("AppFinalizer: Warning shutting down tile cache: %1", [this] {
        if (LiveTileCache* tiles = m_with.live_tiles)
            tiles->shutdown();
    });
    // The editor's loaders have private pools too; their ffmpeg runs are killed.
    guarded("AppFinalizer: Warning stopping the video editor's loaders: %1",
            [] { video_editor::VideoMediaLoader::shutdown_all(); });
    // Decoder threads stop before the pools drain.
    guarded("AppFinalizer: Warning stopping video decoders: %1", [this] {
        // Three owners are stopped in turn: the video service, every ExportManager found at any
        // depth below the window, and the video manager, which unloads before its memory is torn
        // down.
        if (VideoService* service = m_with.video)
            service->shutdown();
        if (QMainWindow* window = m_with.window)
            for (ExportManager* exports : window->findChildren<ExportManager*>())
                exports->shutdown();
        if (VideoManager* videos = m_with.videos) {
            videos->unload();
            videos->memory().teardown_all();
        }
    });
    // The wait is capped at 3000 ms so that a stuck job cannot block the exit for good. A job with
    // 2 s left ends here; one with 5 s left is still running when the next step begins.
    guarded("AppFinalizer: Warning draining thread pool: %1", [] { QThreadPool::globalInstance()->waitForDone(3000); });
}

void AppFinalizer::close_file_resources()
{
    PdfStack* pdf = m_with.pdf;
    if (!pdf)
        return;
    // The order is the hand-off cache, the document store, the open PDF, then the render thread.
    // Each has its own guard, so a failure in the store still lets the render thread stop.
    guarded("AppFinalizer: Warning clearing the PDF hand-off cache: %1", [pdf] { pdf->handoff().clear_cache(); });
    guarded("AppFinalizer: Warning closing the document store: %1", [pdf] {
        // close_all() returns the documents that were still borrowed. Only their number is logged,
        // not the entries themselves.
        const QStringList borrowed = pdf->store().close_all();
        if (!borrowed.isEmpty())
            log().warning(QStringLiteral("AppFinalizer: %1 document borrow(s) never released").arg(borrowed.size()));
    });
    guarded("AppFinalizer: Warning closing PDF: %1", [pdf] { pdf->manager().close_pdf(); });
    // The render thread and the documents it opened go with the program.
    guarded("AppFinalizer: Warning stopping the page render thread: %1", [pdf] { pdf->renders().shutdown(); });
}

void AppFinalizer::clear_runtime_state()
{
    // The undo stack, the object registry and the selection are emptied while the databases are
    // still open, since close_databases() comes next.
    guarded("AppFinalizer: Warning clearing undo stack: %1", [this] {
        if (UndoManager* undo = m_with.undo)
            undo->clear();
    });
    guarded("AppFinalizer: Warning during nuclear purge: %1", [this] {
        if (MatrixSlideObjects* matrix = m_with.matrix)
            matrix->nuclear_purge();
    });
    guarded("AppFinalizer: Warning clearing selection: %1", [this] {
        if (SelectionManager* selection = m_with.selection)
            selection->clear_selection();
    });
}

void AppFinalizer::close_databases()
{
    // Anything that must reach the case file has to be written before this step. The manager
    // itself stays in use: mark_session_clean() still asks it for its global folder.
    guarded("AppFinalizer: Warning closing databases: %1", [this] {
        if (DatabaseManager* db = m_with.database)
            db->close_all();
    });
}

void AppFinalizer::discard_held_crash_bundle()
{
    guarded("AppFinalizer: Warning discarding the crash report: %1", [this] {
        diagnostics_wiring::discard_held_crash_bundle(m_with.services ? m_with.services->crash_report_service
                                                                      : nullptr);
    });
}

void AppFinalizer::save_usage_counters()
{
    // The counters are saved after the case databases have closed, so this step must not depend on
    // an open one.
    guarded("AppFinalizer: Warning flushing usage counters: %1", [this] {
        diagnostics_wiring::save_usage_counters(m_with.services ? m_with.services->usage_tracker : nullptr);
    });
}

void AppFinalizer::mark_session_clean()
{
    // An exit after an uncaught error: the next start treats the run as crashed.
    if (!m_graceful && crash_capture::had_unhandled_exception()) {
        log().warning(QStringLiteral("AppFinalizer: crashed run — leaving session unclean for restore"));
        return;
    }
    guarded("AppFinalizer: Warning marking session clean: %1", [this] {
        DatabaseManager* db = m_with.database;
        // The marker's folder comes from the database manager while that object exists, otherwise
        // from the configured state folder.
        const QString dir = db ? db->core().global_dir() : config::STATE_DIR();
        // A false result is thrown so that guarded() reports it like any other failure:
        // "AppFinalizer: Warning marking session clean: the session marker could not be written".
        if (!session_state::close_session(dir))
            throw std::runtime_error("the session marker could not be written");
    });
}
