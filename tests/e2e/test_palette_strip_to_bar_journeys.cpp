// Palettes sized by where they sit, through the real main window: a strip
// moved above the canvas by its grip becomes a bar and ends level with the
// bars of its band.

#include "user_driver.h"

#include "app/app_main_window.h"
#include "ui/palettes/canvas_region.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/palettes/tool_palettes.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace user;

namespace {

// Pointer positions fixed on the screen, for a palette that moves under the
// pointer once it floats.
void grip_drag(QWidget* grip, QPoint to_global, int steps = 20)
{
    const QPoint from = grip->rect().center();
    const QPoint from_global = grip->mapToGlobal(from);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), QPointF(from_global), Qt::LeftButton, Qt::LeftButton,
                      {});
    QApplication::sendEvent(grip, &press);
    for (int i = 1; i <= steps; ++i) {
        const QPoint g = from_global + (to_global - from_global) * (double(i) / steps);
        QWidget* receiver = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : grip;
        QMouseEvent move(QEvent::MouseMove, QPointF(receiver->mapFromGlobal(g)), QPointF(g), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(receiver, &move);
        QCoreApplication::processEvents();
    }
    QWidget* receiver = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : grip;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(receiver->mapFromGlobal(to_global)), QPointF(to_global),
                        Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(receiver, &release);
    QCoreApplication::processEvents();
}

} // namespace

TEST(Palette2Journey, AStripMovedAboveTheCanvasBecomesABarLevelWithItsBand)
{
    StartedCase started(QStringLiteral("Palette bands"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ToolPaletteMount* mount = w->parts().tool_palette_mount;
    ASSERT_TRUE(mount);
    CanvasRegion* region = mount->canvas_region;
    AnnotationsPalette* strip = mount->annotations_palette;
    ContextualControlsPalette* bar = mount->contextual_palette;
    ASSERT_TRUE(strip && bar);
    ASSERT_TRUE(wait_for([&] {
        return strip->isVisible() && bar->isVisible() && region->dockWidgetArea(strip) != Qt::NoDockWidgetArea;
    }));
    EXPECT_EQ(strip->structural_orientation(), QStringLiteral("v")) << "beside the canvas";
    EXPECT_EQ(bar->structural_orientation(), QStringLiteral("h")) << "above the canvas";

    grip_drag(strip->grip, region->mapToGlobal(QPoint(region->width() * 3 / 4, 8)));
    const QWidget* canvas = region->centralWidget();
    ASSERT_TRUE(wait_for([&] { return !strip->isFloating() && strip->geometry().bottom() < canvas->geometry().top(); }))
        << "dropped at the top edge, it docks above the canvas";
    EXPECT_TRUE(wait_for([&] { return strip->structural_orientation() == QLatin1String("h"); })) << "a bar now";
    // Beside the bar it takes the taller content of the two; above or below
    // it, its own.
    const bool beside = strip->geometry().top() < bar->geometry().bottom() + 1 &&
        bar->geometry().top() < strip->geometry().bottom() + 1;
    const int own = strip->content_height_at(strip->width());
    const int band = beside ? std::max(own, bar->content_height_at(bar->width())) : own;
    EXPECT_TRUE(wait_for([&] { return strip->height() == std::min(band, strip->maximumHeight()); }))
        << strip->height() << " vs " << band << (beside ? " beside the bar" : " in a band of its own");
    s.window->close();
    s.window.reset();
}
