/*
 * Drives a MainStageWindow through its tab bar and its page-lending calls, then checks which page
 * its stack has in front. Tests read the outcome from stack(), tab_bar and the surface_changed
 * signal, whose first argument is true when the canvas comes in front and false when another page
 * or the empty state does. A page taken with lend_surface_page leaves the stack until
 * reclaim_surface_page hands it back, so a test that keeps one deletes it itself. Checks of
 * isVisible() need the window shown and exposed first, since a child of a hidden window does not
 * count as visible.
 */
#include "core/registries/surface_spec.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/main_stage_window.h"
#include "ui/stages/utility_surfaces.h"
#include "wait.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

namespace {

// Members are initialised in declaration order, so window must stay last: it takes the two widgets
// made above it. The raw pointers are kept so that tests can compare pages by identity.
struct Stage
{
    QWidget* start = new QWidget;
    QWidget* canvas = new QWidget;
    MainStageWindow window{start, canvas};
};

TEST(MainStage, StartsOnTheStartScreenWithAPinnedStartupTab)
{
    Stage s;
    EXPECT_EQ(s.window.stack()->currentWidget(), s.start);
    // Compares the whole list, so an extra tab fails the test as surely as a missing one.
    EXPECT_EQ(s.window.tab_bar->ids(), QStringList{MainStageWindow::STARTUP_TAB_ID});
    EXPECT_TRUE(s.window.tab_bar->is_pinned(MainStageWindow::STARTUP_TAB_ID));
}

TEST(MainStage, ClosingEveryTabShowsTheEmptyStateAndANewTabBringsItsSurface)
{
    Stage s;
    s.window.tab_bar->add_tab(QStringLiteral("slide_a"), QStringLiteral("A"));
    // Created after add_tab, so it records the removals and the later add, but not the setup.
    QSignalSpy surface(&s.window, &MainStageWindow::surface_changed);
    s.window.tab_bar->remove_tab(QStringLiteral("slide_a"));
    // Pinning does not stop remove_tab from closing this tab, and it is the last one left, which
    // brings the empty state.
    s.window.tab_bar->remove_tab(MainStageWindow::STARTUP_TAB_ID);
    EXPECT_TRUE(s.window.is_empty_state_visible());
    // Stops the test here if nothing was emitted, because last() must not be called on an empty
    // list.
    ASSERT_FALSE(surface.isEmpty());
    EXPECT_FALSE(surface.last().at(0).toBool());
    s.window.tab_bar->add_tab(QStringLiteral("slide_b"), QStringLiteral("B"));
    EXPECT_TRUE(s.window.is_canvas_surface_visible());
    EXPECT_TRUE(surface.last().at(0).toBool());
}

TEST(MainStage, ShowStartupTabReopensItInFront)
{
    Stage s;
    s.window.tab_bar->add_tab(QStringLiteral("slide_a"), QStringLiteral("A"));
    // The bar now holds slide_a alone. Reopening has to put the startup tab before it, not append
    // it, and also bring its page in front.
    s.window.tab_bar->remove_tab(MainStageWindow::STARTUP_TAB_ID);
    s.window.show_startup_tab();
    EXPECT_EQ(s.window.tab_bar->ids().first(), MainStageWindow::STARTUP_TAB_ID);
    EXPECT_EQ(s.window.stack()->currentWidget(), s.start);
}

TEST(MainStage, LendingAndReclaimingAPageIsByIdentity)
{
    Stage s;
    // value(0) gives an empty string when there are no ids, where at(0) would assert; the next
    // check turns that into a plain failure.
    const QString id = utility_surfaces::utility_tab_ids().value(0);
    ASSERT_FALSE(id.isEmpty());
    s.window.show_utility_tab(id);
    QWidget* page = s.window.utility_page(id);
    ASSERT_EQ(s.window.stack()->currentWidget(), page);
    EXPECT_EQ(s.window.lend_surface_page(id), page);
    // An index of -1 shows the page has really left the stack and is not merely hidden behind
    // another.
    EXPECT_EQ(s.window.stack()->indexOf(page), -1);
    EXPECT_EQ(s.window.stack()->currentWidget(), s.start) << "the first tab with a page comes in front";
    s.window.show_utility_tab(id);
    EXPECT_EQ(s.window.tab_bar->current(), id) << "show_utility_tab of a lent page does nothing";
    s.window.reclaim_surface_page(id, page);
    // The second, repeated reclaim must change nothing: the page is already back and stays in
    // front.
    s.window.reclaim_surface_page(id, page);
    EXPECT_EQ(s.window.stack()->currentWidget(), page);
}

TEST(MainStage, ALentStartScreenRaisesItsHostInsteadOfAnEmptyTab)
{
    Stage s;
    QString raised;
    s.window.raise_lent_page = [&](const QString& id) { raised = id; };
    QWidget* page = s.window.lend_surface_page(MainStageWindow::STARTUP_TAB_ID);
    ASSERT_EQ(page, s.start);
    // With the tab closed and its page away, show_startup_tab has no page to put behind a new tab.
    // It must call raise_lent_page with the id and leave the bar as it is.
    s.window.tab_bar->remove_tab(MainStageWindow::STARTUP_TAB_ID);
    s.window.show_startup_tab();
    EXPECT_EQ(raised, MainStageWindow::STARTUP_TAB_ID);
    EXPECT_FALSE(s.window.tab_bar->ids().contains(MainStageWindow::STARTUP_TAB_ID));
    // The page was lent and not reclaimed, so it is outside the stack and the test has to free it.
    delete page;
}

// The empty state and the utility pages are laid out when they first come
// in front; shown then, or shown by another window, they show all their words.
TEST(MainStage, TheEmptyStateShowsItsWordmarkAndKeysWhenItFirstComesInFront)
{
    Stage s;
    s.window.resize(900, 600);
    s.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.window));
    s.window.tab_bar->remove_tab(MainStageWindow::STARTUP_TAB_ID);
    ASSERT_TRUE(s.window.is_empty_state_visible());
    const ShellEmptyState* empty = s.window.empty_state;
    ASSERT_NE(empty->wordmark, nullptr);
    EXPECT_TRUE(empty->wordmark->isVisible());
    EXPECT_EQ(empty->wordmark->text(), QStringLiteral("QuillHarbor"));
    EXPECT_TRUE(empty->footer->isVisible());
    // itemAt(0) returns null on an empty grid, so the count is checked before the item is
    // dereferenced.
    ASSERT_GT(empty->grid->count(), 0);
    // The keys are read again on each show; their labels show a turn later.
    WAIT_TRUE(empty->grid->itemAt(0)->widget()->isVisible());
    EXPECT_FALSE(empty->case_label->isVisible()) << "no case is open";
}

