/*
 * Plays mouse gestures on the real canvas through SelectionToolCase and checks what they leave
 * behind: the registry's selection, positions and parents in the scene, the stored rows and the
 * undo stack. Gestures are given in scene coordinates and reach the tool through the viewport and
 * the router. Several tests clear the undo stack after placing their items, so that only the
 * gesture's own steps are counted. expect_row_matches ties scene and storage together after drags,
 * undo and redo. Reopening the case rebuilds its items, so a test that does so takes the ids first
 * and looks the objects up again.
 */
#include "selection_tool_fixture.h"
#include "wait.h"

#include "core/storage/database_manager.h"
#include "core/storage/project_database.h"
#include "core/storage/sqlite_connection.h"

#include <sqlite3.h>

#include "core/canvas/selectable_line_base_item.h"
#include "core/image_tools/callout_item.h"
#include "core/undo/move_item_command.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// A set, to compare with selection() whatever order the objects were picked in.
QSet<QString> ids(std::initializer_list<const CanvasObjectItem*> items)
{
    QSet<QString> out;
    for (const CanvasObjectItem* item : items)
        out.insert(item->object_id());
    return out;
}

// Half a unit of tolerance, because mouse input arrives in whole viewport pixels.
void expect_near(const QPointF& actual, const QPointF& expected, const char* where)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.5) << where;
    EXPECT_NEAR(actual.y(), expected.y(), 0.5) << where;
}

} // namespace

TEST_F(SelectionToolCase, ClicksSelectAndShiftOnlyEverAdds)
{
    // The boxes are 100 by 60, so the clicks 50 right of and 30 below a position hit the centre.
    SelectableRectItem* a = rect_at(QPointF(100, 100));
    SelectableRectItem* b = rect_at(QPointF(300, 100));
    SelectableRectItem* c = rect_at(QPointF(500, 100));
    undo().clear();

    click(QPointF(150, 130));
    EXPECT_EQ(selection(), ids({a}));
    EXPECT_EQ(context().selection_manager->get_last_selected(), a) << "the selection manager follows at once";

    click(QPointF(350, 130), Qt::ShiftModifier);
    EXPECT_EQ(selection(), ids({a, b}));
    click(QPointF(150, 130), Qt::ShiftModifier);
    EXPECT_EQ(selection(), ids({a, b})) << "Shift on a selected object never deselects it";
    // The registry and the selection manager have to be right straight after the click. The
    // scene's own selected flags are read only once pending events have run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(a->isSelected() && b->isSelected()) << "the scene shows the registry's selection";
    click(QPointF(150, 130));
    EXPECT_EQ(selection(), ids({a, b})) << "a press on a selected object keeps the selection";

    click(QPointF(550, 130), Qt::ControlModifier);
    EXPECT_EQ(selection(), ids({c})) << "Control plays no part: an exclusive pick";
    click(QPointF(550, 130), Qt::ControlModifier);
    EXPECT_EQ(selection(), ids({c})) << "nor does it toggle";
    QCoreApplication::processEvents();
    EXPECT_TRUE(c->isSelected());
    EXPECT_FALSE(a->isSelected());

    click(QPointF(800, 600), Qt::ShiftModifier);
    EXPECT_EQ(selection(), ids({c})) << "Shift keeps the selection on empty canvas";
    click(QPointF(800, 600));
    EXPECT_TRUE(selection().isEmpty());
    EXPECT_TRUE(context().selection_manager->get_selected_items().isEmpty());

    EXPECT_EQ(undo().count(), 0) << "clicks without movement record nothing";
    // Whatever a press opens its release has to close, even when nothing moved: no batch left
    // running and no item left marked as interacting.
    EXPECT_FALSE(registry().is_batch_updating());
    for (CanvasObjectItem* item :
         {static_cast<CanvasObjectItem*>(a), static_cast<CanvasObjectItem*>(b), static_cast<CanvasObjectItem*>(c)})
        EXPECT_FALSE(item->is_interacting());
}

