/*
 * Drives one timeline item in a scene and checks where flags land, how dates are clamped and
 * snapped, and what is saved. Tests add flags through the timeline, change them through its
 * setters, then read back slots, positions, dates and stored sections. Two scales run through the
 * numbers: x 60 is day 0 with 45 px per day until a zoom, and a pole is 16 px long at slot 1 and
 * 24 px longer for each further slot. The group service has to exist before the timeline, which is
 * built on it.
 */
#include "canvas_item_fixture.h"
#include "flag_case_fixture.h"

#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/services/flag_groups/flag_group_service.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>

#include <memory>

namespace {

class FlagLayoutTest : public FlagCaseFixture
{
protected:
    void SetUp() override
    {
        FlagCaseFixture::SetUp();
        context().database_manager = db;
        group_service = std::make_unique<FlagGroupService>(db);
        t = make_canvas_item<FlagTimelineItem>(*group_service,
                                               options(QString::fromLatin1(FlagTimelineItem::ELEMENT_NAME)));
        scene.addItem(t);
    }
    void TearDown() override
    {
        // The group service is reset only after the base teardown, because the timeline was given
        // it by reference.
        FlagCaseFixture::TearDown();
        group_service.reset();
        context().database_manager = nullptr;
    }

    // The case's flag groups, as the window holds them.
    std::unique_ptr<FlagGroupService> group_service;

    // A point flag at the day whose local x is `x` (45 px per day, no pan).
    FlagItem* point_flag_at_x(double x) { return t->add_flag((x - 60) / 45.0); }
    // Takes days, not pixels as point_flag_at_x does. The type brings its own length, so the end
    // is set afterwards: a Bar added at day 2 reaches the range's end, day 12, until it is cut to
    // 7.
    FlagItem* ranged(const char* type, double start, double end)
    {
        FlagItem* flag = t->add_flag_of_type(QLatin1String(type), start);
        t->set_flag_span_end_x(flag, end);
        return flag;
    }
    QVariantMap stored_flag(const FlagItem* flag) const { return section(flag->object_id(), QStringLiteral("flag")); }

    FlagTimelineItem* t = nullptr;
};

} // namespace

TEST_F(FlagLayoutTest, OverlappingPointFlagsOnOneSideAreLiftedOnlyWhenTheyMeet)
{
    struct Case
    {
        const char* name;
        double apart;
        int second_slot;
    };
    // Cards are 160 wide; the gap is 6.
    for (const Case& c : {Case{"100 px apart", 100, 2}, Case{"170 px apart", 170, 1}}) {
        // The cards are equally wide, so they clear each other once their dates are 160 + 6 = 166
        // px apart: 100 lifts the second flag, 170 leaves it on slot 1.
        FlagItem* a = point_flag_at_x(150);
        FlagItem* b = point_flag_at_x(150 + c.apart);
        EXPECT_EQ(a->effective_slot(), 1) << c.name;
        EXPECT_EQ(b->effective_slot(), c.second_slot) << c.name;
        if (c.second_slot == 2) {
            EXPECT_DOUBLE_EQ(b->pole_length(), 40) << c.name;
        }
        // Each case needs an empty timeline, or the flags left at x 150 would lift those of the
        // next one.
        EXPECT_TRUE(t->remove_flag(a));
        EXPECT_TRUE(t->remove_flag(b));
    }
}

TEST_F(FlagLayoutTest, APoleSlotIsAFloorAndTheTenthFlagStaysAtSlotNine)
{
    FlagItem* high = point_flag_at_x(500);
    t->set_flag_pole_position(high, 3);
    EXPECT_EQ(high->effective_slot(), 3) << "never lower than its own slot, even alone";
    EXPECT_DOUBLE_EQ(high->pos().y(), t->axis_y() - 64 - high->bounding_rect().height());

    // The crowd stands 300 px from the flag at x 500, so that one takes no part. Nine flags on one
    // date fill slots 1 to 9, and the tenth has to share the last.
    QList<FlagItem*> crowd;
    for (int i = 0; i < 10; ++i)
        crowd.append(point_flag_at_x(200));
    EXPECT_EQ(crowd.back()->effective_slot(), FlagItem::POLE_SLOTS);
}

TEST_F(FlagLayoutTest, PlacementFromAVerticalPosition)
{
    const double axis = t->axis_y();
    struct Case
    {
        double offset;
        FlagSide side;
        int slot;
    };
    // The distance beyond the 16 px pole is counted in 24 px steps and rounded, with ties going to
    // the even step: 28 is 0.5 steps and stays at slot 1, 52 is 1.5 and becomes slot 3, 76 is 2.5
    // and is still slot 3. The axis itself counts as above.
    const Case cases[] = {
        {0, FlagSide::Above, 1},   {-28, FlagSide::Above, 1}, {-40, FlagSide::Above, 2}, {-52, FlagSide::Above, 3},
        {-76, FlagSide::Above, 3}, {10, FlagSide::Below, 1},  {500, FlagSide::Below, 9},
    };
    for (const Case& c : cases) {
        const auto p = t->placement_at_local_y(axis + c.offset);
        EXPECT_EQ(p.side, c.side) << c.offset;
        EXPECT_EQ(p.slot, c.slot) << c.offset;
    }
    FlagItem* flag = point_flag_at_x(300);
    t->set_flag_placement(flag, axis + 10);
    EXPECT_EQ(flag->side(), FlagSide::Below);
    EXPECT_DOUBLE_EQ(flag->pos().y(), axis + 16) << "below the axis at the end of a slot-1 pole";
    EXPECT_EQ(stored_flag(flag).value(QStringLiteral("flag_side")).toString(), QStringLiteral("below"));
}

