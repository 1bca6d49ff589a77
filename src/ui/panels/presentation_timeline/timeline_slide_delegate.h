#pragma once

#include <QStyledItemDelegate>

// Fixed item size; paints only a placeholder box for an item that has no
// tile yet (between insertion and renumbering).
class TimelineSlideDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