TEST_F(SelectionToolCase, MarqueeSelectsObjectsWhoseCentreItEncloses)
{
    SelectableRectItem* inside = rect_at(QPointF(100, 100));
    SelectableRectItem* half = rect_at(QPointF(260, 100)); // centre at x 310
    SelectableRectItem* other = rect_at(QPointF(600, 400));

    // Played step by step rather than with drag(), to look at the outline, the drawing mode and
    // the hovered ids while the button is down. The press has to land on empty canvas; on an
    // object it would start a move.
    press(QPointF(50, 50));
    move_to(QPointF(200, 150));
    ASSERT_NE(tool->selection_handler().overlay(), nullptr);
    EXPECT_TRUE(tool->is_selecting());
    EXPECT_TRUE(registry().is_in_drawing_mode());
    // The marquee now spans x 50 to 300 and y 50 to 200. It holds the first centre, (150, 130),
    // and overlaps the second box from x 260 on, but that one's centre at x 310 lies outside.
    move_to(QPointF(300, 200));
    EXPECT_EQ(tool->selection_handler().hovered_ids(), ids({inside}));
    release(QPointF(300, 200));
    EXPECT_EQ(selection(), ids({inside})) << "the object whose centre lies outside stays out";
    EXPECT_EQ(tool->selection_handler().overlay(), nullptr) << "the outline leaves with the gesture";
    EXPECT_FALSE(tool->is_selecting());
    EXPECT_FALSE(registry().is_in_drawing_mode());

    drag(QPointF(550, 350), QPointF(720, 480), Qt::ShiftModifier);
    EXPECT_EQ(selection(), ids({inside, other})) << "a Shift marquee adds";
    // Starts at x 250, in the gap between the first box, which ends at 200, and the second, which
    // begins at 260.
    drag(QPointF(250, 50), QPointF(400, 200));
    EXPECT_EQ(selection(), ids({half})) << "a plain marquee replaces";
    drag(QPointF(900, 700), QPointF(950, 750));
    EXPECT_TRUE(selection().isEmpty()) << "an empty marquee clears";
    EXPECT_EQ(undo().count(), 0);
}

TEST_F(SelectionToolCase, DragOnTheStageIsOneMoveStepStoredAtOnce)
{
    SelectableRectItem* a = rect_at(QPointF(100, 100));
    SelectableRectItem* b = rect_at(QPointF(300, 100));
    undo().clear();
    click(QPointF(150, 130));
    click(QPointF(350, 130), Qt::ShiftModifier);

    // The press lands on an object that is already selected, so the selection is kept and both
    // boxes move by (50, 30).
    drag(QPointF(350, 130), QPointF(400, 160));
    // Two objects moved, one step recorded: a single undo has to take both back.
    ASSERT_EQ(undo().count(), 1);
    EXPECT_NE(dynamic_cast<const MoveItemCommand*>(undo().command(0)), nullptr);
    EXPECT_EQ(undo().text(0), QStringLiteral("Item moved"));
    expect_near(a->pos(), QPointF(150, 130), "both selected objects moved");
    expect_near(b->pos(), QPointF(350, 130), "the dragged one");
    expect_row_matches(a, "after the drag");
    expect_row_matches(b, "after the drag");
    EXPECT_FALSE(tool->is_dragging());
    // While dragged, an item is lifted in z and carries this property. Both must be gone after the
    // release, or the item would stay above its neighbours.
    EXPECT_FALSE(a->property("_drag_z_boost").isValid()) << "the drag boost is settled";
    EXPECT_LT(a->zValue(), SelectionTool::DRAG_Z);

    undo().undo();
    expect_near(a->pos(), QPointF(100, 100), "undo");
    // Undo has to write the rows as well as move the items; otherwise a reopened case would show
    // the dragged position.
    expect_row_matches(a, "after undo");
    undo().redo();
    expect_near(a->pos(), QPointF(150, 130), "redo");
    expect_row_matches(b, "after redo");

    // Taken before reopening, which rebuilds the slide; the pointers from before must not be used
    // after it.
    const QString id = a->object_id();
    reopen();
    expect_near(live(id)->scenePos(), QPointF(150, 130), "reopened");
}

