/*
 * Checks the canvas items made of vertices: free paths, rectangles and the other outlines chosen
 * by element name, triangles, polygons and highlights. Some tests edit a live item and read its
 * vertices, hit area or pen back. Others store items, reopen and find them again by object id, or
 * paint the scene into pictures and count the pixels that differ. Drawn items are synced to the
 * registry before the matrix selects them by id. The helpers at the top build vertices and stored
 * boxes, paint the scene and count path elements.
 */
#include "image_tools_fixture.h"

#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/selectable_polygon_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/selectable_triangle_item.h"
#include "core/canvas/stored_metadata.h"
#include "core/models/metadata_sections.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/canvas/canvas_object_container.h"
#include "core/storage/object_store.h"
#include "core/undo/move_item_command.h"

#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTest>
#include <QUndoStack>

#include <optional>

using PathItems = ImageToolsFixture;

namespace {

// A vertex given by its anchor alone; two of these in a row are joined by a straight line, while a
// handle pulled away from its anchor makes a curve.
PathPoint pt(double x, double y) { return PathPoint(QPointF(x, y)); }

// An 80 x 50 box put in `scene` at `at` as the shape tool leaves it: filled
// in the ribbon's colour, outlined in `pen` when one was picked, and
// registered; its id.
QString store_drawn_box(SelectableRectItem* item, QGraphicsScene& scene, QPointF at, const QColor& fill,
                        const std::optional<QColor>& pen = std::nullopt)
{
    // The item joins the scene first and gets its real rectangle, place and colours after that.
    // The sync comes last so that it sees the finished box.
    scene.addItem(item);
    item->set_rect(QRectF(0, 0, 80, 50));
    item->setPos(at);
    if (pen) {
        item->set_custom_pen_color(*pen);
        item->update_pen();
    }
    item->set_custom_brush_color(fill);
    item->set_brush(QBrush(fill));
    item->sync_to_registry();
    return item->object_id();
}

// The scene as the canvas paints it: an antialiased view over the first
// 480 x 320 of the scene, its viewport painting into a picture.
QImage painted(QGraphicsScene& scene, QPainter::RenderHints hints = QPainter::Antialiasing)
{
    // With no frame, no scroll bars and a viewport the same size as the scene rectangle, scene
    // point (x, y) lands on pixel (x, y). The tests rely on this when they look up pixels by scene
    // coordinates.
    QGraphicsView view(&scene);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setRenderHints(hints);
    view.setSceneRect(0, 0, 480, 320);
    view.resize(480, 320);
    QImage picture(480, 320, QImage::Format_ARGB32_Premultiplied);
    // The picture starts out white, so what lies outside the items has a known colour to compare
    // with.
    picture.fill(Qt::white);
    view.viewport()->render(&picture);
    return picture;
}

// Counts pixels that differ in any channel by any amount. The loops run over the size of `a`, so
// both pictures must have the same size, which holds for two results of painted().
int pixels_apart(const QImage& a, const QImage& b)
{
    int apart = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            apart += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return apart;
}

// Qt stores a cubic as one CurveToElement followed by two data elements, so counting the first
// kind counts each curve once.
int count_of(const QPainterPath& path, QPainterPath::ElementType type)
{
    int n = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        n += path.elementAt(i).type == type ? 1 : 0;
    return n;
}

} // namespace

