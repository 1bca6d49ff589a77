#include "app/app_entry.h"
#include "core/services/import/picture_check.h"

#include "app/app_main_window.h"
#include "app/app_style.h"
#include "app/diagnostics_wiring.h"
#include "core/diagnostics/crash_capture.h"
#include "app/uipi_dnd.h"
#include "app/window_fit.h"
#include "config/env_switches.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/qt_message_bridge.h"
#include "core/runtime/startup_reporter.h"
#include "core/runtime/translation.h"
#include "core/video/performance_settings.h"
#include "ui/widgets/splash/startup_loading_screen.h"

#include <QApplication>
#include <QImageReader>
#include <QScreen>
#include <QSocketNotifier>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <csignal>
#include <exception>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

int interrupt_pipe[2] = {-1, -1};
// Before the loop runs, after it, while it runs.
enum LoopState : int { LOOP_NOT_YET = 0, LOOP_RUNNING = 1, LOOP_ENDED = 2 };
volatile std::sig_atomic_t loop_state = LOOP_NOT_YET;
volatile std::sig_atomic_t queued_before_loop = 0;

constexpr char CLOSED_BY_USER[] = "\nApplication closed by user.\n";
// How long after the window's first turn the image readers are listed.
constexpr int READERS_AFTER_SHOW_MS = 1000;

// The byte written to the pipe names the signal: Ctrl-C is the user at the
// terminal; SIGTERM (a logout, a shutdown, `kill`) ends the run as quietly.
constexpr char BY_INTERRUPT = 1;
constexpr char BY_TERMINATE = 2;

void on_interrupt(int signal_number)
{
    const bool terminate = signal_number == SIGTERM;
    // A signal that comes while the window is still being built waits in the
    // pipe and takes the ordered close once the loop runs, so a logout during
    // start-up still leaves the session marked clean. A second one before the
    // loop runs ends the run at once.
    const bool ordered = loop_state == LOOP_RUNNING || (loop_state == LOOP_NOT_YET && !queued_before_loop);
    if (ordered && interrupt_pipe[1] >= 0) {
        if (loop_state == LOOP_NOT_YET)
            queued_before_loop = 1;
        const char byte = terminate ? BY_TERMINATE : BY_INTERRUPT;
        [[maybe_unused]] auto n = ::write(interrupt_pipe[1], &byte, 1);
        return;
    }
    if (terminate)
        std::quick_exit(0);
    [[maybe_unused]] auto n = ::write(STDOUT_FILENO, CLOSED_BY_USER, sizeof(CLOSED_BY_USER) - 1);
    // Only signal-safe calls here: exit() would run static destructors from
    // inside whatever malloc the signal interrupted, and hang.
    std::quick_exit(0);
}

void install_interrupt_handler()
{
    if (::pipe(interrupt_pipe) != 0)
        interrupt_pipe[0] = interrupt_pipe[1] = -1;
    struct sigaction action
    {
    };
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// During the event loop an interrupt or a termination closes the window in
// order (the session is then marked clean), then exits 0.
void watch_interrupts(QApplication& app, AppMainWindow& window)
{
    if (interrupt_pipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(interrupt_pipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, w = QPointer<AppMainWindow>(&window)]() {
        char byte = 0;
        [[maybe_unused]] auto n = ::read(interrupt_pipe[0], &byte, 1);
        if (byte != BY_TERMINATE) {
            std::fputs(CLOSED_BY_USER, stdout);
            std::fflush(stdout);
        }
        if (w)
            w->close();
        app.exit(0);
    });
}

bool has_smoke_exit(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--smoke-exit") == 0)
            return true;
    return false;
}

// An exception that escapes an event handler is recorded as a crash would
// be, and the run goes on instead of ending in std::terminate.
class GuardedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            crash_capture::record_unhandled(crash_capture::trace_of(std::current_exception()));
            return false;
        }
    }
};

} // namespace

void prepare_process_environment()
{
    if (!env_switches::video_hw_decode() && !qEnvironmentVariableIsSet("QT_FFMPEG_DECODING_HW_DEVICE_TYPES"))
        qputenv("QT_FFMPEG_DECODING_HW_DEVICE_TYPES", "");
#ifdef Q_OS_LINUX
    // The GStreamer back end lacks plug-ins on common installs.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
#endif
}

void prepare_application(QApplication& app, bool smoke)
{
    // Photos up to the picture cap decode; Qt's default bound stops near 33 MP.
    picture_check::apply_allocation_limit();
    // A format the catalogue accepts but no installed reader takes is said
    // at start, not found later as a picture that silently does not show.
    // Listing the readers asks every image plug-in: off the window's thread,
    // a second after the first turn of the event loop (the window has shown
    // by then), so it does not compete with the window's build.
    QTimer::singleShot(0, &app, [] {
        QTimer::singleShot(READERS_AFTER_SHOW_MS, qApp, [] {
            QThreadPool::globalInstance()->start(
                [] { picture_check::report_missing_readers(QImageReader::supportedImageFormats()); });
        });
    });
    // The adapter query can take seconds: it runs while the window builds,
    // so the video manager and the Performance page find the verdict cached.
    // A smoke run shows no video and must not wait on the adapter.
    if (!smoke)
        QThreadPool::globalInstance()->start([] {
            QThread* self = QThread::currentThread();
            const QString pool_name = self->objectName();
            self->setObjectName(QStringLiteral("gpu-probe-warm"));
            graphics_probe::is_capable();
            self->setObjectName(pool_name);
        });
    app.setStyle(new AppStyle);
    qh::install_translators(&app);
}

std::unique_ptr<AppMainWindow> build_main_window()
{
    std::unique_ptr<AppMainWindow> window;
    try {
        window = std::make_unique<AppMainWindow>();
    } catch (const StartupCancelled&) {
        return nullptr;
    }
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->setGeometry(window_fit::fit_rect(screen->availableGeometry(), window->minimumSizeHint()));
    window_fit::keep_on_screen(window.get());
    return window;
}

std::unique_ptr<AppMainWindow> show_main_window()
{
    std::unique_ptr<AppMainWindow> window = build_main_window();
    if (window)
        window->show();
    return window;
}

int run_application(int argc, char** argv)
{
    prepare_process_environment();
    diagnostics_wiring::install_crash_capture();
    install_interrupt_handler();
    install_qt_message_bridge();

    // Qt sees none of the command-line arguments.
    static int qt_argc = 1;
    static char* qt_argv[] = {argv[0], nullptr};
    auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance());
    std::unique_ptr<QApplication> owned;
    if (!existing)
        owned = std::make_unique<GuardedApplication>(qt_argc, qt_argv);
    QApplication& app = existing ? *existing : *owned;
    const bool smoke = has_smoke_exit(argc, argv);
    prepare_application(app, smoke);

    // The splash hides the panels that flash up while the window builds.
    std::unique_ptr<StartupLoadingScreen> splash;
    if (!smoke) {
        splash = std::make_unique<StartupLoadingScreen>();
        splash->show();
        QCoreApplication::processEvents();
    }
    std::unique_ptr<AppMainWindow> window = splash ? build_main_window() : show_main_window();
    if (!window)
        return 0;
    if (splash)
        splash->finish(window.get());

    window->start_diagnostics(smoke);
    if (smoke)
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    warn_if_elevated_blocks_dnd();

    watch_interrupts(app, *window);
    loop_state = LOOP_RUNNING;
    const int status = app.exec();
    loop_state = LOOP_ENDED;
    window.reset();
    return status;
}
