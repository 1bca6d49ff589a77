/*
 * Checks the colour-picking widgets with simulated mouse input and made-up screen captures: the
 * hue wheel, the swatch grid, the screen pipette and the pair of line and fill buttons. Signal
 * spies separate user actions, which emit, from setter calls, which are expected to stay silent.
 * The pipette overlay takes its picture from a CaptureProvider; start() either fails and cancels
 * at once, or the overlay waits for a click or a way out and reports one outcome. The projector
 * screen provider is shared state, so the test that sets it also clears it.
 */
#include "ui/widgets/color_picker/color_pallet_wheel.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"
#include "ui/widgets/color_picker/screen_pipette.h"
#include "ui/widgets/color_picker/swatch_grid.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The caller owns the wheel. The fixed size puts the centre at (65, 65) with an outer radius of
// 65, and the coordinates in the tests below depend on that.
ColorPalletWheel* wheel_130()
{
    auto* wheel = new ColorPalletWheel;
    wheel->setFixedSize(130, 130);
    return wheel;
}

// A press and release on one spot, rounded to whole pixels, which is too coarse for the triangle's
// corners.
void press(QWidget* w, QPointF at)
{
    QTest::mousePress(w, Qt::LeftButton, {}, at.toPoint());
    QTest::mouseRelease(w, Qt::LeftButton, {}, at.toPoint());
}

QImage known_picture(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30));
    // A single pixel differs from the background, so a sample that is off by even one pixel gives
    // the wrong colour.
    image.setPixelColor(40, 30, QColor(200, 100, 50));
    return image;
}

} // namespace

TEST(HueWheel, RingPressesSetTheHue)
{
    std::unique_ptr<ColorPalletWheel> wheel(wheel_130());
    struct Case
    {
        QPointF at;
        double hue;
    };
    // Hue starts at the top and runs clockwise as a fraction of a turn: right is 0.25, bottom 0.5,
    // left 0.75. The point (1, 1) lies at 315 degrees, and 315 / 360 = 0.875. It is about 90 from
    // the centre, beyond the ring's radius of 65, so the angle alone decides.
    for (const Case& c :
         {Case{{65, 3}, 0.0}, Case{{127, 65}, 0.25}, Case{{65, 127}, 0.5}, Case{{3, 65}, 0.75}, Case{{1, 1}, 0.875}}) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        // A new spy for each point, so a press and release together must give exactly one signal.
        QSignalSpy changed(wheel.get(), &ColorPalletWheel::colorChanged);
        press(wheel.get(), c.at);
        EXPECT_NEAR(wheel->hue(), c.hue, 0.01);
        EXPECT_EQ(changed.count(), 1);
    }
}

