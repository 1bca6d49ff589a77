// Where a palette dragged by its grip lands, how a drop keeps the other
// docks in order, and the layout controller's bookkeeping.
#include "ui/palettes/canvas_region.h"
#include "ui/palettes/palette_drag.h"
#include "ui/palettes/palette_layout_controller.h"
#include "ui/palettes/tool_palette_dock.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include <algorithm>

namespace {

using palette_drag::DropTarget;
using Kind = palette_drag::DropTarget::Kind;

// Both arguments get the same string, so top_to_bottom() reports a dock under the name given here.
// The dock starts without a parent; the main window it is added to takes it over.
ToolPaletteDock* palette(const QString& name)
{
    auto* dock = new ToolPaletteDock(name, name);
    auto* content = new QLabel(name);
    content->setMinimumSize(140, 60);
    dock->host(content);
    return dock;
}

// A window whose centre is a canvas region with palettes on its left.
struct Scene
{
    QMainWindow window;
    CanvasRegion* region = new CanvasRegion;
    QList<ToolPaletteDock*> left;

    explicit Scene(int stacked)
    {
        region->set_canvas_widget(new QLabel(QStringLiteral("canvas")));
        window.setCentralWidget(region);
        for (int i = 0; i < stacked; ++i) {
            ToolPaletteDock* dock = palette(QStringLiteral("left_%1").arg(i));
            // Qt::Vertical puts each new dock under the ones already in the left area, so an index
            // in left is also the position from the top.
            region->addDockWidget(Qt::LeftDockWidgetArea, dock, Qt::Vertical);
            dock->set_home_host(region);
            left.append(dock);
        }
        window.resize(1200, 900);
        window.show();
        // ASSERT_TRUE returns from its function and does not compile in a constructor, so a
        // failure here is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QPoint global(QWidget* w, QPoint local) const { return w->mapToGlobal(local); }
};

QStringList top_to_bottom(QMainWindow* host, const QList<ToolPaletteDock*>& docks)
{
    QList<ToolPaletteDock*> sorted = docks;
    // y() is relative to the parent, so the order means something while the docks share one host.
    // The area filter comes afterwards: a dock that landed outside the left area is missing from
    // the result, and the comparison fails on it.
    std::sort(sorted.begin(), sorted.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    QStringList names;
    for (ToolPaletteDock* d : sorted)
        if (host->dockWidgetArea(d) == Qt::LeftDockWidgetArea)
            names << d->objectName();
    return names;
}

} // namespace

TEST(PaletteDrag, TargetsFollowThePointerSiblingsFirstThenTheRegionsEdges)
{
    Scene s(1);
    ToolPaletteDock* dragged = palette(QStringLiteral("dragged"));
    s.region->addDockWidget(Qt::TopDockWidgetArea, dragged);
    dragged->set_home_host(s.region);
    QTRY_VERIFY(s.left.first()->isVisible() && s.left.first()->height() > 0);
    dragged->setFloating(true);
    palette_drag::Memory memory;
    ToolPaletteDock* sibling = s.left.first();
    // resolve() takes the pointer in global coordinates, so the region's rectangle is mapped to
    // the screen before edge points are derived from it.
    const QRect region(s.region->mapToGlobal(QPoint(0, 0)), s.region->size());

    const auto over_sibling = palette_drag::resolve(dragged, s.global(sibling, QPoint(sibling->width() / 2, 5)),
                                                    memory);
    ASSERT_TRUE(over_sibling.has_value()) << "a docked sibling wins over the nearby edge";
    EXPECT_EQ(over_sibling->kind, Kind::Split);
    EXPECT_EQ(over_sibling->reference, sibling);
    EXPECT_EQ(over_sibling->place, dock_targets::SplitPlace::Above);

    const auto bottom = palette_drag::resolve(dragged, QPoint(region.center().x(), region.bottom() - 5), memory);
    ASSERT_TRUE(bottom.has_value());
    EXPECT_EQ(bottom->kind, Kind::Edge);
    EXPECT_EQ(bottom->host, s.region);
    EXPECT_EQ(bottom->area, Qt::BottomDockWidgetArea);
    // Starts as true so that the EXPECT_FALSE below proves preview_rect() wrote to it.
    bool line = true;
    EXPECT_EQ(palette_drag::preview_rect(*bottom, &line), bottom->rect);
    EXPECT_FALSE(line) << "top and bottom show the zone";

    EXPECT_FALSE(palette_drag::resolve(dragged, region.center(), memory).has_value()) << "the middle: nowhere";

    const auto right = palette_drag::resolve(dragged, QPoint(region.right() - 3, region.center().y()), memory);
    ASSERT_TRUE(right.has_value());
    EXPECT_EQ(right->area, Qt::RightDockWidgetArea);
    const QRect seam = palette_drag::preview_rect(*right, &line);
    EXPECT_TRUE(line) << "left and right show a seam";
    // QRect::right() is left + width - 1, so a seam 5 wide in a target ending at x = 1199 covers
    // 1195 to 1199, flush with the target's outer side.
    EXPECT_EQ(seam.width(), 5);
    EXPECT_EQ(seam.right(), right->rect.right());

    EXPECT_EQ(palette_drag::siblings(&s.window, dragged), QList<QDockWidget*>{})
        << "the region's palettes are not the window's own";
}

// Dropping above the middle of three stacked palettes puts it right above
// that one; the other two keep their order.
TEST(PaletteDrag, ADropAboveTheMiddleOfThreeKeepsTheOthersInOrder)
{
    Scene s(3);
    ToolPaletteDock* dragged = palette(QStringLiteral("dragged"));
    s.region->addDockWidget(Qt::TopDockWidgetArea, dragged);
    // The layout has to have stacked the palettes before the drop, or their y values would not yet
    // tell them apart.
    QTRY_VERIFY(s.left.at(2)->y() > s.left.at(1)->y());
    DropTarget above;
    above.kind = Kind::Split;
    above.host = s.region;
    above.reference = s.left.at(1);
    above.place = dock_targets::SplitPlace::Above;
    palette_drag::apply(dragged, above);
    QList<ToolPaletteDock*> all = s.left;
    all.append(dragged);
    QTRY_COMPARE(top_to_bottom(s.region, all), (QStringList{"left_0", "dragged", "left_1", "left_2"}));
    // The comparison above must succeed at its first check for this to hold, because waiting runs
    // the event loop, and that turns painting on again.
    EXPECT_FALSE(s.region->updatesEnabled()) << "one repaint: painting waits for the next turn";
    QTRY_VERIFY(s.region->updatesEnabled());

    // The second drop moves a palette already in the column, between left_0 and left_1, so it has
    // to leave that slot without disturbing the other three.
    DropTarget below = above;
    below.reference = s.left.at(2);
    below.place = dock_targets::SplitPlace::Below;
    palette_drag::apply(dragged, below);
    QTRY_COMPARE(top_to_bottom(s.region, all), (QStringList{"left_0", "left_1", "left_2", "dragged"}));
}

TEST(PaletteDrag, TheLayoutControllerKeepsOneEntryPerDockAndCoalescesPasses)
{
    qunsetenv("QH_PALETTE_ALLOCATOR");
    EXPECT_FALSE(PaletteLayoutController::enabled());
    Scene s(2);
    EXPECT_EQ(PaletteLayoutController::for_host(s.region), nullptr) << "none unless built";
    EXPECT_EQ(PaletteLayoutController::for_host(nullptr), nullptr);
    auto* controller = new PaletteLayoutController(s.region, s.region);
    EXPECT_EQ(PaletteLayoutController::for_host(s.region), controller);
    controller->adopt(s.left.at(0));
    // A duplicate entry left behind by hand_to() would show up in the manages() check after it.
    controller->adopt(s.left.at(0));
    EXPECT_TRUE(controller->manages(s.left.at(0)));
    EXPECT_TRUE(s.left.at(0)->is_managed());
    controller->release(s.left.at(1)); // not managed: nothing
    EXPECT_FALSE(controller->hand_to(s.left.at(0), controller)) << "to itself: no";
    QTRY_VERIFY(controller->passes() >= 1);
    const int after_first = controller->passes();
    for (int i = 0; i < 5; ++i)
        controller->schedule();
    s.window.resize(1100, 850);
    QTest::qWait(0);
    QTRY_VERIFY(controller->passes() > after_first);
    // With after_first at 1, the count may end at 2 or 3. One pass for each of the five schedule()
    // calls would take it to 6 even without the resize.
    EXPECT_LE(controller->passes(), after_first + 2) << "a burst is one pass, and at most one more";

    QMainWindow other_window;
    auto* other_region = new CanvasRegion;
    other_window.setCentralWidget(other_region);
    auto* other = new PaletteLayoutController(other_region, other_region);
    EXPECT_TRUE(controller->hand_to(s.left.at(0), other, Qt::RightDockWidgetArea));
    EXPECT_FALSE(controller->manages(s.left.at(0)));
    EXPECT_TRUE(other->manages(s.left.at(0)));
    EXPECT_EQ(other_region->dockWidgetArea(s.left.at(0)), Qt::RightDockWidgetArea);
    // The second controller still manages the dock when it is deleted, so the scheduled pass has
    // to cope with an entry whose dock is gone. The pointer in s.left dangles from here on and
    // must not be used.
    delete s.left.at(0);
    other->schedule();
    QTest::qWait(0);
    // An entry whose pointer had merely turned null would match here.
    EXPECT_FALSE(other->manages(nullptr));
}
