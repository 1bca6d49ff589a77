#include "selection_tool_fixture.h"

#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_legend_item.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/modes/app_mode.h"
#include "core/services/flag_groups/flag_group_service.h"

namespace {

void expect_near(const QPointF& actual, const QPointF& expected, const char* where)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.5) << where;
    EXPECT_NEAR(actual.y(), expected.y(), 0.5) << where;
}

// A timeline on the slide with its anchor flag; the tool's focus entry is
// the program's: focus mode on the object handed to it.
class SelectionToolFlags : public SelectionToolCase
{
protected:
    void SetUp() override
    {
        SelectionToolCase::SetUp();
        if (HasFatalFailure())
            return;
        CanvasItemOptions o = FlagTimelineItem::timeline_options();
        line = make_canvas_item<FlagTimelineItem>(group_service, std::move(o));
        scene()->addItem(line);
        line->setPos(200, 400);
        anchor = line->create_anchor_flag();
        tool->set_focus_entry([this](CanvasObjectItem* target) {
            opened = target;
            modes.set_mode(ApplicationMode::Focus);
            modes.set_focus_item(target);
            return true;
        });
        undo().clear();
        // An earlier test's exit from focus mode blocks double-clicks a moment.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !modes.is_exit_cooldown_active(); }));
    }
    void TearDown() override
    {
        context().mode_manager = nullptr;
        modes.set_mode(ApplicationMode::Select);
        modes.set_focus_item(nullptr);
        SelectionToolCase::TearDown();
    }

    QPointF on_row(FlagItem* flag, const FlagPartId& part) const
    {
        return flag->mapToScene(flag->part_row_rect(part).value_or(QRectF()).center());
    }

    // No case here: the timeline shows no groups.
    FlagGroupService group_service{nullptr};
    FlagTimelineItem* line = nullptr;
    FlagItem* anchor = nullptr;
    CanvasObjectItem* opened = nullptr;
};

} // namespace

TEST_F(SelectionToolFlags, ADoubleClickOnAFlagOpensItsTimelineNotTheFlag)
{
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, vp(on_row(anchor, FlagPartId::header())));
    EXPECT_EQ(opened, line);
    EXPECT_EQ(undo().count(), 0) << "nothing was typed or moved";
}

// A legend stands beside its timeline (a sibling): a double-click on it
// opens that timeline's editor; one without a timeline opens nothing, not
// even a focus on itself.
TEST_F(SelectionToolFlags, ADoubleClickOnALegendBesideItsTimelineOpensTheTimeline)
{
    struct Case
    {
        const char* name;
        std::optional<QString> source;
        bool opens;
    };
    // The program's mode manager, as the timeline is opened through it.
    context().mode_manager = &modes;
    for (const Case& c :
         {Case{"beside its timeline", line->object_id(), true}, Case{"without a timeline", std::nullopt, false}}) {
        SCOPED_TRACE(c.name);
        auto* legend = make_canvas_item<FlagLegendItem>(QRectF(0, 0, 200, 140), c.source);
        if (!legend->scene())
            scene()->addItem(legend);
        legend->setPos(1200, 400);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !modes.is_exit_cooldown_active(); }));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, vp(legend->mapToScene(QPointF(100, 70))));
        EXPECT_EQ(opened, nullptr) << "the legend itself is never focused";
        EXPECT_EQ(modes.focused_item(), c.opens ? static_cast<QObject*>(line) : nullptr);
        EXPECT_EQ(modes.is_focus_active(), c.opens);
        modes.set_mode(ApplicationMode::Select);
        modes.set_focus_item(nullptr);
        delete legend;
    }
}

TEST_F(SelectionToolFlags, ADoubleClickOnTheAxisOnASlideAddsAFlagAsOneStep)
{
    const QPointF axis = line->mapToScene(QPointF(line->content_to_local_x(2.5), line->axis_y()));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, vp(axis));
    EXPECT_EQ(opened, nullptr);
    ASSERT_EQ(line->flags().size(), 2);
    ASSERT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().text(0), QStringLiteral("Add flag"));
}

