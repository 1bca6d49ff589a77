#pragma once

#include <QColor>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPalette>
#include <QStyledItemDelegate>

class QTreeView;

// Rows 32 px high with separator lines, and a blue gap where a dragged row
// would land.
class SelectionTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum class DropPosition { None, Above, Below, On };
    static constexpr int GAP_SIZE = 14;
    static constexpr int ROW_HEIGHT = 32;
    static constexpr int DROP_PEN_WIDTH = 2;
    // The row lines are the theme's words, faint: they show on either face.
    static QColor separator_color(const QPalette& palette)
    {
        QColor line = palette.color(QPalette::Text);
        line.setAlpha(40);
        return line;
    }
    static QColor drop_color() { return {0, 120, 215}; }

    using QStyledItemDelegate::QStyledItemDelegate;
    void set_drop_info(const QModelIndex& index, DropPosition position);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool is_drop_cell(const QModelIndex& index) const;
    QPersistentModelIndex m_index;
    DropPosition m_position = DropPosition::None;
};

// Tells the delegate the hovered row during a drag; never consumes an event.
class DragEventFilter : public QObject
{
    Q_OBJECT
public:
    DragEventFilter(QTreeView* view, SelectionTreeDelegate* delegate);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeView* m_view;
    SelectionTreeDelegate* m_delegate;
};
