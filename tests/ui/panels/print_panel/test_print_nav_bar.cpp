/*
 * Pins down the two directions of PrintNavBar. The set_ calls report what the view shows and
 * normally emit nothing, while clicks and typed numbers emit zoomRequested or pageRequested. The
 * exception is a total that drops below the current sheet, which does ask for a page. Spies count
 * the requests, and the labels, the box and the enabled buttons show the state the bar keeps for
 * itself.
 */
#include "ui/panels/print_panel/print_nav_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct ZoomWalk
{
    const char* name;
    bool zoom_in;
    // The last entry is the bound itself; its size is also the number of requests expected.
    QStringList shown; // after each press, until a press does nothing
};

} // namespace

TEST(PrintNavBar, ZoomStepsStopAtTheBounds)
{
    // Each step multiplies or divides by 1.25 and the label rounds: 100, 125, 156.25, 195.3 and so
    // on. From about 381% the next step would be 477%, so it is cut to 400%. Downwards, 26.2%
    // would become 21% and is cut to 25%.
    const ZoomWalk walks[] = {
        {"in", true, {"125%", "156%", "195%", "244%", "305%", "381%", "400%"}},
        {"out", false, {"80%", "64%", "51%", "41%", "33%", "26%", "25%"}},
    };
    for (const ZoomWalk& walk : walks) {
        // A new bar for each walk, so both start at 100%.
        PrintNavBar bar;
        QSignalSpy asked(&bar, &PrintNavBar::zoomRequested);
        EXPECT_EQ(bar.zoom_label()->text(), QStringLiteral("100%"));
        QPushButton* press = walk.zoom_in ? bar.zoom_in_button() : bar.zoom_out_button();
        for (const QString& expected : walk.shown) {
            QTest::mouseClick(press, Qt::LeftButton);
            // The label moves on the press alone; no set_zoom answers the request here.
            EXPECT_EQ(bar.zoom_label()->text(), expected) << walk.name;
        }
        EXPECT_EQ(asked.count(), walk.shown.size()) << walk.name;
        EXPECT_DOUBLE_EQ(asked.last().at(0).toDouble(), walk.zoom_in ? 4.0 : 0.25) << walk.name;
        QTest::mouseClick(press, Qt::LeftButton);
        EXPECT_EQ(asked.count(), walk.shown.size()) << walk.name << ": a press at the bound asks nothing";
        EXPECT_EQ(bar.zoom_label()->text(), walk.shown.last()) << walk.name;
    }
}

