/*
 * Drives a GridSystem attached to a live scene and view, and paints GridOverlay by itself into an
 * image whose pixels are read back. The Grid fixture starts its tests with the grid off, spacing
 * 50, plain lines and the view as target, so a test switches the grid on itself and can compare
 * before with after. One test goes through the grid_system free functions, which find a grid from
 * a view or a scene instead of being called on the object. The paint tests at the end need neither
 * a GridSystem nor a scene.
 */
#include "core/grid_system/dynamic_grid_overlay.h"
#include "core/grid_system/grid_overlay.h"
#include "core/grid_system/grid_system.h"
#include "core/runtime/overlay_mark.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <gtest/gtest.h>

namespace {

// Renders only the overlay into an image the size of the scene area.
QImage paint_overlay(QGraphicsItem& item, const QRectF& area)
{
    QImage img(area.size().toSize(), QImage::Format_ARGB32);
    // Black ground, so a pixel the overlay leaves alone reads as exactly QColor(0, 0, 0).
    img.fill(Qt::black);
    QPainter p(&img);
    // Brings the area's top left to pixel (0, 0): with an area starting at -300, scene x 250 is
    // drawn in column 550.
    p.translate(-area.topLeft());
    QStyleOptionGraphicsItem option;
    option.exposedRect = area;
    item.paint(&p, &option, nullptr);
    return img;
}

class Grid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = std::make_unique<QGraphicsScene>(0, 0, 1000, 500);
        view = std::make_unique<QGraphicsView>(scene.get());
        // Every setting the expectations rest on is fixed here, so GridSystem's own defaults don't
        // matter to them.
        g.set_on(false);
        g.set_spacing(50);
        g.set_style("lines");
        g.set_follow_scene_rect(false);
        g.set_target_view(view.get());
    }
    // Runs before the members are destroyed, so the grid lets go of the view while view and scene
    // still exist.
    void TearDown() override { g.set_target_view(nullptr); }

    // Declared first and so destroyed last, after the view and then the scene.
    GridSystem g;
    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<QGraphicsView> view;
};

} // namespace

TEST_F(Grid, SwitchingOnSwitchesSnappingAndAddsOverlay)
{
    EXPECT_EQ(g.overlay(), nullptr);
    ASSERT_NE(g.dynamic_overlay(), nullptr); // made whether the grid is on or off
    EXPECT_EQ(g.snap_point({74, 26}), QPointF(74, 26));
    g.set_on(true);
    ASSERT_NE(g.overlay(), nullptr);
    EXPECT_EQ(g.overlay()->scene(), scene.get());
    EXPECT_TRUE(ui_overlay::is_ui_overlay(g.overlay()));
    EXPECT_TRUE(ui_overlay::is_ui_overlay(g.dynamic_overlay()));
    // 74 / 50 = 1.48 rounds to 1 and 26 / 50 = 0.52 rounds to 1, hence (50, 50).
    EXPECT_EQ(g.snap_point({74, 26}), QPointF(50, 50));
    // Rows come first and both edges count: 500 / 50 + 1 = 11 and 1000 / 50 + 1 = 21.
    EXPECT_EQ(g.get_rows_cols(), std::make_pair(11, 21));
    // The cell comes from the nearest index, not from the cell around the point: 30 / 50 = 0.6
    // rounds to column 1, 10 / 50 = 0.2 to row 0.
    EXPECT_EQ(g.get_cell_at({30, 10}), QRectF(50, 0, 50, 50));
    g.toggle();
    EXPECT_FALSE(g.is_snap_enabled());
    EXPECT_EQ(g.overlay(), nullptr);
    EXPECT_EQ(g.snap_point({74, 26}), QPointF(74, 26));
}

TEST_F(Grid, SettingsAreCoerced)
{
    // On from the start, so the overlay already in the scene has to follow the coerced values, as
    // the last two checks show.
    g.set_on(true);
    g.set_spacing(0.2);
    EXPECT_DOUBLE_EQ(g.spacing(), 1.0);
    g.set_style("grid");
    EXPECT_EQ(g.style(), QStringLiteral("lines"));
    g.set_major_step(0);
    EXPECT_EQ(g.major_step(), 1);
    g.set_opacity(1.7);
    EXPECT_DOUBLE_EQ(g.opacity(), 1.0);
    EXPECT_DOUBLE_EQ(g.overlay()->opacity(), 1.0);
    EXPECT_EQ(g.overlay()->spacing, 1);
}

TEST_F(Grid, DestroyedSceneGivesFreshOverlays)
{
    g.set_on(true);
    view->setScene(nullptr);
    // A scene deletes the items still in it, so the grid must come to answer null here instead of
    // keeping pointers to dead overlays.
    scene.reset();
    EXPECT_EQ(g.overlay(), nullptr);
    EXPECT_EQ(g.dynamic_overlay(), nullptr);
    scene = std::make_unique<QGraphicsScene>(0, 0, 200, 200);
    view->setScene(scene.get());
    // The same view as before, now with another scene: naming it the target again has to build new
    // overlays although the grid was never switched off.
    g.set_target_view(view.get());
    ASSERT_NE(g.overlay(), nullptr);
    EXPECT_EQ(g.overlay()->scene(), scene.get());
}

TEST_F(Grid, ManagedItemsSnapWhileSnappingIsOn)
{
    struct Box : QGraphicsObject
    {
        QRectF boundingRect() const override { return {0, 0, 10, 10}; }
        void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    } box;
    box.setPos(74, 26);
    // Taking an item in while the grid is off leaves it where it stands; it moves at the realign
    // after switching on.
    g.manage_item(&box);
    EXPECT_EQ(box.pos(), QPointF(74, 26));
    g.set_on(true);
    g.realign_managed_items();
    EXPECT_EQ(box.pos(), QPointF(50, 50));
    // The box lives on the stack, so the grid has to give it up before the test returns.
    g.unmanage_item(&box);
}

