/*
 * Builds print previews from a request and a list of source keys, then checks the sheets, the
 * cells and the drawn pixels. Each build call lays the keys out in order, asks the optional
 * resolver for the scene behind a key, and returns the sheets whose items the preview then holds.
 * The geometry tests compare exact rectangles, with paper sizes in points, and the drawing tests
 * render a sheet to an image and sample its colours. The source scenes belong to the tests, so one
 * can be deleted while a preview still refers to it.
 */
#include "core/engines/printing/print_request.h"
#include "core/print_manager/print_preview_scene.h"
#include "core/services/printing/print_targets.h"

#include <QGraphicsRectItem>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace printing = qh::printing;

namespace {

// A slide-sized source scene with one red block at its centre.
std::unique_ptr<PrintAreaScene> slide_scene()
{
    // The block spans 860 to 1060 across and 440 to 640 down, so its centre (960, 540) is the
    // centre of the slide.
    auto scene = std::make_unique<PrintAreaScene>(QRectF(0, 0, 1920, 1080));
    scene->addRect(QRectF(860, 440, 200, 200), Qt::NoPen, Qt::red);
    return scene;
}

// Numbers from 1, so keys_of(2) gives slide:s1 and slide:s2, and keys_of(0) gives an empty list.
QStringList keys_of(int n)
{
    QStringList keys;
    for (int i = 1; i <= n; ++i)
        keys << QStringLiteral("slide:s%1").arg(i);
    return keys;
}

// Scale is the number of pixels per scene unit: a 612 by 792 sheet at scale 4 becomes 2448 by 3168
// pixels. Ignoring the aspect ratio makes the region fill the image exactly.
QImage render_region(QGraphicsScene& scene, const QRectF& region, double scale = 1.0)
{
    QImage image(QSize(int(region.width() * scale), int(region.height() * scale)), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), region, Qt::IgnoreAspectRatio);
    painter.end();
    return image;
}

// Compares each colour channel on its own and leaves alpha out, so small rounding or smoothing
// differences do not fail a test.
bool is_near(const QColor& c, const QColor& want, int tolerance = 6)
{
    return std::abs(c.red() - want.red()) <= tolerance && std::abs(c.green() - want.green()) <= tolerance &&
        std::abs(c.blue() - want.blue()) <= tolerance;
}

} // namespace

TEST(PrintPreview, TheDefaultJobLaysOneSlidePerLetterSheet)
{
    const auto source = slide_scene();
    PrintPreviewScene preview;
    printing::PrintRequest request;
    const QList<PreviewSheet> sheets = preview.build(request, keys_of(2), [&](const QString&) { return source.get(); });
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].page, QRectF(0, 0, 612, 792));
    EXPECT_EQ(sheets[0].content, QRectF(36, 36, 540, 720));
    // Sheets are stacked downwards with a gap of 28: 792 + 28 = 820.
    EXPECT_EQ(sheets[1].page, QRectF(0, 820, 612, 792));
    EXPECT_EQ(sheets[1].sources, QStringList{"slide:s2"});

    const QList<PreviewSourceItem*> items = preview.source_items(sheets[0]);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->source(), source.get());
    EXPECT_EQ(items[0]->source_rect(), QRectF(0, 0, 1920, 1080));
    const QRectF target = items[0]->target();
    EXPECT_DOUBLE_EQ(target.left(), 36.0);
    // The slide is fitted to the width of the content box, so its height is 540 * 1080 / 1920 =
    // 303.75. Centring leaves (720 - 303.75) / 2 = 208.125 above it, and the margin of 36 brings
    // the top to 244.125.
    EXPECT_DOUBLE_EQ(target.top(), 244.125);
    EXPECT_DOUBLE_EQ(target.width(), 540.0);
    EXPECT_DOUBLE_EQ(target.height(), 303.75);
    EXPECT_EQ(items[0]->cell(), QRectF(36, 36, 540, 720));
    EXPECT_EQ(preview.source_scenes().size(), 1) << "one scene drawn twice is one source scene";
    EXPECT_EQ(preview.checks().size(), 2);
    EXPECT_TRUE(preview.sceneRect().contains(QRectF(0, 0, 612, 820 + 792)));

    request.layout.orientation = printing::Orientation::Landscape;
    // A second build on the same preview replaces the first. The sheets now lie on their side, so
    // the next one starts at 612 + 28 = 640.
    const QList<PreviewSheet> turned = preview.build(request, keys_of(2));
    ASSERT_EQ(turned.size(), 2);
    EXPECT_EQ(turned[0].page, QRectF(0, 0, 792, 612));
    EXPECT_EQ(turned[1].page.top(), 640.0);
    EXPECT_TRUE(preview.source_items().isEmpty()) << "without a resolver the cells stay empty";
    EXPECT_EQ(preview.checks().size(), 2);
}