TEST_F(PathItems, OutlineBuildsLinesCurvesSubPathsAndClosingSegments)
{
    // The arguments are the anchor, the incoming handle and the outgoing handle. The incoming one
    // sits on the anchor and so bends nothing; the outgoing one at (20, -20) is what turns the
    // segment into a cubic.
    PathPoint curved_start(QPointF(0, 0), QPointF(0, 0), QPointF(20, -20));
    PathPoint jump = pt(50, 50);
    jump.is_move_to = true;
    // The counts include the closing segment. Four corners give three lines plus one back to the
    // start, so 4; a closed pair gives one line out and one back, so 2. The move-to case has two
    // separate strokes of one line each, which makes 2 moves and 2 lines.
    const struct
    {
        const char* name;
        QList<PathPoint> points;
        bool closed;
        int moves, lines, curves;
    } cases[] = {
        {"straight pair", {pt(0, 0), pt(100, 0)}, false, 1, 1, 0},
        {"outgoing handle makes a cubic", {curved_start, pt(100, 0)}, false, 1, 0, 1},
        {"move-to starts a sub-path", {pt(0, 0), pt(10, 0), jump, pt(60, 50)}, false, 2, 2, 0},
        {"closed single vertex draws no closing segment", {pt(5, 5)}, true, 1, 0, 0},
        {"closed pair goes out and back", {pt(0, 0), pt(10, 0)}, true, 1, 2, 0},
        {"closed axis-aligned four sides", {pt(0, 0), pt(10, 0), pt(10, 5), pt(0, 5)}, true, 1, 4, 0},
    };
    for (const auto& c : cases) {
        auto* item = make_canvas_item<SelectablePathItem>(c.points, options("Path"), c.closed);
        scene.addItem(item);
        EXPECT_EQ(count_of(item->path(), QPainterPath::MoveToElement), c.moves) << c.name;
        EXPECT_EQ(count_of(item->path(), QPainterPath::LineToElement), c.lines) << c.name;
        EXPECT_EQ(count_of(item->path(), QPainterPath::CurveToElement), c.curves) << c.name;
    }

    // A rectangle's outline, its hit area and its paint follow each change of
    // its vertices, however often the path was or was not asked for between.
    auto* box = make_canvas_item<SelectableRectItem>(QRectF(0, 0, 40, 20), options("Rectangle"));
    scene.addItem(box);
    EXPECT_EQ(box->path().boundingRect(), QRectF(0, 0, 40, 20));
    // Two changes follow each other with no path asked for in between, so an outline kept from the
    // first one must not be handed out after the second.
    box->set_rect(QRectF(0, 0, 80, 40));
    box->set_rect(QRectF(10, 10, 60, 30));
    EXPECT_EQ(box->path().boundingRect(), QRectF(10, 10, 60, 30));
    EXPECT_TRUE(box->shape().contains(QPointF(70, 25))) << "the moved right side is hit";
    EXPECT_FALSE(box->shape().contains(QPointF(80, 45))) << "the old corner is not";
    // The box is closed, so three vertices give two lines and a closing one. An outline still
    // built from the old rectangle would give four.
    box->set_points({pt(0, 0), pt(30, 30), pt(0, 30)});
    EXPECT_EQ(count_of(box->path(), QPainterPath::LineToElement), 3) << "no longer a rectangle";
    box->set_points({pt(0, 0), pt(30, 0), pt(30, 30), pt(0, 30)});
    EXPECT_EQ(box->path().boundingRect(), QRectF(0, 0, 30, 30));

    auto* empty = make_canvas_item<SelectablePathItem>(QList<PathPoint>(), options("Path"));
    scene.addItem(empty);
    // With no vertices and no preview there is nothing to measure and the bounds are null. A lone
    // preview point gets a 1 x 1 box at its place, so the bounds are not empty while the first
    // vertex is being placed.
    EXPECT_TRUE(empty->bounding_rect().isNull());
    auto* preview_only = make_canvas_item<SelectablePathItem>(QList<PathPoint>(), options("Path"));
    scene.addItem(preview_only);
    preview_only->set_preview_point(pt(5, 7));
    EXPECT_EQ(preview_only->bounding_rect(), QRectF(5, 7, 1, 1));

    // The closing preview curves like the real closing segment will.
    PathPoint first(QPointF(0, 0), QPointF(-10, 10), QPointF(0, 0));
    auto* pen = make_canvas_item<SelectablePathItem>(QList<PathPoint>{first, pt(50, 0)}, options("Path"));
    scene.addItem(pen);
    // The preview lies on the first anchor, so it stands for closing the outline. That segment
    // arrives at the first vertex and must use its incoming handle (-10, 10), which makes the one
    // curve counted below.
    pen->set_preview_point(pt(0, 0));
    EXPECT_EQ(count_of(pen->path(), QPainterPath::CurveToElement), 1);
    EXPECT_EQ(pen->boundingRect(), pen->bounding_rect().adjusted(-12, -12, 12, 12)) << "pen 2 + 10";
}

TEST_F(PathItems, VertexAndHandleEditsFollowTheSelectionAndModifiers)
{
    auto* item = make_canvas_item<SelectablePathItem>(QList<PathPoint>{pt(0, 0), pt(10, 0), pt(20, 0), pt(30, 0)},
                                                      options("Path"));
    scene.addItem(item);
    item->sync_to_registry();
    // Marked vertices are dropped when their item is not selected, so the item is selected before
    // any vertex is made active.
    matrix->select(item->object_id());

    // The active vertex is held as an index. With 2 active, removing vertex 0 makes it 1; removing
    // vertex 1 then removes the active vertex itself, and the index becomes -1. An index left
    // alone would point to a different vertex.
    item->set_active_point(2);
    item->remove_point(0);
    EXPECT_EQ(item->active_point(), 1) << "an earlier removal shifts the active index";
    item->remove_point(1);
    EXPECT_EQ(item->active_point(), -1) << "removing the active vertex clears it";
    EXPECT_TRUE(item->selected_points().isEmpty());
    item->remove_point(99); // ignored
    ASSERT_EQ(item->points().size(), 2);

    item->set_points({pt(0, 0), pt(10, 0), pt(20, 0), pt(30, 0)});
    // The first call starts the marking and the calls with true add to it, leaving 0, 1 and 2
    // marked and 3 not.
    item->set_active_point(0);
    item->set_active_point(1, true);
    item->set_active_point(2, true);
    // move_point() takes a scene position, hence the mapping. Vertex 1 goes from (10, 0) to (10,
    // 5), and the same shift of (0, 5) is applied to each marked vertex, so 0 ends at (0, 5) and 2
    // at (20, 5).
    item->move_point(1, item->mapToScene(QPointF(10, 5)));
    EXPECT_EQ(item->points()[0].anchor, QPointF(0, 5));
    EXPECT_EQ(item->points()[2].anchor, QPointF(20, 5));
    EXPECT_EQ(item->points()[3].anchor, QPointF(30, 0)) << "unselected vertices stay";
    item->move_point(3, item->mapToScene(QPointF(30, 9)));
    EXPECT_EQ(item->points()[2].anchor, QPointF(20, 5)) << "an unselected vertex moves alone";

    // Both handles start on the anchor and the vertex is smooth, so whatever the opposite handle
    // does afterwards comes from the drag.
    PathPoint smooth(QPointF(50, 50), QPointF(50, 50), QPointF(50, 50), true);
    // The incoming handle goes 10 to the right of the anchor at (50, 50). A smooth vertex puts the
    // outgoing one as far on the other side, at (40, 50). With Ctrl the outgoing handle stays at
    // (50, 50) and the vertex stops being smooth.
    const struct
    {
        const char* name;
        Qt::KeyboardModifiers mods;
        QPointF to;
        QPointF want_in, want_out;
        bool smooth_after;
    } moves[] = {
        {"smooth mirrors", Qt::NoModifier, {60, 50}, {60, 50}, {40, 50}, true},
        {"ctrl makes a corner", Qt::ControlModifier, {60, 50}, {60, 50}, {50, 50}, false},
    };
    for (const auto& m : moves) {
        // The vertices are set again for each case because a Ctrl drag changes the vertex's smooth
        // flag as well as its handles.
        item->set_points({smooth, pt(100, 100)});
        item->move_handle(0, "in", item->mapToScene(m.to), m.mods);
        EXPECT_EQ(item->points()[0].handle_in, m.want_in) << m.name;
        EXPECT_EQ(item->points()[0].handle_out, m.want_out) << m.name;
        EXPECT_EQ(item->points()[0].is_smooth, m.smooth_after) << m.name;
    }
    // Shift turns a 50 degree drag to 45 degrees at the same length.
    item->set_points({PathPoint(QPointF(0, 0), QPointF(0, 0), QPointF(0, 0)), pt(100, 100)});
    // Unsnapped, the handle would end near (6.43, 7.66). Turned to 45 degrees with its length of
    // 10 kept, both coordinates become 10 / sqrt 2, about 7.07.
    const double rad = qDegreesToRadians(50.0);
    item->move_handle(0, "out", item->mapToScene(QPointF(10 * std::cos(rad), 10 * std::sin(rad))), Qt::ShiftModifier);
    EXPECT_NEAR(item->points()[0].handle_out.x(), 10 / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(item->points()[0].handle_out.y(), 10 / std::sqrt(2.0), 1e-6);
}

// Vertices marked on a selected outline are forgotten once it is no longer
// selected: selecting it again shows none marked.
TEST_F(PathItems, LosingTheSelectionClearsTheMarkedVertices)
{
    auto* item = make_canvas_item<SelectablePathItem>(QList<PathPoint>{pt(0, 0), pt(10, 0), pt(20, 0)},
                                                      options("Path"));
    scene.addItem(item);
    item->sync_to_registry();
    matrix->select(item->object_id());
    // The handles may follow the selection only after events have been handled, so the test runs
    // the event loop until they show or the wait times out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->handles_visible(); }));
    item->set_active_point(0);
    item->set_active_point(2, true);
    ASSERT_EQ(item->active_point(), 2);
    ASSERT_EQ(item->selected_points().size(), 2);
    // A refresh of the handles on an item that is still selected must leave the marks alone; they
    // are dropped by the loss of the selection, not by the refresh.
    item->update_handles_visibility();
    EXPECT_EQ(item->selected_points().size(), 2) << "while it stays selected nothing is lost";
    matrix->clear_selection();
    EXPECT_TRUE(QTest::qWaitFor([&] { return item->active_point() == -1; }));
    EXPECT_TRUE(item->selected_points().isEmpty());
    ASSERT_FALSE(item->handles_visible());
    // The second selection is needed because empty marks on an unselected item would not show
    // whether old marks come back with the handles.
    matrix->select(item->object_id());
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->handles_visible(); }));
    EXPECT_TRUE(item->selected_points().isEmpty()) << "selected again, no vertex is marked";
}