// What a view shows finds the grid handed to the view, and only that.
TEST_F(Grid, WhatAViewShowsFindsTheGridHandedToIt)
{
    g.set_on(true);
    // The grid already targets this view and is on, yet the lookup finds nothing: hand_to makes it
    // findable, set_target_view doesn't.
    EXPECT_EQ(grid_system::of(scene.get()), nullptr);
    EXPECT_EQ(grid_system::snap_point(scene.get(), {74, 26}), QPointF(74, 26)) << "no grid, no snapping";
    grid_system::hand_to(view.get(), &g);
    EXPECT_EQ(grid_system::of(view.get()), &g);
    EXPECT_EQ(grid_system::of(scene.get()), &g);
    EXPECT_TRUE(grid_system::is_snap_enabled(scene.get()));
    EXPECT_EQ(grid_system::snap_point(scene.get(), {74, 26}), QPointF(50, 50));
    QGraphicsScene elsewhere;
    EXPECT_EQ(grid_system::of(&elsewhere), nullptr) << "a scene no view of the grid shows";
    EXPECT_FALSE(grid_system::is_snap_enabled(&elsewhere));
    grid_system::hand_to(view.get(), nullptr);
    EXPECT_EQ(grid_system::of(scene.get()), nullptr);
    // A grid that goes before the view is forgotten by it.
    auto gone = std::make_unique<GridSystem>();
    grid_system::hand_to(view.get(), gone.get());
    EXPECT_EQ(grid_system::of(view.get()), gone.get());
    // The view doesn't own what it was handed. Once the grid is destroyed, lookups must give null
    // and points pass through unsnapped.
    gone.reset();
    EXPECT_EQ(grid_system::of(view.get()), nullptr);
    EXPECT_EQ(grid_system::snap_point(scene.get(), {74, 26}), QPointF(74, 26));
}

TEST_F(Grid, DragFeedbackOnlyWhileOnAndFadesInTwentySteps)
{
    DynamicGridOverlay* dots = g.dynamic_overlay();
    // With the grid off the request is dropped, and the empty rectangle shows that nothing would
    // be drawn.
    g.start_drag_feedback({100, 100}, 300);
    EXPECT_FALSE(dots->is_active());
    EXPECT_TRUE(dots->boundingRect().isEmpty());
    g.set_on(true);
    g.start_drag_feedback({100, 100}, 300);
    EXPECT_TRUE(dots->is_active());
    // Radius 300 plus a margin of 10 around (100, 100): the left edge is 100 - 310 = -210 and the
    // side 2 * 310 = 620.
    EXPECT_EQ(dots->boundingRect(), QRectF(-210, -210, 620, 620));
    g.update_drag_feedback({120, 100});
    EXPECT_DOUBLE_EQ(dots->radius(), 300);
    g.stop_drag_feedback();
    EXPECT_TRUE(dots->is_fading());
    int ticks = 0;
    // Steps the fade by hand, with no event loop running. The limit of 100 ends the loop if the
    // fade never finishes.
    while (dots->is_active() && ticks < 100) {
        dots->fade_tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 20);
    EXPECT_FALSE(dots->is_fading());
    EXPECT_DOUBLE_EQ(dots->fade_opacity(), 0.0);
}

TEST(GridOverlayPaint, MajorLinesAndFirstColumn)
{
    GridOverlay overlay(QRectF(-300, -300, 600, 600), 50, "lines", 5, QColor(0, 0, 255), QColor(255, 0, 0));
    overlay.setOpacity(1.0);
    const QImage img = paint_overlay(overlay, QRectF(-300, -300, 600, 600));
    // Takes scene coordinates. The probes use y = 10, between horizontal lines, so only vertical
    // lines can colour them.
    const auto at = [&](int sx, int sy) { return img.pixelColor(sx + 300, sy + 300); };
    EXPECT_EQ(at(0, 10), QColor(255, 0, 0)); // index 0: major
    EXPECT_EQ(at(250, 10), QColor(255, 0, 0)); // index 5: major
    EXPECT_EQ(at(-250, 10), QColor(255, 0, 0)); // index -5: major
    EXPECT_EQ(at(50, 10), QColor(0, 0, 255)); // minor
    EXPECT_EQ(at(25, 10), QColor(0, 0, 0)); // between lines

    // A spacing of 0 is raised to 1 and an unknown style name becomes lines.
    GridOverlay odd(QRectF(0, 0, 100, 100), 0, "hexagons");
    EXPECT_EQ(odd.spacing, 1);
    EXPECT_EQ(odd.style, QStringLiteral("lines"));
    EXPECT_EQ(odd.acceptedMouseButtons(), Qt::NoButton);
    EXPECT_FALSE(odd.isEnabled());
}

TEST(GridOverlayPaint, DotsStyleMarksAxisDotsMajor)
{
    GridOverlay overlay(QRectF(0, 0, 200, 200), 50, "dots", 5, QColor(0, 0, 255), QColor(255, 0, 0));
    const QImage img = paint_overlay(overlay, QRectF(0, 0, 200, 200));
    // Indices run from 0 to 4 here, so 0 is the only multiple of 5. One such index is enough: this
    // dot is in row 2 yet major, while (100, 100), with 2 and 2, is minor.
    EXPECT_EQ(img.pixelColor(0, 100), QColor(255, 0, 0)); // column 0
    EXPECT_EQ(img.pixelColor(100, 0), QColor(255, 0, 0)); // row 0
    EXPECT_EQ(img.pixelColor(100, 100), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(75, 100), QColor(0, 0, 0));
}
