/*
 * Checks the tab strip through its public calls, its signals and the pixels it paints. The tests
 * build a Strip, whose fixed font and short titles make positions predictable, then compare
 * layouts, signal spies or captured images with worked values. The layout tests need no visible
 * window, while the redraw tests show the strip, wait for exposure and drain pending paints before
 * they install an event filter and make a change. The look test compares a strip that has drawn
 * other looks with a new one, and the colour test switches the shared theme and samples pixels.
 */
#include "ui/stages/canvas_tab_bar.h"
#include "ui/widgets/theme/centre_look.h"

#include <QPaintEvent>
#include <QRegion>
#include <QScreen>

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

struct Strip
{
    CanvasTabBar bar;
    // Tabs get the ids slide_0, slide_1 and so on, with titles S0, S1 and so on. Such short titles
    // get the minimum width, 96 px, so tab i starts at 60 + 96 * i while the strip is not
    // scrolled.
    explicit Strip(int width, int tabs = 0, bool window_controls = false)
    {
        // A fixed font keeps every width below exact.
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(12);
        bar.setFont(f);
        bar.set_window_controls(window_controls);
        bar.resize(width, CanvasTabBar::HEIGHT);
        for (int i = 0; i < tabs; ++i)
            bar.add_tab(QStringLiteral("slide_%1").arg(i), QStringLiteral("S%1").arg(i));
    }
};

// Layout by width, tab count and window controls: where the run ends,
// whether the overflow buttons exist and which tabs get a rectangle.
struct LayoutCase
{
    const char* name;
    int width;
    int tabs;
    bool window_controls;
    int first_visible;
    // Pixels left for tabs after 60 on the left, 72 on the right and, with window controls,
    // another 102. It stops at zero: a width of 100 would give -32, and 0 is expected.
    int run_w;
    bool overflowing;
    // Counts a tab that is cut by the end of the run, but not tabs scrolled off or starting past
    // the end.
    int placed;
};

class TabStripLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(TabStripLayout, PlacesTabsFromTheRunStart)
{
    const LayoutCase c = GetParam();
    Strip s(c.width, c.tabs, c.window_controls);
    s.bar.scroll_tabs(c.first_visible);
    const CanvasTabBar::Layout l = s.bar.layout_for(c.width);
    EXPECT_EQ(l.run_w, c.run_w);
    EXPECT_EQ(l.overflowing, c.overflowing);
    EXPECT_EQ(l.tabs.size(), c.placed);
    int x = CanvasTabBar::RUN_X;
    for (const auto& [index, rect] : l.tabs) {
        EXPECT_EQ(rect.left(), x) << "tabs are placed without gaps";
        EXPECT_EQ(rect.width(), CanvasTabBar::TAB_MIN_W) << "short titles get the minimum width";
        // A tab may run past the end but must start before it. With a run of 100 the end is x =
        // 160: tab 1 at 156 is placed and tab 2 at 252 is not.
        EXPECT_LT(rect.left(), CanvasTabBar::RUN_X + l.run_w);
        x += rect.width();
    }
    if (c.tabs > 0) {
        EXPECT_EQ(l.plus, QRect(24, 0, 28, 30)) << "the plus never follows the tabs";
        if (!l.tabs.isEmpty()) {
            EXPECT_EQ(l.tabs.first().first, std::min(c.first_visible, c.tabs - 1));
        }
    }
    if (c.overflowing) {
        // The 72 px of overflow buttons end where the window controls begin, or at the strip's
        // edge without them. QRect::right() is left + width - 1, hence end - 1.
        const int end = c.width - (c.window_controls ? 102 : 0);
        EXPECT_EQ(l.prev.left(), end - 72);
        EXPECT_EQ(l.menu.right(), end - 1);
    }
    if (c.window_controls) {
        EXPECT_EQ(l.win_close, QRect(c.width - 34, 0, 34, 30));
    }
}

