#include "ui/palettes/tool_palette_dock.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/panels/canvas_stage/density_grid.h"
#include "ui/widgets/layouts/flow_layout.h"
#include "ui/widgets/theme/centre_look.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <functional>

namespace {

// The annotation tools as the canvas menu builds them: labelled tiles of
// one width in a density grid, hosted by the Annotations palette on the left.
struct Strip
{
    QMainWindow host;
    AnnotationsPalette* palette = new AnnotationsPalette;
    DensityGrid* grid = new DensityGrid;

    explicit Strip(int tiles)
    {
        for (int i = 0; i < tiles; ++i) {
            auto* tile = new QWidget;
            auto* column = new QVBoxLayout(tile);
            auto* label = new QLabel(QStringLiteral("Tool %1").arg(i), tile);
            label->setObjectName(QStringLiteral("CanvasGroupLabel"));
            column->addWidget(new QPushButton(QStringLiteral("x"), tile));
            column->addWidget(label);
            tile->setFixedSize(52, 60);
            grid->flow->addWidget(tile);
        }
        host.setCentralWidget(new QWidget);
        host.addDockWidget(Qt::LeftDockWidgetArea, palette);
        palette->host_annotations(grid);
        host.resize(1200, 1000);
        host.show();
    }
    // The grip column beside one column of tiles.
    int column_w() const { return palette->grip->sizeHint().width() + palette->widget()->minimumSizeHint().width(); }
};

} // namespace

TEST(ToolPaletteDock, TheToolGridIsTheDensityDelegate)
{
    Strip strip(4);
    EXPECT_EQ(strip.palette->density_delegate(), strip.grid);
}

// A strip too short for its tools widens into more columns before it drops
// the labels; it never cuts tools off while an arrangement fits.
TEST(ToolPaletteDock, AShortStripGainsColumnsBeforeItDropsLabels)
{
    Strip strip(12);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip.host));
    const int one = strip.column_w();
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.palette->minimumWidth() == one; }))
        << "a tall window keeps one column";
    EXPECT_EQ(strip.grid->current_density(), 0);

    strip.host.resize(1200, 420);
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip.palette->minimumWidth() > one; })) << "more columns";
    EXPECT_EQ(strip.grid->current_density(), 0) << "columns come before density";
    EXPECT_LE(strip.palette->content_height_at(strip.palette->minimumWidth(), 0),
              strip.host.centralWidget()->height() + 4)
        << "every tool shows";
}

TEST(ToolPaletteDock, AFloatingPaletteMadeShorterGainsColumns)
{
    Strip strip(12);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip.host));
    strip.palette->setFloating(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.palette->isFloating(); }));
    const int one = strip.column_w();
    // Pulled wider, then shorter: it holds more columns, and its narrowest
    // width keeps them.
    strip.palette->resize(300, strip.palette->height());
    QTest::qWait(0);
    strip.palette->resize(300, 300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip.palette->minimumWidth() > one; }));
    EXPECT_EQ(strip.grid->current_density(), 0);
    EXPECT_GE(strip.palette->minimumHeight(),
              strip.palette->content_height_at(strip.palette->width(), strip.grid->current_density()))
        << "the whole content fits at the width it has";
}

// Raising the minimum never makes a dock narrower: a strip that widened for
// a short window gives the width back once the window is tall again.
TEST(ToolPaletteDock, AStripGivesBackItsWidthWhenTheWindowGrowsTaller)
{
    Strip strip(12);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip.host));
    const int one = strip.column_w();
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.palette->width() == one; }));
    // A width the window holds for the dock, as a restored layout does: Qt
    // keeps it until something gives it back.
    strip.host.resizeDocks({strip.palette}, {one}, Qt::Horizontal);
    QWidget* canvas = strip.host.centralWidget();

    strip.host.resize(1200, 420);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return strip.palette->width() > one && canvas->x() > strip.palette->geometry().right();
    })) << "more columns, the canvas beside them";
    const int canvas_short = canvas->width();

    strip.host.resize(1200, 1000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip.palette->width() == one; })) << "the width is given back";
    EXPECT_TRUE(QTest::qWaitFor([&] { return canvas->width() > canvas_short; })) << "the canvas takes it";
    EXPECT_EQ(strip.palette->maximumWidth(), QWIDGETSIZE_MAX) << "the cap is lifted again";
    EXPECT_FALSE(strip.palette->in_fresh_start());
}

