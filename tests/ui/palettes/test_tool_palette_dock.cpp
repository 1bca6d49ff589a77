#include "ui/palettes/tool_palettes.h"
#include "ui/panels/canvas_stage/density_grid.h"
#include "ui/widgets/layouts/flow_layout.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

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