// A fill colour fills an open outline too, as if it were closed.
TEST_F(PathItems, AnOpenOutlineIsFilledWithItsFillColour)
{
    auto* item = make_canvas_item<SelectablePathItem>(QList<PathPoint>{pt(0, 0), pt(160, 0), pt(160, 160)},
                                                      options("Path"));
    scene.addItem(item);
    item->setPos(40, 40);
    ASSERT_FALSE(item->is_closed());
    const QColor red(220, 30, 30);
    item->set_custom_brush_color(red);
    item->set_brush(QBrush(red));
    const QImage picture = painted(scene);
    // The implied closing side runs along the diagonal from (160, 160) to (0, 0). The local point
    // (120, 40) lies on the filled side of it and (40, 120) on the other. Both are shifted by the
    // item's position of (40, 40) to give pixels.
    EXPECT_EQ(QColor(picture.pixel(40 + 120, 40 + 40)), red) << "inside the open corner";
    EXPECT_EQ(QColor(picture.pixel(40 + 40, 40 + 120)), QColor(Qt::white)) << "outside it";
    EXPECT_TRUE(item->contains(QPointF(120, 40))) << "its fill is hit like its stroke";
}

// The vertex markers belong to pen mode: a selected outline shows a square
// on every vertex there, and none in any other mode, even with a vertex
// marked.
TEST_F(PathItems, VertexMarkersShowOnASelectedOutlineInPenModeOnly)
{
    ModeManager modes;
    // The application mode is reached through the context, so a manager local to this test is lent
    // to it. The pointer is set back to null once the last picture is taken, before the manager
    // goes out of scope.
    context().mode_manager = &modes;
    auto* item = make_canvas_item<SelectablePathItem>(QList<PathPoint>{pt(0, 0), pt(200, 0), pt(200, 150)},
                                                      options("Path"));
    scene.addItem(item);
    item->setPos(60, 60);
    item->sync_to_registry();
    matrix->select(item->object_id());
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->handles_visible(); }));

    modes.set_mode(ApplicationMode::Select);
    const QImage plain = painted(scene);
    // A vertex is marked while in Select mode, so the picture would differ from the plain one if a
    // marked vertex alone were enough to show markers.
    item->set_active_point(1);
    const QImage marked_elsewhere = painted(scene);
    // The mark is taken off again, so the pen mode picture is compared with the plain one under
    // the same marks and differs by the mode.
    item->set_active_point(-1);
    modes.set_mode(ApplicationMode::Pen);
    item->update_handles_visibility(true);
    const QImage pen = painted(scene);
    context().mode_manager = nullptr;

    EXPECT_EQ(pixels_apart(plain, marked_elsewhere), 0) << "no markers outside pen mode";
    // The middle vertex's white square with its black rim, 6 px across.
    const QRect marker(60 + 200 - 4, 60 - 4, 9, 9);
    int apart = 0;
    for (int y = marker.top(); y <= marker.bottom(); ++y)
        for (int x = marker.left(); x <= marker.right(); ++x)
            apart += plain.pixel(x, y) != pen.pixel(x, y) ? 1 : 0;
    EXPECT_GT(apart, 10) << "pen mode marks every vertex of the selected outline";
}

