/*
 * Exercises editing on a flag timeline through three routes: direct setter calls, key events sent
 * to the item, and double-click positions. The fixture puts an undo manager and a selection
 * manager into the shared context, then builds a timeline with one anchor flag. Tests change the
 * timeline and read back dates, content positions, stored sections and the undo stack. A content
 * position counts days from the start of the date range, so a test that changes the range also
 * checks whether dates or positions were held. Direct setter calls leave the undo stack empty
 * here, while key presses and double-clicks that change a flag add one step.
 */
#include "flag_test_fixture.h"

#include "core/flag_timeline/flag_part_editor.h"
#include "core/selection/selection_manager.h"
#include "core/undo/undo_manager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QUndoStack>

namespace {

// Goes through TimelineDateModel::naive, so the expected values are built by the date model's own
// helper and do not depend on how a QDateTime would otherwise pick its time zone.
QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return TimelineDateModel::naive(QDate(y, m, d), QTime(h, min));
}

// A timeline shown in an editable view, with the program's undo stack and
// selection, as the editor has them.
class FlagTimelineEditing : public FlagFixture
{
protected:
    // The activation event comes first because Qt reports no item focus in a scene that is not
    // active. The context gets its undo and selection managers before the timeline is made, so the
    // timeline and its anchor find both from the start.
    void SetUp() override
    {
        FlagFixture::SetUp();
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&scene, &activate);
        undo = &history;
        undo->clear();
        context().undo_manager = undo;
        selection = std::make_unique<SelectionManager>(matrix.get());
        context().selection_manager = selection.get();
        view = std::make_unique<QGraphicsView>(&scene);
        line = timeline();
        anchor = line->create_anchor_flag();
    }
    // The order matters. An open text editor is committed while the undo stack still exists, then
    // the commands go, then pending deletions are delivered while the view and scene are alive.
    // Each context pointer is cleared before the manager behind it is destroyed, so nothing run in
    // between can reach a dead one.
    void TearDown() override
    {
        commit_active();
        undo->clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        view.reset();
        context().selection_manager = nullptr;
        selection.reset();
        context().undo_manager = nullptr;
        FlagFixture::TearDown();
    }

    // QUndoStack::count() includes steps that were undone but can still be redone, so this number
    // does not fall after undo().
    int entries() const { return undo->stack()->count(); }
    // index() is the position after the last applied step: with two steps applied it is 2 and
    // text(1) is read. On an empty stack the index is -1 and Qt returns an empty string.
    QString last_text() const { return undo->stack()->text(undo->stack()->index() - 1); }
    // The true flag starts a new selection with this flag alone. Passing false adds to the
    // selection, as the Tab test does to select two flags.
    void select(FlagItem* flag) { selection->select_item(flag, true); }
    // Sends the key straight to the timeline, whichever item has the focus. A QKeyEvent starts out
    // accepted, so a false result means that the handler ignored it and left it to others.
    bool key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        scene.sendEvent(line, &event);
        return event.isAccepted();
    }
    QVariantMap stored_section() const
    {
        return section(line->object_id(), QString::fromLatin1(FlagTimelineItem::SECTION));
    }

    // The manager lives as long as the fixture, and the pointer below refers to it. TearDown
    // clears the context's copy of that pointer before the fixture goes away.
    UndoManager history;
    UndoManager* undo = nullptr;
    std::unique_ptr<SelectionManager> selection;
    std::unique_ptr<QGraphicsView> view;
    FlagTimelineItem* line = nullptr;
    FlagItem* anchor = nullptr;
};

} // namespace

// ---- dates -----------------------------------------------------------------------------

TEST_F(FlagTimelineEditing, TheOnlyFlagSetToAMomentGetsARangeOfSixDaysEitherSide)
{
    // With a single flag the range is built around its day, not its time: six days before 3 March
    // is 26 February, as 2020 is a leap year, and six days after is 9 March.
    line->set_flag_datetime(anchor, at(2020, 3, 3, 14, 30));
    EXPECT_EQ(line->date_model().start(), QDate(2020, 2, 26));
    EXPECT_EQ(line->date_model().end(), QDate(2020, 3, 9));
    // The position is in days from midnight of the range start: six whole days plus 14:30, which
    // is 14.5 / 24 of a day, gives about 6.604. The tolerance covers that fraction, while the date
    // read back has to match exactly.
    EXPECT_NEAR(anchor->content_x(), 6 + 14.5 / 24, 1e-9);
    EXPECT_EQ(line->flag_datetime(*anchor), at(2020, 3, 3, 14, 30));
    // The new range is stored with the flags.
    EXPECT_EQ(stored_section().value(QStringLiteral("timeline_date_model")).toMap().value(QStringLiteral("start")),
              QStringLiteral("2020-02-26"));
}

