#include "core/engines/pdf/render_size.h"
#include "core/engines/pdf/search_hits.h"
#include "core/engines/pdf/virtual_page_path.h"

#include <gtest/gtest.h>
#include <QVariantMap>

TEST(RenderSize, RoundsHalvesToEvenAndNeverBelowOnePixel)
{
    struct Case
    {
        QSizeF points;
        double dpi;
        QSize expected;
    };
    const Case cases[] = {
        {{612, 792}, 144, {1224, 1584}}, {{595, 842}, 50, {413, 585}}, // 413.19, 584.72
        {{0.2, 0.2}, 72, {1, 1}},        {{0.0, 10}, 144, {1, 20}},    {{9, 27}, 4, {1, 2}}, // 0.5 -> 0 -> 1; 1.5 -> 2
        {{45, 63}, 4, {2, 4}}, // 2.5 -> 2; 3.5 -> 4
        {{612, 792}, 300, {2550, 3300}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render_size::pixel_size(c.points, c.dpi), c.expected) << c.points.width() << "@" << c.dpi;
    }
}

// A huge page at import resolution once asked for 3.5 GB: one render stays
// within the pixel budget by lowering its resolution, keeping the aspect.
TEST(RenderSize, HugePagesAreFittedIntoThePixelBudget)
{
    struct Case
    {
        QSizeF points;
        double dpi;
    };
    const Case cases[] = {
        {{612 * 100 / 8.5, 1008 * 100 / 14.0}, 150}, // a legal page 100 inches tall
        {{14400, 14400}, 144}, // the largest page a PDF may declare
        {{612, 792}, 2400}, // a letter page at a very high zoom
        {{1.0e6, 100}, 72}, // a broken box a million points wide
    };
    for (const Case& c : cases) {
        const QSize size = render_size::pixel_size(c.points, c.dpi);
        const qint64 pixels = qint64(size.width()) * size.height();
        EXPECT_LE(pixels, render_size::MAX_RENDER_PIXELS) << c.points.width() << "@" << c.dpi;
        EXPECT_GT(pixels, render_size::MAX_RENDER_PIXELS * 98 / 100) << "lowered no more than needed";
        const double asked = c.points.width() / c.points.height();
        EXPECT_NEAR(double(size.width()) / size.height(), asked, asked * 0.01 + 1.0 / size.height());
        EXPECT_LT(render_size::fitted_dpi(c.points, c.dpi), c.dpi);
    }
    // Pages that fit keep the asked resolution to the pixel.
    EXPECT_EQ(render_size::fitted_dpi({612, 792}, 300), 300.0);
    EXPECT_EQ(render_size::pixel_size({612, 792}, 300), QSize(2550, 3300));
}

TEST(SearchHits, MergeDropsRoundedDuplicatesAndSortsPages)
{
    const QList<SearchHit> pdf = {{3, {QRectF(QPointF(100.2, 50), QPointF(140, 60))}}};
    const QList<SearchHit> ocr = {
        {1, {QRectF(QPointF(5, 5), QPointF(9, 9))}},
        {3, {QRectF(QPointF(99.7, 50.4), QPointF(140.3, 59.6)), QRectF(QPointF(200, 50), QPointF(240, 60))}},
    };
    const auto merged = search_hits::merge(pdf, ocr);
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0].page, 1);
    EXPECT_EQ(merged[1].page, 3);
    ASSERT_EQ(merged[1].rects.size(), 2);
    EXPECT_EQ(merged[1].rects[0], pdf[0].rects[0]); // the document's rectangle is kept
    EXPECT_EQ(merged[1].rects[1].left(), 200);
    // Without OCR hits the document's hits come back unchanged.
    EXPECT_EQ(search_hits::merge(pdf, {}), pdf);
    // 0.5 rounds to 0 and 1.5 to 2: these two are distinct.
    const auto halves = search_hits::merge({{0, {QRectF(QPointF(0.5, 0), QPointF(1, 1))}}},
                                           {{0, {QRectF(QPointF(1.5, 0), QPointF(1, 1))}}});
    EXPECT_EQ(halves[0].rects.size(), 2);
}

TEST(SearchHits, VariantFormHasPageAndCornerQuadruples)
{
    const QVariantList v = search_hits::to_variant({{2, {QRectF(QPointF(1, 2), QPointF(3, 4))}}});
    ASSERT_EQ(v.size(), 1);
    const QVariantMap hit = v[0].toMap();
    EXPECT_EQ(hit["page"].toInt(), 2);
    EXPECT_EQ(hit["rects"].toList()[0].toList(), (QVariantList{1.0, 2.0, 3.0, 4.0}));
}

TEST(VirtualPagePath, ParsesPageNumbersFromOne)
{
    struct Case
    {
        QString in;
        QString path;
        int page;
    };
    const Case cases[] = {
        {"/c/a.pdf#page=3", "/c/a.pdf", 2},
        {"/c/a.pdf#page=1", "/c/a.pdf", 0},
        {"/c/a.pdf#page=0", "/c/a.pdf", 0},
        {"/c/a.pdf#page=-4", "/c/a.pdf", 0},
        {"/c/a.pdf#page= +7 ", "/c/a.pdf", 6},
        {"/c/a.pdf", "/c/a.pdf", 0},
        {"/c/a.pdf#page=two", "/c/a.pdf#page=two", 0},
        {"/c/a.pdf#page=2#page=3", "/c/a.pdf#page=2#page=3", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        const auto [path, page] = virtual_page_path::parse(c.in);
        EXPECT_EQ(path, c.path) << c.in.toStdString();
        EXPECT_EQ(page, c.page) << c.in.toStdString();
    }
    EXPECT_EQ(virtual_page_path::make("/c/a.pdf", 2), "/c/a.pdf#page=3");
}