// A container record hands a path item its outline and closed flag.
TEST_F(PathItems, AContainerRecordGivesAnOutlineItsVerticesAndClosedFlag)
{
    auto* item = make_canvas_item<SelectablePathItem>(QList<PathPoint>{pt(0, 0), pt(10, 0)}, options("Path"));
    scene.addItem(item);
    const QList<PathPoint> drawn{pt(0, 0), pt(40, 0), pt(40, 30), pt(0, 30)};
    // The item starts open with two vertices, so the four vertices, the closed flag and the
    // position checked below can all only come from this record.
    CanvasObjectContainer record = CanvasObjectContainer::from_dict(
        {{QStringLiteral("element_name"), QStringLiteral("Path")},
         {QStringLiteral("object_id"), item->object_id()},
         {QStringLiteral("position"), QVariantList{5, 6}},
         {QStringLiteral("size"), QVariantList{40, 30}},
         {QStringLiteral("points"), SelectablePathItem::encode_points(drawn)},
         {QStringLiteral("is_closed"), true}});
    record.apply_to_item(*item);
    ASSERT_EQ(item->points().size(), 4);
    EXPECT_EQ(item->points()[2].anchor, QPointF(40, 30));
    EXPECT_TRUE(item->is_closed());
    EXPECT_EQ(item->pos(), QPointF(5, 6));

    // This record holds an id and no vertices. A missing list must be read as nothing to change,
    // not as an empty outline, or applying it would wipe what was drawn.
    CanvasObjectContainer empty = CanvasObjectContainer::from_dict({{QStringLiteral("object_id"), item->object_id()}});
    empty.apply_to_item(*item);
    EXPECT_EQ(item->points().size(), 4) << "a record without vertices leaves the outline";
}

TEST_F(PathItems, ResizingScalesVerticesAndHitTestingFollowsTheStroke)
{
    PathPoint curve(QPointF(0, 0), QPointF(0, 0), QPointF(20, 10));
    auto* item = make_canvas_item<SelectablePathItem>(QList<PathPoint>{curve, pt(100, 50)}, options("Path"));
    scene.addItem(item);
    ASSERT_EQ(item->bounding_rect(), QRectF(0, 0, 100, 50));
    // Vertices are scaled while the resizing flag is set. The width goes from 100 to 200 and the
    // height stays 50, so x doubles and y is kept: the handle at (20, 10) moves to (40, 10) along
    // with the anchors.
    item->resizing = true;
    item->set_rect(QRectF(0, 0, 200, 50));
    item->resizing = false;
    EXPECT_EQ(item->points()[1].anchor, QPointF(200, 50));
    EXPECT_EQ(item->points()[0].handle_out, QPointF(40, 10)) << "handles scale too";

    // Interacting without the resizing flag is a different state: the rectangle given here is half
    // as wide as high a change would need, yet the vertices must stay where the resize put them.
    item->set_interacting(true);
    item->set_rect(QRectF(0, 0, 50, 50));
    item->set_interacting(false);
    EXPECT_EQ(item->points()[1].anchor, QPointF(200, 50)) << "a plain interacting rect change keeps the vertices";

    // An open diagonal stroke: its empty corner is not part of the item.
    auto* diagonal = make_canvas_item<SelectablePathItem>(QList<PathPoint>{pt(0, 0), pt(100, 100)}, options("Path"));
    scene.addItem(diagonal);
    EXPECT_TRUE(diagonal->contains(QPointF(50, 50)));
    // This point is 3 / sqrt 2, about 2.1, away from the diagonal, while the pen of width 2 covers
    // 1 on each side. The hit area is therefore wider than the painted stroke, which makes thin
    // lines easier to grab.
    EXPECT_TRUE(diagonal->contains(QPointF(52, 49)));
    EXPECT_FALSE(diagonal->contains(QPointF(90, 10)));
    // The corner lies within the bounding box although it does not belong to the item, so a hit
    // test based on the box alone would be wrong here.
    EXPECT_TRUE(diagonal->boundingRect().contains(QPointF(90, 10)));
    // A filled rectangle is hit inside.
    auto* box = make_canvas_item<SelectableRectItem>(QRectF(0, 0, 100, 100), options("Rectangle"));
    scene.addItem(box);
    EXPECT_TRUE(box->contains(QPointF(50, 50)));
}

