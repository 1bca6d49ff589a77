// Which rows of a tree are on screen: the full list after the last trigger,
// a row cut off at the bottom included, nothing below it, and no repeats.
#include "ui/widgets/visible_rows/visible_rows_watcher.h"

#include "wait.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A tree of `rows` keyed rows ("row 0", ...), shown, `rows_on_screen` and a
// half tall.
struct Tree
{
    explicit Tree(int rows, double rows_on_screen = 5.5)
    {
        for (int i = 0; i < rows; ++i) {
            // The tree passed as parent takes ownership of the row, so nothing here deletes it.
            auto* row = new QTreeWidgetItem(&tree, {QStringLiteral("row %1").arg(i)});
            row->setData(0, Qt::UserRole, QStringLiteral("row %1").arg(i));
        }
        tree.setHeaderHidden(true);
        // Per-item scrolling makes one scroll bar step equal one row; the tests rely on this when
        // they turn a bar value into row numbers.
        tree.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        tree.show();
        // Row and frame sizes are measured only once the window is up. EXPECT is used since ASSERT
        // returns from the function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&tree));
        const int line = tree.visualItemRect(tree.topLevelItem(0)).height();
        const int frame = tree.height() - tree.viewport()->height();
        // The frame is added back so that the viewport, not the widget, gets the wanted height:
        // with 20 px rows, 5.5 rows make 110 px, so rows 0 to 4 fit and row 5 shows 10 px.
        tree.resize(300, frame + int(line * rows_on_screen));
    }
    // Both ends are included: keys(3, 8) gives six keys.
    QStringList keys(int from, int to) const
    {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << QStringLiteral("row %1").arg(i);
        return out;
    }
    QTreeWidget tree;
};

} // namespace

TEST(VisibleRowsWatcher, TheFirstListAfterTheSettleWindowHoldsTheRowCutOffAtTheBottom)
{
    Tree t(40);
    VisibleRowsWatcher watcher(&t.tree, 30);
    // The spy is attached after the watcher is built, so the count of 1 holds only if the first
    // list is sent later, not from the constructor.
    QSignalSpy lists(&watcher, &VisibleRowsWatcher::visibleRowsChanged);
    WAIT_EQ(lists.count(), 1);
    EXPECT_EQ(lists.last().first().toStringList(), t.keys(0, 5)) << "row 5 half shows, row 6 does not";
    watcher.flush();
    EXPECT_EQ(lists.count(), 1) << "the same list is not sent twice";
    EXPECT_EQ(watcher.settle_ms(), 30);
    EXPECT_EQ(VisibleRowsWatcher(&t.tree, -5).settle_ms(), 0) << "a negative window acts as none";
}

TEST(VisibleRowsWatcher, ABurstOfScrollStepsGivesOneFullList)
{
    Tree t(40);
    VisibleRowsWatcher watcher(&t.tree, 80);
    QSignalSpy lists(&watcher, &VisibleRowsWatcher::visibleRowsChanged);
    WAIT_EQ(lists.count(), 1);
    QScrollBar* bar = t.tree.verticalScrollBar();
    for (int step = 1; step <= 3; ++step)
        bar->setValue(bar->value() + 1);
    WAIT_EQ(lists.count(), 2);
    // Three steps from 0 put row 3 at the top, and five and a half rows from there end in row 8.
    EXPECT_EQ(lists.last().first().toStringList(), t.keys(3, 8));
    // Waits well past the 80 ms window, so a late extra list would be counted.
    QTest::qWait(200);
    EXPECT_EQ(lists.count(), 2) << "one list for the three steps";
}

TEST(VisibleRowsWatcher, HidingEmptiesTheListAndAFilterLeavesRowsOut)
{
    Tree t(40);
    VisibleRowsWatcher watcher(&t.tree, 0);
    watcher.set_key_filter([](const QString& key) { return key != QStringLiteral("row 2"); });
    QSignalSpy lists(&watcher, &VisibleRowsWatcher::visibleRowsChanged);
    WAIT_EQ(lists.count(), 1);
    EXPECT_EQ(lists.last().first().toStringList(), (QStringList{"row 0", "row 1", "row 3", "row 4", "row 5"}));
    t.tree.hide();
    WAIT_EQ(lists.count(), 2);
    EXPECT_TRUE(lists.last().first().toStringList().isEmpty());
    t.tree.show();
    WAIT_EQ(lists.count(), 3);
    // Rows 0 to 5 are on screen again, less the filtered row 2.
    EXPECT_EQ(lists.last().first().toStringList().size(), 5);

    watcher.detach();
    // A second detach must be harmless.
    watcher.detach();
    EXPECT_TRUE(watcher.visible_keys().isEmpty());
    t.tree.topLevelItem(0)->setExpanded(true);
    // Would bring other rows on screen, and so a new list, if the watcher were still attached.
    t.tree.verticalScrollBar()->setValue(4);
    QTest::qWait(50);
    EXPECT_EQ(lists.count(), 3) << "a detached watcher sends nothing";
}
