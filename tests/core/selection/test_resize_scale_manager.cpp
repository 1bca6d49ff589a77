/*
 * Drives a press, drag and release through ResizeHandler and checks item geometry, the undo stack
 * and the stored transform afterwards. The fixture cases put items on a scene, call
 * start_resizing, feed do_resize with cursor points in scene coordinates, and end the gesture with
 * stop_resizing or cancel. An accepted start takes the registry's interactive lock, which has to
 * be free again once the gesture ends. The last case needs no scene: it calls the static
 * resized_rect, which returns one frame's rectangle and rewrites the start edges and handle it is
 * given when the drag crosses the opposite side.
 */
#include "case_fixture.h"

#include "core/grid_system/dynamic_grid_overlay.h"
#include "core/grid_system/grid_overlay.h"
#include "core/grid_system/grid_system.h"
#include "core/modes/mode_manager.h"
#include "core/selection/resize_scale_manager.h"
#include "core/undo/resize_item_command.h"

#include <QSignalSpy>
#include <QUndoStack>

class ResizeScaleTest : public CaseFixture
{
protected:
    void SetUp() override
    {
        CaseFixture::SetUp();
        handler = std::make_unique<ResizeHandler>(matrix.get(), selection.get(), undo);
    }
    void TearDown() override
    {
        // The handler was given plain pointers to the registry and the selection, so it goes
        // before the base class takes the fixture down.
        handler.reset();
        CaseFixture::TearDown();
    }
    std::unique_ptr<ResizeHandler> handler;
};

TEST_F(ResizeScaleTest, TheManagerSharesItsHandlersState)
{
    ResizeScaleManager first(matrix.get(), selection.get(), undo);

    // Written on one side and read on the other, in both directions: a second copy of the flag or
    // handle in the manager would fail one of the two checks.
    first.set_is_resizing(true);
    EXPECT_TRUE(first.handler().is_resizing());
    first.handler().set_resizing(false);
    first.handler().set_active_handle(ItemHandle::Top);
    EXPECT_FALSE(first.is_resizing());
    EXPECT_EQ(first.active_handle(), ItemHandle::Top);
    first.cancel();
    EXPECT_FALSE(first.active_handle().has_value());
}

TEST_F(ResizeScaleTest, APressAndReleaseWithoutMovementPushesNothing)
{
    EditableRect* box = add_rect(QStringLiteral("box_1"), QRectF(0, 0, 100, 50));
    ASSERT_TRUE(handler->start_resizing(box, ItemHandle::BottomRight, QPointF(100, 50), {box}));
    // The lock is held from the press on, not from the first movement, so a release without a drag
    // has to give it back as well.
    EXPECT_TRUE(matrix->interactive_lock_active());
    handler->stop_resizing(box);
    EXPECT_EQ(undo->stack()->count(), 0);
    EXPECT_FALSE(matrix->interactive_lock_active());
    EXPECT_FALSE(handler->is_resizing());
    EXPECT_FALSE(box->is_interacting());
}

