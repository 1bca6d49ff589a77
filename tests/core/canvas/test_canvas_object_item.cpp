/*
 * Drives live canvas items and checks that three things stay in step: the item, its stored row and
 * any second copy of the same object in another scene. Changes made on an item are read back
 * through row() and section(); stored or broadcast state goes the other way, through
 * sync_from_matrix(), update_from_node() or a new item built with an existing id. Items built
 * before a reopen() are not touched after it, since the test continues with fresh ones. Placement,
 * locks, painting and the container copy are checked on the same items.
 */
#include "core/canvas/ghost_paint.h"
#include "canvas_item_fixture.h"

#include "core/canvas/canvas_object_container.h"
#include "core/canvas/child_host.h"
#include "core/canvas/coordinate_engine.h"
#include "core/canvas/hierarchy.h"
#include "core/canvas/transform_service.h"
#include "core/diagnostics/logger.h"
#include "core/grid_system/dynamic_grid_overlay.h"
#include "core/grid_system/grid_overlay.h"
#include "core/grid_system/grid_system.h"
#include "core/modes/mode_manager.h"
#include "core/registries/task_registry.h"
#include "wait.h"

#include <QDateTime>
#include <QGraphicsView>
#include <QVariantAnimation>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTest>
#include <QWidget>

namespace {

// The log sink is passed as a plain function address and so cannot carry a list of its own; this
// static is what the sink and the test share. It outlives a single test, so it has to be cleared
// before use.
QStringList& log_lines()
{
    static QStringList lines;
    return lines;
}

void capture(const QByteArray& line) { log_lines().append(QString::fromUtf8(line)); }

} // namespace

using CanvasObjectItemTest = CanvasItemFixture;

TEST_F(CanvasObjectItemTest, NewItemRegistersWithARowAndACopyAdoptsTheStoredState)
{
    BoxItem* first = box(QStringLiteral("Highlight Box"), {}, QRectF(0, 0, 80, 30));
    const QString id = first->object_id();
    EXPECT_TRUE(id.startsWith(QStringLiteral("highlight box_"))) << id.toStdString();
    EXPECT_EQ(first->entity_type(), QStringLiteral("ANNOTATION"));
    EXPECT_EQ(first->zValue(), 0.0) << "on the stage an annotation stacks at its place, as every object does";
    EXPECT_TRUE(first->flags() & QGraphicsItem::ItemIsSelectable) << "promoted as the first clone";

    const QVariantMap stored = row(id);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.value("slide_id").toString(), QStringLiteral("slide_a"));
    // The width comes from on_attached(), which applies the constructor's rectangle when the item
    // has none yet.
    EXPECT_DOUBLE_EQ(section(id, "transform").value("width").toDouble(), 80);

    first->setPos(40, 25);
    first->set_custom_brush_color(QColor(255, 255, 0, 128));
    first->setRotation(15);

    // The 5 by 5 rectangle is a decoy. Once the base on_attached() has run, the copy already has
    // the stored 80 by 30, so rect_is_new() is false and the constructor's rectangle is dropped.
    BoxItem* copy = box(QStringLiteral("Highlight Box"), id, QRectF(0, 0, 5, 5), &other_scene);
    EXPECT_EQ(copy->object_id(), id);
    EXPECT_EQ(copy->rect(), QRectF(0, 0, 80, 30)) << "the stored rectangle wins over the constructor's";
    EXPECT_EQ(copy->custom_brush_color(), QColor(255, 255, 0, 128));
    EXPECT_DOUBLE_EQ(copy->rotation(), 15);
    // Both copies share one entry under the id, in the order they were registered.
    ASSERT_EQ(matrix->get_controller(id)->size(), 2);
    EXPECT_EQ(matrix->get_controller(id)->first().data(), first) << "the first clone stays the controller";
}

TEST_F(CanvasObjectItemTest, ChangesAreWrittenThroughTheRegistry)
{
    PageItem* host = page(QStringLiteral("pdf_page_host"));
    BoxItem* item = box(QStringLiteral("Callout"));
    const QString id = item->object_id();

    // Each case pairs a change with a check that reads the store afresh, so a value that changed
    // on the item alone does not pass. The cases share one item and run in order; the parent comes
    // last because the position case expects stage coordinates.
    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::function<bool()> stored;
    };
    // On the stage the row's rel_x holds the plain position, 120 here. The rel_x inside a
    // transform section is a fraction of the page instead, as the page fraction test further down
    // shows, so the two are not interchangeable. Colours are stored with alpha first: alpha 128 is
    // hex 80, which gives #80ff0000, and an absent brush is stored as fully transparent.
    const Case cases[] = {
        {"position", [&] { item->setPos(120, 80); },
         [&] { return row(id).value("rel_x").toDouble() == 120 && row(id).value("rel_y").toDouble() == 80; }},
        {"rotation", [&] { item->setRotation(30); },
         [&] { return section(id, "transform").value("rotation").toDouble() == 30; }},
        {"rectangle", [&] { item->set_rect(QRectF(0, 0, 90, 45)); },
         [&] {
             // A missing key also reads as a null value, so contains() is needed to tell a page
             // fraction that was cleared on purpose from one that was not written at all.
             const QVariantMap t = section(id, "transform");
             return t.value("width").toDouble() == 90 && t.value("height").toDouble() == 45 && t.contains("rel_w") &&
                 t.value("rel_w").isNull();
         }},
        {"pen colour", [&] { item->set_custom_pen_color(QColor(255, 0, 0, 128)); },
         [&] { return section(id, "visuals").value("pen_color").toString() == QStringLiteral("#80ff0000"); }},
        {"cleared brush", [&] { item->set_brush(QBrush(Qt::NoBrush)); },
         [&] { return section(id, "visuals").value("brush_color").toString() == QStringLiteral("#00000000"); }},
        {"visibility", [&] { item->set_visible(false); },
         [&] { return !section(id, "interaction").value("is_visible").toBool() && !item->isVisible(); }},
        {"parent", [&] { item->setParentItem(host); },
         [&] {
             // The parent is kept in two places, the row's own column and the identity section,
             // and both have to follow.
             return row(id).value("parent_id").toString() == host->object_id() &&
                 section(id, "identity").value("pdf_page_id").toString() == host->object_id();
         }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_TRUE(c.stored()) << c.what;
    }
}

