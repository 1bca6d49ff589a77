/*
 * Turns a point on a frameless window into a hit-test code, and that code into a sizing cursor or
 * the edges of a resize. screen_to_window unpacks a message's point into the window coordinates
 * ht_test works in. ht_test asks edge_hit first and looks at the title bar after it, so a resize
 * band wins where the two overlap. An empty result means that no zone here claims the point.
 */
#include "app/frameless_frame.h"
#include "ui/panels/title_bar/eliding_label.h"

#include <QWidget>

namespace frameless_frame {

std::optional<int> edge_hit(const QSize& size, const QPoint& p)
{
    const int w = size.width();
    const int h = size.height();
    const int x = p.x();
    const int y = p.y();
    // Corners are tested inside the top and bottom bands, before the plain sides. In an 800 by 600
    // window, (795, 3) has y < 8 and x > 792, so it gives HT_TOPRIGHT rather than HT_TOP.
    if (y < BORDER) {
        if (x < BORDER)
            return HT_TOPLEFT;
        if (x > w - BORDER)
            return HT_TOPRIGHT;
        return HT_TOP;
    }
    if (y > h - BORDER) {
        if (x < BORDER)
            return HT_BOTTOMLEFT;
        if (x > w - BORDER)
            return HT_BOTTOMRIGHT;
        return HT_BOTTOM;
    }
    if (x < BORDER)
        return HT_LEFT;
    if (x > w - BORDER)
        return HT_RIGHT;
    return std::nullopt;
}

std::optional<int> ht_test(const QWidget* window, const QWidget* title_bar, const QPoint& point)
{
    if (!window)
        return std::nullopt;
    if (const auto edge = edge_hit(window->size(), point))
        return edge;
    if (!title_bar)
        return std::nullopt;
    // mapFrom needs `window` to be an ancestor of the title bar.
    const QPoint local = title_bar->mapFrom(window, point);
    if (local.y() < 0 || local.y() >= title_bar->height())
        return std::nullopt;
    const QWidget* child = title_bar->childAt(local);
    // An enabled child keeps its clicks, except the eliding label, which drags the window. A
    // disabled child counts as empty caption.
    if (child && child->isEnabled())
        return qobject_cast<const ElidingLabel*>(child) ? HT_CAPTION : HT_CLIENT;
    return HT_CAPTION;
}

QPoint screen_to_window(qint64 lparam, qreal dpr, const QPoint& window_pos)
{
    // The cast to qint16 keeps the sign, which screens left of or above the primary one need: a
    // low word of 0xFFF6 is -10, not 65526. At a ratio of 2 that becomes -5, and a window at x =
    // -105 then gives 100. `window_pos` is subtracted after the division, so it must already be in
    // scaled units.
    const auto sx = static_cast<qint16>(lparam & 0xFFFF);
    const auto sy = static_cast<qint16>((lparam >> 16) & 0xFFFF);
    const qreal ratio = dpr == 0 ? 1.0 : dpr;
    return QPoint(static_cast<int>(sx / ratio), static_cast<int>(sy / ratio)) - window_pos;
}

std::optional<int> cursor_for(int code)
{
    switch (code) {
    case HT_LEFT:
    case HT_RIGHT:
        return 32644; // west-east
    case HT_TOP:
    case HT_BOTTOM:
        return 32645; // north-south
    case HT_TOPLEFT:
    case HT_BOTTOMRIGHT:
        return 32642; // north-west to south-east
    case HT_TOPRIGHT:
    case HT_BOTTOMLEFT:
        return 32643; // north-east to south-west
    default:
        return std::nullopt;
    }
}

Qt::Edges edges_for(int code)
{
    switch (code) {
    case HT_LEFT:
        return Qt::LeftEdge;
    case HT_RIGHT:
        return Qt::RightEdge;
    case HT_TOP:
        return Qt::TopEdge;
    case HT_BOTTOM:
        return Qt::BottomEdge;
    case HT_TOPLEFT:
        return Qt::TopEdge | Qt::LeftEdge;
    case HT_TOPRIGHT:
        return Qt::TopEdge | Qt::RightEdge;
    case HT_BOTTOMLEFT:
        return Qt::BottomEdge | Qt::LeftEdge;
    case HT_BOTTOMRIGHT:
        return Qt::BottomEdge | Qt::RightEdge;
    default:
        return {};
    }
}

} // namespace frameless_frame
