/*
 * Routes native Windows messages and surface requests for the main window. nativeEvent answers the
 * hit-test, cursor and button-down messages it can and leaves the rest to QMainWindow; ht_test
 * supplies the code for a point, given the title bar. The surface methods pass requests on to the
 * main stage and the dashboard held in m_parts, and skip a part that is null.
 */
#include "app/app_main_window.h"

#include "app/frameless_frame.h"
#include "app/native_frame_calls.h"
#include "ui/panels/title_bar/case_title_bar.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "ui/stages/main_stage_window.h"

#include <QShowEvent>
#include <QWindow>

// The window's frame (its hit test and native messages) and the surfaces of
// its main stage.

std::optional<int> AppMainWindow::ht_test(const QPoint& point) const
{
    return frameless_frame::ht_test(this, m_parts.title_bar, point);
}

void AppMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
#ifdef Q_OS_WIN
    // A window gets a show event each time it is shown again, so the flag keeps the shadow setup
    // to the first one. It is set before the call, so a show event raised during the setup cannot
    // run it twice.
    if (!m_dwm_done) {
        m_dwm_done = true;
        setup_dwm();
    }
#endif
}

void AppMainWindow::setup_dwm() { native_frame_calls::extend_frame_shadow(static_cast<quintptr>(winId())); }

bool AppMainWindow::nativeEvent(const QByteArray& event_type, void* message, qintptr* result)
{
#ifdef Q_OS_WIN
    try {
        native_frame_calls::NativeMessage msg;
        if (event_type == "windows_generic_MSG" && native_frame_calls::read_message(message, &msg)) {
            using namespace frameless_frame;
            switch (msg.message) {
            case native_frame_calls::WM_NCHITTEST: {
                // The message carries the cursor in screen coordinates, while ht_test expects a
                // point in the window. An empty answer from ht_test leaves the decision to the
                // base class.
                const QPoint p = screen_to_window(msg.lparam, devicePixelRatioF(), pos());
                if (const auto code = ht_test(p)) {
                    *result = *code;
                    return true;
                }
                break;
            }
            case native_frame_calls::WM_SETCURSOR: {
                // The low word holds a signed hit-test code. Going through qint16 keeps the sign:
                // 0xFFFE becomes -2, not 65534.
                const auto code = static_cast<qint16>(msg.lparam & 0xFFFF);
                if (const auto cursor = cursor_for(code); cursor && native_frame_calls::set_system_cursor(*cursor)) {
                    *result = 1;
                    return true;
                }
                break;
            }
            case native_frame_calls::WM_NCLBUTTONDOWN: {
                // Here wparam holds the hit-test code. A code that gives no edges, or a window
                // without a handle yet, goes on to the base class.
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

// ---- surfaces -------------------------------------------------------------

void AppMainWindow::show_canvas_surface()
{
    if (m_parts.main_stage)
        m_parts.main_stage->show_canvas_surface();
}

void AppMainWindow::show_start_screen()
{
    if (m_parts.main_stage)
        m_parts.main_stage->show_start_screen();
}

void AppMainWindow::show_startup_tab()
{
    if (m_parts.dashboard)
        m_parts.dashboard->show_first_page();
    if (m_parts.main_stage)
        m_parts.main_stage->show_startup_tab();
}

void AppMainWindow::show_surface_tab(const QString& surface_id)
{
    if (!m_parts.main_stage)
        return;
    // Three ids lead to the startup tab; an id that is neither one of them nor "canvas" is taken
    // as a utility tab's.
    if (surface_id == QLatin1String("startup") || surface_id == QLatin1String("start") ||
        surface_id == MainStageWindow::STARTUP_TAB_ID)
        show_startup_tab();
    else if (surface_id == QLatin1String("canvas"))
        show_canvas_surface();
    else
        m_parts.main_stage->show_utility_tab(surface_id);
}

bool AppMainWindow::is_canvas_surface_visible() const
{
    return m_parts.main_stage && m_parts.main_stage->is_canvas_surface_visible();
}
