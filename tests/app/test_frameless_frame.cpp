/*
 * Checks the arithmetic behind a window without a native frame: which resize band or title-bar
 * area a point falls in, and how positions, cursors and edges follow from native message values
 * and hit codes. No window is shown; widgets get fixed geometry, so the expected codes follow from
 * the numbers in each test.
 */
#include "app/frameless_frame.h"
#include "ui/panels/title_bar/eliding_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

using namespace frameless_frame;

TEST(FramelessFrame, ResizeBandsOfA1000By700Window)
{
    const QSize size(1000, 700);
    // The points sit on both sides of each limit. On the left x 7 still hits and 8 does not; on
    // the right 992, which is 1000 - 8, is outside and 993 hits. The bottom behaves alike at 692
    // and 693.
    const struct
    {
        QPoint p;
        std::optional<int> code;
    } cases[] = {
        {{0, 0}, HT_TOPLEFT},     {{992, 0}, HT_TOP},        {{993, 0}, HT_TOPRIGHT},      {{993, 8}, HT_RIGHT},
        {{992, 8}, std::nullopt}, {{7, 350}, HT_LEFT},       {{8, 350}, std::nullopt},     {{500, 692}, std::nullopt},
        {{500, 693}, HT_BOTTOM},  {{0, 699}, HT_BOTTOMLEFT}, {{999, 699}, HT_BOTTOMRIGHT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(edge_hit(size, c.p), c.code) << c.p.x() << "," << c.p.y();
}

TEST(FramelessFrame, TitleBarDragsExceptOnItsControls)
{
    QWidget window;
    window.resize(1000, 700);
    auto* bar = new QWidget(&window);
    bar->setGeometry(0, 0, 1000, 40);
    auto* button = new QPushButton("x", bar);
    button->setGeometry(900, 10, 40, 20);
    auto* disabled = new QPushButton("y", bar);
    disabled->setGeometry(850, 10, 40, 20);
    // A disabled button takes no clicks, so its area drags the window like empty bar.
    disabled->setEnabled(false);
    auto* name = new ElidingLabel(bar);
    name->setFullText("Case");
    name->setGeometry(100, 10, 200, 20);
    auto* note = new QLabel("Read only", bar);
    note->setGeometry(400, 10, 80, 20);

    EXPECT_EQ(ht_test(&window, bar, {910, 15}), HT_CLIENT);
    EXPECT_EQ(ht_test(&window, bar, {860, 15}), HT_CAPTION);
    EXPECT_EQ(ht_test(&window, bar, {150, 15}), HT_CAPTION); // the path label
    EXPECT_EQ(ht_test(&window, bar, {410, 15}), HT_CLIENT);
    EXPECT_EQ(ht_test(&window, bar, {500, 20}), HT_CAPTION); // empty space
    EXPECT_EQ(ht_test(&window, bar, {500, 300}), std::nullopt);
    EXPECT_EQ(ht_test(&window, bar, {3, 15}), HT_LEFT); // bands win over the bar
    EXPECT_EQ(ht_test(&window, nullptr, {500, 20}), std::nullopt);
}

TEST(FramelessFrame, MessagePointsCursorsAndEdges)
{
    // The low 16 bits hold x and the next 16 hold y: (1500, 300) / 1.5 = (1000, 200), less the
    // origin (100, 50) gives (900, 150).
    const qint64 lparam = (qint64(300) << 16) | 1500;
    EXPECT_EQ(screen_to_window(lparam, 1.5, {100, 50}), QPoint(900, 150));
    // Both halves are signed, and a scale of 0 leaves the point unscaled.
    const qint64 negative = (qint64(0xFFF6) << 16) | 0xFFEC; // (-20, -10)
    EXPECT_EQ(screen_to_window(negative, 0.0, {0, 0}), QPoint(-20, -10));
    EXPECT_EQ(cursor_for(HT_LEFT), 32644);
    EXPECT_EQ(cursor_for(HT_BOTTOM), 32645);
    EXPECT_EQ(cursor_for(HT_BOTTOMRIGHT), 32642);
    EXPECT_EQ(cursor_for(HT_TOPRIGHT), 32643);
    EXPECT_EQ(cursor_for(HT_CAPTION), std::nullopt);
    EXPECT_EQ(edges_for(HT_BOTTOMRIGHT), Qt::BottomEdge | Qt::RightEdge);
    EXPECT_EQ(edges_for(HT_CLIENT), Qt::Edges());
}