TEST(MainStage, AUtilityPageShowsItsHeadingInFrontAndWhenShownElsewhere)
{
    const QStringList ids = utility_surfaces::utility_tab_ids();
    // Two pages are needed: one is brought in front in the window, the other is lent without
    // having been in front there.
    ASSERT_GE(ids.size(), 2);
    Stage s;
    s.window.resize(900, 600);
    s.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.window));
    s.window.show_utility_tab(ids.at(0));
    auto* front = qobject_cast<UtilitySurface*>(s.window.utility_page(ids.at(0)));
    ASSERT_NE(front, nullptr);
    ASSERT_NE(front->heading, nullptr);
    EXPECT_TRUE(front->heading->isVisible());
    EXPECT_EQ(front->heading->text(), utility_surfaces::title(ids.at(0)));

    auto* lent = qobject_cast<UtilitySurface*>(s.window.lend_surface_page(ids.at(1)));
    ASSERT_NE(lent, nullptr);
    lent->show();
    // Checked after show() and not before, because a page's contents are laid out when it is first
    // shown.
    ASSERT_NE(lent->heading, nullptr);
    EXPECT_TRUE(lent->heading->isVisible());
    EXPECT_TRUE(lent->body->isVisible());
    EXPECT_EQ(lent->heading->text(), utility_surfaces::title(ids.at(1)));
    delete lent;
}

