#include "core/engines/presentation/caption_style.h"
#include "core/engines/presentation/frame_geometry.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace frame_geometry;

TEST(FrameGeometry, LetterboxTable)
{
    struct Case
    {
        QSize content, bounds;
        QRect expected;
    };
    const Case cases[] = {
        {{1920, 1080}, {1920, 1080}, {0, 0, 1920, 1080}},
        {{1920, 1080}, {1000, 600}, {0, 19, 1000, 562}}, // 562.5 goes to the even 562
        {{4, 3}, {16, 9}, {2, 0, 12, 9}}, // equal bars left and right
        {{1000, 100}, {500, 500}, {0, 225, 500, 50}},
        {{0, 1080}, {100, 100}, {0, 0, 0, 0}},
        {{1920, 1080}, {100, -1}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(letterbox_rect(c.content, c.bounds), c.expected) << c.content.width() << "x" << c.content.height();
}

TEST(FrameGeometry, CaptionBandTakesTheBottomRows)
{
    const QRect full(0, 0, 1920, 1080);
    const QRect band = caption_band_rect(full, true, DEFAULT_CAPTION_STYLE.band_fraction);
    EXPECT_EQ(band, QRect(0, 843, 1920, 237));
    EXPECT_EQ(picture_rect(full, true), QRect(0, 0, 1920, 843));
    EXPECT_EQ(caption_band_rect(full, false), QRect(0, 0, 0, 0));
    EXPECT_EQ(picture_rect(full, false), full);
    EXPECT_EQ(caption_band_rect(QRect(0, 0, 100, 0), true), QRect(0, 0, 0, 0));
    // A band that truncates to no rows leaves the picture the whole area.
    EXPECT_EQ(caption_band_rect(QRect(0, 0, 100, 4), true), QRect(0, 0, 0, 0));
    EXPECT_EQ(picture_rect(QRect(0, 0, 100, 4), true), QRect(0, 0, 100, 4));
}

TEST(FrameGeometry, GrownUnionAddsTwoPercentOfTheLargerSide)
{
    const QRectF got = grown_union({QRectF(100, 100, 50, 50), QRectF(), QRectF(900, 300, 100, 100)});
    // Union 100..1000 x 100..400; the larger side is 900, so 18 on each side.
    EXPECT_EQ(got, QRectF(82, 82, 936, 336));
    EXPECT_TRUE(grown_union({}).isEmpty());
    EXPECT_TRUE(grown_union({QRectF(5, 5, 0, 10)}).isEmpty());
}

namespace {

QImage solid(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

} // namespace

// A cross-dissolve: every pixel is old * (1 - p) + new * p. What both frames
// share keeps its colour through the whole fade (a slide's #E1 background
// must not dip while an arrow is added); a new frame of another shape fades
// its black bars in over the old picture.
TEST(FrameGeometry, CrossfadeDissolvesFromTheOldFrameToTheNew)
{
    struct Case
    {
        QSize frame_size, previous_size;
        QColor frame, previous;
        double progress;
        QPoint at;
        QColor expected;
    };
    const QColor slide(0xE1, 0xE1, 0xE1);
    const Case cases[] = {
        {{16, 9}, {16, 9}, slide, slide, 0.25, {80, 45}, slide},
        {{16, 9}, {16, 9}, slide, slide, 0.5, {80, 45}, slide},
        {{16, 9}, {16, 9}, slide, slide, 0.75, {80, 45}, slide},
        {{16, 9}, {16, 9}, Qt::white, Qt::red, 0.5, {80, 45}, {255, 128, 128}},
        {{16, 9}, {16, 9}, Qt::white, Qt::red, 0.0, {80, 45}, Qt::red},
        {{16, 9}, {16, 9}, Qt::white, Qt::red, 1.0, {80, 45}, Qt::white},
        // A 4:3 frame after a 16:9 one: its bar is half the old red.
        {{40, 30}, {16, 9}, Qt::white, Qt::red, 0.5, {5, 45}, {128, 0, 0}},
        {{40, 30}, {16, 9}, Qt::white, Qt::red, 0.5, {80, 45}, {255, 128, 128}},
    };
    for (const Case& c : cases) {
        QImage out(160, 90, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::green);
        {
            QPainter p(&out);
            paint_frame(p, out.rect(), solid(c.frame_size, c.frame), solid(c.previous_size, c.previous), c.progress);
        }
        const QColor got = out.pixelColor(c.at);
        const std::string label = c.previous.name().toStdString() + " to " + c.frame.name().toStdString() + " at " +
            std::to_string(c.progress);
        EXPECT_NEAR(got.red(), c.expected.red(), 2) << label;
        EXPECT_NEAR(got.green(), c.expected.green(), 2) << label;
        EXPECT_NEAR(got.blue(), c.expected.blue(), 2) << label;
    }
}

TEST(FrameGeometry, CrossfadeLetterboxesAndSkipsMissingLayers)
{
    QImage out(160, 90, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::green);
    {
        QPainter p(&out);
        paint_frame(p, out.rect(), solid({40, 30}, Qt::white), QImage(), 1.0);
    }
    EXPECT_EQ(out.pixelColor(80, 45), QColor(Qt::white));
    EXPECT_EQ(out.pixelColor(5, 45), QColor(Qt::black)); // pillarbox bar
    EXPECT_EQ(out.pixelColor(155, 45), QColor(Qt::black));

    out.fill(Qt::green);
    {
        QPainter p(&out);
        paint_frame(p, out.rect(), QImage(), solid({16, 9}, Qt::white), 1.0); // previous at opacity 0
    }
    EXPECT_EQ(out.pixelColor(80, 45), QColor(Qt::black));
}

TEST(FrameGeometry, BlankFrameOwnsItsPixels)
{
    EXPECT_TRUE(blank_frame(QSize(0, 10)).isNull());
    const QImage black = blank_frame(DEFAULT_OUTPUT_SIZE, Qt::black);
    EXPECT_EQ(black.size(), QSize(1920, 1080));
    EXPECT_EQ(black.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(black.pixelColor(1919, 1079), QColor(Qt::black));
}