TEST(HueWheel, TrianglePressesSetSaturationAndValue)
{
    std::unique_ptr<ColorPalletWheel> wheel(wheel_130());
    const auto g = ColorPalletWheel::geometry_for(QSizeF(130, 130));
    // For a side of 130 the outer radius is half of it; the ring is 20 wide, and the triangle's
    // corners stay 10 inside it.
    EXPECT_DOUBLE_EQ(g.outer, 65);
    EXPECT_DOUBLE_EQ(g.inner, 45);
    EXPECT_DOUBLE_EQ(g.triangle, 35);
    struct Case
    {
        const char* label;
        QPointF at;
        double saturation;
        double value;
    };
    // The last point lies 6 below the bottom edge and is pulled back onto it. That edge runs from
    // the white corner (value 1) to the black one (value 0) with saturation 0, so its middle gives
    // value 0.5.
    const Case table[] = {
        {"white corner", g.white_corner, 0.0, 1.0},
        {"black corner", g.black_corner, -1, 0.0},
        {"hue corner", g.hue_corner, 1.0, 1.0},
        // Outside the triangle, above its bottom edge's middle: on that edge.
        {"below the bottom edge", QPointF(65, g.black_corner.y() + 6), 0.0, 0.5},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.label);
        // QTest presses land on whole pixels: drive the exact point.
        QMouseEvent down(QEvent::MouseButtonPress, c.at, c.at, Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(wheel.get(), &down);
        // No button is held any more after a release, hence NoButton for the held buttons while
        // the left one is still named as the cause.
        QMouseEvent up(QEvent::MouseButtonRelease, c.at, c.at, Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(wheel.get(), &up);
        // A saturation of -1 in the table means unchecked: at the black corner the value is 0, and
        // any saturation gives the same black.
        if (c.saturation >= 0) {
            EXPECT_NEAR(wheel->saturation(), c.saturation, 0.02);
        }
        EXPECT_NEAR(wheel->value(), c.value, 0.02);
    }
}

TEST(HueWheel, DisabledIgnoresTheMouseAndGreyHasHueZero)
{
    std::unique_ptr<ColorPalletWheel> wheel(wheel_130());
    wheel->set_color(QColor(0, 0, 255));
    EXPECT_NEAR(wheel->hue(), 240.0 / 360.0, 1e-3);
    wheel->set_enabled(false);
    QSignalSpy changed(wheel.get(), &ColorPalletWheel::colorChanged);
    // On an enabled wheel this point sets hue 0, so a hue still at 240 / 360 proves the press was
    // ignored.
    press(wheel.get(), {65, 3});
    EXPECT_EQ(changed.count(), 0);
    EXPECT_NEAR(wheel->hue(), 240.0 / 360.0, 1e-3);
    wheel->set_color(QStringLiteral("#808080"));
    // Grey has no hue, and QColor reports -1 for it; the wheel must give 0 instead. The colour is
    // also taken while the wheel is disabled, as that blocks the mouse and not set_color.
    EXPECT_EQ(wheel->hue(), 0.0);
    EXPECT_EQ(changed.count(), 0) << "set_color emits nothing";
}

TEST(SwatchGrid, ClearSwatchShiftsTheColours)
{
    SwatchGrid grid(qh::color::HIGHLIGHT_SWATCH_COLORS(), 7, SwatchGrid::SWATCH_SIZE, true);
    ASSERT_NE(grid.clear_button(), nullptr);
    EXPECT_FALSE(grid.is_clear_visible());
    auto* layout = static_cast<QGridLayout*>(grid.layout());
    // Gives the cell as column then row. A widget that is not in the layout keeps the starting
    // values and comes back as (-1, -1).
    auto cell_of = [layout](QWidget* w) {
        int row = -1, col = -1, rs = 0, cs = 0;
        const int index = layout->indexOf(w);
        if (index >= 0)
            layout->getItemPosition(index, &row, &col, &rs, &cs);
        return QPoint(col, row);
    };
    EXPECT_EQ(cell_of(grid.buttons().first()), QPoint(0, 0));
    // While not shown, the clear button is out of the layout altogether, so it leaves no gap
    // before the first colour.
    EXPECT_EQ(cell_of(grid.clear_button()), QPoint(-1, -1));
    grid.set_clear_visible(true);
    EXPECT_EQ(cell_of(grid.clear_button()), QPoint(0, 0));
    EXPECT_EQ(cell_of(grid.buttons().first()), QPoint(1, 0));
    // Columns 0 to 6 are now the clear button and six colours, which fills the row of seven
    // exactly.
    EXPECT_EQ(cell_of(grid.buttons().last()), QPoint(6, 0));

    QSignalSpy picked(&grid, &SwatchGrid::colorPicked);
    QSignalSpy cleared(&grid, &SwatchGrid::clearPicked);
    // The index counts colours alone, so 1 is the second colour whether or not the clear button
    // stands in front.
    grid.buttons().at(1)->click();
    grid.clear_button()->click();
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).value<QColor>(), QColor(0x7c, 0xfc, 0x00));
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(grid.buttons().at(1)->toolTip(), QStringLiteral("#7CFC00"));
}

TEST(ScreenPipette, CoveredScreensLeaveTheProjectorOut)
{
    // A QRect of width 1920 starting at 0 ends at column 1919, so main and right touch without
    // overlapping and leaving out right keeps main. A rectangle starting at 1919 shares that one
    // column with main.
    const QRect left(-1920, 0, 1920, 1080), main(0, 0, 1920, 1080), right(1920, 0, 1280, 720);
    EXPECT_EQ(screen_pipette::covered_screens({left, main, right}, {}), (QList<QRect>{left, main, right}));
    EXPECT_EQ(screen_pipette::covered_screens({main, right}, {right}), (QList<QRect>{main}));
    // Overlapping the projector's screen by a pixel drops a screen whole.
    EXPECT_EQ(screen_pipette::covered_screens({main, QRect(1919, 0, 800, 600)}, {QRect(1919, 0, 800, 600)}),
              (QList<QRect>{}));
    EXPECT_EQ(screen_pipette::covered_screens({main}, {main}), (QList<QRect>{}));
}