TEST_F(PathItems, WhatTheUserDrewComesBackOnReopen)
{
    PathPoint curve(QPointF(0, 0), QPointF(-5, 0), QPointF(20, -15), true);
    auto* path = make_canvas_item<SelectablePathItem>(QList<PathPoint>{curve, pt(80, 40), pt(10, 60)}, options("Path"),
                                                      true);
    scene.addItem(path);
    // The width is changed after the item is in the scene; after the reopen it must be found both
    // as the custom width and in the pen itself.
    path->set_stroke_width(7);
    const QString path_id = path->object_id();
    const QList<PathPoint> drawn = path->points();

    auto* star = make_canvas_item<SelectableRectItem>(QRectF(0, 0, 100, 100), options("Rectangle"));
    scene.addItem(star);
    // The star is still a SelectableRectItem; its element name chooses the outline, and set_rect()
    // is called after the name is set.
    star->set_shape_element_name("Star");
    star->set_rect(QRectF(0, 0, 120, 80));
    const QString star_id = star->object_id();
    const int star_points = int(star->points().size());
    // Without this check a star that had kept the four corners of a rectangle would pass, since
    // the rebuilt item is compared with the same count.
    ASSERT_GT(star_points, 4);

    auto* tri = make_canvas_item<SelectableTriangleItem>(QRectF(5, 8, 120, 40), options("Triangle"));
    scene.addItem(tri);
    tri->set_rect(QRectF(5, 8, 120, 40));
    EXPECT_EQ(tri->brush().color(), QColor(255, 255, 255)) << "a new shape fills white";
    // The fill is changed from its white default, so that a rebuilt triangle with default colours
    // would be noticed.
    tri->set_custom_brush_color(QColor(200, 0, 0));
    const QString tri_id = tri->object_id();

    auto* hex = make_canvas_item<SelectablePolygonItem>(QRectF(0, 0, 100, 100), options("Polygon"));
    scene.addItem(hex);
    hex->set_rect(QRectF(0, 0, 200, 100));
    // The hexagon has corners at the top and bottom, so its side corners sit at 30 degrees from
    // the horizontal and reach 200 x cos 30 = 173.2 across, not the full 200.
    EXPECT_NEAR(hex->bounding_rect().width(), 173.2, 0.1);
    const QString hex_id = hex->object_id();

    reopen_and_rebuild();

    auto* back = find<SelectablePathItem>(path_id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->points(), drawn);
    EXPECT_TRUE(back->is_closed());
    EXPECT_DOUBLE_EQ(back->custom_pen_width(), 7);
    EXPECT_DOUBLE_EQ(back->pen().widthF(), 7);

    auto* star_back = find<SelectableRectItem>(star_id);
    ASSERT_NE(star_back, nullptr);
    EXPECT_EQ(star_back->container_element_name(), QStringLiteral("Star"));
    EXPECT_EQ(int(star_back->points().size()), star_points);

    auto* tri_back = find<SelectableTriangleItem>(tri_id);
    ASSERT_NE(tri_back, nullptr);
    EXPECT_EQ(tri_back->points().size(), 3);
    EXPECT_EQ(tri_back->bounding_rect(), QRectF(5, 8, 120, 40));
    EXPECT_EQ(tri_back->brush().color(), QColor(200, 0, 0)) << "the chosen fill comes back";
    auto* hex_back = find<SelectablePolygonItem>(hex_id);
    ASSERT_NE(hex_back, nullptr);
    EXPECT_EQ(hex_back->points().size(), 6);
}

// A drawn rectangle rebuilt from its row is the one drawn, in every part the
// user sees or that is stored, and rebuilding it writes nothing back.
TEST_F(PathItems, ARebuiltRectangleIsTheOneDrawnAndItsRowIsLeftAsItWas)
{
    // The fractional sizes and places are sums of halves and quarters, which a double holds
    // exactly, so they can be compared with no tolerance after the round trip.
    const struct
    {
        const char* element;
        QRectF rect;
        QPointF at;
    } cases[] = {
        {"Rectangle", {0, 0, 120, 80}, {40, 30}},
        {"Rectangle", {0, 0, 60.25, 40.5}, {17.5, 9.75}},
        {"Rounded Rectangle", {0, 0, 100, 60}, {300, 200}},
    };
    struct Drawn
    {
        QString id;
        QList<PathPoint> points;
        QRectF rect;
        QPointF pos;
        QColor pen;
        double pen_width;
        QColor fill;
        QVariantMap row;
    };
    std::vector<Drawn> drawn;
    for (const auto& c : cases) {
        auto* item = make_canvas_item<SelectableRectItem>(QRectF(0, 0, 10, 10), options(c.element));
        scene.addItem(item);
        item->set_rect(c.rect);
        item->setPos(c.at);
        item->set_custom_pen_color(QColor(200, 10, 10));
        item->update_pen();
        item->set_stroke_width(3);
        item->set_custom_brush_color(QColor(10, 10, 200));
        item->set_brush(QBrush(QColor(10, 10, 200)));
        item->sync_to_registry();
        // What the user sees is copied from the live item before the reopen. The row is left empty
        // here and filled in after the first rebuild.
        drawn.push_back({item->object_id(),
                         item->points(),
                         item->bounding_rect(),
                         item->pos(),
                         item->pen().color(),
                         item->pen().widthF(),
                         item->brush().color(),
                         {}});
    }
    reopen_and_rebuild();
    // The rows as the first rebuild left them: a second rebuild must not change them.
    for (Drawn& d : drawn) {
        const std::optional<QVariantMap> row = db->objects().get_object(d.id);
        ASSERT_TRUE(row) << d.id.toStdString();
        d.row = *row;
    }
    reopen_and_rebuild();

    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.id.toStdString());
        auto* back = find<SelectableRectItem>(d.id);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->points(), d.points);
        EXPECT_EQ(back->bounding_rect(), d.rect);
        EXPECT_EQ(back->pos(), d.pos);
        EXPECT_EQ(back->pen().color(), d.pen);
        EXPECT_DOUBLE_EQ(back->pen().widthF(), d.pen_width);
        EXPECT_EQ(back->brush().color(), d.fill);
        const std::optional<QVariantMap> row = db->objects().get_object(d.id);
        ASSERT_TRUE(row);
        EXPECT_EQ(*row, d.row) << "rebuilding wrote to the row";
        // The z is compared with the stored row and not with the drawn item, so the row is what
        // decides the stacking order after a rebuild.
        EXPECT_DOUBLE_EQ(back->zValue(), row->value(QStringLiteral("z_index")).toDouble())
            << "the stored z, whatever kind of object it is";
    }
}

