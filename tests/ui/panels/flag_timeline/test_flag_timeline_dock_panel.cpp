/*
 * Checks the dock panel that edits whichever flag timeline has the focus. The link runs through
 * the mode manager in the shared context: focusing a timeline there hands it to the dock, whose
 * fields, list and scrubber then read from the timeline and write back to it. The tests therefore
 * change one side and read the other, and look again at the fields after the timeline has
 * corrected a value.
 */
#include "flag_test_fixture.h"

#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "ui/panels/flag_timeline/flag_timeline_dock_panel.h"
#include "core/engines/flag_model/flag_types.h"
#include "ui/panels/flag_timeline/flag_type_buttons.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

namespace {

class FlagDock : public FlagFixture
{
protected:
    // The mode manager goes into the context before the dock is built, because a dock takes its
    // first timeline from there when it is constructed.
    void SetUp() override
    {
        FlagFixture::SetUp();
        context().mode_manager = &modes;
        dock = std::make_unique<FlagTimelineDockPanel>();
        dock->resize(800, 240);
    }
    // Undoes the setup in reverse: the dock goes first, while the mode manager it follows is still
    // in place, then the context lets go of the pointer, which must not outlive this fixture.
    void TearDown() override
    {
        dock.reset();
        context().mode_manager = nullptr;
        FlagFixture::TearDown();
    }

    // Makes a timeline and gives it the focus, which is what connects it to the dock. Without
    // dates it keeps the range the base fixture chooses.
    FlagTimelineItem* open_in_editor(std::optional<TimelineDateModel> dates = std::nullopt)
    {
        FlagTimelineItem* line = timeline(std::move(dates));
        modes.set_focus_item(line);
        return line;
    }

    ModeManager modes;
    std::unique_ptr<FlagTimelineDockPanel> dock;
};

} // namespace

TEST_F(FlagDock, FollowsTheFocusedTimelineAndEmptiesWhenItLeaves)
{
    EXPECT_FALSE(dock->isEnabled());
    FlagTimelineItem* line = open_in_editor();
    line->create_anchor_flag();
    emit line->flags_changed();
    EXPECT_EQ(dock->timeline(), line);
    EXPECT_EQ(dock->property("timeline").value<QObject*>(), line);
    EXPECT_TRUE(dock->isEnabled());
    EXPECT_EQ(dock->start_edit()->date(), line->date_model().start());
    EXPECT_EQ(dock->end_edit()->date(), line->date_model().end());
    EXPECT_EQ(dock->flag_list()->count(), 1);
    // The date field belongs to the selected flag, so one flag in the list is not enough; a row
    // has to be current.
    EXPECT_FALSE(dock->when_edit()->isEnabled()) << "no row is current";

    modes.set_focus_item(nullptr);
    EXPECT_EQ(dock->timeline(), nullptr);
    EXPECT_FALSE(dock->isEnabled());
    EXPECT_EQ(dock->flag_list()->count(), 0);
}

// Focus was set before this panel existed, so it saw no change of focus and must ask for the
// current one itself.
TEST_F(FlagDock, APanelBuiltLaterTakesTheTimelineAlreadyOpen)
{
    FlagTimelineItem* line = open_in_editor();
    FlagTimelineDockPanel later;
    EXPECT_EQ(later.timeline(), line);
}

TEST_F(FlagDock, AReversedRangeIsSwappedInBothFields)
{
    FlagTimelineItem* line = open_in_editor(TimelineDateModel(QDate(2020, 1, 1), QDate(2020, 1, 31)));
    // The new start, 10 February, lies after the end, 31 January. The timeline swaps them, and the
    // field just edited must then show 31 January, not the date that was typed.
    dock->start_edit()->setDate(QDate(2020, 2, 10));
    EXPECT_EQ(line->date_model().start(), QDate(2020, 1, 31));
    EXPECT_EQ(line->date_model().end(), QDate(2020, 2, 10));
    EXPECT_EQ(dock->start_edit()->date(), QDate(2020, 1, 31));
    EXPECT_EQ(dock->end_edit()->date(), QDate(2020, 2, 10));
}

TEST_F(FlagDock, AFlagsDateFarOutsideRefitsTheRangeShownAtOnce)
{
    FlagTimelineItem* line = open_in_editor(TimelineDateModel(QDate(2020, 1, 1), QDate(2020, 1, 31)));
    FlagItem* f = line->add_flag(3.0);
    emit line->flags_changed();
    ASSERT_EQ(dock->flag_list()->count(), 1);
    // Selecting the row is what enables the date field and decides which flag an edit will move.
    dock->flag_list()->setCurrentRow(0);
    ASSERT_TRUE(dock->when_edit()->isEnabled());
    // More than a year after the range ends, so the range has to grow to hold the flag. The odd
    // time of 9:15 shows that the time of day is kept too.
    QDateTime far(QDate(2021, 6, 1), QTime(9, 15), Qt::UTC);
    dock->when_edit()->setDateTime(far);
    EXPECT_EQ(line->flag_datetime(*f).date(), QDate(2021, 6, 1));
    EXPECT_EQ(line->flag_datetime(*f).time(), QTime(9, 15));
    EXPECT_EQ(dock->start_edit()->date(), line->date_model().start());
    EXPECT_EQ(dock->end_edit()->date(), line->date_model().end());
    EXPECT_LE(line->date_model().start(), QDate(2021, 6, 1));
    EXPECT_GE(line->date_model().end(), QDate(2021, 6, 1));
    // The edit also refreshes the panel; losing the selection there would cut the user off in the
    // middle of changing the date.
    EXPECT_EQ(dock->current_flag(), f) << "the edited flag stays current";
    EXPECT_EQ(dock->when_edit()->dateTime().date(), QDate(2021, 6, 1));
}

