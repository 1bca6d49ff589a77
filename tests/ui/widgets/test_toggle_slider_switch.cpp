/*
 * Checks a checkable slider button: where its handle rests, when it emits toggled, where it can be
 * clicked and what it paints. State changes are made through setChecked(), mouse clicks or
 * set_ui_enabled(), and are read back from handle_x() and from pixels of an off-screen image. The
 * pixel positions depend on the handle geometry that the first test sets down, so a change to
 * margin or handle size moves them too.
 */
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Renders into a transparent image of the widget's own size, so pixels the switch does not paint
// keep alpha 0 and can be told from the track.
QImage paint(ToggleSliderSwitch& toggle)
{
    QImage image(toggle.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    toggle.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); // no window background
    return image;
}

} // namespace

TEST(ToggleSliderSwitch, HandleRestsAtEitherEnd)
{
    // The handle's side is the height less 4, with a margin of 2 at both ends, so "on" is width -
    // (height - 4) - 2. For 40 by 20 that is 40 - 16 - 2 = 22; for 34 by 18 it is 34 - 14 - 2 =
    // 18.
    const struct
    {
        int width;
        int height;
        double off;
        double on;
    } cases[] = {{40, 20, 2, 22}, {34, 18, 2, 18}, {60, 30, 2, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        ToggleSliderSwitch toggle(nullptr, QColor("#96DE72"), QColor("#FF0000"), QColor("#E0E8EC"), QColor("#707070"),
                                  QColor(), c.width, c.height);
        EXPECT_EQ(toggle.size(), QSize(c.width, c.height));
        EXPECT_EQ(toggle.sizeHint(), toggle.size());
        EXPECT_TRUE(toggle.isCheckable());
        EXPECT_FALSE(toggle.isChecked());
        EXPECT_DOUBLE_EQ(toggle.handle_x(), c.off);
        toggle.setChecked(true);
        // No event loop has run since setChecked(), so on a switch that is not shown the handle
        // must be at its end at once, not partway through a slide.
        EXPECT_DOUBLE_EQ(toggle.handle_x(), c.on);
        // Also readable by name through the meta-object system, which is how a property animation
        // would reach it.
        EXPECT_DOUBLE_EQ(toggle.property("handle_x").toDouble(), c.on);
        toggle.setChecked(false);
        EXPECT_DOUBLE_EQ(toggle.handle_x(), c.off);
    }
}

TEST(ToggleSliderSwitch, SilentAndRepeatedChanges)
{
    ToggleSliderSwitch toggle;
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);

    // toggled is suppressed here, yet the handle must still move, so its position cannot depend on
    // that signal getting out.
    toggle.blockSignals(true);
    toggle.setChecked(true);
    toggle.blockSignals(false);
    EXPECT_EQ(toggled.count(), 0);
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_DOUBLE_EQ(toggle.handle_x(), 22.0);

    // The current state again: nothing emitted, a stray handle snaps back.
    toggle.set_handle_x(9.0);
    // QAbstractButton emits nothing when the state stays the same, so putting the handle back from
    // 9 to 22 has to happen without toggled.
    toggle.setChecked(true);
    EXPECT_EQ(toggled.count(), 0);
    EXPECT_DOUBLE_EQ(toggle.handle_x(), 22.0);

    toggle.setChecked(false);
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_FALSE(toggled.at(0).at(0).toBool());
}

TEST(ToggleSliderSwitch, ClickAnywhereOnTheTrackToggles)
{
    ToggleSliderSwitch toggle;
    toggle.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&toggle));
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
    // On the resting handle, near the top edge, close to the bottom right corner and on the right
    // half: the whole 40 by 20 area takes clicks, not just the handle.
    const QPoint points[] = {{3, 10}, {20, 2}, {38, 18}, {30, 10}};
    bool expected = false;
    for (const QPoint& p : points) {
        SCOPED_TRACE(p.x());
        QTest::mouseClick(&toggle, Qt::LeftButton, {}, p);
        expected = !expected;
        EXPECT_EQ(toggle.isChecked(), expected);
        EXPECT_DOUBLE_EQ(toggle.handle_x(), expected ? 22.0 : 2.0);
    }
    EXPECT_EQ(toggled.count(), 4);
}

TEST(ToggleSliderSwitch, PaintsTrackAndHandle)
{
    ToggleSliderSwitch toggle;
    QImage off = paint(toggle);
    EXPECT_EQ(off.pixelColor(30, 10), QColor("#FF0000")); // track right of the handle
    // Off, the handle covers x 2 to 18, so (10, 10) is its centre and x 30 is bare track. On, it
    // covers 22 to 38 and the two swap roles.
    const QColor handle = off.pixelColor(10, 10);
    EXPECT_GT(handle.red(), 200);
    EXPECT_GT(handle.blue(), 200); // light handle, not the track
    EXPECT_EQ(off.pixelColor(0, 0).alpha(), 0); // outside the rounded track

    toggle.setChecked(true);
    QImage on = paint(toggle);
    EXPECT_EQ(on.pixelColor(8, 10), QColor("#96DE72"));
    EXPECT_GT(on.pixelColor(30, 10).blue(), 200);

    ToggleSliderSwitch tinted(nullptr, QColor("#96DE72"), QColor("#FF0000"), QColor("#E0E8EC"), QColor("#707070"),
                              QColor(0, 0, 200));
    tinted.setChecked(true);
    // The last colour tints the handle in the checked state. The limits are loose, so shading on
    // the handle does not fail the test.
    const QColor active_handle = paint(tinted).pixelColor(32, 12);
    EXPECT_LT(active_handle.red(), 120);
    EXPECT_GT(active_handle.blue(), 150);
}

TEST(ToggleSliderSwitch, DisabledLookShowsNoneAndIgnoresClicks)
{
    ToggleSliderSwitch toggle(nullptr, QColor("#96DE72"), QColor("#FF0000"), QColor("#E0E8EC"), QColor("#707070"),
                              QColor(), 80, 30);
    toggle.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&toggle));
    toggle.set_ui_enabled(false);
    EXPECT_FALSE(toggle.isEnabled());
    EXPECT_FALSE(toggle.is_ui_enabled());

    const QImage grey = paint(toggle);
    int track = 0;
    int white = 0;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 30; x < grey.width(); ++x) {
            const QColor c = grey.pixelColor(x, y);
            // Only exact matches count. Smoothed edge pixels have blended colours, which is why
            // the totals are compared with low limits and not exact numbers.
            track += c == QColor("#888888") ? 1 : 0;
            white += c == QColor(Qt::white) ? 1 : 0;
            EXPECT_NE(c, QColor("#FF0000"));
        }
    EXPECT_GT(track, 100);
    EXPECT_GT(white, 5); // "(None)"
    // Equal red and green with a cap of 200 means a dimmed grey handle rather than the light one
    // of the enabled look.
    const QColor handle = grey.pixelColor(14, 15);
    EXPECT_EQ(handle.red(), handle.green());
    EXPECT_LE(handle.red(), 200);

    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(toggled.count(), 0);
    EXPECT_FALSE(toggle.isChecked());

    // Enabling again brings back the "off" colour and the clicks; the ignored click left no state
    // behind, so the next one checks the switch.
    toggle.set_ui_enabled(true);
    EXPECT_EQ(paint(toggle).pixelColor(60, 15), QColor("#FF0000"));
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_TRUE(toggle.isChecked());
}