TEST_F(CanvasObjectItemTest, MetadataAppliedFromTheRegistryIsNotWrittenBack)
{
    BoxItem* item = box();
    const QString id = item->object_id();
    item->set_custom_pen_color(QColor(Qt::blue));
    const QVariantMap before = section(id, "visuals");

    // While this flag is up the setters still change the item but write nothing to the store. That
    // lets stored state be applied through the ordinary setters without each one causing another
    // write.
    item->set_loading_registry(true);
    item->set_custom_pen_color(QColor(Qt::green));
    item->set_visible(false);
    item->set_loading_registry(false);

    EXPECT_EQ(section(id, "visuals"), before);
    EXPECT_TRUE(section(id, "interaction").value("is_visible").toBool());
    // The item did turn green while the stored colour stayed blue: the flag holds back the write,
    // not the change.
    EXPECT_EQ(item->custom_pen_color(), QColor(Qt::green));
}

TEST_F(CanvasObjectItemTest, ASecondLiveCopyFollowsWithoutEcho)
{
    BoxItem* a = box();
    const QString id = a->object_id();
    BoxItem* b = box(QStringLiteral("Box"), id, {}, &other_scene);
    // Building and attaching the copies may already have refreshed their pens, so the counters
    // start from zero here and count just the change below.
    a->update_pen_calls = 0;
    b->update_pen_calls = 0;

    a->set_custom_pen_color(QColor(10, 20, 30));
    EXPECT_EQ(b->custom_pen_color(), QColor(10, 20, 30));
    EXPECT_GT(b->update_pen_calls, 0);
    // The change comes back to its writer as a broadcast too; a count above zero would mean that
    // the writer had applied it a second time.
    EXPECT_EQ(a->update_pen_calls, 0) << "the writer must not re-apply its own change";

    a->set_rect(QRectF(0, 0, 120, 70));
    EXPECT_EQ(b->rect(), QRectF(0, 0, 120, 70));
    a->setRotation(45);
    EXPECT_DOUBLE_EQ(b->rotation(), 45);
    a->set_visible(false);
    EXPECT_FALSE(b->isVisible());

    // A copy being dragged takes nothing from broadcasts.
    b->set_interacting(true);
    // The dragged copy stays at 120 by 70 although the other one shrinks to 10 by 10; otherwise a
    // broadcast could resize it under the user's hand.
    a->set_rect(QRectF(0, 0, 10, 10));
    EXPECT_EQ(b->rect(), QRectF(0, 0, 120, 70));
}

TEST_F(CanvasObjectItemTest, AMovedItemIsNotPulledBackByAStaleTransformUntilTheBatchEnds)
{
    BoxItem* item = box();
    const QString id = item->object_id();
    item->setPos(50, 60);
    // Another writer's broadcast still carries the registration position.
    matrix->update_metadata(id, MetadataSection::Visuals, QVariantMap{{"opacity", 0.5}});
    EXPECT_EQ(item->pos(), QPointF(50, 60));

    // The batch is empty on purpose. Ending it with this id has to leave the item no longer
    // counted as moving.
    matrix->begin_batch_update();
    matrix->end_batch_update(id);
    EXPECT_FALSE(item->is_moving());
}

TEST_F(CanvasObjectItemTest, LocksRefuseMovesRotationsAndSelection)
{
    ModeManager modes;
    // The context holds a bare pointer to a local object, so the last line of the test clears it
    // before that object goes away. The checks in between are EXPECTs, which carry on after a
    // failure; a failing ASSERT would return before the pointer is cleared.
    context().mode_manager = &modes;
    PageItem* focused = page(QStringLiteral("pdf_page_focus"));
    BoxItem* note = box(QStringLiteral("Text Box"));
    BoxItem* picture = box(QStringLiteral("Picture"));
    // The starting places are set before focus mode begins, because the picture and the focused
    // page refuse to move once it is on.
    note->setPos(10, 10);
    picture->setPos(10, 10);
    focused->setPos(0, 0);
    modes.set_focus_item(focused);

    note->setPos(30, 30);
    EXPECT_EQ(note->pos(), QPointF(30, 30)) << "annotations move in focus mode";
    picture->setPos(30, 30);
    // A refused move leaves the old place as it was, so the picture is still at its starting (10,
    // 10).
    EXPECT_EQ(picture->pos(), QPointF(10, 10));
    picture->setRotation(20);
    EXPECT_DOUBLE_EQ(picture->rotation(), 0);
    picture->setSelected(true);
    EXPECT_FALSE(picture->isSelected());
    focused->setPos(5, 5);
    EXPECT_EQ(focused->pos(), QPointF(0, 0));
    picture->set_bypass_focus_lock(true);
    picture->setPos(40, 40);
    EXPECT_EQ(picture->pos(), QPointF(40, 40)) << "programmatic moves pass the lock";
    picture->set_bypass_focus_lock(false);

    // Focus mode ends first, so that the refusals below can come from the frozen selection alone.
    // The note is still at (30, 30) from its earlier move.
    modes.set_focus_item(nullptr);
    note->set_selection_frozen(true);
    note->setPos(70, 70);
    note->setRotation(10);
    EXPECT_EQ(note->pos(), QPointF(30, 30));
    EXPECT_DOUBLE_EQ(note->rotation(), 0);
    note->setSelected(true);
    EXPECT_TRUE(note->isSelected()) << "a frozen object can still be selected";
    // Freezing lasts as long as the selection does, so selecting and then deselecting is enough to
    // lift it.
    note->setSelected(false);
    EXPECT_FALSE(note->is_selection_frozen()) << "deselecting unfreezes";
    context().mode_manager = nullptr;
}