// Overflow is judged from all tabs, not from those left after scrolling: 8 tabs need 8 x 96 + 28 =
// 796 px and overflow a run of 400 though only tab 7 is placed, while 3 tabs need 316 and do not,
// even when a request for tab 9 is clamped to tab 2.
INSTANTIATE_TEST_SUITE_P(Cases, TabStripLayout,
                         ::testing::Values(
                             // 3 x 96 + 28 = 316 fits a 316 px run exactly: no overflow.
                             LayoutCase{"exact_fit", 60 + 316 + 72, 3, false, 0, 316, false, 3},
                             LayoutCase{"one_px_short", 60 + 315 + 72, 3, false, 0, 315, true, 3},
                             LayoutCase{"window_controls_shrink_run", 60 + 316 + 72 + 102, 3, true, 0, 316, false, 3},
                             LayoutCase{"last_tab_cut_by_run_end", 60 + 100 + 72, 3, false, 0, 100, true, 2},
                             LayoutCase{"no_run_at_all", 100, 2, false, 0, 0, true, 0},
                             LayoutCase{"scrolled_to_last", 60 + 400 + 72, 8, false, 7, 400, true, 1},
                             LayoutCase{"scroll_clamped_past_end", 60 + 400 + 72, 3, false, 9, 400, false, 1},
                             LayoutCase{"empty_strip", 400, 0, false, 0, 268, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TabStrip, EmptyStripShowsTheWordmarkWithThePlusBesideIt)
{
    Strip s(400);
    const auto l = s.bar.layout_for(400);
    const int mark_w = QFontMetrics(s.bar.brand_font()).horizontalAdvance(QStringLiteral("QuillHarbor"));
    EXPECT_EQ(l.wordmark.left(), 24);
    // 24 + mark_w - 1 is the last pixel column of a wordmark mark_w wide that starts at 24, as
    // QRect::right() counts it; the plus starts 8 px on from there.
    EXPECT_EQ(l.plus.left(), 24 + mark_w - 1 + 8);
    EXPECT_EQ(s.bar.sizeHint(), QSize(256, 30)) << "the hint never grows with the tabs";
}

TEST(TabStrip, LongTitlesAreClampedToTheMaximumWidth)
{
    Strip s(800);
    s.bar.add_tab(QStringLiteral("slide_x"), QString(300, QLatin1Char('W')));
    EXPECT_EQ(s.bar.layout_for(800).tabs.first().second.width(), CanvasTabBar::TAB_MAX_W);
}

TEST(TabStrip, AddingAnExistingIdOnlyRetitles)
{
    Strip s(800, 2);
    QSignalSpy changed(&s.bar, &CanvasTabBar::tabs_changed);
    s.bar.add_tab(QStringLiteral("slide_0"), QStringLiteral("Renamed"));
    EXPECT_EQ(s.bar.count(), 2);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(s.bar.title_of(QStringLiteral("slide_0")), QStringLiteral("Renamed"));
}

TEST(TabStrip, AfterCurrentInsertsRightOfTheCurrentTab)
{
    Strip s(800, 3);
    s.bar.set_current(QStringLiteral("slide_1"));
    s.bar.add_tab(QStringLiteral("new"), QStringLiteral("N"), false, true);
    EXPECT_EQ(s.bar.ids(), (QStringList{"slide_0", "slide_1", "new", "slide_2"}));
    EXPECT_EQ(s.bar.current(), QStringLiteral("slide_1"));
}

TEST(TabStrip, RemovingTheCurrentTabPicksTheSameNeighbourAsTheRegistry)
{
    Strip s(800, 3);
    s.bar.set_current(QStringLiteral("slide_1"));
    QSignalSpy current(&s.bar, &CanvasTabBar::current_changed);
    // The right neighbour takes over, slide_2 here. When slide_2 goes in turn there is none to its
    // right, so the left one, slide_0, does.
    s.bar.remove_tab(QStringLiteral("slide_1"));
    EXPECT_EQ(s.bar.current(), QStringLiteral("slide_2"));
    ASSERT_EQ(current.count(), 1);
    s.bar.remove_tab(QStringLiteral("slide_2"));
    EXPECT_EQ(s.bar.current(), QStringLiteral("slide_0"));
    s.bar.remove_tab(QStringLiteral("slide_0"));
    EXPECT_TRUE(s.bar.current().isEmpty());
    EXPECT_EQ(current.count(), 2) << "emptying the strip reports only tabs_changed";
}

TEST(TabStrip, ApplyTabsNeverAnnouncesASelection)
{
    Strip s(800, 2);
    QSignalSpy selected(&s.bar, &CanvasTabBar::tab_selected);
    QSignalSpy current(&s.bar, &CanvasTabBar::current_changed);
    // The third field pins a tab. The requested current id is not in the list, so the strip ends
    // up with no current tab rather than falling back to one it has.
    s.bar.apply_tabs({{QStringLiteral("a"), QStringLiteral("A")}, {QStringLiteral("b"), QStringLiteral("B"), true}},
                     QStringLiteral("missing"));
    EXPECT_TRUE(s.bar.current().isEmpty());
    EXPECT_TRUE(s.bar.is_pinned(QStringLiteral("b")));
    EXPECT_EQ(selected.count() + current.count(), 0);
}

TEST(TabStrip, ReplaceKeepsAPinnedTabAndAppends)
{
    Strip s(800);
    s.bar.add_tab(QStringLiteral("__startup__"), QStringLiteral("Startup"), true);
    // Replacing a pinned tab would lose it, so the new tab is added behind it.
    s.bar.replace_tab(QStringLiteral("__startup__"), QStringLiteral("slide_a"), QStringLiteral("A"));
    EXPECT_EQ(s.bar.ids(), (QStringList{"__startup__", "slide_a"}));
    s.bar.clear_slide_tabs();
    EXPECT_EQ(s.bar.ids(), QStringList{"__startup__"});
    QSignalSpy changed(&s.bar, &CanvasTabBar::tabs_changed);
    s.bar.clear_slide_tabs();
    EXPECT_EQ(changed.count(), 0);
}

TEST(TabStrip, MoveClampsAndReportsTheClampedIndex)
{
    Strip s(800, 3);
    QSignalSpy moved(&s.bar, &CanvasTabBar::tab_moved);
    EXPECT_TRUE(s.bar.move_tab(QStringLiteral("slide_0"), 99));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(1).toInt(), 2);
    // slide_0 already sits at index 2 after the clamped move, so there is nothing to do: the call
    // returns false and emits no signal.
    EXPECT_FALSE(s.bar.move_tab(QStringLiteral("slide_0"), 2));
    EXPECT_EQ(moved.count(), 1);
}

TEST(TabStrip, HitTestAndDropIndexShareTheLayout)
{
    Strip s(60 + 316 + 72, 3);
    // Tab 0 spans 60..155 with its close box at 136..151.
    EXPECT_EQ(s.bar.region_at({70, 15}).kind, QStringLiteral("tab"));
    EXPECT_EQ(s.bar.region_at({140, 10}).kind, QStringLiteral("close"));
    EXPECT_EQ(s.bar.region_at({30, 10}).kind, QStringLiteral("plus"));
    // The centre of 60..155 is (60 + 155) / 2 = 107 in whole pixels, so 107 already counts as the
    // right half and 106 as the left. A drop index is the gap to insert at, hence 3 past the last
    // of three tabs.
    EXPECT_EQ(s.bar.drop_index_at(107), 1) << "right of tab 0's centre";
    EXPECT_EQ(s.bar.drop_index_at(106), 0);
    EXPECT_EQ(s.bar.drop_index_at(1000), 3);
    // 110 is past the centre of tab 0, so the drop lands in gap 1, whose x is tab 1's left edge:
    // 60 + 96 = 156.
    s.bar.show_drop_hint(110);
    EXPECT_EQ(s.bar.drop_hint_x(), 156) << "snapped to the landing gap";
}

TEST(TabStrip, ClickOnTheCloseBoxOfTheCurrentTabOnlyAsksToClose)
{
    Strip s(800, 2);
    QSignalSpy closed(&s.bar, &CanvasTabBar::tab_close_requested);
    QSignalSpy selected(&s.bar, &CanvasTabBar::tab_selected);
    // The point lies in tab 0's close box, x 136 to 151, and also inside the tab; the close box
    // wins, so no selection is reported.
    s.bar.handle_click({140, 10});
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(selected.count(), 0);
    s.bar.handle_click({70, 10});
    EXPECT_EQ(selected.count(), 1) << "a click on the current tab still reports a selection";
}

TEST(TabStrip, DraggingFarBelowTearsOutThenFinishes)
{
    Strip s(800, 2);
    s.bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.bar));
    QStringList order;
    QObject::connect(&s.bar, &CanvasTabBar::tab_torn_out, [&](const QString& id, QPoint) { order << "torn:" + id; });
    QObject::connect(&s.bar, &CanvasTabBar::tab_drag_finished, [&] { order << QStringLiteral("finished"); });
    QTest::mousePress(&s.bar, Qt::LeftButton, {}, {70, 15});
    // A move event names no button as changed and the left one as held. The press was at y 15, so
    // this goes 25 px down, and the next goes 50 px down to y 65, well below the 30 px strip.
    QMouseEvent move(QEvent::MouseMove, QPointF(70, 40), s.bar.mapToGlobal(QPointF(70, 40)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&s.bar, &move);
    QMouseEvent far(QEvent::MouseMove, QPointF(70, 65), s.bar.mapToGlobal(QPointF(70, 65)), Qt::NoButton,
                    Qt::LeftButton, {});
    QApplication::sendEvent(&s.bar, &far);
    EXPECT_TRUE(s.bar.is_dragging());
    QTest::mouseRelease(&s.bar, Qt::LeftButton, {}, {70, 65});
    EXPECT_EQ(order, (QStringList{"torn:slide_0", "finished"}));
}

} // namespace

