// The accordion section, the badge cache, the shared spinner clock and the
// progress lines, and the visible rows watcher.
#include "core/registries/task_registry.h"
#include "ui/widgets/accordion/accordion_widget.h"
#include "ui/widgets/progress/progress_indicators.h"
#include "ui/widgets/visible_rows/visible_rows_watcher.h"
#include "wait.h"

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

TEST(AccordionWidget, HiddenUntilPlacedCollapsesAndAsksToBeDeleted)
{
    AccordionWidget section(QStringLiteral("Replace text"));
    EXPECT_TRUE(section.isHidden());
    // Shown first because isVisible() is true only when the widget and its ancestors are shown;
    // otherwise the check on the content area below would pass even without a collapse.
    section.show();
    // One click collapses, so a section starts out expanded. click() runs the handler before it
    // returns, so no waiting is needed.
    section.toggle_btn()->click();
    EXPECT_FALSE(section.expanded());
    EXPECT_FALSE(section.content_area()->isVisible());
    EXPECT_EQ(section.toggle_btn()->arrowType(), Qt::RightArrow);
    section.toggle_btn()->click();
    EXPECT_TRUE(section.expanded());
    EXPECT_EQ(section.toggle_btn()->arrowType(), Qt::DownArrow);
    QSignalSpy deleted(&section, &AccordionWidget::deleted);
    // The button only emits deleted with the section's own pointer. The section neither hides nor
    // destroys itself, which matters here because it lives on the stack.
    section.delete_btn()->click();
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).value<AccordionWidget*>(), &section);
    EXPECT_TRUE(section.isVisible()) << "the owner removes it";
}

TEST(AccordionWidget, ADropOfTheFormatFromElsewhereCarriesNoSection)
{
    QMimeData data;
    // The format is present but its payload is empty, and no drag is running, so the event has no
    // source widget. Finding the format alone must not be taken for a section.
    data.setData(QString::fromLatin1(AccordionWidget::DRAG_MIME), QByteArray());
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(AccordionWidget::dragged_section(&drop), nullptr);
}

TEST(Badges, UnknownAndMissingAssetsFallBack)
{
    EXPECT_FALSE(badges::badge_pixmap(QStringLiteral("nonsense")));
    EXPECT_EQ(badges::badge_fallback(QStringLiteral("nonsense")), QString());
    // An empty fallback is also the answer for this name, so an empty string alone does not tell a
    // caller that the name was unknown.
    EXPECT_EQ(badges::badge_fallback(QStringLiteral("exhibit")), QString());
    EXPECT_EQ(badges::badge_fallback(QStringLiteral("annotation")), QStringLiteral("●"));
    // No badge artwork ships yet: every call answers none and the glyph shows.
    EXPECT_FALSE(badges::badge_path(QStringLiteral("linked")));
    EXPECT_FALSE(badges::badge_pixmap(QStringLiteral("linked"), 14));
    // Same name and size as the call before, so asking again after a miss must give the same
    // answer as the first time.
    EXPECT_FALSE(badges::badge_pixmap(QStringLiteral("linked"), 14));
}

TEST(ProgressIndicators, OneClockRunsOnlyWhileAWantedSpinnerIsOnScreen)
{
    // Declared before the host and the spinners, so it is destroyed after them and the pointer
    // they were given stays valid.
    TaskRegistry registry;
    TaskRegistry* tasks = &registry;
    QWidget host;
    host.show();
    // The spinners have a parent and a unique_ptr. That works because the pointers go first: a
    // child destroyed early takes itself off its parent's list, so the host does not delete it
    // again.
    auto a = std::make_unique<RowSpinner>(QStringLiteral("obj_a"), &host, 12, tasks);
    auto b = std::make_unique<RowSpinner>(QStringLiteral("obj_b"), &host, 12, tasks);
    tasks->mark_queued(QStringLiteral("obj_a"));
    tasks->mark_queued(QStringLiteral("obj_b"));
    // Being queued in the registry is what sets a spinner turning; the wait allows for that change
    // arriving later.
    WAIT_TRUE(a->is_spinning() && b->is_spinning());
    IndeterminateDriver* clock = IndeterminateDriver::peek();
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(clock->running());
    EXPECT_EQ(clock->subscribers(), 2);
    // Both objects are still queued, so hiding alone stops the clock, and stopping puts the phase
    // back to 0.
    a->hide();
    b->hide();
    EXPECT_FALSE(clock->running());
    EXPECT_EQ(clock->phase(), 0.0);
    b->show();
    EXPECT_TRUE(clock->running()) << "shown again while still queued";
    // The count drops to 0 although `a` still exists and is still queued: a hidden spinner holds
    // no subscription, so `b` was the last one.
    b.reset();
    EXPECT_EQ(clock->subscribers(), 0) << "a destroyed spinner gives its token back";
    EXPECT_FALSE(clock->running());
    tasks->clear_queued(QStringLiteral("obj_a"));
    tasks->clear_queued(QStringLiteral("obj_b"));
}