TEST_F(SelectionToolFlags, InTheEditorAClickOnAFlagsRowPicksThatPartAndRecordsNoStep)
{
    line->set_focus_mode(true);
    modes.set_mode(ApplicationMode::Focus);
    modes.set_focus_item(line);
    const QPointF row = on_row(anchor, FlagPartId::body(0));
    click(row);
    EXPECT_EQ(anchor->selected_part(), FlagPartId::body(0));
    EXPECT_TRUE(selection().contains(anchor->object_id()));
    EXPECT_EQ(undo().count(), 0);

    // A drag along the axis is the date move (snapped to whole days), one step.
    const double was = anchor->content_x();
    drag(row, row + QPointF(line->viewport().content_scale() * 2, 0));
    EXPECT_NEAR(anchor->content_x(), was + 2, 0.5);
    ASSERT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().text(0), QStringLiteral("Move flag"));
}

// On the slide too the row pressed is the part the flag page edits next.
TEST_F(SelectionToolFlags, OnTheSlideAClickOnAFlagPicksThePartUnderIt)
{
    ASSERT_FALSE(modes.is_focus_active());
    ASSERT_FALSE(anchor->selected_part());
    // The first row the card shows on the slide.
    const QRectF box = anchor->bounding_rect();
    QPointF inside;
    std::optional<FlagPartId> part;
    for (double y = box.top() + 1; y < box.bottom() && !part; y += 2) {
        inside = QPointF(box.center().x(), y);
        part = anchor->part_at(inside);
    }
    ASSERT_TRUE(part);
    click(anchor->mapToScene(inside));
    EXPECT_EQ(anchor->selected_part(), part);
    EXPECT_TRUE(selection().contains(anchor->object_id()));
    EXPECT_EQ(undo().count(), 0);
}

// A drag on the edge away from the pole resizes the flag; the pole edge and
// the date stay. On the timeline the width grows about the date; a copy alone
// on the slide grows away from its pole foot, which stays in place.
TEST_F(SelectionToolFlags, AnEdgeAwayFromThePoleResizesTheFlagAndTheFootStays)
{
    const double date = anchor->content_x();
    const QRectF box = anchor->bounding_rect();
    const double centre = line->content_to_local_x(date);
    // The right edge, dragged 40 further out: twice that wider, about the date.
    const QPointF right = anchor->mapToScene(QPointF(box.right(), box.center().y()));
    const double out = line->mapFromScene(right).x() + 40;
    drag(right, line->mapToScene(QPointF(out, line->mapFromScene(right).y())));
    EXPECT_NEAR(anchor->bounding_rect().width(), 2 * std::abs(out - centre), 1.0);
    EXPECT_NEAR(anchor->bounding_rect().height(), box.height(), 0.5) << "only the width";
    EXPECT_DOUBLE_EQ(anchor->content_x(), date) << "the date stays";
    EXPECT_NEAR(section(anchor->object_id(), "flag").value("flag_skeleton").toMap().value("custom_w").toDouble(),
                anchor->bounding_rect().width(), 1.0)
        << "the size is stored";

    auto* copy = make_canvas_item<FlagItem>(FlagSpec{}, FlagItem::flag_options());
    scene()->addItem(copy);
    copy->setPos(900, 150);
    ASSERT_TRUE(copy->is_reference());
    const QRectF was = copy->bounding_rect();
    const bool below = copy->side() == FlagSide::Below;
    const auto foot_of = [&] {
        const QRectF r = copy->bounding_rect();
        return copy->mapToScene(QPointF(r.center().x(), below ? r.top() : r.bottom()));
    };
    const QPointF foot = foot_of();
    const QPointF far_edge = copy->mapToScene(QPointF(was.center().x(), below ? was.bottom() : was.top()));
    drag(far_edge, far_edge + QPointF(0, below ? 50 : -50));
    EXPECT_NEAR(copy->bounding_rect().height(), was.height() + 50, 1.0) << "it grows away from its pole";
    EXPECT_NEAR(copy->bounding_rect().width(), was.width(), 0.5);
    expect_near(foot_of(), foot, "the pole foot stays in place");
    EXPECT_NEAR(row(copy->object_id()).value("rel_x").toDouble(), copy->pos().x(), 0.5) << "its place is stored";
    EXPECT_NEAR(row(copy->object_id()).value("rel_y").toDouble(), copy->pos().y(), 0.5) << "its place is stored";
}