TEST_F(CanvasObjectItemTest, MovesSnapToTheGridInSceneCoordinates)
{
    BoxItem* host = box(QStringLiteral("Callout"));
    // The host is placed before any grid is attached and so keeps its off-grid (5, 5). That offset
    // is what tells snapping in the scene from snapping in the parent's own coordinates.
    host->setPos(5, 5);
    // The grid reaches the items through the view that shows them.
    GridSystem grid;
    QGraphicsView view(&scene);
    grid_system::hand_to(&view, &grid);
    grid.set_spacing(20);
    grid.set_snap_enabled(true);
    BoxItem* top = box();
    // With a spacing of 20, 31 is nearer to 40 than to 20, and 9 is nearer to 0 than to 20.
    top->setPos(31, 9);
    EXPECT_EQ(top->pos(), QPointF(40, 0));

    BoxItem* child = make_canvas_item<BoxItem>(options(QStringLiteral("Box")), QRectF(0, 0, 10, 10), host);
    // The point (28, 12) inside a host at (5, 5) is (33, 17) in the scene, which snaps to (40,
    // 20). Snapping the local numbers would give (20, 20) and so (25, 25) in the scene.
    child->setPos(28, 12);
    EXPECT_EQ(child->scenePos(), QPointF(40, 20));

    top->resizing = true;
    top->setPos(31, 9);
    EXPECT_EQ(top->pos(), QPointF(31, 9)) << "no snapping during a resize";
    top->resizing = false;
    grid.set_snap_enabled(false);
    top->setPos(31, 9);
    EXPECT_EQ(top->pos(), QPointF(31, 9)) << "no snapping with snapping off";
}

TEST_F(CanvasObjectItemTest, ReparentingBetweenStageAndPageKeepsTheScreenPosition)
{
    PageItem* host = page(QStringLiteral("pdf_page_2"));
    host->setPos(200, 100);
    host->setScale(0.5);
    BoxItem* item = box();
    item->setPos(300, 150);
    item->setScale(2);
    const QString id = item->object_id();

    // The item's local place becomes (200, 100), since (300 - 200) / 0.5 is 200 and (150 - 100) /
    // 0.5 is 100. Its own scale becomes 2 / 0.5 = 4, so it still appears at twice its size on the
    // stage.
    ASSERT_TRUE(hierarchy::reparent_item(item, host));
    EXPECT_EQ(item->scenePos(), QPointF(300, 150));
    EXPECT_DOUBLE_EQ(item->scale(), 4);
    EXPECT_DOUBLE_EQ(hierarchy::scene_scale(item), 2);
    EXPECT_EQ(row(id).value("parent_id").toString(), host->object_id());
    EXPECT_EQ(item->pdf_page_id(), host->object_id());
    // A refusal returns false. The second one matters more: the page already holds the item, so
    // putting the page under the item would close a loop.
    EXPECT_FALSE(hierarchy::reparent_item(item, host)) << "same parent";
    EXPECT_FALSE(hierarchy::reparent_item(host, item)) << "a cycle";

    // This writes the page point keys, so that the ejection below has something to clear.
    CoordinateEngine::commit_pdf_child(*item);
    EXPECT_TRUE(section(id, "transform").contains("pt_x"));

    hierarchy::eject_from_pdf(item);
    EXPECT_EQ(item->parentItem(), nullptr);
    EXPECT_EQ(item->scenePos(), QPointF(300, 150));
    EXPECT_TRUE(row(id).value("parent_id").isNull());
    // The page keys have to be present and null, not just absent, so that no old page place is
    // left to be read once the item is back on the stage.
    const QVariantMap t = section(id, "transform");
    for (const char* key : {"rel_x", "rel_rect_x", "rel_w", "pt_x", "pt_h"})
        EXPECT_TRUE(t.contains(key) && t.value(key).isNull()) << key;
    EXPECT_TRUE(item->pdf_page_id().isEmpty());
    EXPECT_TRUE(item->is_ejecting());
}

TEST_F(CanvasObjectItemTest, RotationSurvivesReparentingUnderARotatedParent)
{
    BoxItem* parent = box(QStringLiteral("Callout"));
    parent->setRotation(30);
    BoxItem* item = make_canvas_item<BoxItem>(options(QStringLiteral("Box")), QRectF(0, 0, 10, 10), parent);
    item->setRotation(10);
    // The parent's 30 degrees and the item's own 10 add up to the 40 it shows on the stage, and it
    // keeps them as its own once the parent is gone.
    ASSERT_TRUE(hierarchy::reparent_item(item, nullptr));
    EXPECT_DOUBLE_EQ(item->rotation(), 40);
}

TEST_F(CanvasObjectItemTest, AnAnnotationOnPageTwoComesBackAtTheSamePagePositionAfterReopen)
{
    const QString page_id = QStringLiteral("pdf_page_two");
    PageItem* host = page(page_id);
    BoxItem* note = make_canvas_item<BoxItem>(options(QStringLiteral("Highlight Box")), QRectF(0, 0, 50, 20), host);
    note->setPos(100, 200);
    // Commits the place in page points, a measure that does not depend on how large the page is
    // drawn. This is what lets the note find its place on a page of another size.
    CoordinateEngine::commit_pdf_child(*note);
    const QString id = note->object_id();

    reopen();
    // The page comes back smaller (the user resized it) and unrendered.
    PageItem* again = page(page_id, QRectF(0, 0, 306, 396), QRectF(0, 0, 0, 0));
    BoxItem* back = make_canvas_item<BoxItem>(options(QStringLiteral("Highlight Box"), id), QRectF(0, 0, 1, 1), again);
    // A recent interaction also makes an item ignore stored transforms. Setting the time to zero
    // rules that out, so the check below can pass just because the page has no size yet.
    back->set_last_interaction_time(0);
    back->sync_from_matrix(IDRegistry::metadata_from_json(row(id).value("metadata_json")).toMap());
    EXPECT_EQ(back->pos(), QPointF(0, 0)) << "nothing applied before the page has a size";

    // Rendering sets the page's rectangles and then announces its geometry. The position is read
    // straight afterwards with no turn of the event loop, so the waiting transform has to be
    // applied within that announcement.
    again->render(QRectF(0, 0, 306, 396), QRectF(0, 0, 612, 792));
    const QPointF in_points = back->pos() * 2; // 612 points over 306 units
    EXPECT_NEAR(in_points.x(), 100, 0.5);
    EXPECT_NEAR(in_points.y(), 200, 0.5);
    // The page now has 306 units for 612 points, half a unit per point, so a note 50 points wide
    // is drawn 25 units wide.
    EXPECT_NEAR(back->rect().width(), 25, 0.5);
    EXPECT_NEAR(back->rect().height(), 10, 0.5);
}