TEST(ProgressIndicators, AggregateLineHoldsGreenThenCollapses)
{
    TaskRegistry registry;
    TaskRegistry* tasks = &registry;
    QWidget host;
    host.resize(300, 20);
    // Owned by the host. With an empty object id and `true` it follows the registry's aggregate
    // signal instead of one object.
    auto* line = new ThinProgressOverlay(&host, {}, true, tasks);
    line->setGeometry(0, 0, 300, 2);
    host.show();
    // A 100 with no running value before it turns the line green but gives it no height, so there
    // is no hold.
    emit tasks->aggregate_progress_changed(100, QStringLiteral("done"));
    EXPECT_EQ(line->color(), QColor(QStringLiteral("#2ecc71")));
    EXPECT_EQ(line->height(), 0) << "idle lines take no room";
    emit tasks->aggregate_progress_changed(30, QStringLiteral("loading"));
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->height(), 2);
    EXPECT_EQ(line->color(), QColor(QStringLiteral("#3498db")));
    // The same 100 now follows a 30, so the finished line stays for a while before it hides and
    // drops to height 0.
    emit tasks->aggregate_progress_changed(100, QStringLiteral("done"));
    EXPECT_TRUE(line->isVisible()) << "held for a moment";
    WAIT_TRUE(!line->isVisible() && line->height() == 0);
}

TEST(ProgressIndicators, ALinePaintsTheWholePixelsOfItsValue)
{
    ThinProgressOverlay line(nullptr, QStringLiteral("obj_line"));
    line.resize(300, 2);
    // 33.3 percent of 300 pixels is 99.9, cut down to 99 whole pixels: columns 0 to 98 are painted
    // and column 99 is left clear.
    line.set_value(33.3);
    QImage image(300, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Without DrawWindowBackground the unpainted part keeps alpha 0, which the second pixel check
    // depends on.
    line.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_NE(image.pixelColor(98, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(99, 0).alpha(), 0);
}

TEST(VisibleRowsWatcher, ABurstGivesOneFullListAndHidingEmptiesIt)
{
    QTreeWidget tree;
    tree.resize(200, 120);
    for (int i = 0; i < 50; ++i) {
        auto* row = new QTreeWidgetItem(&tree, {QStringLiteral("row %1").arg(i)});
        // The key under UserRole is what the watcher reports, not the row's text.
        row->setData(0, Qt::UserRole, QStringLiteral("key_%1").arg(i));
    }
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    VisibleRowsWatcher watcher(&tree, 50);
    QSignalSpy lists(&watcher, &VisibleRowsWatcher::visibleRowsChanged);
    // Nothing has scrolled yet, so creating the watcher is enough to bring the first list.
    WAIT_EQ(lists.count(), 1);
    const QStringList first = lists.at(0).at(0).toStringList();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.front(), QStringLiteral("key_0"));
    EXPECT_LT(first.size(), 50) << "only the rows on screen";
    lists.clear();
    // No event loop runs between the three moves, so they are gathered into one list, sent after
    // the scroll bar has moved by up to 9.
    for (int step = 0; step < 3; ++step)
        tree.verticalScrollBar()->setValue(tree.verticalScrollBar()->value() + 3);
    WAIT_EQ(lists.count(), 1);
    EXPECT_NE(lists.at(0).at(0).toStringList().front(), QStringLiteral("key_0"));
    watcher.flush();
    EXPECT_EQ(lists.count(), 1) << "an unchanged list is not sent again";
    // A hidden tree has no visible rows. The empty list differs from the last one sent, so this
    // flush does emit and the count goes from 1 to 2.
    tree.hide();
    watcher.flush();
    ASSERT_EQ(lists.count(), 2);
    EXPECT_TRUE(lists.at(1).at(0).toStringList().isEmpty());
    watcher.detach();
    // Detaching twice must do no harm, and afterwards no keys are reported.
    watcher.detach();
    EXPECT_TRUE(watcher.visible_keys().isEmpty());
}