TEST_F(FlagTimelineEditing, ARangeOverSeveralDatesGetsATenthAsMargin)
{
    // Each call may move the range start, so flags placed earlier need new positions to keep their
    // dates. The dates 1 and 31 January lie 30 days apart; the range then begins three days before
    // the first and ends four days after the last.
    line->set_flag_date(anchor, QDate(2020, 1, 1));
    FlagItem* last = line->add_flag(1.0);
    line->set_flag_date(last, QDate(2020, 1, 31));
    FlagItem* middle = line->add_flag(2.0);
    line->set_flag_date(middle, QDate(2020, 1, 15));
    EXPECT_EQ(line->date_model().start(), QDate(2019, 12, 29));
    EXPECT_EQ(line->date_model().end(), QDate(2020, 2, 4));
    EXPECT_EQ(line->flag_date(*anchor), QDate(2020, 1, 1));
    EXPECT_EQ(line->flag_date(*last), QDate(2020, 1, 31));
    EXPECT_EQ(line->flag_date(*middle), QDate(2020, 1, 15));
    // The list is ordered by date, not by creation: the middle flag was added last and still takes
    // row 1. A flag given a plain date stands at midnight, as row 2 shows.
    const QList<FlagListRow> rows = line->flag_list();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].flag, anchor);
    EXPECT_TRUE(rows[0].is_anchor);
    EXPECT_EQ(rows[1].date, QDate(2020, 1, 15));
    EXPECT_EQ(rows[2].datetime, at(2020, 1, 31));
}

TEST_F(FlagTimelineEditing, ANewTimeOnTheSameDayKeepsZoomAndPan)
{
    // The first call sets the range to 26 February to 9 March. The second stays on 3 March and so
    // needs the same range, which means that the camera must be left alone and not refitted. The
    // exact comparisons would also show a scale or pan that was recomputed with rounding.
    line->set_flag_datetime(anchor, at(2020, 3, 3, 9, 0));
    line->zoom_content(2.0);
    line->pan_content_days(2.0);
    const TimelineViewport camera = line->viewport();
    // Created after the zoom and the pan, so that their signals are not counted.
    QSignalSpy pans(line, &FlagTimelineItem::pan_changed);
    line->set_flag_datetime(anchor, at(2020, 3, 3, 17, 45));
    EXPECT_EQ(line->viewport().content_scale(), camera.content_scale());
    EXPECT_EQ(line->viewport().pan_offset(), camera.pan_offset());
    EXPECT_EQ(pans.count(), 0);
    EXPECT_EQ(line->flag_datetime(*anchor), at(2020, 3, 3, 17, 45));
}

TEST_F(FlagTimelineEditing, ARangedFlagKeepsBothDatesWhenAnotherMovesFarAway)
{
    // From 1 January, position 9 is 10 January and position 23 is 24 January. Moving the anchor to
    // June 2021 forces a wider range, and both ends of the bar have to be placed anew against it.
    // If just the start were converted, the end date would drift.
    line->set_date_range(QDate(2020, 1, 1), QDate(2020, 2, 1));
    FlagItem* bar = line->add_flag(9.0, of_style(FlagStyle::Bar));
    bar->set_end_content_x(23.0);
    ASSERT_EQ(line->flag_datetime(*bar), at(2020, 1, 10));
    line->set_flag_date(anchor, QDate(2021, 6, 1));
    EXPECT_EQ(line->flag_datetime(*bar), at(2020, 1, 10));
    EXPECT_EQ(line->flag_end_datetime(*bar), at(2020, 1, 24));
    EXPECT_EQ(line->flag_date(*anchor), QDate(2021, 6, 1));
}

