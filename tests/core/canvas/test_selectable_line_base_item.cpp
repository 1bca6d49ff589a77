/*
 * Checks a line item both through its stored record and through the pixels it paints. Each test
 * builds the item on the fixture's matrix and adds it to the scene. The first then reopens and
 * builds a second item under the same id, which must come up with the stored line, head and pen
 * width. The second draws one item repeatedly while its frozen, focused and selected states
 * change, so every step starts from the state the step before it left.
 */
#include "core/canvas/ghost_paint.h"
#include "canvas_item_fixture.h"

#include "core/canvas/selectable_line_base_item.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QWidget>

using SelectableLineTest = CanvasItemFixture;

namespace {

// With no id given the item gets a generated one, while the id of a stored line makes the new item
// take up that record.
CanvasItemOptions line_options(MatrixSlideObjects* matrix, const QString& id = {})
{
    CanvasItemOptions o = SelectableLineBaseItem::line_options();
    o.object_id = id;
    o.registry = matrix;
    return o;
}

QImage render(SelectableLineBaseItem* line, QWidget* widget)
{
    QImage image(120, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    line->paint(&painter, &option, widget);
    return image;
}

// Untouched white pixels match neither colour test used below: their green is 255, and their blue
// does not exceed their red.
int count(const QImage& image, const std::function<bool(const QColor&)>& test)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

} // namespace

TEST_F(SelectableLineTest, TheLineAndItsEndsAreStoredAndComeBackOnReopen)
{
    auto* line = make_canvas_item<SelectableLineBaseItem>(QLineF(10, 10, 90, 40), line_options(matrix.get()));
    scene.addItem(line);
    const QString id = line->object_id();
    EXPECT_TRUE(id.startsWith("line_"));
    matrix->update_metadata(id, MetadataSection::Visuals, QVariantMap{{"end_head", "triangle"}, {"pen_width", 4}});
    EXPECT_EQ(line->end_head(), ArrowHead::Triangle);
    line->set_line(QLineF(0, 0, 100, 20));
    EXPECT_DOUBLE_EQ(section(id, "transform").value("line_x2").toDouble(), 100);
    EXPECT_FALSE(line->boundingRect().contains(QRectF(-35, -35, 170, 90))) << "pen + 10 + head size";
    EXPECT_TRUE(line->boundingRect().contains(QRectF(-33, -33, 166, 86)));

    reopen();
    // The line passed here differs from the stored one, so the values checked below can only come
    // from the record.
    auto* back = make_canvas_item<SelectableLineBaseItem>(QLineF(1, 1, 2, 2), line_options(matrix.get(), id));
    scene.addItem(back);
    EXPECT_EQ(back->line(), QLineF(0, 0, 100, 20));
    EXPECT_EQ(back->end_head(), ArrowHead::Triangle);
    EXPECT_DOUBLE_EQ(back->custom_pen_width(), 4);
}

TEST_F(SelectableLineTest, FrozenLinesTurnGreyAndOnlyLiveSelectedPaintsShowEndPoints)
{
    auto* line = make_canvas_item<SelectableLineBaseItem>(QLineF(10, 30, 110, 30), line_options(matrix.get()));
    scene.addItem(line);
    line->set_custom_pen_color(QColor(200, 0, 0));
    line->update_pen();
    QWidget widget;
    auto reddish = [](const QColor& c) { return c.red() > 150 && c.green() < 80; };
    auto bluish = [](const QColor& c) { return c.blue() > c.red() + 60; };
    EXPECT_GT(count(render(line, &widget), reddish), 0);

    line->set_selection_frozen(true);
    EXPECT_EQ(line->effective_pen().color(), SelectableLineBaseItem::FROZEN_GREY);
    EXPECT_EQ(line->effective_pen().widthF(), line->pen().widthF());
    EXPECT_EQ(count(render(line, &widget), reddish), 0);
    // Focus overrides the grey while the line is still frozen, so both flags are put back before
    // the selection checks.
    line->is_focused = true;
    EXPECT_GT(count(render(line, &widget), reddish), 0) << "the focused line keeps its colour";
    line->is_focused = false;
    line->set_selection_frozen(false);

    matrix->select(line->object_id());
    line->update_handles_visibility(true);
    EXPECT_FALSE(line->handles_visible()) << "never the rectangular handles";
    EXPECT_GT(count(render(line, &widget), bluish), 0) << "end-point squares";
    EXPECT_EQ(count(render(line, nullptr), bluish), 0);
    // The scope lasts to the end of the test. The widget is the same one that showed the squares
    // above, so the scope alone makes them disappear.
    const ghost_paint::Scope ghost(&scene);
    EXPECT_EQ(count(render(line, &widget), bluish), 0);
}