namespace {

// Counts the strip's paints.
struct PaintCounter : QObject
{
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the strip still paints while it is watched.
        return false;
    }
};

// What a slide switch (or any render of the stage) hands the strip again,
// and whether the strip must draw itself anew.
struct RedrawCase
{
    const char* name;
    std::function<void(CanvasTabBar&)> change;
    bool redraws;
};

class TabStripRedraw : public ::testing::TestWithParam<RedrawCase>
{
};

TEST_P(TabStripRedraw, DrawsAgainOnlyWhenWhatItShowsChanged)
{
    Strip s(800, 3);
    s.bar.set_current(QStringLiteral("slide_1"));
    s.bar.set_dirty(QStringLiteral("slide_2"), true);
    s.bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.bar));
    // Drains the paints caused by showing the strip, so that the counter, installed next, sees
    // only those caused by the change.
    QApplication::processEvents();
    PaintCounter counter;
    s.bar.installEventFilter(&counter);
    GetParam().change(s.bar);
    // Qt merges scheduled updates and delivers them from the event loop, so the paints arrive here
    // and their number says little; only none or some is compared.
    QApplication::processEvents();
    EXPECT_EQ(counter.paints > 0, GetParam().redraws);
}

// Reads the strip's tabs back through its public calls, so that apply_tabs() can be handed the
// same list again. Dirty marks are not part of what is copied.
QList<CanvasTabBar::Tab> tabs_of(const CanvasTabBar& bar)
{
    QList<CanvasTabBar::Tab> tabs;
    for (const QString& id : bar.ids())
        tabs.append({id, bar.title_of(id).value_or(QString()), bar.is_pinned(id)});
    return tabs;
}

