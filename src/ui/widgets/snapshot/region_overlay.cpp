/*
 * Freezes the desktop into one pixmap, covers it with a frameless window showing that picture, and
 * cuts out the part the user drags over. Points and the selection are kept in logical desktop
 * coordinates; they are turned into window coordinates for painting and into device pixels for
 * cutting. start() must succeed before the mouse handlers have a picture to work on. Each ending
 * sets m_done before it emits, which keeps a second signal from following when the window closes.
 */
#include "ui/widgets/snapshot/region_overlay.h"

#include "core/diagnostics/logger.h"
#include "core/runtime/translation.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>

#include <cmath>
#include <exception>

namespace snap = qh::snapshot;

namespace {

Logger& logger = get_logger(QStringLiteral("ui.widgets.snapshot"));

snap::Rect rect_of(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
QRect qrect(const snap::Rect& r) { return {r.x, r.y, r.w, r.h}; }

} // namespace

// With no screen left to grab it returns a default FrozenDesktop, whose null picture start()
// treats as a failure.
FrozenDesktop default_capture(const std::vector<std::optional<snap::Rect>>& excluded)
{
    FrozenDesktop out;
    const QList<QScreen*> all = QGuiApplication::screens();
    std::vector<std::optional<snap::Rect>> blocked;
    for (const std::optional<snap::Rect>& r : excluded)
        if (r)
            blocked.push_back(r);
    std::vector<QScreen*> kept;
    for (QScreen* screen : all) {
        // Screens are tested one at a time so that the QScreen behind each accepted rectangle is
        // still at hand for grabbing.
        const std::vector<snap::Rect> one{rect_of(screen->geometry())};
        if (!snap::usable_screens(one, blocked).empty())
            kept.push_back(screen);
    }
    if (kept.empty())
        return out;
    for (QScreen* screen : kept)
        out.screens.push_back(rect_of(screen->geometry()));
    out.bounds = snap::bounding_rect(out.screens);
    // The first kept screen's ratio serves the whole composite; grabs from screens with another
    // ratio are scaled to fit. Bounds of 1920 by 1080 at 1.5 make a picture of 2880 by 1620
    // pixels.
    out.ratio = kept.front()->devicePixelRatio();
    QPixmap picture(int(std::nearbyint(out.bounds.w * out.ratio)), int(std::nearbyint(out.bounds.h * out.ratio)));
    picture.setDevicePixelRatio(out.ratio);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        for (QScreen* screen : kept) {
            const QRect geometry = screen->geometry();
            const QPixmap grab = screen->grabWindow(0);
            // Moves desktop coordinates to the picture's corner. With bounds starting at x =
            // -1920, a screen at -1920 is drawn at 0 and one at 0 is drawn at 1920.
            painter.drawPixmap(QRect(geometry.topLeft() - QPoint(out.bounds.x, out.bounds.y), geometry.size()), grab);
        }
    }
    out.picture = picture;
    return out;
}

// Closing deletes the object, so it must be created with new and not used after it has closed.
SnapshotRegionOverlay::SnapshotRegionOverlay(Options options, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), m_options(std::move(options))
{
    setObjectName(QStringLiteral("snapshot_region_overlay"));
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::CrossCursor);
    // Moves arrive without a button held too, but selection() stays empty until a press has set
    // m_origin.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    if (!m_options.capture)
        m_options.capture = default_capture;
}

// Only reports: the window was never shown, so nothing is closed and the object stays with its
// owner.
void SnapshotRegionOverlay::fail()
{
    if (m_done)
        return;
    m_done = true;
    emit failed();
}

// Both callbacks run before anything is shown, so the overlay cannot appear in its own grab, and a
// standard exception from either ends in failed.
bool SnapshotRegionOverlay::start()
{
    FrozenDesktop frozen;
    try {
        const std::optional<snap::Rect> projector = m_options.projector_screen ? m_options.projector_screen()
                                                                               : std::nullopt;
        frozen = m_options.capture({projector});
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("could not freeze the screen: %1").arg(QString::fromUtf8(e.what())));
        fail();
        return false;
    }
    if (frozen.picture.isNull() || frozen.bounds.w <= 0) {
        logger.warning(QStringLiteral("the screen freeze came back empty"));
        fail();
        return false;
    }
    // Must be stored before the lines below, as origin_point() reads its bounds.
    m_frozen = std::move(frozen);
    setGeometry(qrect(m_frozen.bounds));
    QRegion covered;
    for (const snap::Rect& screen : m_frozen.screens)
        covered += qrect(snap::to_local(screen, origin_point()));
    // One ordinary screen needs no mask; otherwise the gaps and the
    // projector's screen take neither paint nor clicks.
    if (m_frozen.screens.size() > 1 || covered.boundingRect() != rect())
        setMask(covered);
    show();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    // Qt grabs the keyboard only for a visible widget, so this follows show(). It makes Escape
    // reach the overlay even if activation is refused; finish() and closeEvent() release it.
    grabKeyboard();
    return true;
}

