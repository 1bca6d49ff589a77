/*
 * These tests check how start screen colours follow the application theme. Sheets and colours are
 * written in their dark form; face_sheet() and face() translate them for the current theme, and
 * set_sheet() keeps a widget's sheet in step with later changes. The theme is global state, so
 * each test sets the one it needs before looking at anything.
 */
#include "ui/widgets/start_screen/capacity_bar.h"
#include "ui/widgets/start_screen/start_screen_look.h"
#include "ui/widgets/start_screen/start_screen_palette.h"
#include "ui/widgets/theme/centre_look.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

using namespace start_screen;

namespace {

class StartScreenLook : public ::testing::Test
{
protected:
    // The theme outlives a test, so it is put back to dark even when an assertion fails; otherwise
    // the next test could start under the light one.
    void TearDown() override { centre_look::set_theme(QStringLiteral("dark")); }
};

TEST_F(StartScreenLook, UnderTheDarkThemeSheetsAndColoursAreDrawnAsWritten)
{
    centre_look::set_theme(QStringLiteral("dark"));
    const QString sheet = QStringLiteral("color: %1; background: %2;").arg(QLatin1String(TEXT), QLatin1String(BG));
    EXPECT_EQ(face_sheet(sheet), sheet);
    EXPECT_EQ(face(PANEL_BG), QColor(QLatin1String(PANEL_BG)));
}

TEST_F(StartScreenLook, UnderTheLightThemePaletteColoursTurnLightAndOthersStay)
{
    centre_look::set_theme(QStringLiteral("light"));
    // Mixes palette colours with two literal ones, so that one pass shows which are swapped and
    // which are left alone.
    const QString sheet = QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid #0078D7; }"
                                         " QPushButton { color: #ffffff; background: %3; }")
                              .arg(QLatin1String(TEXT), QLatin1String(BG), QLatin1String(ACCENT_BTN));
    const QString light = face_sheet(sheet);
    EXPECT_FALSE(light.contains(QLatin1String(TEXT))) << light.toStdString();
    EXPECT_FALSE(light.contains(QLatin1String(BG))) << light.toStdString();
    EXPECT_TRUE(light.contains(QLatin1String("#0078D7"))) << "the accent blue reads on both faces";
    EXPECT_TRUE(light.contains(QLatin1String("color: #ffffff"))) << "white words on an accent button stay white";
    EXPECT_GT(face(BG).lightness(), 200);
    EXPECT_LT(face(TEXT).lightness(), 80) << "words stay readable on the light page";
    EXPECT_LT(face(ICON_SELECTED).lightness(), 80) << "a selected action's glyph is drawn dark";
}

TEST_F(StartScreenLook, AWidgetsSheetFollowsEveryChangeOfTheme)
{
    centre_look::set_theme(QStringLiteral("dark"));
    QLabel label;
    const QString dark = QStringLiteral("color: %1;").arg(QLatin1String(TEXT));
    // From here on the label is followed: the set_theme() calls below rewrite its sheet with no
    // further call on the label.
    set_sheet(&label, dark);
    EXPECT_EQ(label.styleSheet(), dark);
    centre_look::set_theme(QStringLiteral("light"));
    EXPECT_NE(label.styleSheet(), dark);
    EXPECT_FALSE(label.styleSheet().contains(QLatin1String(TEXT)));
    centre_look::set_theme(QStringLiteral("dark"));
    // An exact match needs the dark text to survive the light phase unchanged, whatever colours it
    // was shown in meanwhile.
    EXPECT_EQ(label.styleSheet(), dark) << "the dark sheet comes back exactly";
    // A second set_sheet() on the same widget replaces the first. If the older sheet were still
    // followed too, a theme change could bring it back.
    set_sheet(&label, QStringLiteral("color: %1;").arg(QLatin1String(TEXT_MUTED)));
    centre_look::set_theme(QStringLiteral("light"));
    EXPECT_FALSE(label.styleSheet().contains(QLatin1String(TEXT_MUTED))) << "the latest sheet is the one followed";
}

TEST_F(StartScreenLook, TheCapacityBarPaintsItsLightFaceUnderTheLightTheme)
{
    centre_look::set_theme(QStringLiteral("light"));
    // The bar is created after the theme is set, so this covers painting under light, not a switch
    // on a living bar.
    CapacityBar bar;
    bar.resize(240, CapacityBar::HEIGHT);
    bar.set_volume(1000, 500, 0);
    QImage image(bar.size(), QImage::Format_RGB32);
    bar.render(&image);
    // Used fills x = 0 to 119 and free the rest of the 240 pixels, so 10 and 200 lie well inside
    // their segments.
    EXPECT_EQ(image.pixelColor(10, 5), CapacityBar::LIGHT_USED);
    EXPECT_EQ(image.pixelColor(200, 5), CapacityBar::LIGHT_FREE);
}

} // namespace