TEST_F(CanvasObjectItemTest, PageFractionsWithoutPointsPlaceTheItemAndKeepItsRectangleOrigin)
{
    PageItem* host = page(QStringLiteral("pdf_page_rel"), QRectF(0, 0, 600, 800));
    BoxItem* item = make_canvas_item<BoxItem>(options(QStringLiteral("Box")), QRectF(0, 0, 10, 10), host);
    // On a page of 600 by 800 the position is 0.1 * 600 = 60 and 0.25 * 800 = 200, and the size is
    // 0.05 * 600 = 30 by 0.02 * 800 = 16. Adding rel_rect_x again as a rectangle origin would
    // shift the drawing by another 60.
    const QVariantMap legacy{{"rel_x", 0.1},       {"rel_y", 0.25}, {"rel_rect_x", 0.1},
                             {"rel_rect_y", 0.25}, {"rel_w", 0.05}, {"rel_h", 0.02}};
    item->sync_from_matrix({{"transform", legacy}});
    EXPECT_EQ(item->pos(), QPointF(60, 200));
    EXPECT_EQ(item->rect(), QRectF(0, 0, 30, 16)) << "rel_rect_x is the position, not a second offset";

    // Unclamped, the anchor would be at (1800, -800). The limit is 8 units beyond the page edge,
    // hence 600 + 8 and 0 - 8.
    item->sync_from_matrix({{"transform", QVariantMap{{"rel_x", 3.0}, {"rel_y", -1.0}}}});
    EXPECT_EQ(item->pos(), QPointF(608, -8)) << "far anchors are clamped to the page margin";
}

TEST_F(CanvasObjectItemTest, StoredTransformSourcesAndSkips)
{
    BoxItem* item = box();
    // The stage position is taken or refused as a pair: scene_y is within range here, yet y comes
    // from the plain key along with x.
    item->sync_from_matrix(
        {{"transform",
          QVariantMap{{"scene_x", 60000}, {"scene_y", 0}, {"x", 70}, {"y", 80}, {"rotation", 12}, {"scale", 1.5}}}});
    EXPECT_EQ(item->pos(), QPointF(70, 80)) << "an out-of-range stage position falls through to x/y";
    EXPECT_DOUBLE_EQ(item->rotation(), 12);
    EXPECT_DOUBLE_EQ(item->scale(), 1.5);

    // The interaction time is kept in seconds, so the clock's milliseconds are divided by 1000.
    item->set_last_interaction_time(QDateTime::currentMSecsSinceEpoch() / 1000.0);
    item->sync_from_matrix({{"transform", QVariantMap{{"x", 1}, {"y", 1}}}});
    EXPECT_EQ(item->pos(), QPointF(70, 80)) << "grace window after a gesture";
    // Zero lies far in the past, which ends the grace window at once.
    item->set_last_interaction_time(0);
    item->set_is_draft(true);
    // Mode and place arrive in one call, and both have to take effect; ending the draft must not
    // use up the call and leave the item where it was.
    item->sync_from_matrix(
        {{"interaction", QVariantMap{{"interaction_mode", "Select"}}}, {"transform", QVariantMap{{"x", 2}, {"y", 2}}}});
    EXPECT_FALSE(item->is_draft()) << "Select ends the draft";
    EXPECT_EQ(item->pos(), QPointF(2, 2));
}

TEST_F(CanvasObjectItemTest, AWaitingTransformGivesUpAfterBoundedRetries)
{
    // This page has no size in units or in points and does not get one, so the point keys below
    // cannot be turned into a place.
    PageItem* host = page(QStringLiteral("pdf_page_blank"), QRectF(0, 0, 0, 0), QRectF(0, 0, 0, 0));
    BoxItem* item = make_canvas_item<BoxItem>(options(QStringLiteral("Box")), QRectF(0, 0, 10, 10), host);
    log_lines().clear();
    set_log_sink_for_tests(&capture);
    item->sync_from_matrix({{"transform", QVariantMap{{"pt_x", 10}, {"pt_y", 10}}}});
    auto gave_up = [] { return log_lines().filter("never got a size").size(); };
    // The 20 seconds are a ceiling for slow machines; the wait ends as soon as the message turns
    // up.
    WAIT_TRUE_WITHIN(gave_up() == 1, 20000);
    // Seeing the message once does not prove that the retries stopped. Four more intervals give a
    // loop time to log it again.
    QTest::qWait(4 * transform_service::RETRY_INTERVAL_MS); // retries that must not happen
    // The sink is taken out before the checks, so that later tests do not go on filling the list.
    set_log_sink_for_tests(nullptr);
    EXPECT_EQ(gave_up(), 1) << "the waiting stops instead of looping";
    EXPECT_EQ(item->pos(), QPointF(0, 0));
}

TEST_F(CanvasObjectItemTest, DeleteTearsEveryCopyDownAndUndoRevivesItWithItsOwnGeometry)
{
    BoxItem* item = box(QStringLiteral("Pen"));
    const QString id = item->object_id();
    item->set_pen(QPen(QColor(Qt::red), 6));
    item->container()->properties.insert("crop_rect", QVariantList{1, 2, 30, 40});
    item->container()->points = {QVariantMap{{"anchor", QVariantList{1.0, 2.0}}, {"is_move_to", true}},
                                 QVariantMap{{"anchor", QVariantList{30.0, 40.0}}}};
    ASSERT_TRUE(item->persist_geometry());
    BoxItem* copy = box(QStringLiteral("Pen"), id, {}, &other_scene);

    // Removal takes both copies out of their scenes without destroying them: the pointers are
    // still read below, one item goes back into a scene and the other is deleted by hand.
    matrix->unregister_object(id);
    EXPECT_TRUE(item->is_being_deleted());
    EXPECT_EQ(item->scene(), nullptr);
    EXPECT_EQ(copy->scene(), nullptr);
    EXPECT_TRUE(row(id).isEmpty());

    scene.addItem(item);
    // The removal took the row with it, so the item itself is the source for the new one. The two
    // points read back below show that the geometry is written again, not just the bare row.
    ASSERT_TRUE(item->restore_after_delete());
    EXPECT_FALSE(item->is_being_deleted());
    EXPECT_FALSE(row(id).isEmpty());
    EXPECT_EQ(section(id, "geometry").value("points").toList().size(), 2);
    delete copy;

    // Reading through a fresh item after a reopen shows that the revived object reached the store
    // and does not merely live on in the old item.
    reopen();
    BoxItem* back = box(QStringLiteral("Pen"), id);
    ASSERT_EQ(back->container()->points.size(), 2);
    EXPECT_EQ(back->container()->points[1].toMap().value("anchor").toList()[1].toDouble(), 40.0);
    EXPECT_EQ(back->container()->properties.value("crop_rect").toList().size(), 4);
    EXPECT_DOUBLE_EQ(back->custom_pen_width(), 6) << "stroke widths come back";
}

