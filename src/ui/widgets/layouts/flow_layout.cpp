/*
 * Wraps items into rows with one routine that serves both measuring and placing, so the height
 * promised for a width matches the rows later laid out. Size queries run it without touching the
 * items, and setting the geometry runs it again to move them. The layout owns its items, and
 * changes to the list or to the right-edge option invalidate it.
 */
#include "ui/widgets/layouts/flow_layout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent, int h_spacing, int v_spacing)
    : QLayout(parent), m_h_spacing(h_spacing), m_v_spacing(v_spacing)
{
}

FlowLayout::~FlowLayout()
{
    // Taking an item hands over its ownership, so it is deleted here; the null returned for an
    // empty list ends the loop. The widgets themselves are not deleted with their items.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

int FlowLayout::count() const { return static_cast<int>(m_items.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return (index >= 0 && index < m_items.size()) ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

bool FlowLayout::hasHeightForWidth() const { return true; }

// The zero height is harmless because the arrangement reads only the position and width of the
// rectangle.
int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items) {
        QSize item_min = item->minimumSize();
        if (const QWidget* widget = item->widget()) {
            // A widget not shown yet reports no minimum through its item.
            item_min = widget->minimumSize().expandedTo(widget->minimumSizeHint()).boundedTo(widget->maximumSize());
        }
        // Takes the widest and the tallest separately rather than a sum, since items can stack in
        // rows: 60 x 10 and 20 x 30 give 60 x 30.
        size = size.expandedTo(item_min);
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const { return minimumSize(); }

void FlowLayout::set_last_at_right(bool on)
{
    m_last_at_right = on;
    invalidate();
}

bool FlowLayout::is_explicitly_hidden(const QLayoutItem* item)
{
    const QWidget* widget = item ? item->widget() : nullptr;
    // A new child counts as hidden until it is first shown, so the explicit flag is needed to tell
    // it from one hidden by a call.
    return widget && widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

QSize FlowLayout::preferred_size(const QLayoutItem* item)
{
    if (const QWidget* widget = item->widget()) {
        // The item itself answers 0 x 0 for a widget whose ancestor is hidden.
        return widget->sizeHint().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
    }
    return item->sizeHint();
}

// With width 100, spacings 8 and 4 and three 40 x 20 items, two fit at x 0 and 48; the third would
// end at 136, so it moves to y 24 and the height is 44.
int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int right = area.x() + area.width();
    int x = area.x();
    int y = area.y();
    int row_height = 0;
    bool placed = false;
    // Found beforehand so that a hidden item at the end does not take the right-edge place from
    // the last visible one.
    const QLayoutItem* last = nullptr;
    for (const QLayoutItem* item : m_items)
        if (!is_explicitly_hidden(item))
            last = item;

    for (QLayoutItem* item : m_items) {
        if (is_explicitly_hidden(item))
            continue;
        QSize size = preferred_size(item);
        // An item that wraps its own contents takes no more than a line and
        // grows downwards instead.
        if (size.width() > area.width() && item->hasHeightForWidth()) {
            size.setWidth(std::max(area.width(), 0));
            size.setHeight(item->heightForWidth(size.width()));
        } else if (size.width() > area.width()) {
            // One that can be narrower is given the line, down to its least width.
            size.setWidth(std::max(area.width(), item->minimumSize().width()));
        }
        // The first item of a row never wraps, so an over-wide item overhangs.
        if (x + size.width() > right && row_height > 0) {
            x = area.x();
            y += row_height + m_v_spacing;
            row_height = 0;
        }
        if (m_last_at_right && item == last && row_height > 0)
            x = std::max(x, right - size.width());
        // Skipped when only measuring, which is what lets the const size query share this loop.
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + m_h_spacing;
        row_height = std::max(row_height, size.height());
        placed = true;
    }
    if (!placed)
        return m.top() + m.bottom();
    // Subtracting the rectangle's top leaves a pure height wherever the layout sits; the top
    // margin is already in y.
    return y + row_height - rect.y() + m.bottom();
}
