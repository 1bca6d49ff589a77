#pragma once
// Steps of the Resource Manager journeys: finding, reaching and clicking a
// row of the case files tree as a user does.
#include "user_driver.h"

#include <QLabel>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace user {

// The first shown row whose name, or a label of its row widget, is `text`.
inline QTreeWidgetItem* row_named(QTreeWidget* tree, const QString& text)
{
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it) {
        if ((*it)->isHidden())
            continue;
        bool shown = (*it)->text(0) == text;
        if (QWidget* row = tree->itemWidget(*it, 0))
            for (QLabel* label : row->findChildren<QLabel*>())
                shown = shown || label->text() == text;
        if (shown)
            return *it;
    }
    return nullptr;
}

// The middle of the row on screen; rows are laid out late, so it scrolls
// until the row shows.
inline QPoint point_of(QTreeWidget* tree, QTreeWidgetItem* item)
{
    wait_for([&] {
        tree->scrollToItem(item);
        return tree->viewport()->rect().contains(tree->visualItemRect(item).center());
    });
    return tree->visualItemRect(item).center();
}

inline bool click_tree_row(QTreeWidget* tree, const QString& text)
{
    QTreeWidgetItem* item = row_named(tree, text);
    if (!item)
        return false;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, point_of(tree, item));
    return true;
}

inline bool double_click_tree_row(QTreeWidget* tree, const QString& text)
{
    QTreeWidgetItem* item = row_named(tree, text);
    if (!item)
        return false;
    const QPoint at = point_of(tree, item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    return true;
}

} // namespace user
