/*
 * Pins down two ways of making white transparent, one pixel at a time and then on a whole scan.
 * The soft way turns whiteness into transparency by degrees, while the hard way clears only the
 * alpha of near-white pixels and leaves the others alone. The second test covers the caller's
 * side: source untouched, progress callback, null input.
 */
#include "core/engines/drawing/white_pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QImage one_pixel(QRgb colour)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, colour);
    return image;
}

} // namespace

// The soft removal's worked values, and the hard removal on the same input.
TEST(WhitePixels, SoftAndHardRemovalGiveTheirValues)
{
    struct Row
    {
        QRgb in;
        QRgb soft;
        QRgb hard;
    };
    // Soft values follow from the smallest channel. For (255, 200, 200) it is 200, so alpha
    // becomes 255 - 200 = 55 and red is stretched to (255 - 200) * 255 / 55 = 255. The cut-off
    // lies between 240 and 241: 240 still leaves alpha 15, 241 leaves nothing.
    const std::vector<Row> table{
        {qRgba(255, 255, 255, 255), qRgba(0, 0, 0, 0), qRgba(255, 255, 255, 0)},
        {qRgba(241, 241, 241, 255), qRgba(0, 0, 0, 0), qRgba(241, 241, 241, 0)},
        {qRgba(240, 240, 240, 255), qRgba(0, 0, 0, 15), qRgba(240, 240, 240, 255)},
        {qRgba(0, 0, 0, 255), qRgba(0, 0, 0, 255), qRgba(0, 0, 0, 255)},
        {qRgba(255, 0, 0, 255), qRgba(255, 0, 0, 255), qRgba(255, 0, 0, 255)},
        {qRgba(255, 200, 200, 255), qRgba(255, 0, 0, 55), qRgba(255, 200, 200, 255)},
        // Semi-transparent pixels keep their relative transparency.
        {qRgba(100, 100, 100, 128), qRgba(0, 0, 0, 155 * 128 / 255), qRgba(100, 100, 100, 128)},
        {qRgba(10, 20, 30, 0), qRgba(10, 20, 30, 0), qRgba(10, 20, 30, 0)},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(QString::number(r.in, 16).toStdString());
        EXPECT_EQ(white_pixels::delete_white_pixels(one_pixel(r.in)).pixel(0, 0), r.soft);
        EXPECT_EQ(white_pixels::fast_erase_white(one_pixel(r.in)).pixel(0, 0), r.hard);
    }
}

// The input is never written; progress rises to the last row; a null image
// comes back null; another format is converted first.
TEST(WhitePixels, WorksOnACopyAndReportsRisingProgress)
{
    QImage scan(30, 200, QImage::Format_RGB32);
    scan.fill(Qt::white);
    std::vector<int> seen;
    const QImage out = white_pixels::delete_white_pixels(scan, [&](int p) { seen.push_back(p); });
    EXPECT_EQ(scan.pixel(3, 3), qRgb(255, 255, 255));
    EXPECT_EQ(qAlpha(out.pixel(3, 3)), 0);
    EXPECT_TRUE(out.hasAlphaChannel());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 99);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Two hundred rows give two rows to each percent, so one report per row would repeat values
    // and fail here.
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "each step once";
    EXPECT_TRUE(white_pixels::delete_white_pixels(QImage()).isNull());
    EXPECT_TRUE(white_pixels::fast_erase_white(QImage()).isNull());
}
