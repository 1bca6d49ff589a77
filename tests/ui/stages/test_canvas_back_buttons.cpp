/*
 * Tests where a canvas back button sits among its siblings, and which exit text the tooltips of
 * three editors' buttons carry.
 */
#include "ui/stages/canvas_back_buttons.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

TEST(CanvasBackButton, HiddenUntilShownThenPlacedAboveItsSiblings)
{
    QWidget canvas;
    canvas.resize(400, 300);
    TranscriptBackButton back(&canvas);
    auto* later = new QLabel(QStringLiteral("later sibling"), &canvas);
    canvas.show();
    EXPECT_TRUE(back.isHidden()) << "a new back button waits for its owner";
    back.show();
    back.place_top_left();
    EXPECT_EQ(back.pos(), QPoint(CanvasBackButton::MARGIN, CanvasBackButton::MARGIN));
    // QWidget::raise() moves a widget to the end of its parent's child list. The label was created
    // after the button, so without raising it would be last here.
    EXPECT_EQ(canvas.children().last(), &back) << "raised above " << later->text().toStdString();
    EXPECT_EQ(back.size(), QSize(36, 36));
}

TEST(CanvasBackButton, EachEditorNamesItsWayOut)
{
    EXPECT_EQ(MapBackButton().toolTip(), QStringLiteral("Exit Map Editor  (Esc)"));
    EXPECT_EQ(TranscriptBackButton().toolTip(), QStringLiteral("Exit Transcript Editor  (Esc)"));
    EXPECT_EQ(FlagTimelineBackButton().toolTip(), QStringLiteral("Exit Flag Timeline  (Esc)"));
}

} // namespace
