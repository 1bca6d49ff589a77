/*
 * Exercises the timeline item itself: its camera, its painting, and its storing and loading,
 * mostly on the default range of 12 days. The fixture supplies the case database and the group
 * service, makes timelines in the scene, paints them into images and sends wheel events. The
 * camera's numbers follow from the frame: a margin of 60 pixels is taken off the width, and the
 * rest divided by the scale gives the days shown. Later tests close and reopen the case and build
 * the item again under the same id to see what was stored.
 */
#include "canvas_item_fixture.h"
#include "flag_case_fixture.h"

#include "core/flag_timeline/flag_timeline_item.h"
#include "core/services/flag_groups/flag_group_service.h"

#include <QGraphicsSceneWheelEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>

#include <memory>

namespace {

const QString SECTION = QString::fromLatin1(FlagTimelineItem::SECTION);

// Holds the database and the group service that timelines are built on. Tests that reopen the case
// have to put the database into the context again before they make the next timeline.
class FlagTimelineTest : public FlagCaseFixture
{
protected:
    // The group service is built on the case database, so the base SetUp has to come first.
    void SetUp() override
    {
        FlagCaseFixture::SetUp();
        context().database_manager = db;
        group_service = std::make_unique<FlagGroupService>(db);
    }
    // The base TearDown runs before the group service is released, because timelines were built
    // with a reference to that service. Whatever is destroyed there can still reach it.
    void TearDown() override
    {
        FlagCaseFixture::TearDown();
        group_service.reset();
        context().database_manager = nullptr;
    }

    // The case's flag groups, as the window holds them.
    std::unique_ptr<FlagGroupService> group_service;

    FlagTimelineItem* timeline(const QString& id = {}, CanvasItemOptions o = {})
    {
        // The name "Object" marks options that the caller did not fill in. They are then replaced
        // by timeline options with the given id; an id seen before loads the stored timeline.
        // Options with another name are used as they are, and the id argument plays no part.
        if (o.element_name == QLatin1String("Object"))
            o = options(QString::fromLatin1(FlagTimelineItem::ELEMENT_NAME), id);
        auto* item = make_canvas_item<FlagTimelineItem>(*group_service, std::move(o));
        scene.addItem(item);
        return item;
    }

