/*
 * Converts points and rectangles between a page's user space and the upright or turned page a
 * viewer shows. The constructor normalises both the box and the rotation, and the mappings rely on
 * that: the box has its larger y as bottom, and the turn is 0, 90, 180 or 270. The two point
 * mappings are inverses of each other, and the rectangle forms are built on them.
 */
#include "core/engines/pdf/page_space.h"

#include <cmath>

PageSpace::PageSpace(const QRectF& visible_box, int rotation)
    : m_box(visible_box.normalized()), m_rotation(normal_rotation(rotation))
{
}

int PageSpace::normal_rotation(double degrees)
{
    // NaN, infinite and huge values are taken as no turn, which also keeps the cast to int in
    // range.
    if (!std::isfinite(degrees) || std::abs(degrees) > 1e9)
        return 0;
    // 100 truncates to one quarter, so 90; -450 gives -5 quarters, remainder -1, plus 4 is 3, so
    // 270.
    int quarters = int(std::trunc(degrees / 90.0)) % 4;
    if (quarters < 0)
        quarters += 4;
    return quarters * 90;
}

QRectF PageSpace::visible_box(const QRectF& media_box, const std::optional<QRectF>& crop_box)
{
    const QRectF media = media_box.normalized();
    if (!crop_box)
        return media;
    const QRectF shown = crop_box->normalized().intersected(media);
    return shown.width() > 0 && shown.height() > 0 ? shown : media;
}

QSizeF PageSpace::shown_size() const { return quarter_turned() ? QSizeF(m_box.height(), m_box.width()) : m_box.size(); }

QPointF PageSpace::to_shown(const QPointF& user) const
{
    // The upright view first (from the box's top-left, y down), then the turn.
    const double a = user.x() - m_box.left();
    const double b = m_box.bottom() - user.y(); // QRectF's bottom is the larger y: the box's top edge
    const double w = m_box.width(), h = m_box.height();
    // With a 612 x 792 box at the origin and a turn of 90, user (0, 0) has a = 0 and b = 792 and
    // lands at (0, 0): the bottom-left corner becomes the top-left.
    switch (m_rotation) {
    case 90:
        return {h - b, a};
    case 180:
        return {w - a, h - b};
    case 270:
        return {b, w - a};
    default:
        return {a, b};
    }
}

QPointF PageSpace::to_user(const QPointF& shown) const
{
    const double w = m_box.width(), h = m_box.height();
    double a = shown.x(), b = shown.y();
    switch (m_rotation) {
    case 90:
        a = shown.y();
        b = h - shown.x();
        break;
    case 180:
        a = w - shown.x();
        b = h - shown.y();
        break;
    case 270:
        a = w - shown.y();
        b = shown.x();
        break;
    default:
        break;
    }
    return {m_box.left() + a, m_box.bottom() - b};
}

QRectF PageSpace::to_shown(const QRectF& user) const
{
    // Two opposite corners are enough because quarter turns keep sides parallel to the axes; the
    // flip of y swaps their order, hence normalized().
    return QRectF(to_shown(user.topLeft()), to_shown(user.bottomRight())).normalized();
}

QRectF PageSpace::to_user(const QRectF& shown) const
{
    return QRectF(to_user(shown.topLeft()), to_user(shown.bottomRight())).normalized();
}

std::array<QPointF, 4> PageSpace::corners_to_user(const QRectF& shown) const
{
    const QRectF r = shown.normalized();
    return {to_user(r.topLeft()), to_user(r.topRight()), to_user(r.bottomLeft()), to_user(r.bottomRight())};
}

QRectF PageSpace::clip(const QRectF& shown) const
{
    const QRectF on_page = shown.normalized().intersected(QRectF(QPointF(0, 0), shown_size()));
    return on_page.width() > 0 && on_page.height() > 0 ? on_page : QRectF();
}