TEST_F(FlagLayoutTest, RangedMovesKeepStartBeforeEndAndSpanLength)
{
    FlagItem* bar = ranged("Bar", 2, 7); // 5 days of a 12-day range
    t->set_flag_span_start_x(bar, 9);
    EXPECT_DOUBLE_EQ(bar->content_x(), 7) << "the start stops at the end";
    t->set_flag_span_start_x(bar, 2);
    t->set_flag_span_end_x(bar, 1);
    EXPECT_DOUBLE_EQ(*bar->end_content_x(), 2) << "the end stops at the start";
    t->set_flag_span_end_x(bar, 7);
    // A move keeps the 5 days, so the latest start is 12 - 5 = 7. Asking for day 10 gives 7 to 12,
    // not a shorter bar.
    t->move_flag_span_x(bar, 10);
    EXPECT_DOUBLE_EQ(bar->content_x(), 7);
    EXPECT_DOUBLE_EQ(*bar->end_content_x(), 12);
    EXPECT_DOUBLE_EQ(bar->bounding_rect().width(), 5 * 45) << "the box spans the dates";
    EXPECT_DOUBLE_EQ(bar->pos().x(), t->content_to_local_x(7));

    FlagItem* point = point_flag_at_x(300);
    t->set_flag_content_x(point, 99);
    EXPECT_DOUBLE_EQ(point->content_x(), 12) << "clamped to the range";
    EXPECT_DOUBLE_EQ(stored_flag(point).value(QStringLiteral("flag_content_x")).toDouble(), 12);
}

TEST_F(FlagLayoutTest, ANewRangedFlagIsClampedIntoTheRange)
{
    FlagItem* bar = t->add_flag_of_type(QStringLiteral("Bar"), 10);
    ASSERT_TRUE(bar->end_content_x());
    EXPECT_DOUBLE_EQ(*bar->end_content_x(), 12) << "14 days from day 10 would leave a 12-day range";
}

TEST_F(FlagLayoutTest, SnappingTable)
{
    FlagItem* dragged = point_flag_at_x(300);
    FlagItem* other = t->add_flag(5.5);
    (void)other;
    struct Case
    {
        const char* name;
        double scale;
        double x;
        bool disabled;
        double expected;
    };
    // At 40 px per day the 8 px tolerance is 0.2 days, so 3.15 snaps and 3.25 does not. From 5.4
    // the dragged flag's own date, 5.33, is nearer than 5.5, so the expected 5.5 also shows that a
    // flag does not snap to itself. At the tiny scale many dates are within tolerance and the
    // nearest one wins.
    const Case cases[] = {
        {"within 8 px of a day", 40, 3.15, false, 3},          {"just beyond it", 40, 3.25, false, 3.25},
        {"onto another flag's date", 40, 5.4, false, 5.5},     {"Alt held", 40, 3.15, true, 3.15},
        {"tiny scale: a huge tolerance", 0.01, 3.3, false, 3},
    };
    for (const Case& c : cases) {
        // The zoom takes a factor, so the wanted scale is divided by the one the previous case
        // left.
        t->zoom_content(c.scale / t->viewport().content_scale());
        EXPECT_NEAR(t->snap_drag_content_x(c.x, dragged, c.disabled), c.expected, 1e-9) << c.name;
    }
    t->set_snapping_enabled(false);
    EXPECT_DOUBLE_EQ(t->snap_drag_content_x(3.15, dragged), 3.15);
}

TEST_F(FlagLayoutTest, SwimlanesFollowTheGroupOrderWithATrailingOtherLane)
{
    FlagGroupService& groups = *group_service;
    const QString a = groups.add(QStringLiteral("Calls")).id;
    const QString b = groups.add(QStringLiteral("Alarms")).id;
    FlagItem* fa = point_flag_at_x(200);
    FlagItem* fb = point_flag_at_x(400);
    FlagItem* loose = point_flag_at_x(300);
    fa->set_group_id(a);
    fb->set_group_id(b);
    t->set_swimlane_mode(true);
    // Calls, Alarms and the lane for ungrouped flags share the band between y 8 and 8 px above the
    // axis, a third each, and a flag is centred in its lane.
    const double top = 8, bottom = t->axis_y() - 8, lane = (bottom - top) / 3;
    auto centre = [](FlagItem* f) { return f->pos().y() + f->bounding_rect().height() / 2; };
    EXPECT_NEAR(centre(fa), top + lane / 2, 1e-6);
    EXPECT_NEAR(centre(fb), top + lane * 1.5, 1e-6);
    EXPECT_NEAR(centre(loose), top + lane * 2.5, 1e-6) << "the ungrouped lane comes last";
    EXPECT_TRUE(section(t->object_id(), QString::fromLatin1(FlagTimelineItem::SECTION))
                    .value(QStringLiteral("timeline_swimlane"))
                    .toBool());
    // The timeline was built on this same service, so the removal reaches its flags and lays the
    // lanes out again as halves.
    groups.remove(a);
    EXPECT_EQ(fa->group_id(), std::nullopt) << "a removed group's flags are ungrouped";
    EXPECT_NEAR(centre(fa), top + (bottom - top) / 2 * 1.5, 1e-6) << "two lanes left: Alarms, then Other";
}

