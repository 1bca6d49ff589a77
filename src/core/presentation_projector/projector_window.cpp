#include "core/presentation_projector/projector_window.h"

#include "core/diagnostics/logger.h"
#include "core/engines/presentation/frame_geometry.h"
#include "core/presentation_projector/frame_fader.h"
#include "core/presentation_projector/projector_controller.h"
#include "core/runtime/translation.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {
Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("core.presentation_projector.projector_window"));
    return l;
}
} // namespace

void paint_projector_picture(QPainter& painter, const QRect& full, const FrameFader& fader, bool blank,
                             const CaptionState& caption, const CaptionStyle& style, int layout_height)
{
    if (blank) {
        painter.fillRect(full, Qt::black);
        return;
    }
    const bool has_caption = !caption.is_empty();
    const QRect band = frame_geometry::caption_band_rect(full, has_caption, style.band_fraction);
    const QRect picture = band.isEmpty() ? full
                                         : QRect(full.left(), full.top(), full.width(), full.height() - band.height());
    fader.paint(painter, picture);
    if (band.isEmpty())
        return;
    if (layout_height <= full.height()) {
        caption_window::paint_caption(painter, band, caption, style);
        return;
    }
    // Laid out at the output's height: the smallest caption font there is
    // legible, while at a preview's height it would overrun its rows.
    const double scale = double(full.height()) / layout_height;
    const QRect laid_out(0, 0, qRound(band.width() / scale), qRound(band.height() / scale));
    painter.save();
    painter.setClipRect(band);
    painter.translate(band.topLeft());
    painter.scale(scale, scale);
    caption_window::paint_caption(painter, laid_out, caption, style);
    painter.restore();
}

ProjectorWindow::ProjectorWindow(ProjectorController* controller)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), controller(controller), cursor_timer(this)
{
    setObjectName(QStringLiteral("projector_window"));
    // Up on the courtroom screen it must not keep the program running once
    // the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(qh::tr("QuillHarbor — Projector"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setCursor(Qt::BlankCursor);
    frame_fader = new FrameFader(this);
    cursor_timer.setSingleShot(true);
    cursor_timer.setInterval(CURSOR_HIDE_MS);
    connect(&cursor_timer, &QTimer::timeout, this, [this] { setCursor(Qt::BlankCursor); });
    if (controller) {
        if (!controller->current_frame().isNull()) {
            current = controller->current_frame();
            frame_fader->set_frame(current, true);
        }
        connect(controller, &ProjectorController::frame_changed, this, &ProjectorWindow::on_settled_frame);
        connect(controller, &ProjectorController::video_frame, this, &ProjectorWindow::on_video_frame);
    }
}

void ProjectorWindow::on_settled_frame(const QImage& frame)
{
    current = frame;
    frame_fader->set_frame(frame); // repaints what changed
}

void ProjectorWindow::on_video_frame(const QImage& frame)
{
    current = frame;
    frame_fader->set_frame(frame, true);
    update();
}

void ProjectorWindow::set_blank(bool on)
{
    blank = on;
    // At once: a blackout must not wait for the next paint of a busy loop.
    repaint();
}

void ProjectorWindow::set_caption(const CaptionState& state)
{
    caption_state = state;
    update();
}

void ProjectorWindow::set_caption_style(const CaptionStyle& new_style)
{
    style = new_style;
    update();
}

void ProjectorWindow::show_on_screen(QScreen* screen)
{
    // The window the operator is typing into before the courtroom goes up.
    QPointer<QWindow> operator_window = QGuiApplication::focusWindow();
    if (operator_window == windowHandle())
        operator_window = nullptr;
    // On a screen of its own the courtroom window leaves the keyboard where
    // it was: an Escape meant for a tool, a menu or a selection must never
    // blank the jury's screen. Covering the operator's own screen, it takes
    // the keyboard, and Escape must reach it there to take it down again.
    const bool own_screen = operator_window && screen && operator_window->screen() != screen;
    setAttribute(Qt::WA_ShowWithoutActivating, own_screen);
    if (windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) != own_screen)
        setWindowFlag(Qt::WindowDoesNotAcceptFocus, own_screen);
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    showFullScreen();
    raise();
    if (own_screen) {
        operator_window->requestActivate();
        // Again once mapped: a window manager may hand a newly mapped window
        // the focus all the same.
        QTimer::singleShot(0, this, [operator_window] {
            if (operator_window && operator_window->isVisible())
                operator_window->requestActivate();
        });
        return;
    }
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    // Again once mapped: some window managers ignore activation before that.
    QTimer::singleShot(0, this, [self = QPointer<ProjectorWindow>(this)] {
        if (self && self->isVisible()) {
            self->raise();
            self->activateWindow();
            self->setFocus(Qt::OtherFocusReason);
        }
    });
}

void ProjectorWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint_projector_picture(painter, rect(), *frame_fader, blank, caption_state, style);
}

void ProjectorWindow::wake_cursor()
{
    if (cursor().shape() == Qt::BlankCursor)
        setCursor(Qt::ArrowCursor);
    cursor_timer.start();
}

void ProjectorWindow::mouseMoveEvent(QMouseEvent* event)
{
    wake_cursor();
    QWidget::mouseMoveEvent(event);
}

void ProjectorWindow::mousePressEvent(QMouseEvent* event)
{
    wake_cursor();
    if (event->button() == Qt::LeftButton) {
        emit advance_requested();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ProjectorWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        log().debug(QStringLiteral("projector window: ESC pressed -> escape_requested"));
        emit escape_requested();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