snap::Rect SnapshotRegionOverlay::selection() const
{
    if (!m_origin || !m_cursor)
        return {};
    const snap::Rect dragged = snap::normalise(m_origin->x, m_origin->y, m_cursor->x, m_cursor->y);
    // If the press landed on none of the frozen screens, the rectangle is left unclamped.
    return m_drag_screen ? snap::clamp(dragged, *m_drag_screen) : dragged;
}

QPixmap SnapshotRegionOverlay::crop(const snap::Rect& rect) const
{
    if (m_frozen.picture.isNull() || !rect.has_area())
        return {};
    const snap::Rect device = snap::to_device(rect, origin_point(), m_frozen.ratio);
    QPixmap cut = m_frozen.picture.copy(qrect(device));
    // At ratio 1 the picture's logical size is its pixel count: 300 by 200 selected on a desktop
    // of ratio 2 comes back as 600 by 400.
    cut.setDevicePixelRatio(1.0);
    return cut;
}

// m_done is set before the signal, so a receiver that closes the overlay does not cause a second
// one from closeEvent().
void SnapshotRegionOverlay::cancel()
{
    if (!m_done) {
        m_done = true;
        emit cancelled();
    }
    finish();
}

// close() leads into closeEvent(), which stays silent because m_done is already set.
void SnapshotRegionOverlay::finish()
{
    m_done = true;
    releaseKeyboard();
    close();
}

void SnapshotRegionOverlay::paintEvent(QPaintEvent*)
{
    if (m_frozen.picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), m_frozen.picture);
    // The whole picture is darkened, then the selection is drawn again from the untouched grab and
    // so appears bright.
    painter.fillRect(rect(), QColor::fromRgba(SCRIM));
    const snap::Rect chosen = selection();
    if (!chosen.has_area())
        return;
    const QRect local = qrect(snap::to_local(chosen, origin_point()));
    // The target is in window coordinates, the source rectangle in the pixmap's device pixels.
    painter.drawPixmap(local, m_frozen.picture, qrect(snap::to_device(chosen, origin_point(), m_frozen.ratio)));
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws a rectangle one pixel larger than its size, so it is shrunk to keep
    // the outline inside the selection.
    painter.drawRect(local.adjusted(0, 0, -1, -1));
    // Shows the logical size, which differs from the cut picture's pixel size when the ratio is
    // not 1.
    const QString readout = qh::tr("{w} x {h}", {{QStringLiteral("w"), chosen.w}, {QStringLiteral("h"), chosen.h}});
    const QFontMetrics metrics(font());
    const int box_w = metrics.horizontalAdvance(readout) + 12;
    const int box_h = metrics.height() + 6;
    // The readout sits above the selection, or just inside its top edge when there is no room.
    // With the selection at 10 and a box 20 high, 10 - 20 - 4 is -14, so it moves to 14.
    int top = local.top() - box_h - 4;
    if (top < 0)
        top = local.top() + 4;
    const QRect box(local.left(), top, box_w, box_h);
    painter.fillRect(box, QColor::fromRgba(READOUT_BACKGROUND));
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, readout);
}

void SnapshotRegionOverlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        cancel();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Global positions are used because the screens and the selection are in desktop coordinates,
    // not the window's.
    const QPoint at = event->globalPosition().toPoint();
    m_origin = snap::Point{at.x(), at.y()};
    m_cursor = m_origin;
    m_drag_screen = snap::screen_at(m_frozen.screens, at.x(), at.y());
    m_pressed = true;
    update();
}

void SnapshotRegionOverlay::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->globalPosition().toPoint();
    m_cursor = snap::Point{at.x(), at.y()};
    update();
}

void SnapshotRegionOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    // A release whose press did not reach the overlay is ignored.
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    const QPoint at = event->globalPosition().toPoint();
    m_cursor = snap::Point{at.x(), at.y()};
    const snap::Rect chosen = selection();
    // A rectangle that is_usable() refuses closes the overlay as cancelled; the user does not get
    // another try in the same window.
    if (!snap::is_usable(chosen)) {
        cancel();
        return;
    }
    const QPixmap cut = crop(chosen);
    if (cut.isNull()) {
        cancel();
        return;
    }
    // Set before emitting, so closing the overlay from a receiver does not also report cancelled.
    m_done = true;
    emit regionSelected(cut);
    finish();
}

void SnapshotRegionOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SnapshotRegionOverlay::closeEvent(QCloseEvent* event)
{
    // Closed by the window system while nothing was reported yet.
    if (!m_done) {
        m_done = true;
        emit cancelled();
    }
    // Repeated here because a close from the window system does not pass through finish().
    releaseKeyboard();
    QWidget::closeEvent(event);
}
