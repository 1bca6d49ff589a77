/*
 * Drives a drop zone widget and a dashboard button with synthetic drag events and checks what they
 * accept, display and emit. The fixture shows one real zone, since the band of targets inside it
 * animates open and its geometry is read from live widgets. A test starts with a drag enter, waits
 * for the band to reach full height, and then moves, drops or leaves. Signal spies and plain
 * getters record the outcome. Positions taken before the band has settled would not match where
 * the targets end up.
 */
#include "drop_helpers.h"

#include "ui/panels/start_screen/case_intake_drop_zone.h"
#include "ui/panels/start_screen/choice_divider.h"
#include "ui/panels/start_screen/choice_split.h"
#include "ui/panels/start_screen/choice_zone.h"
#include "ui/panels/start_screen/dashboard_action_button.h"
#include "wait.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace start_screen;
using namespace drop_helpers;

class DropZoneTest : public ::testing::Test
{
protected:
    // A constructor cannot use ASSERT macros, because they contain a return statement, so a failed
    // exposure is recorded here and the test body still runs.
    DropZoneTest()
    {
        zone.resize(600, 200);
        zone.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&zone));
        // filePath only joins the name to the temporary directory; this line puts no file on disk.
        pdf = dir.filePath("a.pdf");
    }

    // Centre of a target in zone coordinates, once the band has its size.
    QPoint centre_of(int index)
    {
        (void)QTest::qWaitFor([this] { return zone.band()->max_height() == ChoiceSplit::PANEL_H; }, 3000);
        // The wait's own result is discarded, so this check is what reports a band that did not
        // reach full height within 3000 ms. It has to be EXPECT because the helper returns a
        // value.
        EXPECT_EQ(zone.band()->max_height(), ChoiceSplit::PANEL_H);
        ChoiceZone* z = zone.band()->zones().at(index);
        // mapTo needs the zone to be an ancestor of the target; the result is in the coordinates
        // that the drag helpers are given.
        return z->mapTo(&zone, z->rect().center());
    }

    QTemporaryDir dir;
    QString pdf;
    CaseIntakeDropZone zone;
};

TEST_F(DropZoneTest, DragsWithoutLocalFilesAreRefused)
{
    QMimeData text;
    text.setText("hello");
    EXPECT_FALSE(drag_enter(&zone, &text));
    // A remote URL is a URL but not a local file, so having URLs in the mime data is not enough to
    // be accepted.
    auto web = file_mime({}, {"https://example.com/a.pdf"});
    EXPECT_FALSE(drag_enter(&zone, web.get()));
    // A refused enter must leave no trace: the title stays fully opaque and the band stays shut.
    EXPECT_EQ(zone.state(), "idle");
    EXPECT_DOUBLE_EQ(zone.title_opacity(), 1.0);
    EXPECT_FALSE(zone.band()->is_open());
}

TEST_F(DropZoneTest, ReleaseOverATargetCommitsItWithOnlyTheLocalFiles)
{
    QSignalSpy files(&zone, &CaseIntakeDropZone::files_dropped);
    QSignalSpy choice(&zone, &CaseIntakeDropZone::choice_selected);
    QStringList order;
    QString state_at_choice;
    // Both handlers append to one list, because two separate spies would give counts but not the
    // order between the signals.
    QObject::connect(&zone, &CaseIntakeDropZone::files_dropped, [&] { order << "files"; });
    QObject::connect(&zone, &CaseIntakeDropZone::choice_selected, [&] {
        order << "choice";
        // The state is sampled inside the handler, so the later check shows that the zone is
        // already back to idle when a listener reacts to the choice.
        state_at_choice = zone.state();
    });

    // One local path and one web link travel together; the drag is accepted, and the link is
    // missing from the paths emitted with the choice.
    auto mime = file_mime({pdf}, {"https://example.com/x"});
    ASSERT_TRUE(drag_enter(&zone, mime.get()));
    EXPECT_EQ(zone.state(), "dragging");
    const QPoint blank = centre_of(1);
    ASSERT_TRUE(drag_move(&zone, mime.get(), blank));
    EXPECT_TRUE(zone.band()->zones().at(1)->is_lit());
    EXPECT_FALSE(zone.band()->zones().at(0)->is_lit());
    ASSERT_TRUE(drop(&zone, mime.get(), blank));

    ASSERT_EQ(choice.count(), 1);
    EXPECT_EQ(choice.at(0).at(0).toString(), "blank_stage");
    EXPECT_EQ(choice.at(0).at(1).toStringList(), QStringList{pdf});
    EXPECT_EQ(files.count(), 1);
    EXPECT_EQ(order, QStringList({"files", "choice"}));
    EXPECT_EQ(state_at_choice, "idle");
    for (ChoiceZone* z : zone.band()->zones())
        EXPECT_FALSE(z->is_lit());
    // Read straight after the drop without waiting, so a value above zero means the flare began
    // during the drop itself.
    EXPECT_GT(zone.band()->zone_for_key("blank_stage")->pulse(), 0.0); // the flare runs
}