TEST_F(FlagDock, GridBackgroundAndTypeButtonsActOnTheTimeline)
{
    FlagTimelineItem* line = open_in_editor();
    dock->grid_box()->click();
    EXPECT_TRUE(line->show_grid());
    // Stands in for the colour dialog. An invalid QColor is what a cancelled dialog returns, so it
    // must not be stored as a background.
    dock->set_color_chooser([](QWidget*, const QColor&, const QString&) { return QColor(); });
    const QString before = line->background_color();
    dock->background_button()->click();
    EXPECT_EQ(line->background_color(), before) << "a cancelled dialog changes nothing";
    dock->set_color_chooser([](QWidget*, const QColor&, const QString&) { return QColor(QStringLiteral("#204060")); });
    dock->background_button()->click();
    EXPECT_EQ(line->background_color().toLower(), QStringLiteral("#204060"));

    ASSERT_EQ(dock->type_buttons().size(), qsizetype(FlagTypeRegistry::palette_order().size()));
    // The second button makes a Bar flag. The list is read directly after the click, so the new
    // row has to be there by then.
    static_cast<QAbstractButton*>(dock->type_buttons().at(1))->click();
    ASSERT_EQ(line->flags().size(), 1);
    EXPECT_EQ(line->flags().first()->style(), FlagStyle::Bar);
    EXPECT_EQ(dock->flag_list()->count(), 1);
    EXPECT_EQ(dock->type_strip()->height(), dock->type_buttons().first()->sizeHint().height() + 14);
}

TEST_F(FlagDock, TheScrubberTicksAtMostEightyTimesAndStretchesOrdered)
{
    FlagTimelineItem* line = open_in_editor(TimelineDateModel(QDate(2020, 1, 1), QDate(2020, 3, 20)));
    TimelinePannerBar* bar = dock->panner();
    bar->resize(800, 46);
    // From 1 January to 20 March 2020 is 31 + 29 + 19 = 79 days, as 2020 is a leap year. One tick
    // a day with both ends included gives 80.
    EXPECT_EQ(line->date_model().total_days(), 79);
    EXPECT_EQ(bar->tick_count(), 80);
    line->set_date_range(QDate(2020, 1, 1), QDate(2030, 1, 1));
    // Ten years are 3653 days, far too many for a tick each, so the step has to widen to keep the
    // count within 81.
    EXPECT_LE(bar->tick_count(), 81);

    // Dragging the left edge past the right one turns the window round.
    line->set_date_range(QDate(2020, 1, 1), QDate(2020, 3, 20));
    line->set_visible_window(20, 40);
    // Copies of the edges before the drag. The press must fall on the left edge to stretch the
    // window, and the old right edge is needed later for comparison.
    auto [left, right] = bar->thumb_edges();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(int(std::lround(left)), 20));
    QTest::mouseMove(bar, QPoint(int(right) + 100, 20));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(int(right) + 100, 20));
    const auto [l2, r2] = bar->thumb_edges();
    EXPECT_LT(l2, r2);
    EXPECT_NEAR(l2, right, 3.0) << "the old right edge is now the left one";

    // A pan drag on the bare track moves the window without a jump.
    const double pan = line->viewport().pan_offset();
    bar->pan_by_widget_dx(-40);
    EXPECT_NE(line->viewport().pan_offset(), pan);
}

TEST_F(FlagDock, AnEmptyRangeHasNoTicksAndAFullThumb)
{
    // A range that starts and ends on the same day has length 0. The thumb then spans the whole
    // 500 pixel bar instead of a share worked out from the range.
    FlagTimelineItem* line = open_in_editor(TimelineDateModel(QDate(2020, 1, 1), QDate(2020, 1, 1)));
    TimelinePannerBar* bar = dock->panner();
    bar->resize(500, 46);
    EXPECT_EQ(line->date_model().total_days(), 0);
    EXPECT_EQ(bar->tick_count(), 0);
    const auto [left, right] = bar->thumb_edges();
    EXPECT_NEAR(left, 0.0, 1e-6);
    EXPECT_NEAR(right, 500.0, 1e-6);
    bar->grab(); // paints without dividing by the empty range
}