// The rows of a dragged selection go to the case file in one commit: a drag
// of eight objects commits as often as a drag of one, and every row holds
// the new position.
TEST_F(SelectionToolCase, ADraggedSelectionCommitsItsRowsAtOnce)
{
    // 100 wide and 120 apart, which leaves gaps of 20, so each click hits exactly one box.
    QList<SelectableRectItem*> boxes;
    for (int i = 0; i < 8; ++i)
        boxes.append(rect_at(QPointF(100 + 120 * i, 100)));
    sqlite3* handle = context().database_manager->core().project_conn()->handle();
    // Selects a row of count boxes starting at from, drags them down by 100 and returns how many
    // commits the drag took. Clicking empty canvas first drops what the previous run left
    // selected, since a press on a selected object would keep the whole selection.
    const auto commits_of_drag = [&](int count, QPointF from) {
        click(QPointF(1300, 900)); // empty canvas: nothing selected
        click(from);
        for (int i = 1; i < count; ++i)
            click(from + QPointF(120 * i, 0), Qt::ShiftModifier);
        EXPECT_EQ(context().selection_manager->get_selected_items().size(), count);
        // Counting starts only now, so commits made while selecting are left out.
        int commits = 0;
        // The hook has no captures, as a C callback requires, and gets the counter through its
        // pointer argument. It must return 0: any other value makes SQLite turn the commit into a
        // rollback.
        sqlite3_commit_hook(
            handle, [](void* n) { return ++*static_cast<int*>(n), 0; }, &commits);
        drag(from, from + QPointF(0, 100));
        // The counter is a local, so the hook has to come off before this function returns, or the
        // next commit would write to a dead stack slot.
        sqlite3_commit_hook(handle, nullptr, nullptr);
        return commits;
    };
    const int eight = commits_of_drag(8, QPointF(150, 130));
    // The first drag moved the whole row down by 100, so the second one grabs at y 230 instead of
    // 130.
    const int one = commits_of_drag(1, QPointF(150, 230));
    // Without this, two drags that stored nothing would pass as equal.
    EXPECT_GT(one, 0);
    EXPECT_EQ(eight, one);
    for (SelectableRectItem* box : boxes)
        expect_row_matches(box, "after the drags");
    expect_near(boxes.last()->pos(), QPointF(100 + 120 * 7, 200), "the last one moved too");
    // Moved by both drags: y goes from 100 to 200 to 300.
    expect_near(boxes.first()->pos(), QPointF(100, 300), "the first one moved twice");
}