TEST_F(FlagTimelineEditing, AStartSetPastTheEndTakesTheEndAlong)
{
    // The bar runs from 10 to 14 January, four days long. Its new start, 20 January, lies after
    // the old end, so the end moves too and the length is kept: 20 plus 4 gives 24 January.
    line->set_date_range(QDate(2020, 1, 1), QDate(2020, 2, 1));
    FlagItem* bar = line->add_flag(9.0, of_style(FlagStyle::Bar));
    bar->set_end_content_x(13.0);
    line->set_flag_date(bar, QDate(2020, 1, 20));
    EXPECT_EQ(line->flag_datetime(*bar), at(2020, 1, 20));
    EXPECT_EQ(line->flag_end_datetime(*bar), at(2020, 1, 24));
}

TEST_F(FlagTimelineEditing, TheEndOfARangedFlagNeverPrecedesItsStartAndAPointFlagHasNone)
{
    line->set_date_range(QDate(2020, 1, 1), QDate(2020, 2, 1));
    FlagItem* bar = line->add_flag(9.0, of_style(FlagStyle::Bar));
    // 5 January lies before the bar's start on 10 January, so the end is held at the start and the
    // bar has zero length. It stays a ranged flag and accepts a later end afterwards.
    line->set_flag_end_datetime(bar, at(2020, 1, 5));
    EXPECT_EQ(line->flag_end_datetime(*bar), line->flag_datetime(*bar));
    line->set_flag_end_datetime(bar, at(2020, 1, 20, 12));
    EXPECT_EQ(line->flag_end_datetime(*bar), at(2020, 1, 20, 12));

    // A flag that is not ranged ignores an end date altogether. Its end position stays unset,
    // which is different from an end equal to the start.
    ASSERT_FALSE(anchor->is_ranged());
    line->set_flag_end_datetime(anchor, at(2020, 1, 20));
    EXPECT_FALSE(anchor->end_content_x().has_value());
}

TEST_F(FlagTimelineEditing, MovingTheRangeStartAWeekEarlierMovesEveryFlagAWeekEarlier)
{
    // Setting the range by hand keeps positions and lets dates follow, the reverse of what setting
    // a flag's date does to the other flags. Position 10.5 is noon on 18 January before the change
    // and noon on 11 January after it.
    line->set_date_range(QDate(2020, 1, 8), QDate(2020, 2, 8));
    FlagItem* other = line->add_flag(10.5);
    const QDateTime anchor_was = line->flag_datetime(*anchor);
    const QDateTime other_was = line->flag_datetime(*other);
    QSignalSpy changed(line, &FlagTimelineItem::flags_changed);
    line->set_date_range(QDate(2020, 1, 1), QDate(2020, 2, 8));
    EXPECT_EQ(line->flag_datetime(*anchor), anchor_was.addDays(-7));
    EXPECT_EQ(line->flag_datetime(*other), other_was.addDays(-7));
    EXPECT_GE(changed.count(), 1);
    // Flags beyond a shortened range gather at its end.
    line->set_date_range(QDate(2020, 1, 1), QDate(2020, 1, 5));
    EXPECT_EQ(other->content_x(), 4.0);
}

// ---- groups -------------------------------------------------------------------------------

TEST_F(FlagTimelineEditing, HidingOneOfThreeGroupsShowsTheOtherTwoAndShowingItAgainClearsTheFilter)
{
    // The filter is an optional set of shown group ids, and no value means no filter. Hiding one
    // group turns it into the set of the others. Once the set would hold the full list again it
    // goes back to no value, and null is stored.
    const FlagGroup a = line->add_group(QStringLiteral("Police"));
    const FlagGroup b = line->add_group(QStringLiteral("Witness"));
    const FlagGroup c = line->add_group(QStringLiteral("Defendant"));
    FlagItem* flag = line->add_flag(2.0);
    flag->set_group_id(b.id);
    QSignalSpy groups(line, &FlagTimelineItem::groups_changed);

    line->set_group_visible(b.id, false);
    ASSERT_TRUE(line->visible_groups().has_value());
    EXPECT_EQ(*line->visible_groups(), (QSet<QString>{a.id, c.id}));
    EXPECT_FALSE(line->is_flag_visible(*flag));
    EXPECT_FALSE(flag->isVisible());
    EXPECT_TRUE(line->is_flag_visible(*anchor)); // no group: always shown
    // A QSet has no defined order, so both lists are sorted before they are compared.
    QStringList stored = stored_section().value(QStringLiteral("timeline_visible_groups")).toStringList();
    stored.sort();
    QStringList expected{a.id, c.id};
    expected.sort();
    EXPECT_EQ(stored, expected);

    line->set_group_visible(b.id, true);
    EXPECT_FALSE(line->visible_groups().has_value());
    EXPECT_TRUE(flag->isVisible());
    EXPECT_TRUE(stored_section().value(QStringLiteral("timeline_visible_groups")).isNull());
    // One signal for hiding and one for showing. The spy was created after the groups were added
    // and the flag was assigned, so those changes are not in the count.
    EXPECT_EQ(groups.count(), 2);
}