// A width the user dragged is kept; a placement (floated and docked again)
// makes the strip's width the policy's once more.
TEST(ToolPaletteDock, AStripTheUserWidenedKeepsItsWidthUntilItIsPlacedAgain)
{
    Strip strip(12);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip.host));
    const int one = strip.column_w();
    strip.host.resize(1200, 420);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.palette->width() > one; }));
    strip.palette->end_fresh_start();
    const int planned = strip.palette->width();

    strip.host.resizeDocks({strip.palette}, {planned + 60}, Qt::Horizontal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.palette->width() >= planned + 50; }));
    const int chosen = strip.palette->width();
    strip.host.resize(1200, 1000);
    QTest::qWait(50); // the release would run on the next turns: nothing may shrink it
    EXPECT_EQ(strip.palette->width(), chosen) << "the user's width stays";

    strip.palette->setFloating(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.palette->isFloating(); }));
    strip.palette->setFloating(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !strip.palette->isFloating() && strip.palette->width() == one; }))
        << "docked again, the plan takes the width";
}

// Two bars side by side above the canvas end at equal widths once one of
// them is placed beside the other.
TEST(ToolPaletteDock, BarsPlacedSideBySideShareTheBandEvenly)
{
    QMainWindow host;
    host.setCentralWidget(new QWidget);
    auto bar = [&](const QString& name) {
        auto* dock = new ToolPaletteDock(name, name, &host);
        auto* label = new QLabel(name);
        label->setMinimumWidth(60);
        dock->host(label);
        return dock;
    };
    ToolPaletteDock* a = bar(QStringLiteral("bar_a"));
    ToolPaletteDock* b = bar(QStringLiteral("bar_b"));
    ToolPaletteDock* c = bar(QStringLiteral("bar_c"));
    host.addDockWidget(Qt::TopDockWidgetArea, a);
    host.splitDockWidget(a, b, Qt::Horizontal);
    host.addDockWidget(Qt::BottomDockWidgetArea, c);
    host.resize(1000, 700);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.resizeDocks({a, b}, {150, 850}, Qt::Horizontal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->width() > 2 * a->width(); }));
    const int bottom_w = c->width();

    b->setFloating(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->isFloating(); }));
    b->setFloating(false); // back beside the other bar
    EXPECT_TRUE(QTest::qWaitFor([&] { return !b->isFloating() && std::abs(a->width() - b->width()) <= 8; }))
        << a->width() << " vs " << b->width();
    EXPECT_EQ(c->width(), bottom_w) << "a bar of another band is left alone";
}

namespace {

ToolPaletteDock* label_bar(QMainWindow& host, const QString& name, int content_h, bool fill_height)
{
    auto* dock = new ToolPaletteDock(name, name, &host, Qt::Horizontal, fill_height, true);
    auto* label = new QLabel(name);
    label->setMinimumWidth(60);
    label->setFixedHeight(content_h);
    dock->host(label);
    return dock;
}

} // namespace

// Bars side by side that match their band end at one bottom edge: the
// shorter one takes the taller one's height; a bar of another band keeps its own.
TEST(ToolPaletteDock, BarsSideBySideEndAtTheSameBottomEdge)
{
    QMainWindow host;
    host.setCentralWidget(new QWidget);
    ToolPaletteDock* a = label_bar(host, QStringLiteral("bar_a"), 20, true);
    ToolPaletteDock* b = label_bar(host, QStringLiteral("bar_b"), 90, true);
    ToolPaletteDock* c = label_bar(host, QStringLiteral("bar_c"), 20, true);
    host.addDockWidget(Qt::TopDockWidgetArea, a);
    host.splitDockWidget(a, b, Qt::Horizontal);
    host.addDockWidget(Qt::BottomDockWidgetArea, c);
    host.resize(1000, 700);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const int tall = b->content_height_at(b->width());
    EXPECT_TRUE(QTest::qWaitFor([&] { return a->height() == tall && b->height() == tall; }))
        << a->height() << " and " << b->height() << " vs " << tall;
    EXPECT_EQ(a->geometry().bottom(), b->geometry().bottom());
    EXPECT_EQ(c->height(), c->content_height_at(c->width())) << "the bottom bar is of another band";
}