// Calls that change nothing must cause no paint at all. SameTabsAndCurrent runs with slide_2
// dirty, which the list does not say, so a mark lost in apply_tabs() would need a paint and fail
// the case.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabStripRedraw,
    ::testing::Values(
        RedrawCase{"SameTabsAndCurrent", [](CanvasTabBar& b) { b.apply_tabs(tabs_of(b), QStringLiteral("slide_1")); },
                   false},
        RedrawCase{"SameDirtyMark", [](CanvasTabBar& b) { b.set_dirty(QStringLiteral("slide_2"), true); }, false},
        RedrawCase{"OtherCurrent", [](CanvasTabBar& b) { b.apply_tabs(tabs_of(b), QStringLiteral("slide_0")); }, true},
        RedrawCase{"OtherTitle",
                   [](CanvasTabBar& b) {
                       QList<CanvasTabBar::Tab> tabs = tabs_of(b);
                       tabs[0].title = QStringLiteral("Exhibit A");
                       b.apply_tabs(tabs, QStringLiteral("slide_1"));
                   },
                   true},
        RedrawCase{"TabReplaced",
                   [](CanvasTabBar& b) {
                       b.replace_tab(QStringLiteral("slide_1"), QStringLiteral("slide_9"), QStringLiteral("S9"));
                   },
                   true},
        RedrawCase{"DirtyMarkCleared", [](CanvasTabBar& b) { b.set_dirty(QStringLiteral("slide_2"), false); }, true}),
    [](const ::testing::TestParamInfo<RedrawCase>& info) { return std::string(info.param.name); });

