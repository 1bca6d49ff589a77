/*
 * Turns mouse events into at most one drag per press: press() stores a point, starts() measures
 * moves against it, and run() carries out the drag, blocking until the drop ends.
 */
#include "ui/panels/resource_manager/card_drag.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

void CardDrag::press(const QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_press = event->position().toPoint();
}

bool CardDrag::starts(const QMouseEvent* event)
{
    if (!m_press || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - *m_press).manhattanLength() < QApplication::startDragDistance())
        return false;
    // Forgetting the point makes later moves of the same press return false.
    m_press.reset();
    return true;
}

void CardDrag::run(QWidget* card, QMimeData* mime, QSize picture)
{
    auto* drag = new QDrag(card);
    drag->setMimeData(mime);
    const QPixmap shown = card->grab().scaled(picture, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    drag->setPixmap(shown);
    drag->setHotSpot(QPoint(shown.width() / 2, shown.height() / 2));
    drag->exec(Qt::CopyAction);
}