TEST_F(CanvasObjectItemTest, HandlesAreEightScreenPixelsAndWidenTheQtBoundsOnly)
{
    BoxItem* item = box(QStringLiteral("Box"), {}, QRectF(0, 0, 100, 50));
    EXPECT_EQ(item->boundingRect(), item->bounding_rect());
    matrix->select(item->object_id());
    item->update_handles_visibility(true);
    ASSERT_TRUE(item->handles_visible());
    // Without a view the handles count as 8 units wide. Half of one sticks out past the edge, and
    // one unit more makes 5 on each side, so 100 by 50 grows to 110 by 60.
    EXPECT_EQ(item->boundingRect(), QRectF(-5, -5, 110, 60)) << "no view: margin 4 + 1";
    // Code that measures the object should use this rectangle; the other one grows and shrinks
    // with the handles.
    EXPECT_EQ(item->bounding_rect(), QRectF(0, 0, 100, 50));

    item->setScale(0.5);
    item->update_handles();
    // Handles keep their size on screen: at a scale of 0.5 it takes 8 / 0.5 = 16 item units to
    // cover 8 pixels.
    EXPECT_DOUBLE_EQ(item->handles().rect(ItemHandle::TopLeft).value().width(), 16);
    EXPECT_EQ(item->get_handle_at(QPointF(100, 50)), ItemHandle::BottomRight);
    EXPECT_EQ(item->get_handle_at(QPointF(50, 25)), std::nullopt);
    EXPECT_EQ(CanvasObjectItem::cursor_for_handle(ItemHandle::TopRight), Qt::SizeBDiagCursor);

    matrix->set_in_drawing_mode(true);
    EXPECT_FALSE(item->handles_visible()) << "a drawing tool hides handles";
    matrix->set_in_drawing_mode(false);
}

TEST_F(CanvasObjectItemTest, SelectedItemsPaintAFrameOnLiveViewsOnly)
{
    BoxItem* item = box(QStringLiteral("Box"), {}, QRectF(0, 0, 40, 40));
    matrix->select(item->object_id());
    // Counts the frame's pixels by painting the item into an image. The shift by 10 leaves room
    // for whatever is drawn outside the item's rectangle.
    auto paint_with = [&](QWidget* widget) {
        QImage image(60, 60, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(10, 10);
        QStyleOptionGraphicsItem option;
        item->paint(&painter, &option, widget);
        painter.end();
        int blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // White and the box's own grey have equal red and blue and so do not count; a
                // pixel needs clearly more blue than red.
                blue += c.blue() > c.red() + 40 ? 1 : 0;
            }
        return blue;
    };
    // The widget is not shown. Passing one instead of null is what marks the painting as that of a
    // live view.
    QWidget widget;
    EXPECT_GT(paint_with(&widget), 40) << "the blue frame";
    EXPECT_EQ(paint_with(nullptr), 0) << "off-screen renders paint content only";
    {
        // The inner block ends the ghost scope before the last check, so the missing frame there
        // is due to the cleared selection and nothing else.
        const ghost_paint::Scope ghost(&scene);
        EXPECT_EQ(paint_with(&widget), 0) << "thumbnails too";
    }
    matrix->clear_selection();
    EXPECT_EQ(paint_with(&widget), 0) << "neither selected nor hovered";
}

TEST_F(CanvasObjectItemTest, ProgressBandFollowsTheTaskRegistryForTheItemsId)
{
    TaskRegistry registry;
    TaskRegistry* tasks = &registry;
    matrix->set_task_registry(tasks);
    BoxItem* item = box();
    BoxItem* other = box();
    const QString id = item->object_id();
    struct Step
    {
        QString task;
        double value;
        double shown;
        bool done;
    };
    // The steps build on one another. The part after the colon picks the item and the part before
    // it may differ, so the ocr task moves the same band on from 30 to 60 while the task for
    // another id leaves it at 30. Reaching 100 empties the band and raises the done mark.
    const Step steps[] = {
        {"preload:" + id, 30, 30, false},
        {"preload:other", 50, 30, false},
        {"ocr:" + id, 60, 60, false},
        {"preload:" + id, 100, 0, true},
    };
    for (const Step& s : steps) {
        emit tasks->task_progress_updated(s.task, s.value, {});
        EXPECT_EQ(item->progress_value(), s.shown) << s.task.toStdString();
        EXPECT_EQ(item->progress_done(), s.done) << s.task.toStdString();
        EXPECT_EQ(other->progress_value(), 0) << "another object's item shows none";
        EXPECT_FALSE(other->progress_done());
    }
    // The done mark goes away by itself. The next report of 100 then finds no progress under way
    // and so must not raise it again.
    WAIT_TRUE(!item->progress_done());
    emit tasks->task_progress_updated("preload:" + id, 100, {});
    EXPECT_FALSE(item->progress_done()) << "100 alone shows nothing";
}

TEST_F(CanvasObjectItemTest, DropRimFadesOnceAndLockedPagesKeepAnnotationsClickable)
{
    PageItem* host = page(QStringLiteral("pdf_page_lock"));
    host->set_drop_target_highlight(true);
    EXPECT_DOUBLE_EQ(host->drop_target_opacity(), 1.0);
    host->set_drop_target_highlight(false);
    // Switching the rim off starts a fade. The repeated call arrives while the fade runs and must
    // not keep it from reaching zero.
    host->set_drop_target_highlight(false);
    WAIT_EQ(host->drop_target_opacity(), 0.0);

    BoxItem* note = make_canvas_item<BoxItem>(options(QStringLiteral("Text Box")), QRectF(0, 0, 10, 10), host);
    BoxItem* stamp = make_canvas_item<BoxItem>(options(QStringLiteral("Image")), QRectF(0, 0, 10, 10), host);
    // The call goes by name through Qt's meta-object system, which returns false if the method is
    // not exposed there; a direct call would not notice.
    ASSERT_TRUE(QMetaObject::invokeMethod(host, "set_interactive", Q_ARG(bool, false)));
    EXPECT_EQ(note->acceptedMouseButtons(), Qt::LeftButton | Qt::MiddleButton);
    // The locked page turns mouse buttons off for its children, but a text box is an annotation
    // and keeps them, while an image is not.
    EXPECT_EQ(stamp->acceptedMouseButtons(), Qt::NoButton);
    host->set_interactive(true);
    EXPECT_EQ(stamp->acceptedMouseButtons(), Qt::LeftButton | Qt::MiddleButton);
    EXPECT_EQ(host->property("object_id").toString(), host->object_id());
}