TEST_F(FlagTimelineEditing, ARemovedGroupUngroupsItsFlagsAndARecolouredOneRecoloursTheirHeaders)
{
    const FlagGroup kept = line->add_group(QStringLiteral("Police"), QStringLiteral("#112233"));
    const FlagGroup gone = line->add_group(QStringLiteral("Witness"), QStringLiteral("#445566"));
    FlagItem* police = line->add_flag(2.0);
    police->set_group_id(kept.id);
    FlagItem* witness = line->add_flag(3.0);
    witness->set_group_id(gone.id);
    ASSERT_EQ(witness->header_bg(), QStringLiteral("#445566"));

    // Removing a group clears the id on its flags but leaves their header colour as the group had
    // set it, so a flag does not change its look when it loses its group. Recolouring, in
    // contrast, repaints the headers of the flags still in the group.
    ASSERT_TRUE(line->remove_group(gone.id));
    EXPECT_FALSE(witness->group_id().has_value());
    EXPECT_EQ(witness->header_bg(), QStringLiteral("#445566"));

    ASSERT_TRUE(line->recolor_group(kept.id, QStringLiteral("#AA0000")));
    EXPECT_EQ(police->header_bg(), QStringLiteral("#AA0000"));
}

// ---- keys -------------------------------------------------------------------------------------

TEST_F(FlagTimelineEditing, MAddsAFlagAsOneUndoStep)
{
    ASSERT_TRUE(key(Qt::Key_M));
    ASSERT_EQ(line->flags().size(), 2);
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(last_text(), QStringLiteral("Add flag"));
    undo->undo();
    // Deferred deletions wait for an event loop, and none is running here, so they are delivered
    // by hand before the flags are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(line->flags().size(), 1);
}

TEST_F(FlagTimelineEditing, ArrowsMoveTheSelectedFlagByDaysAsUndoSteps)
{
    // The direct move to position 20 records nothing, which is why two key presses give exactly
    // two entries. Right adds one day, to 21, and Shift with Left takes off seven, to 14. One undo
    // reverts just the last press, back to 21.
    line->set_date_range(QDate(2020, 1, 1), QDate(2020, 3, 1));
    line->set_flag_content_x(anchor, 20.0);
    select(anchor);
    ASSERT_TRUE(key(Qt::Key_Right));
    EXPECT_EQ(anchor->content_x(), 21.0);
    ASSERT_TRUE(key(Qt::Key_Left, Qt::ShiftModifier));
    EXPECT_EQ(anchor->content_x(), 14.0);
    EXPECT_EQ(entries(), 2);
    EXPECT_EQ(last_text(), QStringLiteral("Move flag"));
    undo->undo();
    EXPECT_EQ(anchor->content_x(), 21.0);

    // With Alt the arrows pan instead.
    line->zoom_content(4.0);
    const double zoomed_pan = line->viewport().pan_offset();
    ASSERT_TRUE(key(Qt::Key_Right, Qt::AltModifier));
    EXPECT_EQ(anchor->content_x(), 21.0);
    EXPECT_DOUBLE_EQ(line->viewport().pan_offset(), zoomed_pan + 1.0);
}

TEST_F(FlagTimelineEditing, UpAndDownStepThePoleSlotAndShiftFlipsTheSide)
{
    // A new flag starts in slot 1, above the axis, so Up gives 2. With Shift the same arrows
    // choose the side and leave the slot stepping aside. The slot change and the side change are
    // separate undo steps.
    select(anchor);
    ASSERT_TRUE(key(Qt::Key_Up));
    EXPECT_EQ(anchor->pole_position(), 2);
    ASSERT_TRUE(key(Qt::Key_Down, Qt::ShiftModifier));
    EXPECT_EQ(anchor->side(), FlagSide::Below);
    EXPECT_EQ(entries(), 2);
    ASSERT_TRUE(key(Qt::Key_Up, Qt::ShiftModifier));
    EXPECT_EQ(anchor->side(), FlagSide::Above);
}

