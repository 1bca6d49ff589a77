/*
 * Checks pictures rendered from a graphics scene by comparing their size, format and single pixels
 * with shapes of known colour and position. The tests fill a scene through the fixture's helper,
 * render it, and read pixels at points where a wrong region, a wrong stacking or a stray item
 * would change the colour. Whole-scene and item-list renders come first, then slide thumbnails,
 * which take a background and registered objects. The last test draws a thumbnail in row bands on
 * a prepared frame and compares it with one drawn in a single call.
 */
#include "case_fixture.h"

#include "core/runtime/overlay_mark.h"
#include "core/presentation_service/canvas_renderer.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QLabel>

class CanvasRendererTest : public CaseFixture
{
protected:
    // Adds the item to the scene only when it has no parent: a child enters the scene through its
    // parent, and its position is then relative to that parent.
    EditableRect* filled(const QString& id, const QRectF& rect, const QColor& color, QGraphicsItem* parent = nullptr)
    {
        auto* item = make_canvas_item<EditableRect>(matrix.get(), id, rect, QStringLiteral("Callout"), parent, color);
        if (!parent)
            scene.addItem(item);
        return item;
    }
};

TEST_F(CanvasRendererTest, ARenderRectangleIsRoundedOutwardsToWholeUnits)
{
    filled(QStringLiteral("dot_1"), QRectF(10, 10, 1, 1), Qt::red);
    // The region runs from 10.5 to 110.5 on both axes; rounded outwards that is 10 to 111, so 101
    // units and not 100.
    const QImage image = CanvasRenderer::render_to_image(&scene, std::nullopt, {}, QRectF(10.5, 10.5, 100, 100));
    ASSERT_EQ(image.size(), QSize(101, 101));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red)) << "the first pixel is scene point (10, 10)";
    // Pixel (1, 1) is scene point (11, 11), just past the dot's one unit, so it must stay
    // transparent.
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
}

TEST_F(CanvasRendererTest, ASelectedObjectRendersAsItsContentWithoutTouchingTheLiveView)
{
    EditableRect* box = filled(QStringLiteral("box_1"), QRectF(0, 0, 40, 40), Qt::red);
    // Selection is kept in two places, the matrix and the graphics item's own flag. Both are set
    // here and both are checked after the render.
    matrix->select(QStringLiteral("box_1"));
    box->setSelected(true);
    box->show_handles();
    QGraphicsView view(&scene);
    view.show();

    const QImage image = CanvasRenderer::render_to_image(&scene, CanvasRenderer::Items{box});
    ASSERT_FALSE(image.isNull());
    // The frame would be drawn on the edge; the content alone is red there.
    for (const QPoint p : {QPoint(0, 0), QPoint(20, 0), QPoint(0, 20), QPoint(39, 39)})
        EXPECT_EQ(image.pixelColor(p), QColor(Qt::red)) << p.x() << "," << p.y();
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(matrix->is_selected(QStringLiteral("box_1")));
}

TEST_F(CanvasRendererTest, ResultsWithoutAPicture)
{
    EditableRect* box = filled(QStringLiteral("box_1"), QRectF(0, 0, 10, 10), Qt::red);
    EXPECT_TRUE(CanvasRenderer::render_to_image(nullptr).isNull());
    EXPECT_TRUE(CanvasRenderer::render_to_image(&scene, CanvasRenderer::Items{}).isNull());
    // The second list takes out the one item the first names. Nothing is left to paint, yet the
    // result is a one-pixel image, unlike the null image for an empty item list or a null scene.
    EXPECT_EQ(CanvasRenderer::render_to_image(&scene, CanvasRenderer::Items{box}, {box}).size(), QSize(1, 1));
    EXPECT_EQ(CanvasRenderer::render_to_image(&scene, std::nullopt, {}, QRectF(5, 5, 0, 0)).size(), QSize(1, 1));
    QGraphicsScene empty;
    EXPECT_EQ(CanvasRenderer::render_to_image(&empty).size(), QSize(1, 1));
}

