/*
 * Draws a four-way arrow and wraps it as a cursor. Both functions keep a static cache by size and
 * colour, so the painting runs once for each pair; the cursor is built from the pixmap function on
 * its first request.
 */
#include "core/flag_timeline/flag_move_cursor.h"

#include <QHash>
#include <QPainter>
#include <QPolygonF>

#include <utility>

namespace {

using Key = std::pair<int, QRgb>;

// The key includes alpha, so two colours differing only in opacity get separate entries.
Key key_of(int size, const QColor& color) { return {size, color.rgba()}; }

} // namespace

QPixmap make_move_pixmap(int size, const QColor& color)
{
    static QHash<Key, QPixmap> cache;
    const Key key = key_of(size, color);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(color);
    // At size 30 the centre is 15, an arm 10.2 and a head 3.3, so the lines run from 4.8 to 25.2.
    const double c = size / 2.0;
    const double arm = 0.34 * size;
    const double head = 0.11 * size;
    painter.drawLine(QPointF(c, c - arm), QPointF(c, c + arm));
    painter.drawLine(QPointF(c - arm, c), QPointF(c + arm, c));
    // At each arm end a triangle whose base lies across the end and whose
    // tip points back towards the centre.
    const QPointF ends[] = {{c, c - arm}, {c, c + arm}, {c - arm, c}, {c + arm, c}};
    for (const QPointF& end : ends) {
        const QPointF along = QPointF(c, c) - end;
        // The floor avoids dividing by zero when an end falls on the centre, as at size 0.
        const double length = std::max(1e-9, std::hypot(along.x(), along.y()));
        const QPointF unit = along / length;
        const QPointF across(-unit.y(), unit.x());
        painter.drawPolygon(QPolygonF{end + across * head, end - across * head, end + unit * head});
    }
    // Painting ends before the pixmap is copied into the cache.
    painter.end();
    cache.insert(key, pixmap);
    return pixmap;
}

QCursor make_move_cursor(int size, const QColor& color)
{
    static QHash<Key, QCursor> cache;
    const Key key = key_of(size, color);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    const QCursor cursor(make_move_pixmap(size, color), size / 2, size / 2);
    cache.insert(key, cursor);
    return cursor;
}