TEST_F(FlagTimelineEditing, UpInTheTopSlotStaysAndRecordsNothing)
{
    // The key is accepted although nothing changes, so the press does not travel on to the canvas.
    // A press without effect must not leave an empty step on the undo stack.
    line->set_flag_pole_position(anchor, FlagItem::POLE_SLOTS);
    select(anchor);
    ASSERT_TRUE(key(Qt::Key_Up));
    EXPECT_EQ(anchor->pole_position(), FlagItem::POLE_SLOTS);
    EXPECT_EQ(entries(), 0);
}

TEST_F(FlagTimelineEditing, LeftOnARangedFlagAtTheStartStaysAndRecordsNothing)
{
    // A step left would put the start at -1. The whole move is dropped: the end stays at 4 as
    // well, so the bar is neither shifted nor shortened against the edge.
    FlagItem* bar = line->add_flag(0.0, of_style(FlagStyle::Bar));
    bar->set_end_content_x(4.0);
    select(bar);
    ASSERT_TRUE(key(Qt::Key_Left));
    EXPECT_EQ(bar->content_x(), 0.0);
    EXPECT_EQ(bar->end_content_x(), 4.0);
    EXPECT_EQ(entries(), 0);
}

TEST_F(FlagTimelineEditing, UpWithoutASelectedFlagIsLeftToTheCanvas)
{
    // Up and Return need a selected flag, and none is selected here. Q has no use on the timeline,
    // and Z counts just together with Shift. False tells the caller that the key is still free.
    EXPECT_FALSE(line->handle_key(Qt::Key_Up, Qt::NoModifier));
    EXPECT_FALSE(line->handle_key(Qt::Key_Return, Qt::NoModifier));
    EXPECT_FALSE(line->handle_key(Qt::Key_Q, Qt::NoModifier));
    EXPECT_FALSE(line->handle_key(Qt::Key_Z, Qt::NoModifier));
}

TEST_F(FlagTimelineEditing, CameraKeysPanZoomAndFit)
{
    // The starting scale is the fitted one, so the final Shift+Z has to bring it back. Zooming in
    // comes before End because a fully shown range has no room to pan. End goes to the largest pan
    // and Home to 0.
    const double scale = line->viewport().content_scale();
    ASSERT_TRUE(key(Qt::Key_Plus));
    EXPECT_DOUBLE_EQ(line->viewport().content_scale(), scale * FlagTimelineItem::ZOOM_FACTOR);
    ASSERT_TRUE(key(Qt::Key_End));
    EXPECT_GT(line->viewport().pan_offset(), 0.0);
    ASSERT_TRUE(key(Qt::Key_Home));
    EXPECT_EQ(line->viewport().pan_offset(), 0.0);
    ASSERT_TRUE(key(Qt::Key_Minus));
    EXPECT_FALSE(key(Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier)) << "Ctrl+Shift+Z is not the fit";
    EXPECT_FALSE(key(Qt::Key_Z)) << "nor is a bare Z";
    ASSERT_TRUE(key(Qt::Key_Z, Qt::ShiftModifier));
    EXPECT_DOUBLE_EQ(line->viewport().content_scale(), scale);
}

TEST_F(FlagTimelineEditing, TabCyclesTheShownFlagsInDateOrderSkippingHiddenOnes)
{
    // The second group keeps the filter from becoming an empty set when the first one is hidden.
    // Flags b and c have no group and so stay shown. The anchor is first by date but hidden, so
    // Tab starts at b.
    const FlagGroup hidden = line->add_group(QStringLiteral("Hidden"));
    line->add_group(QStringLiteral("Shown"));
    line->set_date_range(QDate(2020, 1, 1), QDate(2020, 2, 1));
    line->set_flag_content_x(anchor, 1.0);
    anchor->set_group_id(hidden.id); // A
    FlagItem* b = line->add_flag(5.0);
    FlagItem* c = line->add_flag(9.0);
    line->set_group_visible(hidden.id, false);

    ASSERT_TRUE(key(Qt::Key_Tab));
    EXPECT_EQ(line->selected_flag(), b);
    ASSERT_TRUE(key(Qt::Key_Tab));
    EXPECT_EQ(line->selected_flag(), c);
    // From the last shown flag Tab wraps round to the first, and Backtab wraps the other way, from
    // b back to c.
    ASSERT_TRUE(key(Qt::Key_Tab));
    EXPECT_EQ(line->selected_flag(), b);
    ASSERT_TRUE(key(Qt::Key_Backtab, Qt::ShiftModifier));
    EXPECT_EQ(line->selected_flag(), c);

    // Several selected: the current one is the earliest shown, whatever the
    // order they were selected in.
    selection->select_item(c, true);
    selection->select_item(b, false);
    // Had the cycle started from c, the flag selected first, Tab would have wrapped round to b.
    // Ending on c shows that it started from b.
    ASSERT_TRUE(key(Qt::Key_Tab));
    EXPECT_EQ(line->selected_flag(), c) << "from b, the earliest selected, to c";
}