// A page its surface's factory makes is built once, when first asked for,
// shown or lent, and is the same page from then on.
TEST(MainStage, AFactoryPageIsBuiltOnceWhenFirstNeeded)
{
    // Static so that the lambda can use it without a capture, and set to zero again because a
    // static keeps its value when the test is repeated in one process.
    static int built = 0;
    built = 0;
    surfaces::register_surface_class(QStringLiteral("BatchRenameSurface"), [](const QString&, QWidget* parent) {
        ++built;
        return new QWidget(parent);
    });
    const QString id = surface_ids::BATCH_RENAME;
    {
        Stage s;
        s.window.resize(900, 600);
        s.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.window));
        // Neither constructing nor showing the window may run the factory.
        EXPECT_EQ(built, 0) << "a hidden page waits";
        s.window.show_utility_tab(id);
        ASSERT_EQ(built, 1);
        QWidget* page = s.window.utility_page(id);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(s.window.stack()->currentWidget(), page);
        EXPECT_TRUE(page->isVisible());
        EXPECT_EQ(s.window.surface_page(id), page);
        EXPECT_EQ(s.window.lend_surface_page(id), page);
        s.window.reclaim_surface_page(id, page);
        EXPECT_EQ(s.window.utility_page(id), page);
        EXPECT_EQ(built, 1);
    }
    {
        // A second window builds its own page, so the count goes from 1 to 2. Here lending is the
        // first request, and it has to build the page just as showing does.
        Stage s;
        QWidget* page = s.window.lend_surface_page(id);
        ASSERT_NE(page, nullptr) << "a page never shown can still be lent";
        EXPECT_EQ(built, 2);
        EXPECT_EQ(s.window.stack()->indexOf(page), -1);
        delete page;
    }
    // The registration outlives both windows, so an empty factory replaces this one before other
    // tests run.
    surfaces::register_surface_class(QStringLiteral("BatchRenameSurface"), {});
}

// Recapturing for the feedback page shows the tab the user came from for the
// image, announcing both swaps; with that tab closed, what is in front is taken.
TEST(MainStage, RecaptureShowsTheSourceTabAndAnnouncesBothSwaps)
{
    Stage s;
    const QString feedback = surface_ids::FEEDBACK;
    ASSERT_TRUE(surfaces::captures_on_open(feedback));
    QList<QWidget*> captured;
    // Notes which widget is in front at the moment of capture, which is what the test is after.
    // The image only has to be non-null; it is filled because a new QImage holds uninitialised
    // pixels.
    s.window.capture_windows = [&] {
        captured.append(s.window.stack()->currentWidget());
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::white);
        return image;
    };
    s.window.tab_bar->add_tab(QStringLiteral("slide_a"), QStringLiteral("A"));
    // Makes slide_a the tab the user comes from when the feedback page opens.
    s.window.tab_bar->set_current(QStringLiteral("slide_a"));
    ASSERT_TRUE(s.window.is_canvas_surface_visible());
    s.window.show_utility_tab(feedback);
    QWidget* page = s.window.utility_page(feedback);
    ASSERT_EQ(s.window.stack()->currentWidget(), page);
    // Feedback is a surface that captures on open, so whatever opening it recorded is dropped and
    // the counts below belong to the recapture alone.
    captured.clear();

    QSignalSpy surface(&s.window, &MainStageWindow::surface_changed);
    EXPECT_FALSE(s.window.recapture_for_surface().isNull());
    ASSERT_EQ(captured.size(), 1);
    EXPECT_EQ(captured.first(), s.canvas) << "the canvas is in front for the capture";
    // One signal as the canvas comes in front (true), one as the feedback page returns (false).
    ASSERT_EQ(surface.size(), 2);
    EXPECT_TRUE(surface.at(0).at(0).toBool());
    EXPECT_FALSE(surface.at(1).at(0).toBool());
    EXPECT_EQ(s.window.stack()->currentWidget(), page);
    EXPECT_EQ(s.window.tab_bar->current(), feedback);

    // Without the source tab there is nothing to swap to: the page itself is captured and
    // surface_changed stays silent.
    s.window.tab_bar->remove_tab(QStringLiteral("slide_a"));
    surface.clear();
    captured.clear();
    EXPECT_FALSE(s.window.recapture_for_surface().isNull()) << "the surface in front is taken";
    ASSERT_EQ(captured.size(), 1);
    EXPECT_EQ(captured.first(), page);
    EXPECT_TRUE(surface.isEmpty());
}

} // namespace
