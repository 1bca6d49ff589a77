#include "ui/widgets/effects/glow_watermark.h"

#include <QImage>
#include <QWidget>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

TEST(GlowWatermark, BasicsAndTrack)
{
    GlowWatermark mark;
    EXPECT_EQ(mark.text, QStringLiteral("QuillHarbor"));
    EXPECT_EQ(mark.minimumHeight(), 130);
    EXPECT_TRUE(mark.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_DOUBLE_EQ(mark.travelled(), 0.0);
    EXPECT_DOUBLE_EQ(mark.perimeter(), 1000.0);
    EXPECT_FALSE(mark.is_animating());

    // Clockwise from the top-left corner of a 100 x 40 track (perimeter 280).
    const QRectF track(10, 20, 100, 40);
    const struct
    {
        double distance;
        QPointF point;
    } cases[] = {
        {0, {10, 20}},   {50, {60, 20}},  {100, {110, 20}}, {120, {110, 40}}, {140, {110, 60}},
        {190, {60, 60}}, {250, {10, 50}}, {280, {10, 20}},  {330, {60, 20}},  {-30, {10, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(GlowWatermark::point_on_track(track, c.distance), c.point);
    }
    EXPECT_EQ(GlowWatermark::point_on_track(QRectF(5, 5, 0, 0), 12.0), QPointF(5, 5));
}

TEST(GlowWatermark, LettersGrowWithWidthUpToTheCap)
{
    GlowWatermark mark;
    double previous = 0.0;
    for (int width : {200, 400, 800}) {
        mark.resize(width, 200);
        const double size = mark.scaled_point_size();
        SCOPED_TRACE(width);
        EXPECT_GT(size, previous);
        EXPECT_LT(size, GlowWatermark::MAX_POINT_SIZE);
        previous = size;
    }
    mark.resize(20000, 2000);
    EXPECT_DOUBLE_EQ(mark.scaled_point_size(), GlowWatermark::MAX_POINT_SIZE);
    mark.resize(5, 200); // below the 20 px allowance the size stays positive
    EXPECT_GT(mark.scaled_point_size(), 0.0);

    mark.resize(600, 200);
    const QFont font = mark.scaled_font();
    EXPECT_EQ(font.weight(), QFont::ExtraBold);
    EXPECT_NEAR(font.letterSpacing(), 8.0 * font.pointSizeF() / 90.0, 1.0 / 64); // stored in 1/64 px
}

TEST(GlowWatermark, AnimatesOnlyWhileShown)
{
    GlowWatermark mark;
    mark.resize(600, 200);
    mark.show();
    mark.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mark));
    EXPECT_TRUE(mark.is_animating());
    ASSERT_TRUE(QTest::qWaitFor([&] { return mark.travelled() > 0.0; }));

    mark.hide();
    EXPECT_FALSE(mark.is_animating());
    const double paused_at = mark.travelled();
    QTest::qWait(60); // a hidden mark must not move meanwhile
    EXPECT_DOUBLE_EQ(mark.travelled(), paused_at);

    mark.show();
    mark.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mark));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mark.is_animating(); }));
    EXPECT_GE(mark.travelled(), paused_at); // resumes, never restarts
    ASSERT_TRUE(QTest::qWaitFor([&] { return mark.travelled() > paused_at; }));
}

TEST(GlowWatermark, RestsWhileItsWindowIsMinimised)
{
    // A minimised window keeps its widgets "shown": nothing sees the orbs.
    QWidget page;
    auto* mark = new GlowWatermark(QStringLiteral("QuillHarbor"), &page);
    mark->resize(600, 200);
    page.resize(700, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_TRUE(mark->is_animating());
    page.showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isMinimized(); }));
    EXPECT_TRUE(mark->isVisible());
    EXPECT_FALSE(mark->is_animating()) << "a minimised start screen spends nothing";
    page.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return mark->is_animating(); }));
}

TEST(GlowWatermark, PaintsGlowOnlyOnTheLetters)
{
    GlowWatermark mark;
    mark.resize(600, 200);
    QImage image(mark.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    mark.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); // no window background

    EXPECT_NE(mark.perimeter(), 1000.0); // measured on the first paint
    int blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 40 && c.blue() > c.red() + 40)
                ++blue;
        }
    EXPECT_GT(blue, 50);
    // Corners lie outside the letters: nothing is drawn there.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(599, 199).alpha(), 0);
}

// Shown, the orbs travel whatever the user does: another window taking the
// focus or nobody touching this one leaves them going; only hiding rests them.
TEST(GlowWatermark, TravelsWhileShownEvenWhenAnotherWindowIsActive)
{
    QWidget window;
    window.resize(640, 260);
    auto* mark = new GlowWatermark(QStringLiteral("QuillHarbor"), &window);
    mark->setGeometry(0, 0, 640, 220);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(mark->is_animating()) << "showing starts the timer";

    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(mark->is_animating()) << "another window's focus does not stop it";
    const double at = mark->travelled();
    // A tenth of a lap with no input anywhere near it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return mark->travelled() > at + 0.1 * mark->perimeter(); }, 30000));
    EXPECT_TRUE(mark->is_animating());

    window.hide();
    EXPECT_FALSE(mark->is_animating());
}

// The letters follow the width alone, up to the cap; the height the widget is
// given does not shrink them, and the height it asks for holds them whole.
TEST(GlowWatermark, LettersFollowTheWidthNotTheHeight)
{
    const int heights[] = {130, 180, 400, 5000};
    for (int width : {300, 600, 1400, 3000}) {
        GlowWatermark tall;
        tall.resize(width, 5000);
        for (int height : heights) {
            SCOPED_TRACE(QStringLiteral("%1x%2").arg(width).arg(height).toStdString());
            GlowWatermark mark;
            mark.resize(width, height);
            EXPECT_NEAR(mark.scaled_point_size(), tall.scaled_point_size(), 0.01);
        }
    }
    // Wider at the minimum height: larger letters until 180 points.
    GlowWatermark mark;
    double previous = 0.0;
    for (int width : {600, 1000, 1400}) {
        SCOPED_TRACE(width);
        mark.resize(width, 130);
        EXPECT_GT(mark.scaled_point_size(), previous);
        previous = mark.scaled_point_size();
    }
    mark.resize(20000, 130);
    EXPECT_DOUBLE_EQ(mark.scaled_point_size(), GlowWatermark::MAX_POINT_SIZE);
}

TEST(GlowWatermark, TheHeightItAsksForHoldsTheLettersWhole)
{
    GlowWatermark mark;
    for (int width : {300, 600, 1400, 2400}) {
        SCOPED_TRACE(width);
        mark.resize(width, mark.heightForWidth(width));
        EXPECT_GE(mark.height(), 130);
        EXPECT_TRUE(QRectF(mark.rect()).contains(mark.text_rect()));
        EXPECT_GT(mark.text_rect().width(), 0.5 * std::min(width, 700)); // still large
    }
}