TEST_F(ResizeScaleTest, DraggingAHandleScalesTheOthersAndIsOneUndoStep)
{
    EditableRect* box = add_rect(QStringLiteral("box_1"), QRectF(0, 0, 100, 50));
    EditableRect* other = add_rect(QStringLiteral("box_2"), QRectF(0, 0, 20, 10));
    box->setPos(10, 10);
    other->setPos(60, 35); // 50 right of and 25 below the box's corner
    QSignalSpy resized(matrix.get(), &MatrixSlideObjects::object_resized);

    ASSERT_TRUE(handler->start_resizing(box, ItemHandle::BottomRight, QPointF(110, 60), {box, other}));
    // Each frame is measured from the geometry at the press. The first makes the box 150 x 75, the
    // second 200 x 100. Were the second factor of 2 applied to the first frame's result, box_2
    // would end at 60 x 30 instead of 40 x 20.
    handler->do_resize(box, QPointF(160, 85), false);
    handler->do_resize(box, QPointF(210, 110), false); // twice the size
    handler->stop_resizing(box);

    EXPECT_EQ(box->rect(), QRectF(0, 0, 200, 100));
    EXPECT_EQ(box->pos(), QPointF(10, 10)) << "the opposite corner stays";
    EXPECT_EQ(other->rect(), QRectF(0, 0, 40, 20));
    // The offset from the fixed corner scales with the size: (50, 25) doubled is (100, 50), and
    // added to the corner at (10, 10) it gives (110, 60).
    EXPECT_EQ(other->pos(), QPointF(110, 60));
    ASSERT_EQ(undo->stack()->count(), 1);
    EXPECT_EQ(undo->stack()->text(0), QStringLiteral("Item resized"));
    // One signal for the whole gesture, although two frames ran and two items changed.
    EXPECT_EQ(resized.count(), 1);
    EXPECT_DOUBLE_EQ(stored_section(QStringLiteral("box_1"), QStringLiteral("transform")).value("width").toDouble(),
                     200);
    EXPECT_FALSE(matrix->is_batch_updating());

    undo->undo();
    EXPECT_EQ(box->rect(), QRectF(0, 0, 100, 50));
    EXPECT_EQ(other->rect(), QRectF(0, 0, 20, 10));
    EXPECT_EQ(other->pos(), QPointF(60, 35));
    // Undo has to write the stored transform back too, or the row would keep the width of 40 while
    // the item shows 20.
    EXPECT_DOUBLE_EQ(stored_section(QStringLiteral("box_2"), QStringLiteral("transform")).value("width").toDouble(),
                     20);
    undo->redo();
    EXPECT_EQ(other->rect(), QRectF(0, 0, 40, 20));
}

TEST_F(ResizeScaleTest, HandlesFlipAndKeepTheAspectRatio)
{
    struct Case
    {
        const char* handle;
        QPointF press;
        QPointF drag;
        bool aspect;
        QRectF scene_rect;
    };
    // With the top handle the bottom edge stays at 50, so a cursor at 20 leaves a height of 30. In
    // the locked case the width grows by 300 / 100 = 3 and the height by 60 / 50 = 1.2; the larger
    // factor leads and gives 300 x 150.
    const QList<Case> cases = {
        // Dragging the left edge past the right one flips the rectangle.
        {"left", QPointF(0, 25), QPointF(150, 25), false, QRectF(100, 0, 50, 50)},
        {"top", QPointF(50, 0), QPointF(50, 20), false, QRectF(0, 20, 100, 30)},
        {"bottom-right", QPointF(100, 50), QPointF(300, 60), true, QRectF(0, 0, 300, 150)},
    };
    for (const Case& c : cases) {
        auto* box = new EditableRect(QStringLiteral("box_x"), QRectF(0, 0, 100, 50));
        scene.addItem(box);
        ASSERT_TRUE(handler->start_resizing(box, handle_layout::handle_from_name(QLatin1String(c.handle)).value(),
                                            c.press, {box}))
            << c.handle;
        handler->do_resize(box, c.drag, c.aspect);
        // Compared in scene coordinates, because dragging a left or top handle may show up in the
        // item's position, in its local rectangle or in both.
        EXPECT_EQ(box->mapRectToScene(box->rect()), c.scene_rect) << c.handle;
        // The handler still refers to the box until the gesture ends, so cancel comes before the
        // delete.
        handler->cancel();
        EXPECT_EQ(undo->stack()->count(), 0) << "cancel pushes nothing";
        delete box;
    }
}

TEST_F(ResizeScaleTest, FocusModeRefusesNonAnnotationsAndUnknownHandles)
{
    EditablePage* page = add_page(QStringLiteral("pdf_1"));
    EditableRect* note = add_rect(QStringLiteral("note_1"), QRectF(0, 0, 10, 10), page);
    ModeManager own_modes;
    ModeManager* modes = &own_modes;
    // The context holds a plain pointer to a local object, so it is set back to null before the
    // test returns.
    context().mode_manager = modes;
    modes->set_focus_item(page);
    // The page is itself the focus item and is still refused; the note, a child of that page, is
    // accepted on the next line.
    EXPECT_FALSE(handler->start_resizing(page, ItemHandle::Right, QPointF(600, 400), {page}));
    EXPECT_TRUE(handler->start_resizing(note, ItemHandle::Right, QPointF(10, 5), {note}));
    handler->cancel();
    modes->set_focus_item(nullptr);
    context().mode_manager = nullptr;
    // Focus mode is off by now, so only the handle can be the cause of this refusal. A refused
    // start must not leave the lock taken either.
    EXPECT_FALSE(handler->start_resizing(note, ItemHandle::LineStart, QPointF(10, 5), {note})) << "no frame point";
    EXPECT_FALSE(matrix->interactive_lock_active());
}