TEST(PrintNavBar, AReportedZoomIsKeptAsGivenAndTheNextStepIsClamped)
{
    PrintNavBar bar;
    QSignalSpy asked(&bar, &PrintNavBar::zoomRequested);
    // 5.0 lies above the stepping bound of 4.0, yet a reported value is shown unchanged.
    bar.set_zoom(5.0);
    EXPECT_DOUBLE_EQ(bar.zoom(), 5.0);
    EXPECT_EQ(bar.zoom_label()->text(), QStringLiteral("500%"));
    EXPECT_EQ(asked.count(), 0) << "a report is no request";
    // A step up from 5.0 would be 6.25; clamped to 4.0, it asks for a smaller zoom than the one
    // shown.
    QTest::mouseClick(bar.zoom_in_button(), Qt::LeftButton);
    ASSERT_EQ(asked.count(), 1);
    EXPECT_DOUBLE_EQ(asked.at(0).at(0).toDouble(), 4.0);
    bar.set_zoom(0.31);
    // 0.31 divided by 1.25 is 0.248, just under the lower bound, so 0.25 is requested.
    QTest::mouseClick(bar.zoom_out_button(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(asked.last().at(0).toDouble(), 0.25);
}

TEST(PrintNavBar, ReportedPositionsAreClampedAndAskForNothing)
{
    PrintNavBar bar;
    QSignalSpy asked(&bar, &PrintNavBar::pageRequested);
    bar.set_current(3);
    EXPECT_EQ(bar.current(), 1) << "without sheets nothing moves";
    bar.set_total(5);
    EXPECT_EQ(bar.total_label()->text(), QStringLiteral("of 5"));
    // Past the end, 7 of 5 becomes 5, and the box shows the clamped number too.
    bar.set_current(7);
    EXPECT_EQ(bar.current(), 5);
    EXPECT_EQ(bar.page_box()->text(), QStringLiteral("5"));
    EXPECT_EQ(asked.count(), 0);
    EXPECT_TRUE(bar.previous_button()->isEnabled());
    EXPECT_FALSE(bar.next_button()->isEnabled()) << "on the last sheet";
    bar.set_current(1);
    EXPECT_FALSE(bar.previous_button()->isEnabled()) << "on the first sheet";
    EXPECT_TRUE(bar.next_button()->isEnabled());
    EXPECT_EQ(asked.count(), 0);
}

// Fewer sheets than the one shown: the box falls to the last sheet, and the
// view is asked to go there.
TEST(PrintNavBar, AShorterJobAsksForItsLastSheet)
{
    PrintNavBar bar;
    bar.set_total(5);
    bar.set_current(5);
    // The spy is attached after the setup, so the one request counted comes from the shorter
    // total.
    QSignalSpy asked(&bar, &PrintNavBar::pageRequested);
    bar.set_total(3);
    EXPECT_EQ(bar.current(), 3);
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.first().first().toInt(), 3);
    bar.set_total(4);
    EXPECT_EQ(asked.count(), 1) << "a longer job leaves the sheet shown";
}

TEST(PrintNavBar, StepsAndTypedSheetsAreRequested)
{
    PrintNavBar bar;
    bar.set_total(3);
    QSignalSpy asked(&bar, &PrintNavBar::pageRequested);
    // The bar starts on sheet 1 and moves itself: two steps forward reach 3, one back gives 2, and
    // the typed number returns to 3.
    QTest::mouseClick(bar.next_button(), Qt::LeftButton);
    QTest::mouseClick(bar.next_button(), Qt::LeftButton);
    EXPECT_FALSE(bar.next_button()->isEnabled());
    QTest::mouseClick(bar.previous_button(), Qt::LeftButton);
    // With the text selected, the typed digit replaces the 2 instead of being added to it.
    bar.page_box()->selectAll();
    QTest::keyClicks(bar.page_box(), QStringLiteral("3"));
    // Typing counts as a request at once, without Return or a change of focus.
    ASSERT_EQ(asked.count(), 4);
    EXPECT_EQ(asked.at(0).at(0).toInt(), 2);
    EXPECT_EQ(asked.at(1).at(0).toInt(), 3);
    EXPECT_EQ(asked.at(2).at(0).toInt(), 2);
    EXPECT_EQ(asked.at(3).at(0).toInt(), 3);
}

TEST(PrintNavBar, WithoutSheetsThePositionControlsAreOff)
{
    PrintNavBar bar;
    bar.set_total(4);
    // A position past the first sheet is set, so the disabled buttons below cannot be explained by
    // standing on sheet 1.
    bar.set_current(3);
    bar.set_total(0);
    EXPECT_FALSE(bar.previous_button()->isEnabled());
    EXPECT_FALSE(bar.page_box()->isEnabled());
    EXPECT_FALSE(bar.next_button()->isEnabled());
    EXPECT_EQ(bar.total_label()->text(), QStringLiteral("of 0"));
    // The zoom stays usable.
    EXPECT_TRUE(bar.zoom_in_button()->isEnabled());
    // One row where the preview is wide; a narrow one wraps the zoom under
    // the steps instead of squeezing "Fit page" and "Fit width".
    EXPECT_EQ(bar.heightForWidth(800), PrintNavBar::BAR_HEIGHT_PX);
    EXPECT_GT(bar.heightForWidth(250), PrintNavBar::BAR_HEIGHT_PX);
    EXPECT_LE(bar.minimumSizeHint().width(), 320) << "fits the narrowest preview";
}