TEST_F(DropZoneTest, ReleaseOnADividerOrBesideTheBandPicksTheNearestTarget)
{
    auto mime = file_mime({pdf});
    ASSERT_TRUE(drag_enter(&zone, mime.get()));
    // Called for its wait alone; the geometry below is meaningful once the band has finished
    // growing.
    centre_of(0);
    ChoiceSplit* band = zone.band();
    const QRect first = band->zones().at(0)->geometry();
    const QRect last = band->zones().at(2)->geometry();
    const int divider_x = band->dividers().at(1)->geometry().center().x();

    // zone_at answers strictly and gives null on a divider, while zone_for_x falls back to the
    // nearest target, even 50 pixels outside the outer ones.
    EXPECT_EQ(band->zone_at(divider_x), nullptr);
    EXPECT_EQ(band->zone_for_x(divider_x), band->zones().at(1)); // nearer to the middle target's right edge
    EXPECT_EQ(band->zone_for_x(first.left() - 50), band->zones().at(0));
    EXPECT_EQ(band->zone_for_x(last.right() + 50), band->zones().at(2));
    EXPECT_EQ(band->zone_at(first.left()), band->zones().at(0)); // edges included
    // QRect::right() is left + width - 1, the last pixel still inside, so a target starting at 10
    // and 20 wide is hit up to 29.
    EXPECT_EQ(band->zone_at(first.right()), band->zones().at(0));

    QSignalSpy choice(&zone, &CaseIntakeDropZone::choice_selected);
    // No move event: the drop's own x decides.
    const QPoint beside = band->mapTo(&zone, QPoint(last.right() + 3, last.center().y()));
    // The point lies 3 pixels past the last target's right edge, and the drop is still accepted
    // and resolves to that target.
    ASSERT_TRUE(drop(&zone, mime.get(), beside));
    ASSERT_EQ(choice.count(), 1);
    EXPECT_EQ(choice.at(0).at(0).toString(), "merge_to_case");
}

TEST_F(DropZoneTest, LeavingReturnsToIdleWithoutEmittingAndReEntryGrowsAgain)
{
    QSignalSpy choice(&zone, &CaseIntakeDropZone::choice_selected);
    auto mime = file_mime({pdf});
    ASSERT_TRUE(drag_enter(&zone, mime.get()));
    centre_of(0);
    drag_leave(&zone);
    EXPECT_EQ(zone.state(), "idle");
    EXPECT_FALSE(zone.band()->is_open());
    WAIT_TRUE_WITHIN(zone.band()->max_height() < ChoiceSplit::PANEL_H, 3000); // on its way down
    // Sampled while the band is closing, so the re-entry below interrupts a running animation.
    const int reached = zone.band()->max_height();
    ASSERT_TRUE(drag_enter(&zone, mime.get()));
    EXPECT_TRUE(zone.band()->is_open());
    // Growth must resume from the current height and not restart from zero; the one pixel of slack
    // allows for a small step or rounding.
    EXPECT_GE(zone.band()->max_height(), reached - 1); // continues from where it stood
    centre_of(0);
    drag_leave(&zone);
    // Closing ends with the band hidden, which happens later than is_open() turning false, hence
    // the wait.
    WAIT_TRUE_WITHIN(!zone.band()->isVisible(), 3000);
    EXPECT_EQ(choice.count(), 0);
}

TEST(DashboardActionButtonTest, OnlyFileButtonsTakeDropsAndReportTheirKey)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("a.pdf");
    // The third argument decides whether the button takes files: false refuses the same mime data
    // that true accepts.
    DashboardActionButton sync("sync", "SYNC", false);
    DashboardActionButton purge("purge", "PURGE", true);
    EXPECT_EQ(sync.size(), QSize(96, 84));
    // The icon rectangle has fractional sides, so its width is compared within a tolerance.
    EXPECT_NEAR(purge.icon_rect().width(), 43.68, 1e-9);

    auto mime = file_mime({pdf});
    EXPECT_FALSE(drag_enter(&sync, mime.get()));
    EXPECT_FALSE(sync.is_drag_over());

    QSignalSpy dropped(&purge, &DashboardActionButton::files_dropped);
    ASSERT_TRUE(drag_enter(&purge, mime.get()));
    EXPECT_TRUE(purge.is_drag_over());
    EXPECT_TRUE(drop(&purge, mime.get(), {10, 10}));
    EXPECT_FALSE(purge.is_drag_over());
    ASSERT_EQ(dropped.count(), 1);
    // The signal carries the button's key first and the paths second, so one handler can serve
    // several buttons.
    EXPECT_EQ(dropped.at(0).at(0).toString(), "purge");
    EXPECT_EQ(dropped.at(0).at(1).toStringList(), QStringList{pdf});

    QMimeData text;
    text.setText("x");
    EXPECT_FALSE(drag_enter(&purge, &text));
}