// The rectangle arithmetic of one frame: aspect lock (led by the larger
// proportional change on a corner, centred on an edge), flips that exchange
// the handle and the start edges, and the aspect lock resting after a flip.
TEST(ResizeRect, AspectLockFlipsAndClamps)
{
    // To trace the locked top-left case: the width goes from 100 to 200, a factor of 2, the height
    // from 50 to 30, a factor of 0.6. The width leads, the size becomes 200 x 100, and with (100,
    // 50) fixed the origin lands at (-100, -50). An edge handle spreads the other side around the
    // centre instead: left to 160 gives a width of 60, a height of 30, and a top at 25 - 15 = 10.
    struct Case
    {
        const char* handle;
        QPointF point;
        bool aspect;
        QRectF expected;
        const char* handle_after;
    };
    // Start: (0, 0, 100, 50), aspect 2.
    const QList<Case> cases = {
        {"bottom-right", {300, 60}, true, {0, 0, 300, 150}, "bottom-right"}, // width leads
        {"bottom-right", {110, 150}, true, {0, 0, 300, 150}, "bottom-right"}, // height leads
        {"top-left", {-100, 20}, true, {-100, -50, 200, 100}, "top-left"}, // opposite corner fixed
        {"top", {50, -50}, true, {-50, -50, 200, 100}, "top"}, // centred on the start centre
        {"right", {200, 25}, true, {0, -25, 200, 100}, "right"},
        {"left", {150, 25}, false, {100, 0, 50, 50}, "right"}, // flipped, never mirrored
        {"top-left", {130, 80}, false, {100, 50, 30, 30}, "bottom-right"}, // both ways
        {"left", {160, 25}, true, {100, 10, 60, 30}, "right"}, // the lock holds on the crossing frame
        {"bottom", {50, 0}, false, {0, 0, 100, ResizeHandler::MIN_SIDE}, "bottom"},
        {"left", {100, 25}, false, {100 - ResizeHandler::MIN_SIDE, 0, ResizeHandler::MIN_SIDE, 50}, "left"},
    };
    for (const Case& c : cases) {
        // Both are made anew for each case, since a flip changes them in place and would leak into
        // the next one.
        ResizeHandler::Edges start{0, 0, 100, 50};
        ItemHandle handle = handle_layout::handle_from_name(QLatin1String(c.handle)).value();
        const QRectF r = ResizeHandler::resized_rect(start, handle, c.point, c.aspect);
        EXPECT_EQ(r, c.expected) << c.handle << " to " << c.point.x() << "," << c.point.y();
        EXPECT_EQ(handle_layout::handle_name(handle), QLatin1String(c.handle_after)) << c.handle;
    }

    // The frame after a flip starts from the exchanged edges: the cursor
    // moving back across the old edge flips back.
    ResizeHandler::Edges start{0, 0, 100, 50};
    // The same start and handle go through the three calls below, as they do over the frames of
    // one drag. After the first call the fixed edge is the left one at 100.
    ItemHandle handle = ItemHandle::Left;
    ResizeHandler::resized_rect(start, handle, QPointF(150, 25), false);
    EXPECT_EQ(handle, ItemHandle::Right);
    EXPECT_EQ(ResizeHandler::resized_rect(start, handle, QPointF(120, 25), true), QRectF(100, 0, 20, 50))
        << "the aspect lock rests after a flip";
    // The cursor at 40 crosses the fixed edge at 100 again, so the rectangle spans 40 to 100, 60
    // wide, and the handle is Left once more.
    EXPECT_EQ(ResizeHandler::resized_rect(start, handle, QPointF(40, 25), false), QRectF(40, 0, 60, 50));
    EXPECT_EQ(handle, ItemHandle::Left);
}
