// The region overlay over a frozen desktop: a drag selects the pixels under
// the pointer on the screen it began on, in the picture's device pixels;
// every other gesture ends in exactly one silent cancel.
#include "ui/widgets/snapshot/region_overlay.h"
#include "wait.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace snap = qh::snapshot;

namespace {

// A desktop of screens side by side, each filled with its own colour, held
// at `ratio`.
FrozenDesktop desktop(const std::vector<snap::Rect>& screens, double ratio, const std::vector<QColor>& colours)
{
    FrozenDesktop d;
    d.screens = screens;
    d.bounds = snap::bounding_rect(screens);
    d.ratio = ratio;
    // The pixmap is sized in device pixels: a 400 by 300 desktop at ratio 1.5 becomes 600 by 450.
    QPixmap picture(int(d.bounds.w * ratio), int(d.bounds.h * ratio));
    // Set before the painter opens, so the painter works in desktop units and scales by itself;
    // the rectangles below need no multiplying by the ratio.
    picture.setDevicePixelRatio(ratio);
    // Any part of the bounds that no screen covers stays black, a colour the drags do not use.
    picture.fill(Qt::black);
    QPainter painter(&picture);
    // Screens may start at negative coordinates while the picture starts at 0. With bounds.x at
    // -400, a screen at -400 is drawn from 0 and one at 0 from 400. `colours` needs at least one
    // entry per screen.
    for (size_t i = 0; i < screens.size(); ++i)
        painter.fillRect(QRect(screens[i].x - d.bounds.x, screens[i].y - d.bounds.y, screens[i].w, screens[i].h),
                         colours[i]);
    painter.end();
    d.picture = picture;
    return d;
}

// One gesture and its expected outcome. When `selected` is false, the picture's size and colour
// are not looked at.
struct Drag
{
    const char* what;
    std::vector<snap::Rect> screens;
    double ratio;
    QPoint from, to; // desktop coordinates
    bool selected;
    QSize picture; // device pixels
    QColor colour; // of the picture's centre
};

} // namespace

TEST(RegionOverlay, ADragSelectsThePixelsUnderThePointerOnItsOwnScreen)
{
    // Taken by screen index, so the colour of the selected picture tells which screen it was cut
    // from.
    const std::vector<QColor> colours{Qt::red, Qt::blue, Qt::green};
    // Sizes count in device pixels: 100 by 100 desktop units at ratio 1.5 give 150 by 150. A drag
    // from x 350 to 500 is cut at the first screen's edge, 400, leaving 50 red columns; uncut it
    // would be 150 wide with its centre on the blue screen. Both sides need at least 8 units, so 7
    // by 280 still cancels.
    const std::vector<Drag> drags{
        {"bottom-right to top-left at ratio 1.5",
         {{0, 0, 400, 300}},
         1.5,
         {150, 150},
         {50, 50},
         true,
         {150, 150},
         Qt::red},
        {"top-left to bottom-right", {{0, 0, 400, 300}}, 1.0, {50, 50}, {150, 150}, true, {100, 100}, Qt::red},
        {"a monitor left of the primary",
         {{-400, 0, 400, 300}, {0, 0, 400, 300}},
         1.0,
         {-300, 20},
         {-200, 120},
         true,
         {100, 100},
         Qt::red},
        {"a drag into the next screen stops at the edge",
         {{0, 0, 400, 300}, {400, 0, 400, 300}},
         1.0,
         {350, 10},
         {500, 60},
         true,
         {50, 50},
         Qt::red},
        {"eight by eight is enough", {{0, 0, 400, 300}}, 1.0, {10, 10}, {18, 18}, true, {8, 8}, Qt::red},
        {"seven wide cancels", {{0, 0, 400, 300}}, 1.0, {10, 10}, {17, 290}, false, {}, {}},
    };
    for (const Drag& d : drags) {
        const FrozenDesktop frozen = desktop(d.screens, d.ratio, colours);
        SnapshotRegionOverlay::Options options;
        // Stands in for grabbing the real screens, so the result does not depend on the machine's
        // desktop. It refers to `frozen`, which therefore has to outlive the call to start().
        options.capture = [&](const auto&) { return frozen; };
        auto* overlay = new SnapshotRegionOverlay(options);
        QSignalSpy selected(overlay, &SnapshotRegionOverlay::regionSelected);
        QSignalSpy cancelled(overlay, &SnapshotRegionOverlay::cancelled);
        ASSERT_TRUE(overlay->start()) << d.what;
        WAIT_TRUE(overlay->isVisible());
        const QPoint corner = overlay->mapToGlobal(QPoint(0, 0));
        ASSERT_EQ(corner, QPoint(frozen.bounds.x, frozen.bounds.y)) << d.what << ": the overlay spans the desktop";
        // Mouse events take positions inside the widget, the table holds desktop ones. With the
        // corner at -400, a press at -300 lands at 100.
        QTest::mousePress(overlay, Qt::LeftButton, {}, d.from - corner);
        QTest::mouseMove(overlay, d.to - corner);
        QTest::mouseRelease(overlay, Qt::LeftButton, {}, d.to - corner);
        // Checked as a pair: a gesture ends in one selection or one cancel, not in both and not in
        // neither.
        EXPECT_EQ(selected.count(), d.selected ? 1 : 0) << d.what;
        EXPECT_EQ(cancelled.count(), d.selected ? 0 : 1) << d.what;
        // EXPECT does not stop the test, so the count is checked again before first() reads from a
        // list that could be empty.
        if (d.selected && selected.count() == 1) {
            const QImage picture = selected.first().first().value<QPixmap>().toImage();
            EXPECT_EQ(picture.size(), d.picture) << d.what;
            EXPECT_EQ(QColor(picture.pixel(picture.width() / 2, picture.height() / 2)), d.colour) << d.what;
        }
    }
}