TEST_F(SelectionToolCase, DragFromTheStageOntoAPageAndBackReparentsWithoutAJump)
{
    // Joins the document to the registry, the database and the undo stack, so the gestures'
    // requests go through it and the canvas follows its records.
    follow_document();
    SelectablePDFItem* page = page_at(QPointF(400, 50));
    ASSERT_FALSE(page->is_dormant());
    SelectableRectItem* shape = rect_at(QPointF(100, 100));
    const QString page_id = page->object_id();
    const QString id = shape->object_id();
    undo().clear();

    // Onto the page: its centre lands on the page.
    const QPointF delta(450, 200);
    // The centre goes from (150, 130) to (600, 330), which is (200, 280) on the page standing at
    // (400, 50).
    drag(QPointF(150, 130), QPointF(150, 130) + delta);
    ASSERT_EQ(shape->parentItem(), page);
    // Compared in scene coordinates, because pos() changes meaning with the parent: (550, 300) on
    // the stage is (150, 250) on this page.
    expect_near(shape->scenePos(), QPointF(100, 100) + delta, "no jump on joining the page");
    EXPECT_EQ(shape->pdf_page_id(), page->pdf_page_id());
    expect_row_matches(shape, "on the page");
    EXPECT_EQ(row(id).value(QStringLiteral("parent_id")).toString(), page_id);
    ASSERT_EQ(undo().count(), 1) << "moving and joining is one step";

    undo().undo();
    // Position and parent have to go back together. Restoring only one would leave the shape in
    // the wrong place, as its position is read relative to its parent.
    EXPECT_EQ(shape->parentItem(), nullptr) << "undo takes it off the page again";
    expect_near(shape->scenePos(), QPointF(100, 100), "undo");
    expect_row_matches(shape, "after undo");
    undo().redo();
    ASSERT_EQ(shape->parentItem(), page);
    expect_near(shape->scenePos(), QPointF(100, 100) + delta, "redo");
    expect_row_matches(shape, "after redo");

    // And back: off the page entirely, onto the stage.
    const QPointF back(-500, 0);
    // From x 550 to x 50, so the right edge ends at 150, well clear of the page that begins at
    // 400.
    const QPointF before = shape->scenePos();
    drag(before + QPointF(50, 30), before + QPointF(50, 30) + back);
    EXPECT_EQ(shape->parent_canvas_item(), nullptr);
    expect_near(shape->scenePos(), before + back, "no jump on leaving the page");
    EXPECT_TRUE(shape->pdf_page_id().isEmpty());
    expect_row_matches(shape, "back on the stage");
    // Leaving the page is one step too, after the one for joining it.
    EXPECT_EQ(undo().count(), 2);

    undo().undo();
    EXPECT_EQ(shape->parentItem(), page);
    expect_near(shape->scenePos(), before, "undo puts it back on its page");
    expect_row_matches(shape, "after the second undo");
    undo().redo();
    EXPECT_EQ(shape->parent_canvas_item(), nullptr);
    expect_row_matches(shape, "after the second redo");

    // Two undo and redo rounds have rewritten the row by now; the reopened case shows whether its
    // last state is the one on the stage.
    reopen();
    CanvasObjectItem* again = live(id);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->parent_canvas_item(), nullptr);
    expect_near(again->scenePos(), before + back, "reopened: where it was left");
}

TEST_F(SelectionToolCase, AHighlightDraggedOffItsPageStaysItsChild)
{
    SelectablePDFItem* page = page_at(QPointF(400, 50));
    SelectableHighlightItem* hl = highlight_on(page, QPointF(100, 100), QRectF(0, 0, 80, 20));
    ASSERT_EQ(hl->parentItem(), page);
    const QPointF start = hl->scenePos();
    undo().clear();

    // Grabbed at its centre and taken from scene x 500 to -200, left of the page's edge at 400. A
    // rectangle released off the page goes to the stage, as in the test above; a highlight keeps
    // its parent and gets a position outside the page.
    drag(start + QPointF(40, 10), start + QPointF(40, 10) + QPointF(-700, 0));
    EXPECT_EQ(hl->parentItem(), page);
    expect_near(hl->scenePos(), start + QPointF(-700, 0), "it follows the cursor");
    expect_row_matches(hl, "off the page's edge");
    EXPECT_EQ(undo().count(), 1);
    EXPECT_DOUBLE_EQ(hl->zValue(), 1000.0) << "the drag boost gives way to the highlight's own z";
}

