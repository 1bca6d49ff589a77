#include "app/app_main_window.h"

#include "app/frameless_frame.h"
#include "app/native_frame_calls.h"
#include "core/diagnostics/logger.h"
#include "core/runtime/app_context.h"
#include "core/runtime/app_finalizer.h"
#include "core/runtime/app_initializer.h"
#include "core/runtime/app_paths.h"
#include "core/runtime/startup_reporter.h"
#include "core/runtime/translation.h"
#include "core/settings/app_settings.h"
#include "core/settings/theme_manager.h"
#include "core/undo/undo_manager.h"

#include "ui_main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWindow>

AppMainWindow::AppMainWindow(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>()), _tool_palette_settings(app_settings())
{
    _build_before_milestones();
    report_startup(5, qh::tr("Starting QuillHarbor…"));
    _build_databases();
    report_startup(15, qh::tr("Opening database…"));
    _build_registries();
    report_startup(32, qh::tr("Applying theme…"));
    _build_core_models();
    report_startup(40, qh::tr("Initializing managers…"));
    _build_managers();
    report_startup(52, qh::tr("Building panels…"));
    _build_panels();
    report_startup(62, qh::tr("Preparing canvas…"));
    _build_canvas();
    report_startup(72, qh::tr("Setting up presentation…"));
    _build_presentation();
    report_startup(82, qh::tr("Loading video engine…"));
    _build_video_engine();
    report_startup(90, qh::tr("Arranging workspace…"));
    _arrange_workspace();
    report_startup(96, qh::tr("Finalizing…"));
    _finalize();
}

AppMainWindow::~AppMainWindow() = default;

void AppMainWindow::_build_before_milestones()
{
    ui->setupUi(this);
    ui->retranslateUi(this);
    setWindowTitle(qh::tr("MainWindow"));
#ifdef Q_OS_WIN
    setWindowFlag(Qt::FramelessWindowHint, true);
#endif
    _current_fill_color = Qt::white;
    _current_line_color = Qt::black;
    context().main_window = this;
}

void AppMainWindow::_build_databases()
{
}

void AppMainWindow::_build_registries()
{
    theme_manager = new ThemeManager(app_paths::app_root(), this);
    context().theme_manager = theme_manager;
    theme_manager->load_saved_theme();
}

void AppMainWindow::_build_core_models()
{
    context().undo_manager = &UndoManager::get_instance(this);
}

void AppMainWindow::_build_managers()
{
}

void AppMainWindow::_build_panels()
{
}

void AppMainWindow::_build_canvas()
{
}

void AppMainWindow::_build_presentation()
{
}

void AppMainWindow::_build_video_engine()
{
}

void AppMainWindow::_arrange_workspace()
{
}

void AppMainWindow::_finalize()
{
    _initializer = std::make_unique<AppInitializer>(this);
    _initializer->run();
    _finalizer = std::make_unique<AppFinalizer>(this);
    // The exit path: runs when the event loop ends without this window's close.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { _finalizer->run(false); });
}

std::optional<int> AppMainWindow::_ht_test(const QPoint& point) const
{
    return frameless_frame::ht_test(this, case_title_bar, point);
}

void AppMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
#ifdef Q_OS_WIN
    if (!_dwm_done) {
        _dwm_done = true;
        _setup_dwm();
    }
#endif
}

void AppMainWindow::_setup_dwm()
{
    native_frame_calls::extend_frame_shadow(static_cast<quintptr>(winId()));
}

bool AppMainWindow::nativeEvent(const QByteArray& event_type, void* message, qintptr* result)
{
#ifdef Q_OS_WIN
    try {
        native_frame_calls::NativeMessage msg;
        if (event_type == "windows_generic_MSG" && native_frame_calls::read_message(message, &msg)) {
            using namespace frameless_frame;
            switch (msg.message) {
            case native_frame_calls::WM_NCHITTEST: {
                const QPoint p = screen_to_window(msg.lparam, devicePixelRatioF(), pos());
                if (const auto code = _ht_test(p)) {
                    *result = *code;
                    return true;
                }
                break;
            }
            case native_frame_calls::WM_SETCURSOR: {
                const auto code = static_cast<qint16>(msg.lparam & 0xFFFF);
                if (const auto cursor = cursor_for(code); cursor && native_frame_calls::set_system_cursor(*cursor)) {
                    *result = 1;
                    return true;
                }
                break;
            }
            case native_frame_calls::WM_NCLBUTTONDOWN: {
                const Qt::Edges edges = edges_for(static_cast<int>(msg.wparam));
                if (edges && windowHandle()) {
                    windowHandle()->startSystemResize(edges);
                    *result = 0;
                    return true;
                }
                break;
            }
            default:
                break;
            }
        }
    } catch (...) {
        // Native message handling never throws into the event loop.
    }
#endif
    return QMainWindow::nativeEvent(event_type, message, result);
}

void AppMainWindow::closeEvent(QCloseEvent* event)
{
    if (_finalizer)
        _finalizer->run(true);
    QMainWindow::closeEvent(event);
}
