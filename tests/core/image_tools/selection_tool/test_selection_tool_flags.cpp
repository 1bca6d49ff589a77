#include "selection_tool_fixture.h"

#include "core/canvas/flag_timeline/flag_item.h"
#include "core/canvas/flag_timeline/flag_legend_item.h"
#include "core/canvas/flag_timeline/flag_timeline_item.h"
#include "core/modes/app_mode.h"

namespace {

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
        line = make_canvas_item<FlagTimelineItem>(std::move(o));
        scene()->addItem(line);
        line->setPos(200, 400);
        anchor = line->create_anchor_flag();
        tool->set_focus_entry([this](CanvasObjectItem* target) {
            opened = target;
            modes.set_mode(QLatin1String(AppMode::FOCUS));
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
        modes.set_mode(QLatin1String(AppMode::SELECT));
        modes.set_focus_item(nullptr);
        SelectionToolCase::TearDown();
    }

    QPointF on_row(FlagItem* flag, const FlagPartId& part) const
    {
        return flag->mapToScene(flag->part_row_rect(part).value_or(QRectF()).center());
    }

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
        modes.set_mode(QLatin1String(AppMode::SELECT));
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
    modes.set_mode(QLatin1String(AppMode::FOCUS));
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
