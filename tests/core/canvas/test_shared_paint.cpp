#include "core/canvas/shared_paint.h"

#include <QLinearGradient>

#include <gtest/gtest.h>

// Items drawing with equal pens and fills hold one copy between them, and a
// change made through one item's pen or fill leaves every other's as it was.
TEST(SharedPaint, EqualPensAndFillsShareOneCopyAndAChangeToOneLeavesTheOthers)
{
    QPen first(QColor(10, 20, 30), 3);
    first.setCosmetic(true);
    QPen second(QColor(10, 20, 30), 3);
    second.setCosmetic(true);
    QPen a = shared_pen(first);
    QPen b = shared_pen(second);
    EXPECT_FALSE(b.isDetached()) << "the second is the first's copy";
    b.setColor(Qt::red);
    EXPECT_EQ(a.color(), QColor(10, 20, 30));
    EXPECT_EQ(shared_pen(second), second);
    EXPECT_NE(shared_pen(QPen(QColor(10, 20, 30), 4)).widthF(), 3) << "another width is another pen";

    QBrush fill_a = shared_brush(QBrush(QColor(1, 2, 3)));
    QBrush fill_b = shared_brush(QBrush(QColor(1, 2, 3)));
    EXPECT_FALSE(fill_b.isDetached());
    fill_b.setColor(Qt::blue);
    EXPECT_EQ(fill_a.color(), QColor(1, 2, 3));

    // A gradient is handed back as it came.
    QLinearGradient gradient(0, 0, 10, 10);
    gradient.setColorAt(0, Qt::black);
    const QBrush graded(gradient);
    EXPECT_EQ(shared_brush(graded), graded);
    EXPECT_EQ(shared_brush(graded).style(), Qt::LinearGradientPattern);
}