// What the strip's paints covered.
struct PaintArea : QObject
{
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// A slide switch replaces the current tab: a title as wide as the old one
// redraws that tab only, a wider one moves the tabs after it and the "+".
TEST(TabStripRedraw, AReplacedTabOfTheSameWidthRedrawsItselfOnly)
{
    for (const bool wider : {false, true}) {
        SCOPED_TRACE(wider ? "wider" : "same width");
        Strip s(800, 3);
        s.bar.set_current(QStringLiteral("slide_1"));
        s.bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.bar));
        QApplication::processEvents();
        const CanvasTabBar::Layout before = s.bar.layout_for(s.bar.width());
        ASSERT_EQ(before.tabs.size(), 3);
        PaintArea area;
        s.bar.installEventFilter(&area);
        // S1 and S9 both get the minimum width, so nothing else shifts. The long title widens the
        // tab and pushes slide_2 to the right.
        s.bar.replace_tab(QStringLiteral("slide_1"), QStringLiteral("slide_9"),
                          wider ? QStringLiteral("Deposition of the harbour master, day two") : QStringLiteral("S9"));
        QApplication::processEvents();
        EXPECT_EQ(s.bar.ids(), (QStringList{"slide_0", "slide_9", "slide_2"}));
        EXPECT_EQ(s.bar.current(), QStringLiteral("slide_9"));
        if (wider) {
            EXPECT_EQ(area.painted.boundingRect(), s.bar.rect());
        } else {
            EXPECT_EQ(s.bar.layout_for(s.bar.width()).tabs, before.tabs);
            EXPECT_EQ(area.painted.boundingRect(), before.tabs.at(1).second);
        }
    }
}

} // namespace

namespace {

// A new current tab among tabs already on the strip: only the tab left and
// the tab taken are drawn again, unless the strip scrolls to show the new
// one; either way the strip on screen reads as one drawn whole.
struct CurrentCase
{
    const char* name;
    int width;
    int tabs;
    int to;
    // Also the expected overflow: at width 300 the run is 300 - 60 - 72 - 102 = 66 px, far too
    // short for six tabs, while at 800 it is 566 px and four tabs need 412.
    bool scrolls;
};

class TabStripCurrent : public ::testing::TestWithParam<CurrentCase>
{
};

TEST_P(TabStripCurrent, RedrawsTheTabsWhoseLookChangedOnly)
{
    const CurrentCase& c = GetParam();
    Strip s(c.width, c.tabs, true);
    s.bar.set_current(QStringLiteral("slide_0"));
    s.bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.bar));
    QApplication::processEvents();
    const CanvasTabBar::Layout before = s.bar.layout_for(s.bar.width());
    ASSERT_EQ(before.overflowing, c.scrolls);
    PaintArea area;
    s.bar.installEventFilter(&area);
    const QString to = QStringLiteral("slide_%1").arg(c.to);
    s.bar.set_current(to);
    QApplication::processEvents();
    EXPECT_EQ(s.bar.current(), to);
    if (c.scrolls) {
        EXPECT_EQ(area.painted.boundingRect(), s.bar.rect());
    } else {
        const QRect run(CanvasTabBar::RUN_X, 0, before.run_w, CanvasTabBar::HEIGHT);
        QRegion expected;
        for (const auto& [index, r] : before.tabs)
            if (index == 0 || index == c.to)
                expected += r & run;
        // Compares exact regions, not bounding boxes: from tab 0 (60..155) to tab 3 (348..443) a
        // bounding box would also cover tabs 1 and 2 and hide a needless redraw of them.
        EXPECT_EQ(area.painted, expected);
    }
    // grabWindow() reads the pixels on screen, built up by partial paints, while grab() draws the
    // whole widget into a new picture. grab() also sends a paint event through the filter, so the
    // area has to be checked first.
    const QImage shown = s.bar.screen()->grabWindow(s.bar.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = s.bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), whole.size());
    EXPECT_TRUE(shown == whole) << "the strip on screen differs from one drawn whole";
}