TEST_F(CanvasObjectItemTest, TextHighlightTogglesAndReIdentificationMovesTheRow)
{
    BoxItem* item = box(QStringLiteral("Text Box"));
    item->is_highlightable = true;
    // A transparent brush gives the toggle a known starting point with no highlight.
    item->set_brush(QBrush(QColor(0, 0, 0, 0)));
    EXPECT_FALSE(item->is_text_highlighted());
    EXPECT_TRUE(item->apply_text_highlight(Qt::yellow));
    EXPECT_TRUE(item->is_text_highlighted());
    // The same colour a second time takes the highlight off, and the call still reports success.
    EXPECT_TRUE(item->apply_text_highlight(Qt::yellow));
    EXPECT_FALSE(item->is_text_highlighted());

    const QString old_id = item->object_id();
    // Setting the id the item already has must leave its row alone; handling it as a rename would
    // remove the row.
    item->set_object_id(old_id);
    EXPECT_FALSE(row(old_id).isEmpty());
    item->set_object_id(QStringLiteral("text box_renamed"));
    EXPECT_TRUE(row(old_id).isEmpty());
    EXPECT_FALSE(row(QStringLiteral("text box_renamed")).isEmpty());
    EXPECT_EQ(item->scene(), &scene) << "the renamed item ignores the old id's removal";
}

TEST_F(CanvasObjectItemTest, HostsScaleAndMoveTheirSelectableChildrenAndStoreThem)
{
    // The page has the same size in units and in points, so the stored point values can be
    // compared directly with positions.
    PageItem* host = page(QStringLiteral("pdf_page_host"), QRectF(0, 0, 600, 800), QRectF(0, 0, 600, 800));
    BoxItem* child = make_canvas_item<BoxItem>(options(QStringLiteral("Box")), QRectF(0, 0, 40, 20), host);
    BoxItem* fixed = make_canvas_item<BoxItem>(options(QStringLiteral("Box")), QRectF(0, 0, 40, 20), host);
    child->setPos(10, 40);
    fixed->setPos(10, 40);
    // Scaling passes over children that cannot be selected, so this one serves as the control and
    // should stay where it is.
    fixed->setFlag(QGraphicsItem::ItemIsSelectable, false);
    const QString id = child->object_id();

    // The place goes from (10, 40) to (10 * 2, 40 * 0.5), and the size from 40 by 20 to 80 by 10.
    // The factors go into the child's rectangle, which is why the stored width changes with it.
    child_host::scale_children(*host, 2, 0.5);
    EXPECT_EQ(child->pos(), QPointF(20, 20));
    EXPECT_EQ(child->rect(), QRectF(0, 0, 80, 10));
    EXPECT_EQ(fixed->pos(), QPointF(10, 40));
    QVariantMap t = section(id, "transform");
    EXPECT_DOUBLE_EQ(t.value("width").toDouble(), 80);
    EXPECT_DOUBLE_EQ(t.value("pt_x").toDouble(), 20);
    EXPECT_FALSE(child->is_interacting()) << "flags are restored";
    EXPECT_FALSE(child->bypass_focus_lock());

    // The flag marks a scale already in progress on the host. A second one started from within it
    // would multiply the children twice.
    host->set_in_global_scale(true);
    child_host::scale_children(*host, 3, 3);
    EXPECT_EQ(child->pos(), QPointF(20, 20)) << "a nested scale does nothing";
    host->set_in_global_scale(false);

    // The shift starts from the scaled place: 20 + 5 = 25 and 20 - 5 = 15. Both the plain keys and
    // the point keys are written, so neither way of reading the place goes stale.
    child_host::translate_children(*host, 5, -5);
    EXPECT_EQ(child->pos(), QPointF(25, 15));
    t = section(id, "transform");
    EXPECT_DOUBLE_EQ(t.value("x").toDouble(), 25);
    EXPECT_DOUBLE_EQ(t.value("pt_y").toDouble(), 15) << "page keys move with the child";
}

TEST_F(CanvasObjectItemTest, ChangesDuringAGestureSaveTheEnclosingPageOnce)
{
    PageItem* host = page(QStringLiteral("pdf_page_save"));
    BoxItem* callout = make_canvas_item<BoxItem>(options(QStringLiteral("Callout")), QRectF(0, 0, 50, 50), host);
    BoxItem* note = make_canvas_item<BoxItem>(options(QStringLiteral("Box")), QRectF(0, 0, 10, 10), callout);
    BoxItem* loose = box();
    // Adding children may already have saved the page, so the count starts afresh.
    host->saves = 0;

    note->set_interacting(true);
    // Twenty requests in a row stand for the steps of a drag. They have to merge into one save,
    // which comes once the debounce time has passed.
    for (int i = 0; i < 20; ++i)
        note->sync_parent_pdf();
    EXPECT_EQ(host->saves, 0) << "held back while the drag runs";
    WAIT_EQ(host->saves, 1);
    QTest::qWait(3 * CanvasObjectItem::SYNC_DEBOUNCE_MS); // a second save that must not come
    EXPECT_EQ(host->saves, 1);

    note->set_interacting(false);
    note->sync_parent_pdf();
    EXPECT_EQ(host->saves, 2) << "outside a gesture the page saves at once, through the callout";
    // An item with no page above it has nothing to save, and the call must simply do nothing.
    loose->sync_parent_pdf();
    EXPECT_EQ(host->saves, 2);
}