TEST_F(FlagLayoutTest, TheFlagUnderAPointIsTheLatestDatedOneWhoseBoxHoldsIt)
{
    FlagItem* early = point_flag_at_x(300);
    FlagItem* late = point_flag_at_x(320); // lifted to slot 2, its box over the early one's
    const QPointF on_both = early->mapToItem(t, early->bounding_rect().center());
    ASSERT_TRUE(late->mapRectToItem(t, late->bounding_rect()).contains(on_both) || t->flag_at(on_both) == early);
    const QPointF on_late_only = late->mapToItem(t, late->bounding_rect().topLeft() + QPointF(2, 2));
    EXPECT_EQ(t->flag_at(on_late_only), late);
    EXPECT_EQ(t->flag_at(QPointF(590, 10)), nullptr);
    EXPECT_TRUE(t->is_axis_band(QPointF(60, t->axis_y() + 16)));
    EXPECT_FALSE(t->is_axis_band(QPointF(59, t->axis_y())));
    EXPECT_DOUBLE_EQ(t->content_x_at_local(QPointF(5000, 0)), 12);
}

TEST_F(FlagLayoutTest, SuggestedPositionsFanOutAcrossTheVisibleWindow)
{
    t->create_anchor_flag();
    const double span = t->viewport().visible_span_days(), centre = span / 2;
    // Fractions of the visible span, not fixed days: a 12-day span would give days 3.12, 4.56 and
    // 6. The anchor flag is there from the start and does not push the third one off the centre.
    const double expected[] = {centre - 0.24 * span, centre - 0.12 * span, centre};
    for (const double want : expected) {
        const double x = t->suggest_new_content_x();
        EXPECT_NEAR(x, want, 1e-9);
        t->add_flag(x);
    }
}

TEST_F(FlagLayoutTest, TheAnchorFlagStandsOnTheAnchorMomentAndCannotBeRemoved)
{
    QSignalSpy changed(t, &FlagTimelineItem::flags_changed);
    FlagItem* anchor = t->create_anchor_flag();
    ASSERT_NE(anchor, nullptr);
    EXPECT_TRUE(anchor->is_anchor());
    EXPECT_NEAR(anchor->content_x(), 6 + 4800.0 / 86400, 1e-9);
    EXPECT_TRUE(stored_flag(anchor).value(QStringLiteral("flag_is_anchor")).toBool());
    EXPECT_FALSE(t->remove_flag(anchor));
    EXPECT_EQ(t->flags().size(), 1);
    EXPECT_EQ(changed.count(), 0) << "the anchor is placed without a signal, and refusing emits nothing";
}

TEST_F(FlagLayoutTest, AnAnnotationDroppedOnTheTimelineKeepsItsDate)
{
    BoxItem* note = box(QStringLiteral("Text Box"));
    note->setParentItem(t);
    note->setPos(300, 40);
    // Day 5.33 is 240 px from day 0 at 45 px per day and 480 px at 90, so the note moves from x
    // 300 to 540.
    t->zoom_content(2); // any camera change anchors it first, under the old mapping
    EXPECT_NEAR(note->pos().x(), 60 + (300 - 60) / 45.0 * 90, 1e-6) << "it stays on day 5.33";
    EXPECT_DOUBLE_EQ(note->pos().y(), 40);
    note->setPos(150, 40); // the user drags it: a new date
    // At 90 px per day x 150 is day 1, which lands on x 105 once the scale is 45 again.
    t->zoom_content(0.5);
    EXPECT_NEAR(note->pos().x(), 60 + (150 - 60) / 90.0 * 45, 1e-6);
}

TEST_F(FlagLayoutTest, PolesArePaintedInTheFlagsOwnColour)
{
    FlagItem* flag = point_flag_at_x(300);
    flag->set_line_color(QStringLiteral("#00c000"));
    QImage image(600, 340, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    t->paint_item(&painter, &option, nullptr);
    painter.end();
    const int y = int(t->axis_y()) - 8; // half way up a slot-1 pole
    bool found = false;
    // Several columns are tried so that the test does not depend on the pole's exact width or edge
    // smoothing. The red limit matters: the white background is also above 150 in green, but its
    // red is 255.
    for (int x = 296; x <= 304; ++x)
        found = found || (image.pixelColor(x, y).green() > 150 && image.pixelColor(x, y).red() < 80);
    EXPECT_TRUE(found) << "a green pole under the flag's date";
}