// One layout case: the keys given, those left out, how many share a sheet, and the keys expected
// on each sheet in order.
struct Packing
{
    const char* name;
    QStringList keys;
    QSet<QString> excluded;
    int per_sheet;
    QList<QStringList> sheets;
};

TEST(PrintPreview, ExcludedSourcesAreLeftOutAndTheRestCloseUp)
{
    // Exclusion comes before packing. With s1 out and two to a sheet, the other four fill two
    // sheets as s2 with s3 and s4 with s5, leaving no hole where s1 stood. Excluding a key removes
    // each of its occurrences.
    const Packing cases[] = {
        {"nothing", {}, {}, 1, {}},
        {"two of five out", keys_of(5), {"slide:s2", "slide:s4"}, 1, {{"slide:s1"}, {"slide:s3"}, {"slide:s5"}}},
        {"a key given twice goes twice", {"slide:a", "slide:b", "slide:a"}, {"slide:a"}, 1, {{"slide:b"}}},
        {"two to a sheet", keys_of(5), {"slide:s1"}, 2, {{"slide:s2", "slide:s3"}, {"slide:s4", "slide:s5"}}},
    };
    for (const Packing& c : cases) {
        PrintPreviewScene preview;
        printing::PrintRequest request;
        request.excluded = c.excluded;
        request.per_sheet = c.per_sheet;
        // No resolver is passed, since packing depends on the keys alone.
        const QList<PreviewSheet> sheets = preview.build(request, c.keys);
        ASSERT_EQ(sheets.size(), c.sheets.size()) << c.name;
        for (int i = 0; i < sheets.size(); ++i)
            EXPECT_EQ(sheets[i].sources, c.sheets[i]) << c.name << " sheet " << i;
        EXPECT_EQ(preview.all_keys(), c.keys) << c.name << ": the excluded keys are still known";
        for (const QString& key : c.excluded) {
            EXPECT_FALSE(preview.cell_of(key).has_value()) << c.name;
            EXPECT_FALSE(preview.sheet_of(key).has_value()) << c.name;
        }
        if (c.keys.isEmpty()) {
            EXPECT_TRUE(preview.items().isEmpty()) << c.name;
        }
    }
}

TEST(PrintPreview, ScreenDecorationsAreMarkedAndTheSourcesAreNot)
{
    const auto source = slide_scene();
    PrintPreviewScene preview;
    printing::PrintRequest request;
    request.per_sheet = 2;
    request.gutter = 9.0;
    const QList<PreviewSheet> sheets = preview.build(request, keys_of(3), [&](const QString&) { return source.get(); });
    ASSERT_EQ(sheets.size(), 2);
    // The gutter comes off the height before it is halved: (720 - 9) / 2 = 355.5. The second cell
    // starts at 36 + 355.5 + 9 = 400.5.
    EXPECT_EQ(sheets[0].cells, (QList<QRectF>{QRectF(36, 36, 540, 355.5), QRectF(36, 400.5, 540, 355.5)}));
    // Per sheet: paper and margin guide; per laid cell: a cell guide and a box.
    EXPECT_EQ(preview.chrome_items().size(), 2 * 2 + 3 * 2);
    for (QGraphicsItem* item : preview.chrome_items())
        EXPECT_EQ(dynamic_cast<PreviewSourceItem*>(item), nullptr);
    EXPECT_EQ(preview.source_items().size(), 3);
    EXPECT_EQ(preview.source_items(sheets[1]).size(), 1) << "the second sheet holds one source";
    EXPECT_EQ(*preview.cell_of(QStringLiteral("slide:s2")), QRectF(36, 400.5, 540, 355.5));
    EXPECT_EQ(preview.sheet_of(QStringLiteral("slide:s3"))->index, 1);

    // A tick box sits 6 points in from its cell's corner, 18 across.
    EXPECT_EQ(preview.check_at(QPointF(36 + 6 + 9, 400.5 + 6 + 9)), std::optional<QString>("slide:s2"));
    // This point is inside the first cell, but its tick box covers only 42 to 60 each way, so a
    // click elsewhere in a cell must not count as a tick.
    EXPECT_FALSE(preview.check_at(QPointF(300, 300)).has_value());
    for (PageCheck* check : preview.checks())
        EXPECT_TRUE(check->checked());
}