TEST(RegionOverlay, EveryOtherEndingIsOneCancelAndAFreezeFailureIsNeverShown)
{
    const FrozenDesktop frozen = desktop({{0, 0, 400, 300}}, 1.0, {Qt::red});
    const std::vector<std::pair<const char*, std::function<void(SnapshotRegionOverlay*)>>> endings{
        {"Escape", [](SnapshotRegionOverlay* o) { QTest::keyClick(o, Qt::Key_Escape); }},
        {"right click", [](SnapshotRegionOverlay* o) { QTest::mouseClick(o, Qt::RightButton, {}, QPoint(20, 20)); }},
        {"closed by the window system", [](SnapshotRegionOverlay* o) { o->close(); }},
        {"a click without a drag",
         [](SnapshotRegionOverlay* o) {
             // Press and release at the same point span no area, so this falls under the same
             // minimum size as a drag that is too small.
             QTest::mouseClick(o, Qt::LeftButton, {}, {5, 5});
         }},
    };
    for (const auto& [what, end] : endings) {
        SnapshotRegionOverlay::Options options;
        options.capture = [&](const auto&) { return frozen; };
        auto* overlay = new SnapshotRegionOverlay(options);
        QSignalSpy selected(overlay, &SnapshotRegionOverlay::regionSelected);
        QSignalSpy cancelled(overlay, &SnapshotRegionOverlay::cancelled);
        ASSERT_TRUE(overlay->start());
        end(overlay);
        // Exactly one matters: an ending that also closes the overlay must not announce the cancel
        // a second time from the close.
        EXPECT_EQ(cancelled.count(), 1) << what;
        EXPECT_EQ(selected.count(), 0) << what;
        EXPECT_FALSE(overlay->isVisible()) << what;
    }

    // Every screen left out (the projector on the only one): no overlay.
    SnapshotRegionOverlay::Options options;
    std::vector<std::optional<snap::Rect>> asked;
    // The projector is on the only screen, given here as a rectangle; start() has to hand it on to
    // the capture.
    options.projector_screen = [] { return snap::Rect{0, 0, 400, 300}; };
    // Notes what start() asked to leave out, then answers with an empty desktop, as when no screen
    // remains. start() then returns false and emits failed once, without a cancel, because the
    // user never saw an overlay to cancel.
    options.capture = [&](const std::vector<std::optional<snap::Rect>>& excluded) {
        asked = excluded;
        return FrozenDesktop{};
    };
    SnapshotRegionOverlay overlay(options);
    QSignalSpy failed(&overlay, &SnapshotRegionOverlay::failed);
    QSignalSpy cancelled(&overlay, &SnapshotRegionOverlay::cancelled);
    EXPECT_FALSE(overlay.start());
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(cancelled.count(), 0);
    EXPECT_FALSE(overlay.isVisible());
    // An ASSERT, since front() on an empty vector is undefined behaviour.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), (snap::Rect{0, 0, 400, 300})) << "the projector's screen is left out";
}