// A rebuilt rectangle takes its place when the builder settles it and its
// pen and fill when it attaches, not while it registers: it comes back where
// and as it was drawn, and is selected and resized as the drawn one.
TEST_F(PathItems, ARebuiltRectangleIsSelectedAndResizedAsTheDrawnOne)
{
    const struct
    {
        const char* what;
        QPointF at;
        QColor pen;
        QColor fill;
    } cases[] = {
        {"black on white", {40, 30}, QColor(0, 0, 0), QColor(255, 255, 255)},
        {"off the pixel grid", {120.5, 60.25}, QColor(0, 0, 0), QColor(255, 255, 255)},
        {"coloured", {300, 200}, QColor(200, 10, 10), QColor(10, 10, 200)},
    };
    std::vector<QString> ids;
    for (const auto& c : cases)
        ids.push_back(store_drawn_box(make_canvas_item<SelectableRectItem>(QRectF(0, 0, 10, 10), options("Rectangle")),
                                      scene, c.at, c.fill, c.pen));
    reopen_and_rebuild();

    for (size_t i = 0; i < ids.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        auto* back = find<SelectableRectItem>(ids[i]);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->pos(), c.at);
        EXPECT_EQ(back->pen().color(), c.pen);
        EXPECT_EQ(back->brush().color(), c.fill);
        // A cosmetic pen keeps its width on screen at any zoom, and a rebuilt rectangle must not
        // lose that property along with its colours and place.
        EXPECT_TRUE(back->pen().isCosmetic());
        // The row is read before the item is selected and resized, to be compared with the row
        // after the resize has been synced.
        const QVariantMap stored = db->objects().get_object(ids[i]).value_or(QVariantMap());

        matrix->select(ids[i]);
        back->update_handles_visibility(true);
        EXPECT_TRUE(back->handles_visible()) << "selected, it shows its handles";
        // The point is in the item's own coordinates, so (80, 50) is the bottom right corner of
        // the stored box wherever the box stands in the scene.
        EXPECT_EQ(back->get_handle_at(QPointF(80, 50)), ItemHandle::BottomRight);
        back->resizing = true;
        back->set_rect(QRectF(0, 0, 100, 70));
        back->resizing = false;
        back->sync_to_registry();
        // The expected vertices come straight from the outline function, so the rebuilt item must
        // have the vertices that a rectangle of the new size has, not just matching bounds.
        EXPECT_EQ(back->points(), SelectableRectItem::outline_for(QStringLiteral("Rectangle"), QRectF(0, 0, 100, 70)));
        EXPECT_NE(db->objects().get_object(ids[i]).value_or(QVariantMap()), stored) << "a resize is stored";
    }
    reopen_and_rebuild();
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        auto* back = find<SelectableRectItem>(ids[i]);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->bounding_rect(), QRectF(0, 0, 100, 70)) << "the resize comes back";
        // The resize kept the top left corner at (0, 0), so the position in the scene must be the
        // one it was drawn at.
        EXPECT_EQ(back->pos(), cases[i].at);
        EXPECT_EQ(back->brush().color(), cases[i].fill);
    }
}

// A slide rebuilt on reopening paints, pixel for pixel, as the one drawn:
// plain rectangles on and off the pixel grid, a rotated one and a
// translucent one (both painted another way), a rounded outline, a thick
// pen, and a selected one with its frame and handles.
TEST_F(PathItems, ARebuiltSlidePaintsPixelForPixelAsTheDrawnOne)
{
    const struct
    {
        const char* element;
        QRectF rect;
        QPointF at;
        QColor pen;
        QColor fill;
        double width;
        double rotation;
        double opacity;
        bool selected;
    } cases[] = {
        {"Rectangle", {0, 0, 60, 40}, {20, 20}, QColor(0, 0, 0), QColor(255, 255, 255), 2, 0, 1, false},
        {"Rectangle", {0, 0, 60.25, 40.5}, {100.5, 20.25}, QColor(200, 10, 10), QColor(10, 10, 200), 2, 0, 1, false},
        {"Rectangle", {0, 0, 70, 30}, {220, 30}, QColor(0, 120, 0), QColor(250, 240, 0), 2, 30, 1, false},
        {"Rectangle", {0, 0, 60, 40}, {320, 20}, QColor(0, 0, 0), QColor(255, 0, 255), 2, 0, 0.5, false},
        {"Rounded Rectangle", {0, 0, 90, 50}, {20, 140}, QColor(30, 30, 30), QColor(200, 230, 255), 2, 0, 1, false},
        {"Rectangle", {0, 0, 80, 50}, {150, 150}, QColor(0, 0, 120), QColor(255, 255, 255), 6, 0, 1, false},
        {"Rectangle", {0, 0, 80, 50}, {300, 160}, QColor(0, 0, 0), QColor(240, 240, 240), 2, 0, 1, true},
    };
    std::vector<QString> ids;
    QString selected;
    for (const auto& c : cases) {
        auto* item = make_canvas_item<SelectableRectItem>(QRectF(0, 0, 10, 10), options(c.element));
        scene.addItem(item);
        item->set_rect(c.rect);
        item->setPos(c.at);
        item->set_custom_pen_color(c.pen);
        item->update_pen();
        item->set_stroke_width(c.width);
        item->set_custom_brush_color(c.fill);
        item->set_brush(QBrush(c.fill));
        item->sync_to_registry();
        ids.push_back(item->object_id());
        if (c.selected)
            selected = item->object_id();
    }
    // Turned and faded on the item, as shown, on both sides: what is compared
    // is the paint, not how those two are stored.
    const auto show = [&] {
        for (size_t i = 0; i < ids.size(); ++i) {
            auto* item = find<SelectableRectItem>(ids[i]);
            item->setRotation(cases[i].rotation);
            item->setOpacity(cases[i].opacity);
        }
        matrix->select(selected);
        if (auto* item = find<SelectableRectItem>(selected))
            item->update_handles_visibility(true);
    };
    show();
    const QImage drawn = painted(scene);
    reopen_and_rebuild();
    // show() uses each item it finds without a further check, so all of them must be known to
    // exist before it is called on the rebuilt scene.
    for (const QString& id : ids)
        ASSERT_NE(find<SelectableRectItem>(id), nullptr) << id.toStdString();
    show();
    const QImage rebuilt = painted(scene);
    EXPECT_EQ(pixels_apart(drawn, rebuilt), 0);
    // Two blank pictures would also be equal. Pixel (20, 40) lies on the left edge of the first
    // rectangle, which stands at (20, 20) and is 40 high, so a painted outline leaves it other
    // than white.
    EXPECT_NE(drawn.pixel(20, 40), QColor(Qt::white).rgb()) << "the slide was painted at all";

    // Outlines and fills are antialiased whatever the painter was set to, and
    // the painter is left as it was found.
    matrix->clear_selection();
    const QImage smooth = painted(scene);
    // The second picture is painted by a view with no render hints at all, so equal pictures mean
    // the items switch antialiasing on by themselves.
    EXPECT_EQ(pixels_apart(smooth, painted(scene, {})), 0);
    for (const QString& id : ids) {
        auto* item = find<SelectableRectItem>(id);
        QImage picture(480, 320, QImage::Format_ARGB32_Premultiplied);
        for (const bool frozen : {false, true}) {
            item->set_selection_frozen(frozen);
            QPainter painter(&picture);
            // The painter starts with antialiasing off and an opacity that is not the default. A
            // paint() that changed either and did not put it back would affect whatever the same
            // painter draws next. Both the frozen and the unfrozen state are tried.
            painter.setOpacity(0.75);
            const QStyleOptionGraphicsItem option;
            item->paint(&painter, &option, nullptr);
            EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing)) << id.toStdString();
            EXPECT_DOUBLE_EQ(painter.opacity(), 0.75) << id.toStdString();
        }
        item->set_selection_frozen(false);
    }
}