TEST_F(CanvasObjectItemTest, BroadcastParentsPickTheCloneInTheItemsOwnSceneAndZFollowsTheIndex)
{
    const QString page_id = QStringLiteral("pdf_page_shared");
    PageItem* here = page(page_id);
    PageItem* there = page(page_id, QRectF(0, 0, 612, 792), QRectF(0, 0, 612, 792), &other_scene);
    BoxItem* a = box(QStringLiteral("Text Box"));
    BoxItem* b = box(QStringLiteral("Text Box"), a->object_id(), {}, &other_scene);

    // The new parent is broadcast as an id that two pages answer to. The copy has to take the page
    // in its own scene, because Qt moves an item into the scene of its new parent.
    ASSERT_TRUE(hierarchy::reparent_item(a, here));
    EXPECT_EQ(b->parentItem(), there);

    ObjectNode node;
    node.object_id = a->object_id();
    node.parent_id = page_id;
    node.z_index = 3;
    b->update_from_node(node);
    EXPECT_DOUBLE_EQ(b->zValue(), 13) << "an annotation on a page sits 10 above its index";
    ObjectNode picture_node;
    picture_node.object_id = there->object_id();
    picture_node.z_index = 3;
    there->update_from_node(picture_node);
    EXPECT_DOUBLE_EQ(there->zValue(), 3);
}

namespace {

// Grows to the left in focus mode, as a page showing its margins does.
class GrowingItem : public BoxItem
{
public:
    using BoxItem::BoxItem;
    // In focus the rectangle begins at -50 instead of 0, so its corner lies 50 units to the left
    // of the item's origin.
    QRectF get_full_item_rect() const override { return is_focused ? QRectF(-50, 0, 150, 40) : QRectF(0, 0, 100, 40); }
};

} // namespace

TEST_F(CanvasObjectItemTest, FocusModeKeepsTheFullContentsCornerInPlace)
{
    auto* item = new GrowingItem(options(QStringLiteral("Picture")), QRectF(0, 0, 100, 40));
    scene.addItem(item);
    item->setPos(200, 100);
    item->set_focus_mode(true);
    EXPECT_EQ(item->mapToScene(item->get_full_item_rect().topLeft()), QPointF(200, 100));
    // The corner was at x = 200 and now lies at -50 within the item, so the item moves to 200 + 50
    // = 250 to hold it in place.
    EXPECT_EQ(item->pos(), QPointF(250, 100));
    // Making up for the growth twice would push the item on to 300.
    item->set_focus_mode(true);
    EXPECT_EQ(item->pos(), QPointF(250, 100)) << "no change when already focused";
    item->set_focus_mode(false);
    EXPECT_EQ(item->pos(), QPointF(200, 100));
}

TEST_F(CanvasObjectItemTest, SelectionAndRemovalReachTheItemsOfTheirObjectsOnly)
{
    BoxItem* a = box();
    BoxItem* b = box();
    BoxItem* c = box();
    struct Step
    {
        QStringList selected;
        bool a, b, c;
    };
    // Each selection replaces the one before it: the second step drops the first item, and the
    // third keeps one of two.
    const Step steps[] = {
        {{a->object_id()}, true, false, false},
        {{b->object_id(), c->object_id()}, false, true, true},
        {{c->object_id()}, false, false, true},
        {{}, false, false, false},
    };
    for (const Step& s : steps) {
        matrix->set_selection(s.selected);
        // The notice may come at the next turn.
        WAIT_TRUE(a->handles_visible() == s.a && b->handles_visible() == s.b && c->handles_visible() == s.c);
    }

    matrix->remove_node_globally(b->object_id());
    EXPECT_TRUE(b->is_being_deleted());
    EXPECT_EQ(b->scene(), nullptr) << "the removed object's item leaves the scene";
    for (BoxItem* kept : {a, c}) {
        EXPECT_FALSE(kept->is_being_deleted());
        EXPECT_EQ(kept->scene(), &scene) << "the other objects' items stay";
    }
    // Once out of the scene the item is no longer destroyed along with it, so the test deletes it.
    delete b;
}

// The builder's settle skips a stored place only when applying it would
// change nothing: any part that differs (or cannot be told) applies it.
TEST_F(CanvasObjectItemTest, AStoredPlaceCountsAsAppliedOnlyWhenEveryPartOfItIs)
{
    BoxItem* item = box(QStringLiteral("Rectangle"), {}, QRectF(0, 0, 60, 20));
    item->setPos(30, 40);
    item->setRotation(15);
    // There is no scale key, and the first case still expects a match, so a missing scale counts
    // as agreeing with the item's own scale of 1.
    const QVariantMap stored{{"scene_x", 30}, {"scene_y", 40}, {"rect_x", 0},   {"rect_y", 0},
                             {"width", 60},   {"height", 20},  {"rotation", 15}};
    struct Case
    {
        const char* what;
        QVariantMap change; // an invalid value removes the key
        bool applied;
    };
    // Apart from the first, each case changes one aspect of the stored place. An empty size or an
    // extreme scale counts as applied because the loader would skip it anyway; a missing position
    // counts as not applied because it cannot be compared.
    const Case cases[] = {
        {"as stored", {}, true},
        {"moved", {{"scene_x", 31}}, false},
        {"only x and y", {{"scene_x", QVariant()}, {"scene_y", QVariant()}, {"x", 30}, {"y", 40}}, true},
        {"no position", {{"scene_x", QVariant()}, {"scene_y", QVariant()}}, false},
        {"wider", {{"width", 61}}, false},
        {"another origin", {{"rect_x", 5}}, false},
        {"an empty stored size is never applied", {{"width", 0}}, true},
        {"turned", {{"rotation", 0}}, false},
        {"scaled", {{"scale", 2}}, false},
        {"a scale past the bound is never applied", {{"scale", 5000}}, true},
    };
    for (const Case& c : cases) {
        QVariantMap t = stored;
        // Both arms are cast to void because insert() and remove() return different types, which
        // the conditional operator could not combine.
        for (auto it = c.change.cbegin(); it != c.change.cend(); ++it)
            it->isValid() ? void(t.insert(it.key(), *it)) : void(t.remove(it.key()));
        EXPECT_EQ(transform_service::places_as_stored(*item, t), c.applied) << c.what;
    }
    BoxItem* parent = box(QStringLiteral("Rectangle"));
    // The numbers stay the same and just the parent is new, so the refusal comes from having a
    // parent.
    item->setParentItem(parent);
    EXPECT_FALSE(transform_service::places_as_stored(*item, stored)) << "a child's place is relative";
}

