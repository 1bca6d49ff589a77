/*
 * Works out window rectangles against a screen's work area and keeps a live window on it. The
 * rectangle functions are pure arithmetic; an event filter applies kept_inside to the real frame
 * after each resize, deferred by one turn of the event loop.
 */
#include "app/window_fit.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace window_fit {

QRect fit_rect(const QRect& available, const QSize& minimum, double fraction)
{
    const int avail_w = std::max(1, available.width());
    const int avail_h = std::max(1, available.height());
    // The minimum is applied after the fraction, so it can exceed the work area: with 1920
    // available and 0.9 the target is 1728, but a minimum of 2000 gives 2000.
    const int target_w = std::min(avail_w, static_cast<int>(avail_w * fraction));
    const int target_h = std::min(avail_h, static_cast<int>(avail_h * fraction));
    const int w = std::max(target_w, minimum.width());
    const int h = std::max(target_h, minimum.height());

    QRect rect(0, 0, w, h);
    rect.moveCenter(available.center());
    // Clamp to the work area; when larger, the left/top edge wins.
    const int left = std::max(available.left(), std::min(rect.left(), available.right() - w + 1));
    // QRect::bottom() is top + height - 1, hence the + 1. With top 0 and height 1040, a window
    // 1100 high gives 1039 - 1100 + 1 = -60, and the outer max brings it back to 0.
    const int top = std::max(available.top(), std::min(rect.top(), available.bottom() - h + 1));
    rect.moveTopLeft(QPoint(left, top));
    return rect;
}

bool fits_on_screen(const QRect& available, const QRect& rect) { return available.contains(rect); }

QRect kept_inside(const QRect& available, const QRect& frame)
{
    QRect kept = frame;
    const int left = std::max(available.left(), std::min(frame.left(), available.right() - frame.width() + 1));
    const int top = std::max(available.top(), std::min(frame.top(), available.bottom() - frame.height() + 1));
    kept.moveTopLeft(QPoint(left, top));
    return kept;
}

namespace {

class OnScreenKeeper : public QObject
{
public:
    // The window is also the parent, so the filter is deleted with it.
    explicit OnScreenKeeper(QWidget* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize)
            // Once the resize is done, so the frame is measured as it stands.
            QTimer::singleShot(0, this, [this] { keep(); });
        return QObject::eventFilter(watched, event);
    }

private:
    void keep()
    {
        // In these states the window system sets the geometry, so a move would work against it.
        const Qt::WindowStates lifted = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
        if (!m_window->isVisible() || (m_window->windowState() & lifted) || !m_window->screen())
            return;
        const QRect frame = m_window->frameGeometry();
        const QRect kept = kept_inside(m_window->screen()->availableGeometry(), frame);
        // A move raises no resize event, so the correction does not trigger itself again.
        if (kept.topLeft() != frame.topLeft())
            m_window->move(kept.topLeft());
    }

    QWidget* m_window;
};

} // namespace

void keep_on_screen(QWidget* window)
{
    if (window)
        window->installEventFilter(new OnScreenKeeper(window));
}

} // namespace window_fit