// Geometry, not the dock area, tells a bar from a strip: a dock of the left
// area that sits entirely above the canvas is a bar, the one split below it
// beside the canvas a strip.
TEST(ToolPaletteDock, ADockAboveTheCanvasIsABarWhateverItsArea)
{
    QMainWindow host;
    host.setCentralWidget(new QWidget);
    host.setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    ToolPaletteDock* top = label_bar(host, QStringLiteral("top"), 200, false);
    ToolPaletteDock* upper = label_bar(host, QStringLiteral("upper"), 20, false);
    ToolPaletteDock* lower = label_bar(host, QStringLiteral("lower"), 20, true);
    host.addDockWidget(Qt::TopDockWidgetArea, top);
    host.addDockWidget(Qt::LeftDockWidgetArea, upper);
    host.splitDockWidget(upper, lower, Qt::Vertical);
    host.resize(1000, 800);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_EQ(host.dockWidgetArea(upper), Qt::LeftDockWidgetArea);
    ASSERT_TRUE(QTest::qWaitFor([&] { return upper->geometry().bottom() < host.centralWidget()->geometry().top(); }))
        << upper->geometry().bottom() << " vs " << host.centralWidget()->geometry().top();
    EXPECT_EQ(upper->structural_orientation(), QStringLiteral("h"));
    EXPECT_EQ(lower->structural_orientation(), QStringLiteral("v"))
        << lower->geometry().y() << "+" << lower->geometry().height() << " x" << lower->geometry().x() << " central "
        << host.centralWidget()->geometry().y() << "+" << host.centralWidget()->geometry().height() << " x"
        << host.centralWidget()->geometry().x() << " upper " << upper->geometry().height();
    EXPECT_EQ(top->structural_orientation(), QStringLiteral("h"));
}

namespace {

// Tiles that wrap: one row is what the content prefers, its height at a
// narrower width is what it needs.
struct WrappingTiles : QWidget
{
    explicit WrappingTiles(int tiles)
    {
        auto* flow = new FlowLayout(this);
        for (int i = 0; i < tiles; ++i) {
            auto* tile = new QWidget;
            tile->setFixedSize(52, 60);
            flow->addWidget(tile);
        }
    }
    QSize sizeHint() const override { return {layout()->count() * 60, 60}; }
};

} // namespace

// A strip that does not fill the band is one column wide and tall enough for
// all of its content wrapped to that column.
TEST(ToolPaletteDock, AStripWithoutFillHeightIsOneColumnHoldingAllItsContent)
{
    QMainWindow host;
    host.setCentralWidget(new QWidget);
    auto* dock = new ToolPaletteDock(QStringLiteral("Strip"), QStringLiteral("strip"), &host);
    auto* content = new WrappingTiles(4);
    dock->host(content);
    host.addDockWidget(Qt::LeftDockWidgetArea, dock);
    host.resize(1000, 900);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const int column_w = dock->widget()->minimumSizeHint().width();
    const int needed = dock->content_height_at(column_w);
    ASSERT_GT(needed, GripTitleBar::HORIZONTAL_H + content->sizeHint().height() + 4) << "the fixture wraps";
    EXPECT_EQ(dock->minimumWidth(), column_w);
    EXPECT_EQ(dock->maximumWidth(), column_w);
    EXPECT_EQ(dock->minimumHeight(), needed);
    EXPECT_EQ(dock->maximumHeight(), needed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dock->width() == column_w && dock->height() == needed; }))
        << dock->width() << "x" << dock->height() << " vs " << column_w << "x" << needed;
}

// A bar's height is what its content needs at the width it has: a narrower
// window wraps the tools into more rows and the bar grows to show them, a
// wider one gives the rows back.
TEST(ToolPaletteDock, ADockedBarFollowsItsWidthWithItsHeight)
{
    QMainWindow host;
    host.setCentralWidget(new QWidget);
    auto* bar = new ToolPaletteDock(QStringLiteral("Bar"), QStringLiteral("bar"), &host);
    bar->host(new WrappingTiles(12));
    host.addDockWidget(Qt::TopDockWidgetArea, bar);
    host.resize(1000, 700);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    auto fits = [&] { return bar->height() == bar->content_height_at(bar->width()); };
    ASSERT_TRUE(QTest::qWaitFor(fits));
    const int wide_h = bar->height();

    for (const int host_w : {300, 1000}) {
        const int before = bar->width();
        host.resize(host_w, 700);
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->width() != before && fits(); }))
            << "host " << host_w << ": " << bar->width() << "x" << bar->height() << " needs "
            << bar->content_height_at(bar->width());
    }
    EXPECT_EQ(bar->height(), wide_h) << "wide again, one row again";
}