// Rebuilt rectangles are reached as drawn ones are: hit at their points,
// caught by a rubber band, moved and the move undone, each its id's one live
// object, with the flags a drawn one has.
TEST_F(PathItems, ARebuiltRectangleIsHitRubberBandedMovedAndUndoneAsADrawnOne)
{
    const struct
    {
        const char* what;
        QPointF at;
    } cases[] = {
        {"on the pixel grid", {40, 30}},
        {"off it", {300.5, 200.25}},
    };
    std::vector<QString> ids;
    for (const auto& c : cases)
        ids.push_back(store_drawn_box(make_canvas_item<SelectableRectItem>(QRectF(0, 0, 10, 10), options("Rectangle")),
                                      scene, c.at, QColor(255, 255, 255)));
    reopen_and_rebuild();
    std::vector<QVariantMap> rows;
    for (const QString& id : ids)
        rows.push_back(db->objects().get_object(id).value_or(QVariantMap()));
    reopen_and_rebuild();

    // This one is drawn after the reopens to serve as the model for the flags. It stands at (600,
    // 400), beyond the rubber band used below.
    auto* drawn = make_canvas_item<SelectableRectItem>(QRectF(0, 0, 80, 50), options("Rectangle"));
    scene.addItem(drawn);
    drawn->setPos(600, 400);
    std::vector<SelectableRectItem*> back;
    for (size_t i = 0; i < ids.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        auto* item = find<SelectableRectItem>(ids[i]);
        ASSERT_NE(item, nullptr);
        back.push_back(item);
        EXPECT_EQ(db->objects().get_object(ids[i]).value_or(QVariantMap()), rows[i]) << "the open wrote to the row";
        EXPECT_EQ(item->flags(), drawn->flags());
        // The registry must know one live object for the id, and it must be the item in the scene.
        // A second entry would mean that an earlier object was still registered under it.
        EXPECT_EQ(matrix->ids().find_all_by_id(ids[i]), QList<QObject*>{item});
        const QList<QGraphicsItem*> hit = scene.items(c.at + QPointF(20, 20));
        ASSERT_FALSE(hit.isEmpty());
        // The scene lists items from the top down, so the first one is what a click at this point
        // would reach. The point is 20 in from the corner of an 80 x 50 box.
        EXPECT_EQ(hit.first(), item) << "hit at its point";
        // value(0) gives null when the list is empty, so this also works where nothing at all is
        // under the point.
        EXPECT_NE(scene.items(c.at + QPointF(100, 100)).value(0), item) << "not hit past its corner";
    }

    // A band over both rebuilt ones, not the drawn one.
    QPainterPath band;
    // The band ends at (450, 300). The boxes end at (120, 80) and (380.5, 250.25), so both are
    // inside it.
    band.addRect(QRectF(0, 0, 450, 300));
    scene.setSelectionArea(band, Qt::ReplaceSelection, Qt::IntersectsItemShape);
    for (SelectableRectItem* item : back)
        EXPECT_TRUE(item->isSelected()) << item->object_id().toStdString();
    EXPECT_FALSE(drawn->isSelected());
    scene.clearSelection();

    // do -> check -> undo -> check the original -> redo.
    const QString id = ids[0];
    // The x is read from the metadata on each call, so the checks around undo compare what is
    // stored, not just where the item stands.
    const auto stored_x = [&] {
        return metadata_sections::read(matrix->get_metadata(id).value_or(QVariantMap()), MetadataSection::Transform)
            .value(QStringLiteral("x"))
            .toDouble();
    };
    QUndoStack undo;
    // Pushing a command on a QUndoStack runs it at once, so the item is already at its new place
    // on the next line without a call to redo().
    undo.push(new MoveItemCommand({back[0]}, {cases[0].at}, {QPointF(140, 90)}));
    EXPECT_EQ(back[0]->pos(), QPointF(140, 90));
    EXPECT_DOUBLE_EQ(stored_x(), 140);
    EXPECT_EQ(scene.items(QPointF(160, 110)).value(0), back[0]) << "hit where it was moved to";
    undo.undo();
    EXPECT_EQ(back[0]->pos(), cases[0].at);
    EXPECT_DOUBLE_EQ(stored_x(), cases[0].at.x());
    undo.redo();
    EXPECT_EQ(back[0]->pos(), QPointF(140, 90));

    // The command on the undo stack refers to the other item, so this one can be deleted while the
    // stack is still alive. Its id must leave the registry with it.
    delete back[1];
    EXPECT_TRUE(matrix->ids().find_all_by_id(ids[1]).isEmpty()) << "a deleted item is no one's live object";
}