TEST(ScreenPipette, LoupeFlipsAtTheEdges)
{
    // The loupe is 120 square and sits 20 right of and below the pointer: 100 + 20 = 120. At x =
    // 700 it would end at 840, past 800, so it flips to 700 - 20 - 120 = 560. At y = 590 it would
    // end at 730, past 600, and flips to 450. The axes flip independently.
    const QSize overlay(800, 600);
    EXPECT_EQ(screen_pipette::loupe_rect({100, 100}, overlay), QRect(120, 120, 120, 120));
    EXPECT_EQ(screen_pipette::loupe_rect({700, 100}, overlay), QRect(560, 120, 120, 120));
    EXPECT_EQ(screen_pipette::loupe_rect({100, 590}, overlay), QRect(120, 450, 120, 120));
}

// Failed, absent, null and throwing captures: cancelled once, never shown.
TEST(ScreenPipette, CaptureFailuresCancel)
{
    // The last provider returns an image but an empty desktop rectangle, so having a picture is
    // not enough for start() to succeed.
    const QList<CaptureProvider> providers{
        [](const QList<QScreen*>&) { return std::optional<ScreenCapture>(); },
        [](const QList<QScreen*>&) { return std::optional<ScreenCapture>(ScreenCapture{}); },
        [](const QList<QScreen*>&) -> std::optional<ScreenCapture> { throw std::runtime_error("no display"); },
        [](const QList<QScreen*>&) {
            return std::optional<ScreenCapture>(ScreenCapture{known_picture({10, 10}), QRect(), 1.0, {}});
        },
    };
    for (const CaptureProvider& provider : providers) {
        ScreenPipetteOverlay overlay(provider);
        // Attached before start(), because cancelled is expected before start() returns; no event
        // loop runs in between.
        QSignalSpy cancelled(&overlay, &ScreenPipetteOverlay::cancelled);
        EXPECT_FALSE(overlay.start());
        EXPECT_EQ(cancelled.count(), 1);
        EXPECT_FALSE(overlay.isVisible());
    }
}

// A click samples the frozen pixel exactly, also on a desktop with a
// negative origin captured at ratio 2; each way of leaving cancels once.
TEST(ScreenPipette, PicksAndCancels)
{
    // The picture has twice the desktop's size: 200 by 120 pixels for 100 by 60. Global (-80, -35)
    // less the origin (-100, -50) is (20, 15), and times 2 that is (40, 30), the marked pixel.
    // Skipping either the origin or the ratio would give the background colour.
    const ScreenCapture capture{known_picture({200, 120}), QRect(-100, -50, 100, 60), 2.0, {QRect(-100, -50, 100, 60)}};
    auto provider = [capture](const QList<QScreen*>&) { return std::optional<ScreenCapture>(capture); };
    {
        ScreenPipetteOverlay overlay(provider);
        QSignalSpy picked(&overlay, &ScreenPipetteOverlay::colorPicked);
        QSignalSpy cancelled(&overlay, &ScreenPipetteOverlay::cancelled);
        ASSERT_TRUE(overlay.start());
        EXPECT_EQ(overlay.sample_at_global({-80, -35}), QColor(200, 100, 50));
        QTest::mouseMove(&overlay, {20, 15});
        // Mouse positions are relative to the overlay, so (20, 15) is the same spot as global
        // (-80, -35).
        QTest::mouseClick(&overlay, Qt::LeftButton, {}, {20, 15});
        ASSERT_EQ(picked.count(), 1);
        EXPECT_EQ(picked.at(0).at(0).value<QColor>(), QColor(200, 100, 50));
        EXPECT_EQ(cancelled.count(), 0);
        overlay.close();
        EXPECT_EQ(cancelled.count(), 0) << "one outcome per start";
    }
    // Way 0 is Escape, 1 a right click and 2 closing the overlay directly.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        ScreenPipetteOverlay overlay(provider);
        QSignalSpy picked(&overlay, &ScreenPipetteOverlay::colorPicked);
        QSignalSpy cancelled(&overlay, &ScreenPipetteOverlay::cancelled);
        ASSERT_TRUE(overlay.start());
        if (way == 0)
            QTest::keyClick(&overlay, Qt::Key_Escape);
        else if (way == 1)
            QTest::mouseClick(&overlay, Qt::RightButton, {}, {5, 5});
        else
            overlay.close();
        EXPECT_EQ(cancelled.count(), 1);
        EXPECT_EQ(picked.count(), 0);
        // Closing again after the overlay has already been left must not cancel a second time.
        overlay.close();
        EXPECT_EQ(cancelled.count(), 1);
    }
}

