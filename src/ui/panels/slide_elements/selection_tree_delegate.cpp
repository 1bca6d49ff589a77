#include "ui/panels/slide_elements/selection_tree_delegate.h"

#include <QDragMoveEvent>
#include <QPainter>
#include <QTreeView>

void SelectionTreeDelegate::set_drop_info(const QModelIndex& index, DropPosition position)
{
    m_index = index.isValid() ? QPersistentModelIndex(index) : QPersistentModelIndex();
    m_position = index.isValid() ? position : DropPosition::None;
}

bool SelectionTreeDelegate::is_drop_cell(const QModelIndex& index) const
{
    return m_index.isValid() && index == QModelIndex(m_index);
}

QSize SelectionTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool gap = is_drop_cell(index) && (m_position == DropPosition::Above || m_position == DropPosition::Below);
    const int height = ROW_HEIGHT + (gap ? GAP_SIZE : 0);
    // Rows are all one height, and of the widths only the eye column's is
    // read (the view fits that column to its cells; the names' column takes
    // what is left): the names are not laid out to be measured. The view
    // asks every row again each time a slide is listed.
    if (index.isValid() && index.column() > 0)
        return {0, height};
    QSize hint = QStyledItemDelegate::sizeHint(option, index);
    if (!hint.isValid())
        return hint;
    hint.setHeight(height);
    return hint;
}

void SelectionTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    const bool drop = is_drop_cell(index);
    if (drop && m_position == DropPosition::Above)
        opt.rect.adjust(0, GAP_SIZE, 0, 0);
    else if (drop && m_position == DropPosition::Below)
        opt.rect.adjust(0, 0, 0, -GAP_SIZE);
    QStyledItemDelegate::paint(painter, opt, index);
    painter->save();
    if (drop && m_position == DropPosition::Above) {
        painter->setPen(QPen(drop_color(), DROP_PEN_WIDTH));
        const int y = option.rect.top() + GAP_SIZE / 2;
        painter->drawLine(option.rect.left(), y, option.rect.right(), y);
    } else if (drop && m_position == DropPosition::Below) {
        painter->setPen(QPen(drop_color(), DROP_PEN_WIDTH));
        const int y = option.rect.bottom() - GAP_SIZE / 2;
        painter->drawLine(option.rect.left(), y, option.rect.right(), y);
    } else if (!drop) {
        // A one-pixel row, filled: the raster engine hands a line's spans
        // to its thread pool, and the row's paint then waited for a pool
        // thread to wake (the listing of a slide switched to, milliseconds
        // on a busy machine).
        painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                          separator_color(option.palette));
    }
    painter->restore();
}

DragEventFilter::DragEventFilter(QTreeView* view, SelectionTreeDelegate* delegate)
    : QObject(view), m_view(view), m_delegate(delegate)
{
}

bool DragEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::DragMove) {
        auto* move = static_cast<QDragMoveEvent*>(event);
        const QPoint pos = move->position().toPoint();
        const QModelIndex index = m_view->indexAt(pos);
        if (index.isValid()) {
            const QRect r = m_view->visualRect(index);
            const int margin = r.height() / 4;
            auto place = SelectionTreeDelegate::DropPosition::On;
            if (pos.y() < r.top() + margin)
                place = SelectionTreeDelegate::DropPosition::Above;
            else if (pos.y() > r.bottom() - margin)
                place = SelectionTreeDelegate::DropPosition::Below;
            m_delegate->set_drop_info(index, place);
            m_view->doItemsLayout();
            m_view->viewport()->update();
        }
    } else if (event->type() == QEvent::DragLeave || event->type() == QEvent::Drop) {
        m_delegate->set_drop_info({}, SelectionTreeDelegate::DropPosition::None);
        m_view->doItemsLayout();
        m_view->viewport()->update();
    }
    return QObject::eventFilter(watched, event);
}
