/*
 * Checks the outlines, selection state and type markers that flag timeline objects share, using a
 * small item that paints the outlines and nothing else. The fixture sends hover events straight to
 * an item, and paints it into an image to read one pixel of its top edge. Selection comes from the
 * matrix for attached items and from the graphics item itself for a detached one.
 */
#include "canvas_item_fixture.h"

#include "core/flag_timeline/flag_timeline_object_item.h"

#include <QGraphicsSceneHoverEvent>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace {

// A family member that draws nothing but the two outlines, around its box.
class OutlinedItem : public FlagTimeLineObjectItem
{
    Q_OBJECT
public:
    explicit OutlinedItem(CanvasItemOptions options) : FlagTimeLineObjectItem(std::move(options)) {}
    QRectF bounding_rect() const override { return QRectF(0, 0, 40, 20); }
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        paint_selection_feedback(painter, bounding_rect());
        // Hover is painted last and would lie over the selection outline, so it has to hold back
        // by itself when the item is selected.
        paint_hover_feedback(painter, bounding_rect());
    }
};

class FlagObjectBase : public CanvasItemFixture
{
protected:
    OutlinedItem* item()
    {
        CanvasItemOptions o = options(QStringLiteral("Flag"));
        auto* made = make_canvas_item<OutlinedItem>(std::move(o));
        scene.addItem(made);
        return made;
    }

    void hover(OutlinedItem* on, QEvent::Type type)
    {
        QGraphicsSceneHoverEvent event(type);
        event.setPos(QPointF(5, 5));
        scene.sendEvent(on, &event);
    }

    // The colour of the outline's top edge, painted alone at 2x.
    static QColor edge_colour(OutlinedItem* on)
    {
        QImage image(100, 60, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.translate(10, 10);
        QStyleOptionGraphicsItem option;
        on->paint_item(&painter, &option, nullptr);
        painter.end();
        // The box starts at (10, 10) in the image and is 40 wide, so this is the middle of its top
        // edge. Alpha 0 means that no outline was painted.
        return image.pixelColor(30, 10);
    }
};

} // namespace

TEST_F(FlagObjectBase, HoverOutlineGivesWayToTheSelectionOutline)
{
    OutlinedItem* flag = item();
    EXPECT_EQ(flag->render_mode(), FlagRenderMode::View);
    EXPECT_EQ(edge_colour(flag).alpha(), 0) << "neither hovered nor selected";

    hover(flag, QEvent::GraphicsSceneHoverEnter);
    hover(flag, QEvent::GraphicsSceneHoverMove);
    ASSERT_TRUE(flag->is_hovered());
    const QColor hovered = edge_colour(flag);
    EXPECT_GT(hovered.alpha(), 0);
    EXPECT_LT(hovered.alpha(), 255) << "the hover outline is faint";
    EXPECT_EQ(hovered.blue(), 220);

    matrix->select(flag->object_id());
    EXPECT_TRUE(flag->is_selected_for_paint());
    // The pointer has not left yet, so both states hold here. An exact match shows that no faint
    // hover colour was blended on top.
    EXPECT_EQ(edge_colour(flag), FlagTimeLineObjectItem::SELECT_COLOR) << "selected replaces hovered";

    matrix->clear_selection();
    hover(flag, QEvent::GraphicsSceneHoverLeave);
    EXPECT_EQ(edge_colour(flag).alpha(), 0);
}

TEST_F(FlagObjectBase, ADetachedItemUsesItsOwnSelectedState)
{
    CanvasItemOptions o = options(QStringLiteral("Flag"));
    auto* loose = new OutlinedItem(std::move(o)); // never attached: no registry selection
    scene.addItem(loose);
    // Qt ignores setSelected on an item without this flag.
    loose->setFlag(QGraphicsItem::ItemIsSelectable, true);
    EXPECT_FALSE(loose->is_selected_for_paint());
    loose->setSelected(true);
    EXPECT_TRUE(loose->is_selected_for_paint());
}

TEST_F(FlagObjectBase, MarkersTellTheFamilyApart)
{
    OutlinedItem* member = item();
    BoxItem* other = box();
    EXPECT_TRUE(is_flag_timeline_object(member));
    EXPECT_FALSE(is_flag_timeline_object(other));
    EXPECT_FALSE(is_flag_timeline(member));
    // The item was made with the name "Flag" in its options, so the marker does not go by that
    // name.
    EXPECT_FALSE(is_flag(member));
    EXPECT_FALSE(is_flag_legend(nullptr));
    member->set_render_mode(FlagRenderMode::Edit);
    EXPECT_EQ(member->render_mode(), FlagRenderMode::Edit);
}

#include "test_flag_timeline_object_item.moc"