TEST_F(SelectionToolCase, AHighlightReleasedMostlyOverACalloutLandsInTheRegionItShows)
{
    SelectablePDFItem* page = page_at(QPointF(0, 0));
    const QRectF ref = page->norm_reference_rect();
    ASSERT_GT(ref.width(), 0);
    // The window shows 0.2..0.6 across and 0.1..0.4 down the page, four times larger.
    auto* callout = make_canvas_item<CalloutItem>(QRectF(0, 0, 400, 300), CalloutItem::rect_options("Callout"),
                                                  page->object_id(),
                                                  viewport_mapping::SourceRegion{0.2, 0.1, 0.4, 0.3});
    scene()->addItem(callout);
    callout->setPos(750, 100);
    // The callout knows its page by object id, not as a parent item. This makes sure the id leads
    // to the page before the drops depend on it.
    ASSERT_EQ(callout->find_source_parent(), page);
    // The first centre is (200, 150) inside the 400 by 300 window, half way both ways: 0.2 + 0.5 *
    // 0.4 = 0.4 across and 0.1 + 0.5 * 0.3 = 0.25 down. The highlight's top left goes to that
    // point. At the corner the 80 by 20 box spans x 1090 to 1170 against a window ending at 1150,
    // so 60 of its 80 units are inside and it still snaps; its top left is then held back until
    // right and bottom edges meet the region's, 0.6 and 0.4.
    const struct
    {
        const char* what;
        QPointF centre; // where the highlight's centre is released, in the scene
        bool snaps;
        QPointF top_left; // on the page, as fractions
    } cases[] = {
        // The middle of the window: its centre's point of the region.
        {"wholly over the window", {950, 250}, true, {0.4, 0.25}},
        // Near the window's lower right: clamped so the highlight fits the region.
        {"over its corner", {1130, 390}, true, {0.6 - 80 / ref.width(), 0.4 - 20 / ref.height()}},
        // Half of its width over the window's left edge: no snap.
        {"exactly half over", {750, 250}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a highlight of its own, started at the same place on the page; the
        // earlier ones stay where they landed.
        SelectableHighlightItem* hl = highlight_on(page, QPointF(60, 600), QRectF(0, 0, 80, 20));
        // Held by the centre, so the point of release is also where the centre ends up.
        const QPointF grab = hl->mapToScene(QPointF(40, 10));
        drag(grab, c.centre);
        ASSERT_EQ(hl->parentItem(), page) << "a child of the page, never of the callout";
        if (c.snaps) {
            EXPECT_NEAR(hl->pos().x(), c.top_left.x() * ref.width(), 0.5);
            EXPECT_NEAR(hl->pos().y(), c.top_left.y() * ref.height(), 0.5);
        } else {
            expect_near(hl->mapToScene(QPointF(40, 10)), c.centre, "left where it was released");
        }
        expect_row_matches(hl, c.what);
    }
}

TEST_F(SelectionToolCase, AHighlightMovedInsideACalloutsWindowStaysWhereTheMovePutItOnItsPage)
{
    SelectablePDFItem* page = page_at(QPointF(0, 0));
    const QRectF ref = page->norm_reference_rect();
    ASSERT_GT(ref.width(), 0);
    // The window lies over the page itself and shows 0.2..0.6 across and
    // 0.1..0.4 down it, magnified.
    const viewport_mapping::SourceRegion region{0.2, 0.1, 0.4, 0.3};
    auto* callout = make_canvas_item<CalloutItem>(QRectF(0, 0, 400, 300), CalloutItem::rect_options("Callout"),
                                                  page->object_id(), region);
    scene()->addItem(callout);
    callout->setPos(100, 100);
    // Order matters here: the callout goes above the page and the highlight below the callout, so
    // a press inside the window meets the callout first.
    callout->setZValue(page->zValue() + 100);
    ASSERT_EQ(callout->find_source_parent(), page);
    const QPointF on_page(0.3 * ref.width(), 0.2 * ref.height());
    SelectableHighlightItem* hl = highlight_on(page, on_page, QRectF(0, 0, 80, 20));
    hl->setZValue(callout->zValue() - 10);
    const QPointF start = hl->pos();
    // Window units per page unit: 400 units show 0.4 of the width, which makes 1000 / width, and
    // 300 show 0.3 of the height, so 1000 / height. The mirror's corner lies at (100, 100) in the
    // window, from (0.3 - 0.2) / 0.4 * 400 and (0.2 - 0.1) / 0.3 * 300; the press goes 10 page
    // units further in each way.
    const QPointF scale(400 / (region.src_rel_w * ref.width()), 300 / (region.src_rel_h * ref.height()));
    // The highlight's mirror in the window, a little inside its left edge.
    const QPointF mirror = callout->mapToScene(
        QPointF((start.x() / ref.width() - region.src_rel_x) / region.src_rel_w * 400 + 10 * scale.x(),
                (start.y() / ref.height() - region.src_rel_y) / region.src_rel_h * 300 + 10 * scale.y()));
    ASSERT_FALSE(hl->sceneBoundingRect().contains(mirror)) << "the press reaches the mirror, not the highlight";

    // Magnified travel: the cursor covers 20 and 10 page units as the window shows them, so the
    // highlight has to move by 20 and 10 on its page.
    drag(mirror, mirror + QPointF(20 * scale.x(), 10 * scale.y()));

    ASSERT_EQ(hl->parentItem(), page);
    // Moved by the cursor's way through the window, not dropped onto the
    // callout (which would put it where the window shows its released box).
    EXPECT_NEAR(hl->pos().x(), start.x() + 20, 0.5);
    EXPECT_NEAR(hl->pos().y(), start.y() + 10, 0.5);
    expect_row_matches(hl, "moved through the window");
    EXPECT_EQ(undo().count(), 1);
}

// A window onto a page follows an annotation dragged on that page frame by
// frame, not only once the drag is let go.
TEST_F(SelectionToolCase, AWindowOntoAPageIsRepaintedAtEveryFrameOfADragOnThatPage)
{
    SelectablePDFItem* page = page_at(QPointF(0, 0));
    ASSERT_GT(page->norm_reference_rect().width(), 0);
    auto* callout = make_canvas_item<CalloutItem>(QRectF(0, 0, 300, 200), CalloutItem::rect_options("Callout"),
                                                  page->object_id(),
                                                  viewport_mapping::SourceRegion{0.5, 0.5, 0.4, 0.4});
    scene()->addItem(callout);
    // Both callouts stand 200 units right of the page, so repainting the dragged highlight itself
    // can't be taken for a repaint of a window.
    callout->setPos(page->sceneBoundingRect().right() + 200, 50);
    auto* other = make_canvas_item<CalloutItem>(QRectF(0, 0, 300, 200), CalloutItem::rect_options("Callout"),
                                                QStringLiteral("pdf_page_elsewhere"),
                                                viewport_mapping::SourceRegion{0.0, 0.0, 0.5, 0.5});
    scene()->addItem(other);
    other->setPos(page->sceneBoundingRect().right() + 200, 700);
    // A shared area would let one window's repaint count for the other.
    ASSERT_FALSE(other->sceneBoundingRect().intersects(callout->sceneBoundingRect()));
    // Near the page's top left, while the window's region starts half way across and down: the
    // repaint is expected for the page, whether or not the region holds the annotation.
    SelectableHighlightItem* hl = highlight_on(page, QPointF(60, 60), QRectF(0, 0, 80, 20));
    const QPointF grab = hl->sceneBoundingRect().center();

    // The scene reports changed rectangles through a signal sent from the event loop, so they are
    // gathered here and read after events have been processed.
    QList<QRectF> changed;
    QObject::connect(scene(), &QGraphicsScene::changed, scene(), [&](const QList<QRectF>& rects) { changed += rects; });
    const auto repainted = [&](const CalloutItem* item) {
        return std::any_of(changed.cbegin(), changed.cend(),
                           [&](const QRectF& r) { return r.intersects(item->sceneBoundingRect()); });
    };
    // As in the program, the drag is the case document's to store once let
    // go: nothing is written, and so nothing is announced, meanwhile.
    registry().set_edit_request_handler([](const QList<ObjectEdit>&, const QString&) { return true; });
    press(grab);
    move_to(grab + QPointF(10, 5));
    // What the press and the first frame repaint is told in later turns.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    // Drops what the press and the first frame caused, so only the next move can satisfy the check
    // below.
    changed.clear();
    move_to(grab + QPointF(25, 12));
    QCoreApplication::processEvents();
    EXPECT_TRUE(repainted(callout)) << "the window onto the dragged annotation's page";
    EXPECT_FALSE(repainted(other)) << "a window onto another page";
    release(grab + QPointF(25, 12));
    registry().set_edit_request_handler({});
}

TEST_F(SelectionToolCase, APressBesideALineIsAPressOnEmptyCanvas)
{
    SelectableRectItem* below = rect_at(QPointF(320, 120), QRectF(0, 0, 60, 60));
    CanvasItemOptions with_registry = SelectableLineBaseItem::line_options();
    with_registry.registry = &registry();
    auto* line = make_canvas_item<SelectableLineBaseItem>(QLineF(0, 0, 300, 300), with_registry);
    scene()->addItem(line);
    line->setPos(100, 100);
    // Puts the line above the rectangle, so the press meets the line's box first.
    line->setZValue(below->zValue() + 10);

    // Inside the line's box, 140 units from its stroke, over the rectangle:
    // the line is dropped and nothing beneath is looked for.
    press(QPointF(350, 150));
    EXPECT_TRUE(tool->is_selecting()) << "a marquee starts";
    release(QPointF(350, 150));
    EXPECT_TRUE(selection().isEmpty());

    // From the line's start this is (155, 145), and the distance to the diagonal is (155 - 145) /
    // sqrt(2), about 7.1.
    click(QPointF(255, 245)); // 7 units off the stroke
    EXPECT_EQ(selection(), ids({line}));
    // These two points bracket the reach of a click: 14 / sqrt(2) is still near the line, 16 /
    // sqrt(2) no longer.
    EXPECT_TRUE(SelectionTool::click_near_line(line, QPointF(100, 100) + QPointF(157, 143))) << "9.9 from the stroke";
    EXPECT_FALSE(SelectionTool::click_near_line(line, QPointF(100, 100) + QPointF(158, 142))) << "11.3 from the stroke";
}

TEST_F(SelectionToolCase, DoubleClickDeletesAHighlightInOneStepButNeverALockedObject)
{
    SelectablePDFItem* page = page_at(QPointF(400, 50));
    SelectableHighlightItem* hl = highlight_on(page, QPointF(100, 100), QRectF(0, 0, 80, 20));
    const QString id = hl->object_id();
    // Worked out before the deletion, while the item is still there to map from.
    const QPointF on_it = hl->mapToScene(QPointF(40, 10));
    SelectableRectItem* locked = rect_at(QPointF(100, 100));
    // Locked through the registry's interaction metadata, and before the undo stack is cleared, so
    // the count below starts at zero either way.
    registry().update_metadata(locked->object_id(), MetadataSection::Interaction,
                               QVariantMap{{QStringLiteral("is_locked"), true}});
    undo().clear();

    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, vp(QPointF(150, 130)));
    EXPECT_TRUE(registry().has_object(locked->object_id()));
    EXPECT_EQ(undo().count(), 0) << "a locked object ignores the double-click";

    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, vp(on_it));
    EXPECT_FALSE(registry().has_object(id));
    EXPECT_TRUE(row(id).isEmpty()) << "its row is gone";
    ASSERT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().text(0), QStringLiteral("Delete Highlight Box"));

    undo().undo();
    // Looked up by id and not through the old pointer, as the item was deleted in between. It has
    // to come back under the same id and with its page as parent.
    EXPECT_TRUE(registry().has_object(id));
    EXPECT_EQ(row(id).value(QStringLiteral("parent_id")).toString(), page->object_id());
}

