/*
 * Gives each slide item the same 160 by 112 size and draws a rounded box for items without a tile
 * widget, in another colour when selected.
 */
#include "ui/panels/presentation_timeline/timeline_slide_delegate.h"

#include <QAbstractItemView>
#include <QPainter>

QSize TimelineSlideDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {160, 112}; }

void TimelineSlideDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (auto* view = qobject_cast<const QAbstractItemView*>(option.widget); view && view->indexWidget(index))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(option.state.testFlag(QStyle::State_Selected) ? QColor(0x4a, 0x90, 0xe2)
                                                                    : QColor(0x33, 0x33, 0x33));
    // The 2 pixel inset on each side keeps a gap between neighbouring boxes.
    painter->drawRoundedRect(QRectF(option.rect.adjusted(2, 2, -2, -2)), 6, 6);
    painter->restore();
}
