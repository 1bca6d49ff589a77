#include "core/engines/canvas/paper_pen.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

namespace {

QPen dashed_outline()
{
    QPen pen(Qt::black, 8.0, Qt::DashLine);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

// On screen and in pictures a cosmetic pen stays as it is; into a PDF it
// strokes in item units, with its width, dashes and colour kept.
TEST(PaperPen, OnlyPaperDropsTheCosmeticFlag)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter on_image(&image);
    EXPECT_FALSE(paper_pen::paints_on_paper(&on_image));
    EXPECT_EQ(paper_pen::for_device(&on_image, dashed_outline()), dashed_outline());
    on_image.end();

    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&bytes);
    QPainter on_pdf(&pdf);
    ASSERT_TRUE(on_pdf.isActive());
    EXPECT_TRUE(paper_pen::paints_on_paper(&on_pdf));
    const QPen printed = paper_pen::for_device(&on_pdf, dashed_outline());
    EXPECT_FALSE(printed.isCosmetic());
    EXPECT_EQ(printed.widthF(), 8.0);
    EXPECT_EQ(printed.style(), Qt::DashLine);
    EXPECT_EQ(printed.color(), QColor(Qt::black));
    on_pdf.end();

    EXPECT_FALSE(paper_pen::paints_on_paper(nullptr));
}
