#include "selection_tool_fixture.h"

#include "core/selection/resize_handler.h"
#include "core/selection/resize_scale_manager.h"
#include "core/undo/resize_item_command.h"

namespace {

QRectF scene_rect(const CanvasObjectItem* item) { return item->mapRectToScene(item->bounding_rect()); }

void expect_rect_near(const QRectF& actual, const QRectF& expected, const std::string& where)
{
    EXPECT_NEAR(actual.left(), expected.left(), 0.5) << where;
    EXPECT_NEAR(actual.top(), expected.top(), 0.5) << where;
    EXPECT_NEAR(actual.width(), expected.width(), 0.5) << where;
    EXPECT_NEAR(actual.height(), expected.height(), 0.5) << where;
}

} // namespace

// Every handle, pressed on an unselected object and dragged: the opposite
// edge stays, a crossing flips instead of mirroring, and no side goes below
// the minimum. Each gesture is one undo step and the row follows at once.
TEST_F(SelectionToolCase, EveryHandleResizesWithItsClampsAsOneStep)
{
    struct Case
    {
        const char* handle;
        QPointF press; // on the handle of the rectangle (200, 200, 100, 60)
        QPointF to;
        QRectF expected;
    };
    const QList<Case> cases = {
        {"top-left", {200, 200}, {170, 180}, {170, 180, 130, 80}},
        {"top-right", {300, 200}, {340, 190}, {200, 190, 140, 70}},
        {"bottom-left", {200, 260}, {220, 300}, {220, 200, 80, 100}},
        {"bottom-right", {300, 260}, {350, 290}, {200, 200, 150, 90}},
        {"top", {250, 200}, {260, 150}, {200, 150, 100, 110}},
        {"bottom", {250, 260}, {240, 280}, {200, 200, 100, 80}},
        {"left", {200, 230}, {150, 240}, {150, 200, 150, 60}},
        {"right", {300, 230}, {320, 220}, {200, 200, 120, 60}},
        // Past the opposite edge: the handle flips, the old edge stays fixed.
        {"left", {200, 230}, {380, 230}, {300, 200, 80, 60}},
        {"bottom", {250, 260}, {250, 150}, {200, 150, 100, 50}},
        // Onto the opposite edge: the minimum side, grown away from it.
        {"right", {300, 230}, {200, 230}, {200, 200, ResizeHandler::MIN_SIDE, 60}},
        {"top", {250, 200}, {250, 260}, {200, 259, 100, ResizeHandler::MIN_SIDE}},
    };
    for (const Case& c : cases) {
        const std::string where = std::string(c.handle) + " to " + std::to_string(c.to.x()) + "," +
            std::to_string(c.to.y());
        SelectableRectItem* box = rect_at(QPointF(200, 200));
        box->update_handles();
        ASSERT_EQ(box->get_handle_at(box->mapFromScene(c.press)),
                  handle_layout::handle_from_name(QLatin1String(c.handle)))
            << where;
        click(QPointF(800, 800)); // nothing selected
        undo().clear();

        press(c.press);
        EXPECT_TRUE(tool->is_resizing()) << where << ": a handle press resizes at once";
        EXPECT_EQ(selection(), QSet<QString>{box->object_id()}) << where;
        move_to((c.press + c.to) / 2);
        move_to(c.to);
        release(c.to);

        EXPECT_FALSE(tool->is_resizing()) << where;
        expect_rect_near(scene_rect(box), c.expected, where);
        ASSERT_EQ(undo().count(), 1) << where;
        EXPECT_EQ(undo().text(0), QStringLiteral("Item resized")) << where;
        const QVariantMap t = section(box->object_id(), QStringLiteral("transform"));
        EXPECT_NEAR(t.value(QStringLiteral("width")).toDouble(), c.expected.width(), 0.5) << where;
        EXPECT_NEAR(t.value(QStringLiteral("x")).toDouble(), box->pos().x(), 0.5) << where;
        EXPECT_FALSE(box->resizing) << where;
        EXPECT_FALSE(box->is_interacting()) << where;

        undo().undo();
        expect_rect_near(scene_rect(box), QRectF(200, 200, 100, 60), where + " undone");
        EXPECT_NEAR(section(box->object_id(), QStringLiteral("transform")).value(QStringLiteral("width")).toDouble(),
                    100, 0.5)
            << where;
        undo().redo();
        expect_rect_near(scene_rect(box), c.expected, where + " redone");
        registry().unregister_object(box->object_id(), box);
        delete box;
    }
}

TEST_F(SelectionToolCase, ResizingTwoSelectedObjectsScalesTheOtherAboutTheFixedCorner)
{
    SelectableRectItem* first = rect_at(QPointF(200, 200));
    SelectableRectItem* second = rect_at(QPointF(350, 300), QRectF(0, 0, 40, 20));
    click(QPointF(250, 230));
    click(QPointF(370, 310), Qt::ShiftModifier);
    undo().clear();
    first->update_handles();

    // First one's bottom-right corner, by factor 2.
    press(QPointF(300, 260));
    move_to(QPointF(400, 320));
    release(QPointF(400, 320));
    expect_rect_near(scene_rect(first), QRectF(200, 200, 200, 120), "the pressed one");
    expect_rect_near(scene_rect(second), QRectF(500, 400, 80, 40), "twice the size, twice the distance");
    ASSERT_EQ(undo().count(), 1);
    undo().undo();
    expect_rect_near(scene_rect(second), QRectF(350, 300, 40, 20), "undo restores every scaled object");
    expect_row_matches(second, "after undo");
}