// A bar's width is free down to what its content can be laid out in: a row
// that cannot wrap holds the bar (and its window) at the row's width, tiles
// that wrap only at one tile's; content that grows raises the floor.
TEST(ToolPaletteDock, ADockedBarIsNoNarrowerThanItsContentAllows)
{
    struct Case
    {
        const char* what;
        std::function<QWidget*()> make;
        std::function<void(QWidget*)> grow;
    };
    auto row_of = [](int tiles) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        for (int i = 0; i < tiles; ++i)
            line->addWidget(new QPushButton(QStringLiteral("Tool %1").arg(i)));
        return row;
    };
    const QList<Case> cases{
        {"a row that does not wrap", [&] { return row_of(6); },
         [](QWidget* row) {
             for (int i = 0; i < 4; ++i)
                 row->layout()->addWidget(new QPushButton(QStringLiteral("More %1").arg(i)));
         }},
        {"tiles that wrap", [] { return new WrappingTiles(12); },
         [](QWidget* tiles) {
             auto* wide = new QWidget;
             wide->setFixedSize(300, 60);
             tiles->layout()->addWidget(wide);
         }},
    };
    for (const Case& c : cases) {
        QMainWindow host;
        host.setCentralWidget(new QWidget);
        auto* bar = new ToolPaletteDock(QStringLiteral("Bar"), QStringLiteral("bar"), &host);
        QWidget* content = c.make();
        bar->host(content);
        host.addDockWidget(Qt::TopDockWidgetArea, bar);
        host.resize(1200, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host)) << c.what;
        const int floor = bar->content_min_width();
        ASSERT_GE(floor, content->minimumSizeHint().width()) << c.what;
        EXPECT_EQ(bar->minimumWidth(), floor) << c.what;
        EXPECT_GE(host.minimumSizeHint().width(), floor) << c.what << ": the window keeps room for it";

        c.grow(content);
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->content_min_width() > floor; })) << c.what;
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->minimumWidth() == bar->content_min_width(); }))
            << c.what << ": " << bar->minimumWidth() << " vs " << bar->content_min_width();
        host.resize(100, 700);
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->width() >= bar->content_min_width(); }))
            << c.what << ": " << bar->width() << " vs " << bar->content_min_width();
    }
}

// The grip's dots: two columns of three near the start of the strip, light on
// the dark grip; a titled row names its palette with a label after the dots,
// and both say the palette's name when hovered.
TEST(GripTitleBar, DotsStandInTwoColumnsOfThreeAndTheRowNamesItsPalette)
{
    if (centre_look::light())
        GTEST_SKIP() << "the dark face is drawn here";
    const QColor ground(60, 60, 60);
    const QColor dot(180, 180, 180);
    GripTitleBar column(QStringLiteral("Annotations"), Qt::Vertical);
    column.resize(GripTitleBar::VERTICAL_W, 80);
    const QImage strip = column.grab().toImage();
    struct Spot
    {
        QPoint at;
        QColor colour;
    };
    for (const Spot& spot : {Spot{{5, 9}, dot}, Spot{{10, 9}, dot}, Spot{{5, 14}, dot}, Spot{{10, 19}, dot},
                             Spot{{5, 25}, ground}, Spot{{5, 27}, ground}, Spot{{14, 40}, ground}}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(spot.at.x()).arg(spot.at.y()).toStdString());
        EXPECT_EQ(strip.pixelColor(spot.at).rgb(), spot.colour.rgb());
    }
    EXPECT_EQ(column.toolTip(), QStringLiteral("Annotations"));

    GripTitleBar row(QStringLiteral("Color"), Qt::Horizontal);
    row.resize(200, GripTitleBar::HORIZONTAL_H);
    row.show();
    QCoreApplication::processEvents();
    const QImage bar = row.grab().toImage();
    for (const Spot& spot : {Spot{{9, 10}, dot}, Spot{{15, 15}, dot}, Spot{{9, 20}, dot}, Spot{{21, 15}, ground}})
        EXPECT_EQ(bar.pixelColor(spot.at).rgb(), spot.colour.rgb()) << spot.at.x() << "," << spot.at.y();
    EXPECT_EQ(row.toolTip(), QStringLiteral("Color"));
    auto* title = row.findChild<QLabel*>(QStringLiteral("palette_grip_title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Color"));
    EXPECT_EQ(title->x(), 26);
    EXPECT_TRUE(title->testAttribute(Qt::WA_TransparentForMouseEvents)) << "a press on the title drags the palette";
}
