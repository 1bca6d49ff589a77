#include "ui/widgets/layouts/flow_bar.h"
#include "ui/widgets/layouts/flow_layout.h"
#include "ui/widgets/layouts/insert_indicator_line.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QWidget* tile(QWidget* parent, int w, int h)
{
    auto* widget = new QWidget(parent);
    widget->setFixedSize(w, h);
    return widget;
}

} // namespace

TEST(FlowLayout, WrapsWhenTheNextItemWouldPassTheEdge)
{
    const struct
    {
        int width;
        QList<QPoint> positions;
        int height;
    } cases[] = {
        {166, {{0, 0}, {58, 0}, {116, 0}}, 20},
        {165, {{0, 0}, {58, 0}, {0, 24}}, 44},
        {100, {{0, 0}, {0, 24}, {0, 48}}, 68},
        {20, {{0, 0}, {0, 24}, {0, 48}}, 68}, // over-wide items sit alone and overhang
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        QWidget host;
        auto* flow = new FlowLayout(&host, 8, 4);
        flow->setContentsMargins(0, 0, 0, 0);
        QList<QWidget*> tiles;
        for (int i = 0; i < 3; ++i) {
            tiles.append(tile(&host, 50, 20));
            flow->addWidget(tiles.last());
        }
        EXPECT_EQ(flow->heightForWidth(c.width), c.height);
        EXPECT_EQ(tiles[2]->pos(), QPoint(0, 0)); // measuring moves nothing
        flow->setGeometry(QRect(0, 0, c.width, 200));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(tiles[i]->pos(), c.positions[i]);
            EXPECT_EQ(tiles[i]->size(), QSize(50, 20)); // never stretched
        }
    }
}