TEST_F(PathItems, RectangleOutlinesFollowTheirElementName)
{
    // A rounded rectangle has two vertices per corner, one at each end of the arc, so 8. A star
    // has five tips and five inner corners, so 10. The other names share the plain four corners.
    const struct
    {
        const char* element;
        QRectF rect;
        int vertices;
    } cases[] = {
        {"Rectangle", {0, 0, 100, 60}, 4},     {"Square", {0, 0, 60, 60}, 4},
        {"Highlight Box", {0, 0, 100, 20}, 4}, {"Rounded Rectangle", {0, 0, 100, 60}, 8},
        {"Star", {0, 0, 100, 100}, 10},
    };
    for (const auto& c : cases) {
        auto* item = make_canvas_item<SelectableRectItem>(QRectF(0, 0, 10, 10), options(c.element));
        scene.addItem(item);
        item->set_rect(c.rect);
        EXPECT_EQ(item->points().size(), c.vertices) << c.element;
        EXPECT_TRUE(item->is_closed()) << c.element;
    }
    // The corner radius shrinks to fit a narrow rounded rectangle.
    auto* narrow = make_canvas_item<SelectableRectItem>(QRectF(0, 0, 10, 10), options("Rounded Rectangle"));
    scene.addItem(narrow);
    narrow->set_rect(QRectF(0, 0, 12, 60));
    // The first vertex lies one radius in from the left side. At a width of 12 the radius can be
    // at most 6, or the arcs of two neighbouring corners would overlap.
    EXPECT_NEAR(narrow->points()[0].anchor.x() - narrow->bounding_rect().left(), 6, 1e-6);
}

TEST_F(PathItems, StoredOutlinesAreBoundedAndCheckedBeforeUse)
{
    QVariantList huge;
    const QVariantMap one = pt(1, 1).to_record();
    // The loop runs up to and including the limit, so the list is one vertex too long, the
    // smallest size that must be refused.
    for (int i = 0; i <= SelectablePathItem::MAX_STORED_POINTS; ++i)
        huge.append(one);
    EXPECT_FALSE(SelectablePathItem::decode_points(huge));
    // One bad vertex refuses the whole list, even though the first entry is good; a partly decoded
    // outline would be a different shape from the one stored.
    EXPECT_FALSE(SelectablePathItem::decode_points(QVariantList{one, QVariantMap{{"anchor", "junk"}}}));
    EXPECT_FALSE(SelectablePathItem::decode_points(QVariant()));
    const auto fine = SelectablePathItem::decode_points(SelectablePathItem::encode_points({pt(1, 2), pt(3, 4)}));
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->size(), 2);

    // A refused outline leaves the item as it was.
    auto* item = make_canvas_item<SelectablePathItem>(QList<PathPoint>{pt(0, 0), pt(10, 10)}, options("Path"));
    scene.addItem(item);
    // Refusal must happen before anything is changed, so the two vertices remain and the item is
    // not left empty or cut to the limit.
    item->apply_own_geometry({{"points", huge}});
    EXPECT_EQ(item->points().size(), 2);
}

TEST_F(PathItems, HighlightsTintTheirPageAndStayOnTop)
{
    auto* hl = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 40, 20), options("Highlight Box"));
    scene.addItem(hl);
    EXPECT_EQ(hl->zValue(), 1000);
    // One value lies below 1000 and one above, so the z is held in place from both sides and not
    // merely raised to a minimum.
    for (double z : {5.0, 10000.0}) {
        hl->setZValue(z);
        EXPECT_EQ(hl->zValue(), 1000);
    }
    // The drag boost does get past the fixed z, so a highlight can be lifted while it is dragged.
    // Passing nullopt ends the boost and brings 1000 back.
    hl->set_drag_boost(1000000);
    EXPECT_EQ(hl->zValue(), 1000000);
    hl->set_drag_boost(std::nullopt);
    EXPECT_EQ(hl->zValue(), 1000);
    hl->set_stroke_width(9);
    EXPECT_EQ(hl->pen().style(), Qt::NoPen) << "a stroke never shows";

    // Raster: multiply keeps black text black and turns white to the fill.
    QImage page(40, 20, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    {
        // Each painter has its own scope, so it has finished with the picture before the next
        // painter starts on it or its pixels are read.
        QPainter p(&page);
        p.fillRect(0, 0, 10, 20, Qt::black);
    }
    {
        QPainter p(&page);
        QStyleOptionGraphicsItem option;
        hl->paint_item(&p, &option, nullptr);
    }
    // Multiplying takes each channel of the page times that of the fill: black stays 0 in all
    // three, while white takes on the fill's own (255, 255, 0).
    EXPECT_EQ(page.pixelColor(5, 10), QColor(0, 0, 0));
    EXPECT_EQ(page.pixelColor(25, 10), QColor(255, 255, 0));

    // Frozen and unfocused: alpha capped at 100 (multiply over nothing keeps the source).
    hl->set_selection_frozen(true);
    QImage frozen(40, 20, QImage::Format_ARGB32_Premultiplied);
    frozen.fill(Qt::transparent);
    {
        QPainter p(&frozen);
        QStyleOptionGraphicsItem option;
        hl->paint_item(&p, &option, nullptr);
    }
    // The picture stores colours already multiplied by their alpha, and converting them rounds, so
    // a difference of 1 is allowed.
    EXPECT_NEAR(frozen.pixelColor(25, 10).alpha(), 100, 1);
}