TEST_F(SelectionToolCase, ADoubleClickInFocusModeLeavesItForTheModeBefore)
{
    // The fixture registers the tool for Select only; without this the double-click in Focus mode
    // would not reach it.
    router->register_tool_handler(ApplicationMode::Focus, tool);
    SelectableRectItem* shape = rect_at(QPointF(100, 100));
    SelectableRectItem* other = rect_at(QPointF(400, 300));
    // Runs once with the double-click on the focused object and once on another one; both have to
    // leave the mode.
    for (const QPointF at : {shape->mapToScene(shape->rect().center()), other->mapToScene(other->rect().center())}) {
        // Select is set first so that it is the mode to return to, and the focus item is named
        // before Focus is entered.
        modes.set_mode(ApplicationMode::Select);
        modes.set_focus_item(shape);
        modes.set_mode(ApplicationMode::Focus);
        ASSERT_TRUE(modes.is_focus_active());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, vp(at));
        EXPECT_FALSE(modes.is_focus_active()) << "on the focused object or beside it";
        EXPECT_EQ(modes.current_mode(), ApplicationMode::Select);
        // Leaving Focus starts a cooldown, and the next round enters Focus again only after it has
        // run out.
        WAIT_TRUE(!modes.is_exit_cooldown_active());
    }
}

