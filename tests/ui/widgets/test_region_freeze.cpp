// Freezing a desktop of two screens (the second the courtroom's): the
// projector's screen, when excluded, is neither frozen nor covered; with
// nothing excluded both screens are, side by side in one picture.
#include "ui/widgets/snapshot/region_overlay.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace snap = qh::snapshot;

TEST(RegionFreeze, TheProjectorsScreenIsLeftOutAndTheRestIsFrozenWhole)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    // Something on the desktop to freeze.
    QWidget shown;
    shown.setGeometry(100, 100, 300, 200);
    shown.setStyleSheet(QStringLiteral("background: #c03020;"));
    shown.show();

    const snap::Rect first{0, 0, 1280, 800};
    const snap::Rect courtroom{1280, 0, 1920, 1080};
    struct Case
    {
        const char* what;
        std::vector<std::optional<snap::Rect>> excluded;
        std::vector<snap::Rect> screens;
        snap::Rect bounds;
    };
    const std::vector<Case> cases{
        {"projector showing on the courtroom screen", {courtroom}, {first}, first},
        {"projector not showing", {std::nullopt}, {first, courtroom}, {0, 0, 3200, 1080}},
        {"a two-pixel square over their shared edge drops both whole", {snap::Rect{1279, 0, 2, 2}}, {}, {}},
    };
    for (const Case& c : cases) {
        const FrozenDesktop frozen = default_capture(c.excluded);
        EXPECT_EQ(frozen.screens, c.screens) << c.what;
        EXPECT_EQ(frozen.bounds, c.bounds) << c.what;
        EXPECT_EQ(frozen.picture.size(), QSize(c.bounds.w, c.bounds.h)) << c.what;
    }
    SnapshotRegionOverlay overlay({{}, [&] { return std::optional<snap::Rect>(courtroom); }});
    ASSERT_TRUE(overlay.start());
    EXPECT_EQ(overlay.geometry(), QRect(0, 0, 1280, 800)) << "the overlay keeps off the courtroom screen";
    overlay.close();
}
