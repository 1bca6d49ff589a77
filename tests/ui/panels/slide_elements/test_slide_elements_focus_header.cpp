// The focus-mode header of Slide Elements: shown only in focus mode, the
// focused object's name beside a close button that leads back to select.
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "ui/panels/slide_elements/ui_canvas_stage_selection.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Lends its own mode manager to the shared context for one test. The panel is a local of the test
// body, so it is gone before TearDown clears the pointer and before modes is destroyed.
class SlideElementsFocusHeader : public ::testing::Test
{
protected:
    void SetUp() override { context().mode_manager = &modes; }
    void TearDown() override { context().mode_manager = nullptr; }

    // Finds the header by object name; the result is null if the panel has none, so the caller
    // checks it first.
    QWidget* header(UICanvasStageSelection& panel)
    {
        return panel.findChild<QWidget*>(QStringLiteral("FocusModeSelectionPanelHeader"));
    }

    ModeManager modes;
};

} // namespace

TEST_F(SlideElementsFocusHeader, ShowsInFocusModeWithItsCloseButtonAndLeadsBackToSelect)
{
    UICanvasStageSelection panel;
    panel.resize(300, 400);
    panel.show();
    // isVisible on a child needs its window shown, and the geometry read below needs it laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QWidget* bar = header(panel);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible()) << "hidden outside focus mode";

    // Only the manager is told; the bar has to follow the mode by itself.
    modes.set_mode(ApplicationMode::Focus);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->height(), 30);
    EXPECT_LT(bar->geometry().bottom(), panel.tree_view()->geometry().top()) << "above the tree";
    QLabel* name = bar->findChild<QLabel*>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("No Page Focused")) << "no object given";

    QPushButton* close = bar->findChild<QPushButton*>();
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->text().isEmpty()) << "an icon, not a word";
    const QImage glyph = close->icon().pixmap(QSize(12, 12)).toImage();
    int drawn = 0;
    // Counts the pixels that are more than half opaque. A missing icon gives an empty image, so
    // the loop does not run and the count stays 0.
    for (int x = 0; x < glyph.width(); ++x)
        for (int y = 0; y < glyph.height(); ++y)
            drawn += qAlpha(glyph.pixel(x, y)) > 128 ? 1 : 0;
    EXPECT_GT(drawn, 6) << "the close glyph is drawn";
    EXPECT_EQ(close->size(), QSize(28, 28));
    EXPECT_EQ(close->iconSize(), QSize(12, 12));
    EXPECT_EQ(close->toolTip(), QStringLiteral("Exit Focus Mode"));
    EXPECT_GT(close->geometry().left(), bar->width() / 2) << "at the right end";

    // The bar's own dark face with a darker line under it.
    const QImage face = bar->grab().toImage();
    // A QColor built from a pixel drops the alpha, so only red, green and blue are compared.
    EXPECT_EQ(QColor(face.pixel(face.width() / 2, 2)), QColor(QStringLiteral("#3d3d3d")));
    EXPECT_EQ(QColor(face.pixel(face.width() / 2, face.height() - 1)), QColor(QStringLiteral("#1a1a1a")));

    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(modes.current_mode(), ApplicationMode::Select);
    EXPECT_FALSE(bar->isVisible());
}