INSTANTIATE_TEST_SUITE_P(Cases, TabStripCurrent,
                         ::testing::Values(CurrentCase{"Neighbour", 800, 3, 1, false},
                                           CurrentCase{"AcrossTheRun", 800, 4, 3, false},
                                           CurrentCase{"OutOfSight", 300, 6, 5, true}),
                         [](const ::testing::TestParamInfo<CurrentCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

namespace {

// A strip keeps each tab's picture by its look: after showing other titles,
// marks and currents it must draw what a strip that never showed them draws.
struct LookCase
{
    const char* name;
    std::function<void(CanvasTabBar&)> change;
};

class TabStripLook : public ::testing::TestWithParam<LookCase>
{
};

// Works without showing the strip, as grab() renders a hidden widget too. One fixed format lets
// images be compared pixel by pixel.
QImage drawn(CanvasTabBar& bar) { return bar.grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST_P(TabStripLook, DrawsEachTabAsAStripThatNeverShowedAnotherLook)
{
    // This strip is never shown, so only the drawn() calls make it paint. Each one is needed after
    // its set of changes, or the look set up there would never be drawn and no old picture could
    // be wrongly reused.
    Strip shown(800, 3);
    shown.bar.set_current(QStringLiteral("slide_0"));
    // Every look the cases below ask for, shown once before.
    (void)drawn(shown.bar);
    shown.bar.set_dirty(QStringLiteral("slide_1"), true);
    shown.bar.set_current(QStringLiteral("slide_1"));
    (void)drawn(shown.bar);
    shown.bar.replace_tab(QStringLiteral("slide_1"), QStringLiteral("slide_7"), QStringLiteral("S1"));
    shown.bar.set_title(QStringLiteral("slide_2"), QStringLiteral("Exhibit 12"));
    (void)drawn(shown.bar);
    QFont larger = shown.bar.font();
    larger.setPixelSize(15);
    shown.bar.setFont(larger);
    (void)drawn(shown.bar);

    Strip fresh(800, 3);
    // Both strips get the same calls and end in the same state: tabs S0, S1, S2, slide_0 current,
    // 12 px font, nothing dirty. Only their drawing history differs, so a difference in the images
    // comes from that.
    for (Strip* s : {&shown, &fresh}) {
        s->bar.apply_tabs({{QStringLiteral("slide_0"), QStringLiteral("S0")},
                           {QStringLiteral("slide_1"), QStringLiteral("S1")},
                           {QStringLiteral("slide_2"), QStringLiteral("S2")}},
                          QStringLiteral("slide_0"));
        QFont f = s->bar.font();
        f.setPixelSize(12);
        s->bar.setFont(f);
        s->bar.set_dirty(QStringLiteral("slide_1"), false);
        GetParam().change(s->bar);
    }
    const QImage a = drawn(shown.bar);
    const QImage b = drawn(fresh.bar);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b) << "a tab drawn from a kept picture differs from one drawn afresh";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TabStripLook,
    ::testing::Values(LookCase{"AsFirstShown", [](CanvasTabBar&) {}},
                      LookCase{"AnotherCurrent", [](CanvasTabBar& b) { b.set_current(QStringLiteral("slide_1")); }},
                      LookCase{"MarkedUnsaved", [](CanvasTabBar& b) { b.set_dirty(QStringLiteral("slide_1"), true); }},
                      LookCase{"CurrentAndUnsaved",
                               [](CanvasTabBar& b) {
                                   b.set_current(QStringLiteral("slide_1"));
                                   b.set_dirty(QStringLiteral("slide_1"), true);
                               }},
                      LookCase{"RetitledAsAnotherTabWas",
                               [](CanvasTabBar& b) {
                                   // slide_2 was drawn under this title before, but not as the
                                   // current tab, which slide_0 is now; a picture found by title
                                   // alone would be the wrong one.
                                   b.set_title(QStringLiteral("slide_0"), QStringLiteral("Exhibit 12"));
                               }},
                      LookCase{"LargerFont",
                               [](CanvasTabBar& b) {
                                   QFont f = b.font();
                                   f.setPixelSize(15);
                                   b.setFont(f);
                               }},
                      LookCase{"LargerFontUnderATitleMeasuredBefore",
                               [](CanvasTabBar& b) {
                                   // Sets the title before the font, so the tab is first measured
                                   // at 12 px and the font grows afterwards; a width kept from
                                   // then would place the tabs wrongly at 15 px.
                                   b.set_title(QStringLiteral("slide_0"), QStringLiteral("Exhibit 12"));
                                   QFont f = b.font();
                                   f.setPixelSize(15);
                                   b.setFont(f);
                               }}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

} // namespace

// The strip takes the centre column's face while it shows: the dark
// constants exactly under the dark and default themes, a light ground with
// dark words under the light theme, the current tab lightest in both.
TEST(TabStripColours, FollowTheThemeWhileShown)
{
    Strip s(700, 2);
    s.bar.set_current(QStringLiteral("slide_0"));
    s.bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.bar));
    const CanvasTabBar::Layout l = s.bar.layout_for(s.bar.width());
    ASSERT_EQ(l.tabs.size(), 2);
    const QRect current = l.tabs[0].second;
    const QRect other = l.tabs[1].second;
    // Past the last tab: with tabs at 60..155 and 156..251 this is x = 291, bare ground.
    const QPoint empty(other.right() + 40, CanvasTabBar::HEIGHT / 2);
    const auto grey_range = [](const QImage& image, const QRect& r) {
        int low = 255, high = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const int g = qGray(image.pixel(x, y));
                low = std::min(low, g);
                high = std::max(high, g);
            }
        return std::pair{low, high};
    };
    const struct
    {
        const char* theme;
        bool light;
    } cases[] = {{"light", true}, {"dark", false}, {"light", true}, {"default", false}};
    for (const auto& c : cases) {
        centre_look::set_theme(QLatin1String(c.theme));
        QImage shown;
        // The strip may take up the theme later than the call, so it is drawn again until the
        // ground is on the right side of grey 200. The last picture taken is the one sampled
        // below.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            shown = s.bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
            return (qGray(shown.pixel(empty)) > 200) == c.light;
        })) << c.theme
            << ": the ground shows grey " << qGray(shown.pixel(empty));
        const QColor ground = shown.pixelColor(empty);
        // HEIGHT - 3 lies below the area scanned for the title, which ends 6 px above the tab's
        // bottom, so fill and words are not mixed up.
        const QColor current_fill = shown.pixelColor(current.left() + 2, CanvasTabBar::HEIGHT - 3);
        const QColor other_fill = shown.pixelColor(other.left() + 2, CanvasTabBar::HEIGHT - 3);
        if (!c.light) {
            EXPECT_EQ(ground, CanvasTabBar::BG) << c.theme;
            EXPECT_EQ(current_fill, CanvasTabBar::TAB_BG_ACTIVE) << c.theme;
            EXPECT_EQ(other_fill, CanvasTabBar::TAB_BG) << c.theme;
        } else {
            EXPECT_GT(qGray(current_fill.rgb()), qGray(other_fill.rgb())) << "the current tab stands out";
            EXPECT_NE(other_fill, ground) << "a tab stands out of the ground";
        }
        // The title reads on its tab: darker words on the light face,
        // lighter ones on the dark.
        const auto [low, high] = grey_range(shown, current.adjusted(CanvasTabBar::TAB_PAD, 6, -20, -6));
        const int fill = qGray(current_fill.rgb());
        EXPECT_GT(c.light ? fill - low : high - fill, 100) << c.theme << ": the title reads on its tab";
    }
    // The theme is not tied to this strip and outlives it, so the last case's choice is replaced
    // before later tests run.
    centre_look::set_theme(QStringLiteral("dark"));
}