TEST_F(FlagTimelineEditing, EscapeClearsTheSelection)
{
    select(anchor);
    ASSERT_TRUE(key(Qt::Key_Escape));
    EXPECT_EQ(line->selected_flag(), nullptr);
}

TEST_F(FlagTimelineEditing, F2TypesIntoTheHeaderAndTheCommitIsOneUndoStep)
{
    // The header is edited in focus mode, so the timeline is put into it before F2 is sent. While
    // the editor is open handle_key must refuse M, or typing that letter would add a flag.
    line->set_focus_mode(true);
    select(anchor);
    ASSERT_TRUE(key(Qt::Key_F2));
    FlagPartEditor* editor = active_editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->part(), FlagPartId::header());
    // While typing, the timeline's keys stand back.
    EXPECT_FALSE(line->handle_key(Qt::Key_M, Qt::NoModifier));
    editor->setPlainText(QStringLiteral("Arrest"));
    editor->commit();
    EXPECT_EQ(anchor->part_text(FlagPartId::header()), QStringLiteral("Arrest"));
    ASSERT_EQ(entries(), 1);
    EXPECT_EQ(last_text(), QStringLiteral("Edit flag text"));
    // Checks just that the typed text is gone, so the test does not depend on the header text that
    // a new flag starts with.
    undo->undo();
    EXPECT_NE(anchor->part_text(FlagPartId::header()), QStringLiteral("Arrest"));
}

// ---- the editor's double-click -------------------------------------------------------------------

TEST_F(FlagTimelineEditing, ADoubleClickOnTheYearMarginFitsTheRange)
{
    // The point at x 20 lies in the margin left of the day area, which begins at x 60. A
    // double-click there fits the range and adds no flag, so the count stays at one.
    const double scale = line->viewport().content_scale();
    line->zoom_content(3.0);
    EXPECT_TRUE(line->handle_editor_double_click(QPointF(20, 40)));
    EXPECT_DOUBLE_EQ(line->viewport().content_scale(), scale);
    EXPECT_EQ(line->flags().size(), 1);
}

TEST_F(FlagTimelineEditing, ADoubleClickOnTheAxisBetweenFlagsAddsOneAsOneUndoStep)
{
    // The anchor is moved to day 1 so that the click at day 9.5 hits the bare axis, two pixels
    // below its line. The new flag keeps the half day and is not rounded to a whole one. New flags
    // are appended, so last() finds it.
    line->set_flag_content_x(anchor, 1.0);
    const double x = line->content_to_local_x(9.5);
    EXPECT_TRUE(line->handle_editor_double_click(QPointF(x, line->axis_y() + 2)));
    ASSERT_EQ(line->flags().size(), 2);
    EXPECT_NEAR(line->flags().last()->content_x(), 9.5, 1e-6);
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(last_text(), QStringLiteral("Add flag"));
}

TEST_F(FlagTimelineEditing, ADoubleClickOnAFlagsDateRowOpensTheHeaderEditor)
{
    line->set_focus_mode(true);
    // The row's rectangle is in the flag's own coordinates, while the double-click handler takes a
    // point in the timeline's, hence the mapping. The date row has no text editor of its own in
    // this case: the header's opens instead.
    std::optional<QRectF> date_row = anchor->part_row_rect(FlagPartId::date());
    ASSERT_TRUE(date_row.has_value());
    const QPointF local = anchor->mapToItem(line, date_row->center());
    EXPECT_TRUE(line->handle_editor_double_click(local));
    ASSERT_NE(active_editor(), nullptr);
    EXPECT_EQ(active_editor()->part(), FlagPartId::header());
}