// While the projector shows, its screen is handed to the capture to leave out.
TEST(ScreenPipette, ProjectorScreenIsExcluded)
{
    QScreen* projector = QGuiApplication::primaryScreen();
    ASSERT_NE(projector, nullptr);
    screen_pipette::set_projector_screen_provider([projector] { return projector; });
    QList<QScreen*> seen;
    ScreenPipetteOverlay overlay([&seen](const QList<QScreen*>& excluded) {
        seen = excluded;
        return std::optional<ScreenCapture>();
    });
    // The capture returns nothing, so start() fails here; the test needs only the list of screens
    // passed to it.
    overlay.start();
    // Cleared so that later tests do not leave out a projector screen.
    screen_pipette::set_projector_screen_provider({});
    EXPECT_EQ(seen, QList<QScreen*>{projector});
    // The default capture with the only screen left out has nothing to cover.
    EXPECT_FALSE(screen_pipette::capture_screens({projector}).has_value());
}

TEST(SwatchPair, ClicksArmThenAskForThePicker)
{
    FocusModeColorPick pair;
    QSignalSpy mode(&pair, &FocusModeColorPick::modeChanged);
    QSignalSpy open(&pair, &FocusModeColorPick::openPickerRequested);
    // The first click arms the line channel and reports the change; a second click on the channel
    // already armed asks for the picker instead.
    pair.line_button()->click();
    ASSERT_EQ(mode.count(), 1);
    EXPECT_EQ(mode.at(0).at(0).toString(), QStringLiteral("line"));
    EXPECT_EQ(open.count(), 0);
    pair.line_button()->click();
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open.at(0).at(0).toString(), QStringLiteral("line"));
    pair.set_edit_mode(QStringLiteral("line"));
    // Neither set_edit_mode call emits modeChanged, and after "stroke" the mode still reads "line"
    // below.
    pair.set_edit_mode(QStringLiteral("stroke"));
    EXPECT_EQ(mode.count(), 1);
    pair.set_no_line_mode(true);
    EXPECT_EQ(pair.edit_mode(), QStringLiteral("line")) << "support never moves the armed channel";
}

TEST(SwatchPair, MarksTransparentAndUnsupportedChannels)
{
    FocusModeColorPick pair;
    EXPECT_FALSE(pair.fill_crossed());
    // Alpha 0 makes the fill transparent: the button is crossed and styled with #000000, not with
    // the colour's own red, green and blue. The tooltip still invites a choice, because the
    // channel itself is supported.
    pair.set_fill_color(QColor(10, 20, 30, 0));
    EXPECT_TRUE(pair.fill_crossed());
    EXPECT_EQ(pair.fill_button()->toolTip(), QStringLiteral("Select Fill Color"));
    EXPECT_TRUE(pair.fill_button()->styleSheet().contains(QStringLiteral("#000000")));
    // An opaque colour first, so that the cross checked next can come only from the unsupported
    // mode.
    pair.set_fill_color(QStringLiteral("#336699"));
    pair.set_no_fill_mode(true);
    EXPECT_TRUE(pair.fill_crossed());
    EXPECT_EQ(pair.fill_button()->toolTip(), QStringLiteral("Fill not supported for this item"));
    EXPECT_TRUE(pair.fill_button()->styleSheet().contains(QStringLiteral("#999")));
    pair.set_text_mode(true);
    EXPECT_TRUE(pair.text_marker_shown());
}