// Dragged past the opposite edge, the resize flips: the other selected
// objects take their mirrored places in the selection, each keeping its own
// orientation and a positive size, in the scene and in the case file.
TEST_F(SelectionToolCase, AFlippedResizeMirrorsTheLayoutAndNoObjectGetsANegativeSize)
{
    SelectableRectItem* first = rect_at(QPointF(200, 200));
    SelectableRectItem* second = rect_at(QPointF(350, 300), QRectF(0, 0, 40, 20));
    click(QPointF(250, 230));
    click(QPointF(370, 310), Qt::ShiftModifier);
    undo().clear();
    first->update_handles();

    // The right edge's handle dragged 100 past the left edge.
    press(QPointF(300, 230));
    move_to(QPointF(150, 230));
    move_to(QPointF(100, 230));
    release(QPointF(100, 230));
    expect_rect_near(scene_rect(first), QRectF(100, 200, 100, 60), "the pressed one, its left edge held");
    expect_rect_near(scene_rect(second), QRectF(10, 300, 40, 20), "mirrored about the held edge");
    EXPECT_GT(second->rect().width(), 0);
    const QVariantMap stored = section(second->object_id(), QStringLiteral("transform"));
    EXPECT_DOUBLE_EQ(stored.value("width").toDouble(), 40) << "stored with a positive size";
    expect_row_matches(second, "after the flip");
    EXPECT_EQ(undo().count(), 1);
}

// A page child whose origin a resize carries past the page's edge keeps the
// page as its parent in the scene and in the case file alike, so a reopened
// case shows it where it was left.
TEST_F(SelectionToolCase, AResizePastThePageEdgeKeepsTheParentInBothPlaces)
{
    SelectablePDFItem* page = page_at(QPointF(400, 50));
    SelectableHighlightItem* hl = highlight_on(page, QPointF(10, 10), QRectF(0, 0, 80, 20));
    ASSERT_EQ(hl->parentItem(), page);
    expect_row_matches(hl, "on the page");
    const QString id = hl->object_id();
    hl->update_handles();
    const QPointF corner = hl->mapToScene(QPointF(0, 0));
    ASSERT_EQ(hl->get_handle_at(QPointF(0, 0)), ItemHandle::TopLeft);
    undo().clear();

    press(corner);
    move_to(corner - QPointF(60, 40));
    release(corner - QPointF(60, 40));
    const QRectF after = scene_rect(hl);
    expect_rect_near(after, QRectF(corner - QPointF(60, 40), QSizeF(140, 60)), "resized past the edge");
    EXPECT_FALSE(page->sceneBoundingRect().contains(hl->scenePos())) << "the origin lies off the page";
    EXPECT_EQ(hl->parentItem(), page);
    expect_row_matches(hl, "after the resize");
    EXPECT_EQ(undo().count(), 1);

    reopen();
    CanvasObjectItem* again = live(id);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->parent_canvas_item(), nullptr);
    EXPECT_TRUE(again->parent_canvas_item()->is_pdf_page());
    expect_rect_near(scene_rect(again), after, "reopened without a jump");
}

// In focus mode a highlight's dragged corner stays inside the crop rectangle,
// and the page itself cannot be resized there.
TEST_F(SelectionToolCase, FocusModeKeepsAHighlightResizeInsideTheCrop)
{
    SelectablePDFItem* page = page_at(QPointF(400, 50));
    SelectableHighlightItem* hl = highlight_on(page, QPointF(100, 100), QRectF(0, 0, 80, 20));
    // Stands in for the focus crop rectangle.
    class CropItem : public QGraphicsObject
    {
    public:
        explicit CropItem(const QRectF& r) : m_r(r) { setProperty("is_focus_crop_rect", true); }
        QRectF boundingRect() const override { return m_r; }
        void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    private:
        QRectF m_r;
    };
    auto* frame = new CropItem(QRectF(450, 100, 300, 200));
    scene()->addItem(frame);
    context().mode_manager = &modes;
    modes.set_focus_item(page);

    ResizeScaleManager& resize = tool->resize_manager();
    const QPointF corner = hl->mapToScene(QPointF(80, 20));
    EXPECT_FALSE(resize.start_resizing(page, ItemHandle::Right, page->mapToScene(QPointF(612, 396)), {page}));
    ASSERT_TRUE(resize.start_resizing(hl, ItemHandle::BottomRight, corner, {hl}));
    resize.do_resize(hl, QPointF(2000, 2000), false);
    expect_rect_near(scene_rect(hl), QRectF(hl->mapToScene(QPointF(0, 0)), QPointF(750, 300)), "clamped to the crop");
    resize.cancel();

    modes.set_focus_item(nullptr);
    context().mode_manager = nullptr;
    delete frame;
}