    // The timeline painted alone, frame at (0, 0).
    static QImage painted(FlagTimelineItem* t)
    {
        // The image has the size of the frame, so pixel coordinates equal the item's own.
        // paint_item is called directly, so child items such as flags are not in the picture. The
        // painter is ended before the image is handed back.
        QImage image(t->frame().size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionGraphicsItem option;
        t->paint_item(&painter, &option, nullptr);
        painter.end();
        return image;
    }

    // Sends the event straight to the item, with the position in its own coordinates. A delta of
    // 120 is one notch of an ordinary wheel.
    static void wheel(FlagTimelineItem* t, int delta, Qt::KeyboardModifiers mods, const QPointF& at)
    {
        QGraphicsSceneWheelEvent event(QEvent::GraphicsSceneWheel);
        event.setDelta(delta);
        event.setOrientation(Qt::Vertical);
        event.setModifiers(mods);
        event.setPos(at);
        t->scene()->sendEvent(t, &event);
    }
};

} // namespace

TEST_F(FlagTimelineTest, ANewTimelineShowsTheDefaultRangeFittedAndIsStored)
{
    FlagTimelineItem* t = timeline();
    EXPECT_EQ(t->frame(), QRectF(0, 0, 600, 340));
    EXPECT_EQ(t->date_model().start(), QDate(1985, 10, 20));
    EXPECT_EQ(t->date_model().end(), QDate(1985, 11, 1));
    // The frame is 600 wide and the margin takes 60, which leaves 540 pixels for 12 days, so 45
    // per day.
    EXPECT_DOUBLE_EQ(t->viewport().content_scale(), 45);
    EXPECT_DOUBLE_EQ(t->viewport().pan_offset(), 0);
    EXPECT_DOUBLE_EQ(t->axis_y(), 340 - 52);
    EXPECT_TRUE(t->property("is_flag_timeline").toBool());

    const QVariantMap stored = section(t->object_id(), SECTION);
    EXPECT_EQ(stored.value(QStringLiteral("timeline_date_model")).toMap().value(QStringLiteral("start")).toString(),
              QStringLiteral("1985-10-20"));
    EXPECT_DOUBLE_EQ(
        stored.value(QStringLiteral("timeline_viewport")).toMap().value(QStringLiteral("content_scale")).toDouble(),
        45);
    // The key must be there and hold null: null says that no group filter is set, while a missing
    // key would say nothing. Group definitions are not in this section, because they belong to the
    // case.
    EXPECT_TRUE(stored.contains(QStringLiteral("timeline_visible_groups")));
    EXPECT_TRUE(stored.value(QStringLiteral("timeline_visible_groups")).isNull()) << "every group shown";
    EXPECT_EQ(stored.value(QStringLiteral("background_color")).toString(), QStringLiteral("#FFFFFF"));
    EXPECT_FALSE(stored.contains(QStringLiteral("timeline_groups")));
    EXPECT_DOUBLE_EQ(section(t->object_id(), QStringLiteral("transform")).value(QStringLiteral("width")).toDouble(),
                     600);
    EXPECT_EQ(t->container_as_is()->properties.value(QStringLiteral("background_color")).toString(),
              QStringLiteral("#FFFFFF"))
        << "mirrored for a copy";
}

TEST_F(FlagTimelineTest, NarrowingTheFrameCropsTheWindowAtTheSameScale)
{
    FlagTimelineItem* t = timeline();
    // The day area shrinks to 240 pixels, which at 45 per day shows 5.33 days. The largest pan is
    // therefore 12 - 5.33 = 6.67. At width 900 it is 840 pixels or 18.7 days, more than the range,
    // so the pan has to return to 0.
    t->set_rect(QRectF(0, 0, 300, 340));
    EXPECT_DOUBLE_EQ(t->viewport().content_scale(), 45);
    EXPECT_NEAR(t->viewport().visible_span_days(), 240.0 / 45, 1e-9);
    t->jump_to_end();
    EXPECT_NEAR(t->viewport().pan_offset(), 12 - 240.0 / 45, 1e-9);
    t->set_rect(QRectF(0, 0, 900, 340));
    EXPECT_DOUBLE_EQ(t->viewport().pan_offset(), 0) << "the pan falls back once the whole range fits";
    EXPECT_DOUBLE_EQ(t->viewport().content_scale(), 45) << "widening shows more days, no refit";
}

TEST_F(FlagTimelineTest, ZoomAtAPointKeepsItsDateAndScaleStaysBounded)
{
    FlagTimelineItem* t = timeline();
    t->zoom_content(3); // 135 px per day: 4 of 12 days shown
    t->apply_pan_offset(2);
    // The local x of day 3 is taken before the zoom. Zooming at that point must change the pan
    // together with the scale, or the day would slide away from the pointer.
    const double x3 = t->content_to_local_x(3);
    t->zoom_content_at(1.15, x3);
    EXPECT_NEAR(t->content_to_local_x(3), x3, 1e-9);

    // Far more steps than needed to reach either bound, so the scale is sure to be stopped by the
    // limit. At the smallest scale the whole range fits and there is nothing left to pan.
    for (int i = 0; i < 100; ++i)
        t->zoom_content(1.15);
    EXPECT_DOUBLE_EQ(t->viewport().content_scale(), FlagTimelineItem::MAX_SCALE);
    for (int i = 0; i < 200; ++i)
        t->zoom_content_at(1 / 1.15, 300);
    EXPECT_DOUBLE_EQ(t->viewport().content_scale(), FlagTimelineItem::MIN_SCALE);
    EXPECT_DOUBLE_EQ(t->viewport().pan_offset(), 0) << "zoomed out past the range";
}

TEST_F(FlagTimelineTest, CameraOperationsClampStoreAndAnnounce)
{
    FlagTimelineItem* t = timeline();
    QSignalSpy panned(t, &FlagTimelineItem::pan_changed);
    // Six days are shown, so the pan can run from 0 to 12 - 6 = 6. That is why 100 ends at 6 and
    // -100 at 0.
    t->set_visible_window(3, 9); // 540 / 6 = 90 px per day
    EXPECT_DOUBLE_EQ(t->viewport().content_scale(), 90);
    EXPECT_DOUBLE_EQ(t->viewport().pan_offset(), 3);
    t->apply_pan_offset(100);
    EXPECT_DOUBLE_EQ(t->viewport().pan_offset(), 6);
    t->pan_content_days(-100);
    EXPECT_DOUBLE_EQ(t->viewport().pan_offset(), 0);
    // The thumb covers 300 of the strip's 600 pixels, so 300 remain to travel and stand for the
    // six hidden days. In the next call a bar of 150 has a thumb of 75, so -75 is again the full
    // travel.
    t->pan_by_pixels(300); // the whole travel of a 600 px strip half filled by its thumb
    EXPECT_DOUBLE_EQ(t->viewport().pan_offset(), 6);
    t->pan_by_bar_delta(-75, 150);
    EXPECT_DOUBLE_EQ(t->viewport().pan_offset(), 0);
    // The pan went to 3, 6, 0, 6 and 0, one signal for each change.
    EXPECT_EQ(panned.count(), 5);

    t->pan_by_bar_delta(50, 0);
    t->set_visible_window(4, 4);
    EXPECT_EQ(panned.count(), 5) << "no bar width, no window: nothing at all";

    // A quarter of 12 days is 3, so the end lies at pan 9. The window then runs from 20 October
    // plus 9 days, the 29th, to 1 November.
    t->set_visible_fraction(0.25);
    EXPECT_NEAR(t->viewport().visible_span_days(), 3, 1e-9);
    t->jump_to_end();
    EXPECT_DOUBLE_EQ(t->viewport().pan_offset(), 9);
    const auto [from, to] = t->visible_window_dates();
    EXPECT_EQ(from, QDate(1985, 10, 29));
    EXPECT_EQ(to, QDate(1985, 11, 1));
    EXPECT_DOUBLE_EQ(section(t->object_id(), SECTION)
                         .value(QStringLiteral("timeline_viewport"))
                         .toMap()
                         .value(QStringLiteral("pan_offset"))
                         .toDouble(),
                     9);
    t->fit_range();
    EXPECT_DOUBLE_EQ(t->viewport().content_scale(), 45);
    EXPECT_DOUBLE_EQ(t->viewport().pan_offset(), 0);
}

TEST_F(FlagTimelineTest, TheWheelPansAndWithCtrlZoomsAtThePointer)
{
    FlagTimelineItem* t = timeline();
    // At 90 pixels per day six days are shown, which leaves room to pan both ways from 3. One
    // notch down moves half a day later, and one notch up takes it back.
    t->zoom_content(2);
    t->apply_pan_offset(3);
    wheel(t, -120, Qt::NoModifier, QPointF(200, 100));
    EXPECT_DOUBLE_EQ(t->viewport().pan_offset(), 3.5);
    wheel(t, 120, Qt::NoModifier, QPointF(200, 100));
    EXPECT_DOUBLE_EQ(t->viewport().pan_offset(), 3);
    // The day position under x 200 is noted before the zoom. With Ctrl the scale grows by 1.15,
    // and this position must stay under the pointer.
    const double under = t->viewport().local_to_content_x(200);
    wheel(t, 120, Qt::ControlModifier, QPointF(200, 100));
    EXPECT_DOUBLE_EQ(t->viewport().content_scale(), 90 * 1.15);
    EXPECT_NEAR(t->viewport().local_to_content_x(200), under, 1e-9);
}

TEST_F(FlagTimelineTest, PannerStripHitsAreInclusive)
{
    FlagTimelineItem* t = timeline();
    // In a frame 340 high the strip begins at y 318 and still includes y 340, its lower edge,
    // while 317 is already outside. With half the range shown the thumb ends at x 300, so x 450 is
    // on the track.
    t->zoom_content(2); // half the range shown: thumb over the strip's left half
    EXPECT_EQ(t->panner_hit_zone(QPointF(100, 318)), timeline_panner::Zone::Thumb);
    EXPECT_EQ(t->panner_hit_zone(QPointF(450, 340)), timeline_panner::Zone::Track);
    EXPECT_EQ(t->panner_hit_zone(QPointF(450, 317)), std::nullopt);
}

TEST_F(FlagTimelineTest, DateScaleTicksFallOnEveryStepthDayFromTheStart)
{
    FlagTimelineItem* t = timeline();
    // 12 days over 540 px: six label slots, a tick every 2 days, 90 px apart.
    const QImage image = painted(t);
    // Samples two pixels below the axis, where the ticks are. Day 0 is at x 60 and day 2 at x 150.
    // Day 12 would be at x 600, one past the last pixel column.
    const int y = int(t->axis_y()) + 2;
    const QColor tick(168, 174, 184);
    for (int day = 0; day <= 10; day += 2) // day 12 is the frame's right edge
        EXPECT_EQ(image.pixelColor(int(60 + 45 * day), y), tick) << "day " << day;
    EXPECT_NE(image.pixelColor(int(60 + 45 * 1), y), tick) << "odd days carry no tick";
}

TEST_F(FlagTimelineTest, TheEditorDropsTheFrameOutlineAndTakesTheKeyboard)
{
    FlagTimelineItem* t = timeline();
    // The sample is the middle of the frame's top edge. It is dark on the slide and white in the
    // editor. Focus mode also switches the render mode, and leaving it must switch that back.
    const QColor outline = painted(t).pixelColor(300, 0);
    EXPECT_LT(outline.red(), 100) << "the frame is outlined on the slide";
    t->set_focus_mode(true);
    EXPECT_TRUE(t->edit_mode());
    EXPECT_EQ(t->render_mode(), FlagRenderMode::Edit);
    EXPECT_EQ(painted(t).pixelColor(300, 0), QColor(Qt::white));
    t->set_focus_mode(false);
    EXPECT_EQ(t->render_mode(), FlagRenderMode::View);
}

TEST_F(FlagTimelineTest, AReopenedTimelineComesBackAsLeft)
{
    FlagTimelineItem* t = timeline();
    const QString id = t->object_id();
    // The frame is widened before the zoom, so that the pan of 2.5 is valid: at 180 pixels per day
    // the 840 pixels show 4.67 of the 12 days.
    t->set_rect(QRectF(0, 0, 900, 400));
    t->zoom_content(4);
    t->apply_pan_offset(2.5);
    t->set_background_color(QStringLiteral("#112233"));
    t->set_grid_enabled(true);
    const double scale = t->viewport().content_scale();
    // The id and the scale were copied beforehand, since the first timeline is not used after the
    // case is reopened. The context then needs the database pointer again.
    reopen();
    context().database_manager = db;

    FlagTimelineItem* back = timeline(id);
    EXPECT_EQ(back->frame(), QRectF(0, 0, 900, 400));
    EXPECT_DOUBLE_EQ(back->viewport().frame_width(), 840);
    EXPECT_DOUBLE_EQ(back->viewport().content_scale(), scale);
    EXPECT_DOUBLE_EQ(back->viewport().pan_offset(), 2.5);
    EXPECT_EQ(back->background_color(), QStringLiteral("#112233"));
    EXPECT_TRUE(back->show_grid());
}

TEST_F(FlagTimelineTest, APastedTimelineKeepsItsCopiedStateAndBringsItsGroups)
{
    // Builds what a copy carries: dates, camera and group definitions, but no grid setting,
    // background or left margin. Those have to come out as the defaults. The width of 700 comes
    // from the paste rectangle and gives a day area of 640.
    auto container = std::make_shared<CanvasObjectContainer>(QString::fromLatin1(FlagTimelineItem::ELEMENT_NAME));
    container->properties = {
        {QStringLiteral("timeline_date_model"),
         QVariantMap{{QStringLiteral("start"), QStringLiteral("2020-01-01")},
                     {QStringLiteral("end"), QStringLiteral("2020-03-01")}}},
        {QStringLiteral("timeline_viewport"),
         QVariantMap{{QStringLiteral("content_scale"), 20.0}, {QStringLiteral("pan_offset"), 5.0}}},
        {QStringLiteral("timeline_groups"),
         QVariantList{QVariantMap{{QStringLiteral("id"), QStringLiteral("grp_0123456789ab")},
                                  {QStringLiteral("name"), QStringLiteral("Calls")},
                                  {QStringLiteral("color"), QStringLiteral("#D55E00")}}}},
    };
    CanvasItemOptions o = options(QString::fromLatin1(FlagTimelineItem::ELEMENT_NAME));
    o.container = container;
    auto* t = make_canvas_item<FlagTimelineItem>(*group_service, std::move(o), QRectF(0, 0, 700, 300));
    scene.addItem(t);
    EXPECT_EQ(t->date_model().end(), QDate(2020, 3, 1));
    EXPECT_EQ(t->frame(), QRectF(0, 0, 700, 300));
    EXPECT_DOUBLE_EQ(t->viewport().frame_width(), 640);
    EXPECT_DOUBLE_EQ(t->viewport().left_margin(), 60) << "a copy's camera keeps the margin it needs";
    EXPECT_FALSE(t->show_grid());
    EXPECT_EQ(t->background_color(), QStringLiteral("#FFFFFF"));
    // The copied group is added to the case's groups under its own id, so flags that name this id
    // still find their group and its colour.
    ASSERT_NE(t->flag_groups().by_id(QStringLiteral("grp_0123456789ab")), nullptr);
    EXPECT_EQ(t->flag_groups().by_id(QStringLiteral("grp_0123456789ab"))->color, QStringLiteral("#D55E00"));

    const QString id = t->object_id();
    reopen();
    context().database_manager = db;
    FlagTimelineItem* back = timeline(id);
    // No setter was called after the paste, so these dates can be read back just because building
    // the item stored them. The reopened timeline finds the one group and does not add it a second
    // time.
    EXPECT_EQ(back->date_model().start(), QDate(2020, 1, 1)) << "stored although never changed after the paste";
    EXPECT_EQ((*group_service).groups().size(), 1);
}

TEST_F(FlagTimelineTest, UnreadableStoredDatesAreRefusedBeforeTheObjectIsBuilt)
{
    // Wraps a section the way a stored object holds it, under the timeline's section name. The
    // check is static, so it can run before an item exists.
    const auto with = [](const QVariantMap& section) { return QVariantMap{{SECTION, section}}; };
    const QVariantMap good_camera{{QStringLiteral("content_scale"), 40.0}};
    // Missing state is readable, whether the whole section is absent or it holds just other keys:
    // such a timeline can start with defaults.
    EXPECT_TRUE(FlagTimelineItem::stored_state_readable({}));
    EXPECT_TRUE(FlagTimelineItem::stored_state_readable(with({{QStringLiteral("show_grid"), true}})));
    // The camera is valid here, so the refusal can come just from month 13. The last case turns it
    // round: the dates are valid, but dates stored without a camera are refused too.
    EXPECT_FALSE(FlagTimelineItem::stored_state_readable(
        with({{QStringLiteral("timeline_date_model"),
               QVariantMap{{QStringLiteral("start"), QStringLiteral("1985-13-01")},
                           {QStringLiteral("end"), QStringLiteral("1985-11-01")}}},
              {QStringLiteral("timeline_viewport"), good_camera}})));
    EXPECT_FALSE(FlagTimelineItem::stored_state_readable(
        with({{QStringLiteral("timeline_date_model"),
               QVariantMap{{QStringLiteral("start"), QStringLiteral("1985-10-01")},
                           {QStringLiteral("end"), QStringLiteral("1985-11-01")}}}})))
        << "dates without a camera";
}