// Set to keep its last item at the right, a row that has room puts it at
// the right edge; where it wraps it starts its own row at the left.
TEST(FlowLayout, TheLastItemStandsAtTheRightEdgeOfTheRowItShares)
{
    const struct
    {
        int width;
        QPoint last;
    } cases[] = {{300, {250, 0}}, {166, {116, 0}}, {165, {0, 24}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        QWidget host;
        auto* flow = new FlowLayout(&host, 8, 4);
        flow->setContentsMargins(0, 0, 0, 0);
        flow->set_last_at_right(true);
        QList<QWidget*> tiles;
        for (int i = 0; i < 3; ++i) {
            tiles.append(tile(&host, 50, 20));
            flow->addWidget(tiles.last());
        }
        flow->setGeometry(QRect(0, 0, c.width, 200));
        EXPECT_EQ(tiles[0]->pos(), QPoint(0, 0));
        EXPECT_EQ(tiles[1]->pos(), QPoint(58, 0));
        EXPECT_EQ(tiles[2]->pos(), c.last);
    }
}

TEST(FlowLayout, RowHeightsMarginsAndSizes)
{
    QWidget host;
    auto* flow = new FlowLayout(&host, 8, 4);
    flow->setContentsMargins(5, 2, 7, 2);
    QWidget* a = tile(&host, 60, 30);
    QWidget* b = tile(&host, 60, 10);
    QWidget* c = tile(&host, 60, 40);
    for (QWidget* w : {a, b, c})
        flow->addWidget(w);

    EXPECT_EQ(flow->heightForWidth(140), 78); // 2 + 30 + 4 + 40 + 2
    flow->setGeometry(QRect(10, 100, 140, 300));
    EXPECT_EQ(a->pos(), QPoint(15, 102));
    EXPECT_EQ(b->pos(), QPoint(83, 102)); // rows are top-aligned
    EXPECT_EQ(c->pos(), QPoint(15, 136));

    EXPECT_TRUE(flow->hasHeightForWidth());
    EXPECT_EQ(flow->expandingDirections(), Qt::Orientations());
    EXPECT_EQ(flow->spacing(), 8);
    EXPECT_EQ(flow->minimumSize(), QSize(60 + 12, 40 + 4));
    EXPECT_EQ(flow->sizeHint(), flow->minimumSize());
    EXPECT_EQ(flow->itemAt(3), nullptr);
    EXPECT_EQ(flow->itemAt(-1), nullptr);
    EXPECT_EQ(flow->takeAt(7), nullptr);
    EXPECT_EQ(flow->count(), 3);

    FlowLayout empty;
    empty.setContentsMargins(1, 3, 1, 6);
    EXPECT_EQ(empty.heightForWidth(100), 9);
}

TEST(FlowLayout, ExplicitlyHiddenItemsCloseTheirGap)
{
    QWidget window;
    auto* outer = new QVBoxLayout(&window);
    auto* page = new QWidget(&window);
    outer->addWidget(page);
    auto* flow = new FlowLayout(page, 10, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    QWidget* a = tile(page, 40, 20);
    QWidget* b = tile(page, 40, 20);
    QWidget* c = tile(page, 40, 20);
    for (QWidget* w : {a, b, c})
        flow->addWidget(w);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(flow->heightForWidth(100), 44);
    b->hide();
    EXPECT_EQ(flow->heightForWidth(100), 20);
    flow->setGeometry(QRect(0, 0, 100, 100));
    EXPECT_EQ(c->pos(), QPoint(50, 0));
    EXPECT_EQ(flow->minimumSize(), QSize(40, 20)); // the minimum counts every item

    // Hiding the page around the flow is not hiding the items.
    b->show();
    page->hide();
    EXPECT_EQ(flow->heightForWidth(100), 44);
    flow->setGeometry(QRect(0, 0, 100, 100));
    EXPECT_EQ(c->pos(), QPoint(0, 24));
}

TEST(FlowBar, PrefersOneRowAndGetsTheHeightItNeeds)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new FlowBar(nullptr, 4, 3);
    auto* first = new QPushButton(QStringLiteral("A"));
    auto* second = new QPushButton(QStringLiteral("B"));
    first->setFixedSize(40, 24);
    second->setFixedSize(40, 24);
    EXPECT_EQ(bar->add(first), first);
    bar->add(second);
    column->addWidget(bar);
    column->addStretch();

    EXPECT_EQ(bar->sizeHint(), QSize(88, 24));
    EXPECT_TRUE(bar->hasHeightForWidth());
    EXPECT_TRUE(bar->sizePolicy().hasHeightForWidth());
    EXPECT_EQ(bar->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(bar->heightForWidth(60), 51);

    window.resize(60, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(bar->height(), 51);
    EXPECT_EQ(second->pos(), QPoint(0, 27));

    second->hide();
    EXPECT_EQ(bar->sizeHint(), QSize(44, 24));

    FlowBar padded(nullptr, 4, 3, QMargins(2, 3, 4, 5));
    auto* only = new QPushButton(QStringLiteral("C"));
    only->setFixedSize(30, 10);
    padded.add(only);
    EXPECT_EQ(padded.sizeHint(), QSize(30 + 4 + 6, 10 + 8));
}

// A row of its own that can wrap (a bar's group of fields) takes no more
// than the line when the line is narrower, and the height its wrapped lines
// need, so none of its items passes the edge.
TEST(FlowLayout, AnOverWideItemThatWrapsItselfKeepsToTheLine)
{
    QWidget host;
    auto* flow = new FlowLayout(&host, 8, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(tile(&host, 50, 20));
    auto* group = new FlowBar(&host, 4, 3);
    QList<QWidget*> inner;
    for (int i = 0; i < 3; ++i)
        inner.append(group->add(tile(group, 50, 20)));
    flow->addWidget(group);
    ASSERT_GT(group->sizeHint().width(), 120);

    EXPECT_EQ(flow->heightForWidth(120), 24 + 43);
    flow->setGeometry(QRect(0, 0, 120, 200));
    EXPECT_EQ(group->geometry(), QRect(0, 24, 120, 43));
    for (QWidget* t : inner)
        EXPECT_TRUE(group->rect().contains(t->geometry())) << t->x() << "," << t->y();

    // Given room, it stays one line.
    EXPECT_EQ(flow->heightForWidth(400), 20);
}

TEST(InsertIndicatorLine, PaintsGreenAndLetsPressesThrough)
{
    QWidget list;
    list.resize(200, 100);
    auto* row = new QPushButton(QStringLiteral("row"), &list);
    row->setGeometry(0, 0, 200, 40);
    auto* line = new InsertIndicatorLine(&list);
    EXPECT_TRUE(line->isHidden());
    EXPECT_EQ(line->height(), 10);
    line->setFixedWidth(200);
    line->move(0, 15);
    line->show();
    line->raise();
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    EXPECT_EQ(list.childAt(100, 20), row);

    QImage image(line->size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    line->render(&image);
    EXPECT_EQ(image.pixelColor(100, 5), QColor("#4CAF50"));
    EXPECT_EQ(image.pixelColor(0, 0), QColor("#2E7D32"));
}