TEST(PrintPreview, MarginsWithoutRoomLeaveBarePaper)
{
    PrintPreviewScene preview;
    printing::PrintRequest request;
    // The side margins add up to 700, more than the paper's width of 612, so no content box is
    // left.
    request.layout.margins = printing::Margins(400, 36, 300, 36);
    const QList<PreviewSheet> sheets = preview.build(request, keys_of(2), [](const QString&) { return nullptr; });
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(preview.empty_sheets().size(), 2);
    EXPECT_TRUE(sheets[0].content.isEmpty());
    EXPECT_TRUE(sheets[0].cells.isEmpty());
    EXPECT_TRUE(preview.checks().isEmpty());
    EXPECT_TRUE(preview.source_items().isEmpty());
    // Two items for two sheets means that not even a margin guide is drawn.
    EXPECT_EQ(preview.items().size(), 2) << "only the paper of each sheet";
}

TEST(PrintPreview, AnUnknownPaperLaysNothingOut)
{
    PrintPreviewScene preview;
    printing::PrintRequest request;
    // A paper name that is not known gives no sheets at all, unlike margins without room, which
    // still give bare ones.
    request.layout.paper = QStringLiteral("Foolscap");
    EXPECT_TRUE(preview.build(request, keys_of(3)).isEmpty());
    EXPECT_TRUE(preview.items().isEmpty());
}

TEST(PrintPreview, ASourceThatCannotBeDrawnShowsALightPlateAndStillPrintsASheet)
{
    auto source = slide_scene();
    struct Resolving
    {
        const char* name;
        SourceSceneResolver resolver;
        bool delete_source;
    };
    // The three rows fail at different moments: the first two while the preview is being built,
    // the last only when it is painted.
    const Resolving cases[] = {
        {"answers nothing", [](const QString&) { return nullptr; }, false},
        {"throws", [](const QString&) -> QGraphicsScene* { throw std::runtime_error("gone"); }, false},
        {"deleted after the build", [&](const QString&) { return source.get(); }, true},
    };
    for (const Resolving& c : cases) {
        PrintPreviewScene preview;
        const QList<PreviewSheet> sheets = preview.build(printing::PrintRequest{}, keys_of(1), c.resolver);
        ASSERT_EQ(sheets.size(), 1) << c.name;
        ASSERT_EQ(preview.checks().size(), 1) << c.name;
        EXPECT_TRUE(preview.checks().first()->checked()) << c.name;
        // The scene goes away after the build and before the drawing, so the preview must notice
        // at paint time that its source is gone.
        if (c.delete_source)
            source.reset();
        const QImage page = render_region(preview, sheets[0].page);
        // Inside the content box, away from the tick box: the plate.
        EXPECT_TRUE(is_near(page.pixelColor(300, 500), QColor(238, 238, 238))) << c.name;
        // Samples the content box every 7 points. The limit of 90 also catches the red block,
        // whose grey value is 255 * 11 / 32, about 87, so a source that was still drawn would fail
        // here.
        for (int y = 40; y < 750; y += 7)
            for (int x = 40; x < 570; x += 7)
                ASSERT_GT(qGray(page.pixel(x, y)), 90) << c.name << ": dark ink at " << x << "," << y;
    }
}

TEST(PrintPreview, ASourceIsDrawnThroughIntoItsCellAtAnyScale)
{
    const auto source = slide_scene();
    PrintPreviewScene preview;
    const QList<PreviewSheet> sheets = preview.build(printing::PrintRequest{}, keys_of(1),
                                                     [&](const QString&) { return source.get(); });
    ASSERT_EQ(sheets.size(), 1);
    // The red block lands at the centre of the fitted target.
    const QPointF centre(36 + 540 / 2.0, 244.125 + 303.75 / 2.0);
    for (const double scale : {1.0, 4.0}) {
        const QImage page = render_region(preview, sheets[0].page, scale);
        EXPECT_TRUE(is_near(page.pixelColor((centre * scale).toPoint()), Qt::red)) << scale;
        // Above the fitted slide the paper stays white.
        EXPECT_TRUE(is_near(page.pixelColor(int(306 * scale), int(150 * scale)), Qt::white)) << scale;
    }
}