// The container's copy of the item is brought up to date when it is read,
// however many changes came before and whichever way they came.
TEST_F(CanvasObjectItemTest, TheContainerCopyFollowsTheItemsLatestPlaceSizeStackingAndColours)
{
    BoxItem* item = box(QStringLiteral("Rectangle"), {}, QRectF(0, 0, 60, 20));
    item->setPos(30, 40);
    item->setZValue(3);
    // Place and stacking are each set twice, so a container filled at the first change and not
    // refreshed would show the old values.
    item->setPos(70, 80);
    item->set_rect(QRectF(5, 6, 90, 50));
    item->setScale(1.5);
    item->set_custom_brush_color(QColor(Qt::red));
    item->set_custom_pen_color(QColor(Qt::blue));
    item->setZValue(7);

    const CanvasObjectContainer* c = item->container();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->position, QPointF(70, 80));
    EXPECT_EQ(c->rect_offset, QPointF(5, 6));
    EXPECT_EQ(c->size, QSizeF(90, 50));
    EXPECT_DOUBLE_EQ(c->scale, 1.5);
    EXPECT_DOUBLE_EQ(c->layer_info(), 7);
    EXPECT_EQ(c->properties.value("saved_brush_color").toString(), QColor(Qt::red).name(QColor::HexArgb));
    EXPECT_EQ(c->properties.value("saved_pen_color").toString(), QColor(Qt::blue).name(QColor::HexArgb));

    // A change after a read shows at the next read; a value written into the
    // copy stays until the item changes again.
    item->container()->properties.insert("saved_pen_color", "#ff00ff00");
    // Reading again with no change in between must not rebuild the copy, or the value written by
    // hand would be lost.
    EXPECT_EQ(item->container()->properties.value("saved_pen_color").toString(), "#ff00ff00");
    item->setPos(1, 2);
    EXPECT_EQ(item->container()->position, QPointF(1, 2));
    // Moving the item refreshes the whole copy and not just the place, so the green written by
    // hand gives way to the item's own blue.
    EXPECT_EQ(item->container()->properties.value("saved_pen_color").toString(),
              QColor(Qt::blue).name(QColor::HexArgb));

    // Items of more colours than a few, made in turn, each name their own,
    // and a colour changed after a read is named anew.
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::white, Qt::black, QColor(10, 20, 30, 40), Qt::red};
    // The loop stops one short because the pen takes the next colour in the list. Brush and pen
    // therefore differ on each item, and red returns at the end after five others have been named.
    for (size_t i = 0; i + 1 < std::size(colours); ++i) {
        BoxItem* other = box(QStringLiteral("Rectangle"));
        other->set_custom_brush_color(colours[i]);
        other->set_custom_pen_color(colours[i + 1]);
        const CanvasObjectContainer* named = other->container();
        EXPECT_EQ(named->properties.value("saved_brush_color").toString(), colours[i].name(QColor::HexArgb)) << i;
        EXPECT_EQ(named->properties.value("saved_pen_color").toString(), colours[i + 1].name(QColor::HexArgb)) << i;
    }
    item->set_custom_pen_color(QColor(10, 20, 30, 40));
    // The name puts alpha first: 40, 10, 20 and 30 are 28, 0a, 14 and 1e in hex.
    EXPECT_EQ(item->container()->properties.value("saved_pen_color").toString(), "#280a141e");

    // Another item's container, made with the same and then another name,
    // keeps the kinds of its own name.
    EXPECT_TRUE(box(QStringLiteral("Rectangle"))->container()->is_annotation());
    EXPECT_EQ(box(QStringLiteral("PDF"))->container()->entity_type(), "MEDIA");
    EXPECT_EQ(box(QStringLiteral("Rectangle"))->container()->subtype(), "RECTANGLE");
}

TEST_F(CanvasObjectItemTest, AnItemBornOnItsOwnWhileADocumentIsOpenIsStampedWithItsPage)
{
    const QString pdf = QStringLiteral("/cases/alder/exhibit-4.pdf");
    enum class Kind { Box, Background, OnAPage, APage };
    struct Case
    {
        const char* name;
        Kind kind;
        BirthDocument open;
        bool stamped;
        QString source;
    };
    // The braces hold whether a document is open, its page and its path. With an unknown path the
    // item still gets its page number, and the source stays empty.
    const Case cases[] = {
        {"top-level item, document open", Kind::Box, {true, 3, pdf}, true, pdf},
        {"top-level item, path unknown", Kind::Box, {true, 2, {}}, true, {}},
        {"no document open", Kind::Box, {false, 3, pdf}, false, {}},
        {"the stage background", Kind::Background, {true, 3, pdf}, false, {}},
        {"an item on a page inherits instead", Kind::OnAPage, {true, 3, pdf}, false, {}},
        {"a page keeps its own document", Kind::APage, {true, 3, pdf}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasObjectItem* item = nullptr;
        switch (c.kind) {
        case Kind::Box:
            item = box();
            break;
        case Kind::Background:
            item = box(QStringLiteral("Stage"));
            // The background is recognised by this property, which therefore has to be set before
            // the document is offered to the item.
            item->container()->properties.insert(QStringLiteral("is_background"), true);
            break;
        case Kind::OnAPage:
            item = make_canvas_item<BoxItem>(options(QStringLiteral("Box")), QRectF(0, 0, 10, 10),
                                             page(QStringLiteral("pdf_page_%1").arg(int(c.kind))));
            break;
        case Kind::APage:
            item = page(QStringLiteral("pdf_page_own"));
            break;
        }
        ASSERT_NE(item, nullptr);
        // Items that are not stamped must keep what they had, whatever that was, so the old values
        // are noted instead of assumed.
        const int page_before = item->container()->page_number();
        const bool flag_before = item->container()->is_pdf_item();
        const QVariantMap row_before = row(item->object_id());

        item->apply_birth_pdf_context(c.open);

        const CanvasObjectContainer* container = item->container();
        // An item may already count as belonging to a PDF before the call, and that must survive
        // when nothing is stamped.
        EXPECT_EQ(container->is_pdf_item(), c.stamped || flag_before);
        EXPECT_EQ(container->page_number(), c.stamped ? c.open.page : page_before);
        EXPECT_EQ(container->properties.value(QStringLiteral("source_document")).toString(), c.source);
        EXPECT_EQ(row(item->object_id()), row_before) << "only the container is stamped";
    }
}