TEST_F(SelectionToolCase, ChildrenFollowTheCursorOnAScaledPageAndRideWithTheirPage)
{
    SelectablePDFItem* page = page_at(QPointF(400, 50));
    page->setScale(0.5);
    SelectableRectItem* shape = rect_at(QPointF(0, 0));
    hierarchy::reparent_item(shape, page, view, true);
    shape->setPos(100, 100); // (450, 100) on the stage, drawn at half size
    const QPointF start = shape->scenePos();
    undo().clear();

    // At half size the point (50, 30) of the shape is drawn 25 right of and 15 below its corner,
    // at (475, 115).
    const QPointF grab = shape->mapToScene(QPointF(50, 30));
    // A cursor move of (60, 40) on the stage is (120, 80) in the page's own units, so pos() goes
    // from (100, 100) to (220, 180) while scenePos() moves by exactly (60, 40).
    drag(grab, grab + QPointF(60, 40));
    EXPECT_EQ(shape->parentItem(), page);
    expect_near(shape->scenePos(), start + QPointF(60, 40), "exactly with the cursor, not at half or double speed");
    expect_row_matches(shape, "on the scaled page");

    // The page and its child selected together: the child moves once, with it.
    const QPointF page_start = page->scenePos();
    const QPointF child_local = shape->pos();
    // A bare spot of the page, away from the shape. The shape is still selected from its drag, and
    // this plain click replaces it with the page.
    click(page->mapToScene(QPointF(500, 700)));
    click(shape->mapToScene(QPointF(50, 30)), Qt::ShiftModifier);
    ASSERT_EQ(selection(), ids({page, shape}));
    const QPointF on_page = page->mapToScene(QPointF(500, 700));
    drag(on_page, on_page + QPointF(-100, 20));
    expect_near(page->scenePos(), page_start + QPointF(-100, 20), "the page");
    // The child already rides with its parent. Moving it as a selected object too would shift its
    // pos() by (-200, 40) and carry it off twice as far.
    expect_near(shape->pos(), child_local, "the child keeps its place on the page");
    expect_row_matches(shape, "after the page drag");
    expect_row_matches(page, "the page");
    // One step for the shape's drag and one for page and child together.
    EXPECT_EQ(undo().count(), 2);
}