TEST_F(CanvasRendererTest, OverlaysAndProxiesAreLeftOutOfASceneRender)
{
    filled(QStringLiteral("box_1"), QRectF(0, 0, 10, 10), Qt::red);
    // Larger than the box and stacked above it: if it were painted, the image would be 100 by 100
    // and its pixel (5, 5) green.
    auto* grid = scene.addRect(QRectF(0, 0, 100, 100), QPen(Qt::NoPen), QBrush(Qt::green));
    grid->setZValue(50);
    ui_overlay::mark(grid);
    QGraphicsProxyWidget* proxy = scene.addWidget(new QLabel(QStringLiteral("menu")));
    // Placed far from the box so that counting the proxy would stretch the image beyond 200 units.
    proxy->setPos(200, 200);

    const QImage image = CanvasRenderer::render_to_image(&scene);
    EXPECT_EQ(image.size(), QSize(10, 10)) << "the union of what is painted";
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(CanvasRendererTest, AHugeRegionIsScaledDownInsteadOfAllocatedInFull)
{
    // At full size this is 20 billion pixels, about 80 GB at four bytes each.
    filled(QStringLiteral("wide_1"), QRectF(0, 0, 200000, 100000), Qt::blue);
    const QImage image = CanvasRenderer::render_to_image(&scene);
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(image.width(), CanvasRenderer::MAX_SIDE);
    // Widened before multiplying, so the product cannot overflow an int and pass the limit by
    // wrapping round.
    EXPECT_LE(qint64(image.width()) * image.height(), CanvasRenderer::MAX_PIXELS);
    // Sides are whole pixels, so the 2:1 shape is compared with a small tolerance.
    EXPECT_NEAR(double(image.width()) / image.height(), 2.0, 0.01);
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::blue));

    const QImage thumb = CanvasRenderer::render_slide_thumbnail(&scene, QRectF(0, 0, 200000, 100000), nullptr,
                                                                scene.items());
    EXPECT_LE(thumb.width(), CanvasRenderer::MAX_SIDE);
}

TEST_F(CanvasRendererTest, AThumbnailHoldsTheSlideAndItsObjectsOnly)
{
    auto* background = scene.addRect(QRectF(0, 0, 200, 100), QPen(Qt::NoPen), QBrush(Qt::white));
    background->setZValue(-100);
    EditableRect* page = filled(QStringLiteral("pdf_1"), QRectF(0, 0, 80, 80), Qt::gray);
    EditableRect* highlight = filled(QStringLiteral("hl_1"), QRectF(0, 0, 20, 20), Qt::yellow, page);
    highlight->setPos(10, 10);
    EditableRect* hidden = filled(QStringLiteral("hidden_1"), QRectF(0, 0, 20, 20), Qt::magenta);
    hidden->setPos(150, 10);
    hidden->setVisible(false);
    EditableRect* grip = filled(QStringLiteral("grip_1"), QRectF(0, 0, 5, 5), Qt::black, page);
    grip->setPos(70, 70);
    grip->is_internal = true;
    // Neither the background nor in the object list passed below. It covers x 100 to 200 and the
    // hidden box x 150 to 170, so the white pixel at (160, 20) shows that both were left out.
    auto* focus_overlay = scene.addRect(QRectF(100, 0, 100, 100), QPen(Qt::NoPen), QBrush(Qt::darkGreen));
    focus_overlay->setZValue(100);

    const QImage thumb = CanvasRenderer::render_slide_thumbnail(&scene, QRectF(0, 0, 200, 100), background,
                                                                {page, hidden});
    ASSERT_EQ(thumb.size(), QSize(200, 100));
    EXPECT_EQ(thumb.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(thumb.pixelColor(50, 50), QColor(Qt::gray));
    EXPECT_EQ(thumb.pixelColor(15, 15), QColor(Qt::yellow)) << "a child of a registered object is painted";
    EXPECT_EQ(thumb.pixelColor(72, 72), QColor(Qt::gray)) << "internal children are not";
    EXPECT_EQ(thumb.pixelColor(160, 20), QColor(Qt::white)) << "neither overlays nor invisible objects";
    EXPECT_TRUE(CanvasRenderer::render_slide_thumbnail(&scene, QRectF(), background, {page}).isNull());
}

// Returns -1 when size or format differ, so a caller expecting 0 fails instead of reading pixels
// outside the smaller image.
int differing_pixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return -1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return differing;
}