TEST_F(SelectionToolCase, ACancelledGestureRecordsNoStepAndLeavesNothingBusy)
{
    SelectableRectItem* a = rect_at(QPointF(100, 100));
    undo().clear();

    press(QPointF(150, 130));
    move_to(QPointF(180, 150));
    EXPECT_TRUE(tool->is_dragging());
    EXPECT_TRUE(a->is_interacting());
    // Cancels with the button still down: the drag ends at once, and the release that follows must
    // not record a step for it.
    EXPECT_TRUE(tool->cancel_drawing());
    EXPECT_FALSE(tool->is_dragging());
    release(QPointF(180, 150));
    EXPECT_EQ(undo().count(), 0);
    EXPECT_FALSE(a->is_interacting());
    EXPECT_FALSE(registry().is_batch_updating());
    // Cancelling doesn't take the item back. It stays where the last move put it, so its row has
    // to be written although there is no undo step.
    expect_row_matches(a, "the position it was left at is stored");

    press(QPointF(700, 700));
    move_to(QPointF(800, 800));
    ASSERT_NE(tool->selection_handler().overlay(), nullptr);
    // Changes the subtype in mid-marquee: outline and drawing state must end here and not wait for
    // the release, which then comes without a gesture to finish.
    tool->set_subtype(QStringLiteral("lasso"));
    EXPECT_EQ(tool->selection_handler().overlay(), nullptr) << "a subtype change ends the marquee";
    EXPECT_FALSE(tool->drawing);
    release(QPointF(800, 800));
    EXPECT_FALSE(registry().is_in_drawing_mode());
}