// A slide's picture drawn band by band is the picture drawn at once, pixel
// for pixel: objects of equal depth overlapping across band borders, edges
// between pixels, a child, an internal child and a hidden object, at a scale
// that puts no edge on a whole pixel.
TEST_F(CanvasRendererTest, AThumbnailDrawnInBandsIsTheThumbnailDrawnAtOnce)
{
    auto* background = scene.addEllipse(QRectF(3.3, 2.7, 390, 190), QPen(Qt::darkGray, 1.5), QBrush(Qt::white));
    background->setZValue(-100);
    QList<QGraphicsItem*> registered;
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan};
    for (int i = 0; i < 24; ++i) {
        EditableRect* box = filled(QStringLiteral("box_%1").arg(i), QRectF(0, 0, 61.7, 37.3), colors[i % 4]);
        // Six columns by four rows. The column step of 53.1 is less than the width of 61.7, so
        // neighbours in a row overlap by 8.6.
        box->setPos(7.3 + (i % 6) * 53.1, 5.9 + (i / 6) * 41.3);
        box->setZValue(i % 3); // equal depths: the stacking order decides
        registered.append(box);
    }
    // Taller than its parent: it spans y 26.3 to 86.8 and reaches into box_6 in the next row,
    // which has the same depth as the parent, 0.
    EditableRect* child = filled(QStringLiteral("child_1"), QRectF(0, 0, 20.5, 60.5), Qt::magenta,
                                 static_cast<EditableRect*>(registered.first()));
    child->setPos(30.2, 20.4);
    EditableRect* grip = filled(QStringLiteral("grip_1"), QRectF(0, 0, 9, 9), Qt::black,
                                static_cast<EditableRect*>(registered.at(7)));
    grip->is_internal = true;
    registered.at(9)->setVisible(false);

    const QRectF rect(0, 0, 400, 200);
    const QSize fit(157, 81);
    const QImage whole = CanvasRenderer::render_slide_thumbnail(&scene, rect, background, registered, fit);
    ASSERT_FALSE(whole.isNull());
    const QSet<QGraphicsItem*> set(registered.cbegin(), registered.cend());
    // Captures the set by reference, so the set must outlive every band drawn below. The cast only
    // matches the set's key type for the lookup.
    const auto objects = [&set](const QGraphicsItem* item) { return set.contains(const_cast<QGraphicsItem*>(item)); };
    struct Case
    {
        const char* what;
        QList<int> borders; // the bands' first rows after the first band
    };
    const Case cases[] = {
        {"one band", {}},
        {"a row per band",
         [&] {
             // Built on the spot because the borders depend on the height the renderer chose,
             // which need not be that of the requested fit.
             QList<int> rows;
             for (int y = 1; y < whole.height(); ++y)
                 rows.append(y);
             return rows;
         }()},
        {"uneven bands", {3, 4, 17, 40, 41, 66}},
        {"bands past the bottom", {50, 200}},
    };
    for (const Case& c : cases) {
        // A new frame for each case, so rows drawn by an earlier case cannot hide a band this one
        // misses.
        std::optional<CanvasRenderer::ThumbnailFrame> frame = CanvasRenderer::slide_thumbnail_frame(rect, fit);
        ASSERT_TRUE(frame) << c.what;
        ASSERT_EQ(frame->image.size(), whole.size()) << c.what;
        // Each band starts where the last ended: borders 3, 4, 17 give rows 0 to 2, row 3 alone,
        // then 4 to 16.
        int top = 0;
        for (const int border : c.borders) {
            CanvasRenderer::render_slide_thumbnail_rows(&scene, *frame, background, objects, top, border);
            top = border;
        }
        // The closing band ends past the image on purpose. Taking the larger of top and height
        // keeps its end after its start even when the last border, such as 200, is already below
        // the picture.
        CanvasRenderer::render_slide_thumbnail_rows(&scene, *frame, background, objects, top,
                                                    std::max(top, int(whole.height())) + 10);
        EXPECT_EQ(differing_pixels(frame->image, whole), 0) << c.what;
    }
    // A null rectangle gives no frame, matching the null image the one-call thumbnail returns for
    // it.
    EXPECT_FALSE(CanvasRenderer::slide_thumbnail_frame(QRectF()));
}
