/*
 * Checks the top bar's parts: the hamburger and snapshot buttons, the row that joins them with the
 * menu bar, the vertical navigation tiles, and the tinted glyphs used as icons. Theme and mode are
 * the inputs that drive most of it, deciding which widgets show, which colours they use and which
 * entry or tile is marked. Several tests grab or render widgets and compare pixels, because a
 * wrong face or glyph colour would not show in any property. Others spy on signals to pin down
 * when a click is reported.
 */
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/undo/undo_manager.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/menu_bar/top_bar_buttons.h"
#include "ui/widgets/ribbon/vertical_nav_menu.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cstdlib>

// Halfway between 0x88 (136) and 0xf0 (240) is 188. Between 0 and 255 it is 127.5, which gives 127
// and so tells truncation from rounding. The ends t = 0 and t = 1 must return the first and second
// colour exactly, and inputs with alpha 40 still come out opaque.
TEST(HamburgerMenuButton, ColoursBlendPerChannelTruncatedAndUnknownThemesUseDark)
{
    const struct
    {
        QColor a, b;
        double t;
        QColor expected;
    } cases[] = {
        {QColor(0x88, 0x88, 0x88), QColor(0xf0, 0xf0, 0xf0), 0.5, QColor(188, 188, 188)},
        {QColor(0, 0, 0), QColor(255, 255, 255), 0.5, QColor(127, 127, 127)},
        {QColor(10, 20, 30, 40), QColor(10, 20, 30, 40), 1.0, QColor(10, 20, 30)},
        {QColor(0xb8, 0xb8, 0xb8), QColor(0x1a, 0x1a, 0x1a), 0.0, QColor(0xb8, 0xb8, 0xb8)},
    };
    for (const auto& c : cases) {
        const QColor got = HamburgerMenuButton::lerp(c.a, c.b, c.t);
        EXPECT_EQ(got, c.expected) << got.name().toStdString();
        EXPECT_EQ(got.alpha(), 255) << "alpha is not blended";
    }
    HamburgerMenuButton button;
    button.set_theme(QStringLiteral("no such theme"));
    // An unknown theme name falls back to the dark pair instead of leaving the colours unset.
    EXPECT_EQ(button.dim(), QColor(QStringLiteral("#888888")));
    EXPECT_EQ(button.bright(), QColor(QStringLiteral("#f0f0f0")));
    // The light theme's row is white: its glyph reads at rest and darkens on hover.
    button.set_theme(QStringLiteral("light"));
    EXPECT_EQ(button.dim(), QColor(QStringLiteral("#5f6368")));
    EXPECT_EQ(button.bright(), QColor(QStringLiteral("#1a1a1a")));
}

TEST(SnapshotToolButton, AnUnknownModeIsTheWindowModeAndEntriesShowTheirKeys)
{
    SnapshotToolButton button(nullptr, QStringLiteral("bogus"));
    EXPECT_EQ(button.mode(), QStringLiteral("window"));
    EXPECT_TRUE(button.mode_action("window")->isChecked());
    // Qt menus show the text after a tab in the shortcut column, so the key appears without being
    // registered on the action.
    EXPECT_EQ(button.mode_action("window")->text(), QStringLiteral("Window\tShift+2"));
    EXPECT_TRUE(button.main_button->toolTip().endsWith(QStringLiteral("(Shift+2)")));
    // Two active shortcuts on one key sequence are ambiguous in Qt and neither would fire
    // normally, so the entry must not hold one.
    EXPECT_TRUE(button.mode_action("window")->shortcut().isEmpty()) << "shown only; the top bar owns the key";
    button.set_mode(QStringLiteral("region"));
    // Checks every mode and not just the new one, so a stale tick on "window" would fail.
    for (const QString& mode : SnapshotToolButton::modes())
        EXPECT_EQ(button.mode_action(mode)->isChecked(), mode == QStringLiteral("region"));
    // Reached by Tab, never focused by a click.
    EXPECT_EQ(button.main_button->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(button.dropdown_button->focusPolicy(), Qt::TabFocus);
}

// A menu pick and a click on the button's face both request a capture, but only the menu pick is
// put off.
TEST(SnapshotToolButton, AMenuPickSwitchesTheModeAndCapturesAfterTheMenuHasGone)
{
    SnapshotToolButton button;
    QSignalSpy asked(&button, &SnapshotToolButton::snapshotRequested);
    button.mode_action(QStringLiteral("fullscreen"))->trigger();
    EXPECT_EQ(button.mode(), QStringLiteral("fullscreen"));
    // The mode switches inside trigger(), while the request waits for the event loop; sent at
    // once, it could catch the menu in the capture.
    EXPECT_EQ(asked.count(), 0) << "not while the menu is still on screen";
    // Returns as soon as the signal arrives; the two seconds are only an upper limit.
    ASSERT_TRUE(asked.wait(2000));
    EXPECT_EQ(asked.first().first().toString(), QStringLiteral("fullscreen"));
    // A fresh spy starts from zero, so the count covers the face click alone. That request is sent
    // directly, with the mode picked last.
    QSignalSpy face(&button, &SnapshotToolButton::snapshotRequested);
    button.main_button->click();
    ASSERT_EQ(face.count(), 1);
    EXPECT_EQ(face.first().first().toString(), QStringLiteral("fullscreen"));
}

TEST(MenuDockTabs, DefaultShowsTheBarOthersTheMenuButtonAndUndoFollowsTheStack)
{
    QWidget window;
    // The window is the parent and deletes the bar.
    auto* bar = new MenuDockTabs(&window);
    window.show();
    window.resize(600, 40);
    bar->resize(600, 34);
    QWidget* strip = bar->findChild<QWidget*>(QStringLiteral("menu_dock_strip"));
    ASSERT_NE(strip, nullptr);
    // The row's face where no glyph is: beside the Snapshot button, and the
    // strip's middle.
    const auto faces = [&] {
        // Grabs the window's area and not the bar alone, so whatever shows through the bar is
        // included. The image's origin is the bar's own, which lets child positions serve as pixel
        // positions.
        const QImage row = window.grab(QRect(bar->pos(), bar->size())).toImage();
        // One pixel in from the button's top right corner, where its glyph does not reach.
        const QPoint corner = bar->snapshot_button()->geometry().topRight() + QPoint(-1, 1);
        const QPoint middle = strip->geometry().center();
        // Returns the two sampled colours, corner and middle. While the menu bar is visible the
        // corner sample is replaced by the middle one, so the two are equal in the default theme.
        return std::pair{row.pixelColor(bar->menu_bar()->isVisible() ? middle : corner), row.pixelColor(middle)};
    };
    const QColor dark_face(QStringLiteral("#333333"));
    // The themes are visited in a sequence that returns to each one, so a style left over from the
    // theme before would show up in the pixels.
    const struct
    {
        const char* theme;
        bool bar_shown;
        bool light;
    } cases[] = {{"dark", false, false},   {"default", true, false}, {"light", false, true},
                 {"default", true, false}, {"light", false, true},   {"dark", false, false}};
    for (const auto& c : cases) {
        bar->apply_theme(QLatin1String(c.theme));
        EXPECT_EQ(bar->menu_bar()->isVisibleTo(&window), c.bar_shown) << c.theme;
        EXPECT_EQ(bar->hamburger()->isVisibleTo(&window), !c.bar_shown) << c.theme;
        const auto [corner, middle] = faces();
        if (c.light) {
            // The light face is tested by brightness, not by an exact shade, and then by being the
            // same at both points.
            EXPECT_GT(qGray(corner.rgb()), 200) << c.theme << ": the glyph corner is light";
            EXPECT_EQ(corner, middle) << c.theme << ": one face along the row";
        } else {
            EXPECT_EQ(middle, dark_face) << c.theme << ": the strip keeps its dark face";
            EXPECT_EQ(corner, dark_face) << c.theme;
        }
    }
    QStringList menus;
    for (QAction* top : bar->menu_bar()->actions())
        menus << top->text();
    EXPECT_EQ(menus, (QStringList{"File", "Edit", "Window Tools", "Settings"}));
    bar->show_hamburger_menu();
    // The hamburger menu offers the same four menus as the bar, so nothing is lost in themes that
    // hide the bar.
    EXPECT_EQ(bar->hamburger_menu()->actions().size(), 4) << "every menu of the bar";
    // Closes the popup before the test moves on.
    bar->hamburger_menu()->close();

    UndoManager undo;
    bar->set_undo_manager(&undo);
    // The button and the menu's undo action are separate controls and must both follow the stack.
    EXPECT_FALSE(bar->undo_button()->isEnabled()) << "an empty stack: nothing to undo";
    EXPECT_FALSE(bar->action(QStringLiteral("edit.undo"))->isEnabled());
    // "QuillHarbor " is 12 characters with its space; whatever follows is left uncompared.
    EXPECT_EQ(MenuDockTabs::about_text().left(12), QStringLiteral("QuillHarbor "));
}

TEST(VerticalNavMenu, WithoutACaseEveryTileIsDisabledAndTheModeMarksTheActiveTile)
{
    // Declared before the menu that is given a pointer to it, so it is destroyed after it.
    ModeManager modes;
    VerticalNavMenu nav(nullptr, &modes);
    ASSERT_EQ(nav.buttons().size(), 11);
    for (VertNavBtn* tile : nav.buttons())
        EXPECT_FALSE(tile->isEnabled()) << tile->title().toStdString();
    QSignalSpy clicked(&nav, &VerticalNavMenu::button_clicked);
    QTest::mouseClick(nav.tile(QStringLiteral("Videos")), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 0) << "a disabled tile reports nothing";

    // The active mark is independent of being enabled: this tile is still disabled and gets marked
    // all the same.
    modes.set_mode(ApplicationMode::ResourceManager, QStringLiteral("Videos"));
    EXPECT_TRUE(nav.tile(QStringLiteral("Videos"))->is_active());
    EXPECT_FALSE(nav.tile(QStringLiteral("Clips"))->is_active());
    modes.set_mode(ApplicationMode::Select);
    EXPECT_FALSE(nav.tile(QStringLiteral("Videos"))->is_active()) << "another mode clears the mark";
    // The mode is Select by now, so the subtype arrives outside the resource manager and must not
    // mark a tile.
    nav.on_subtype_changed(QStringLiteral("Clips"));
    EXPECT_FALSE(nav.tile(QStringLiteral("Clips"))->is_active()) << "outside the mode a subtype changes nothing";
}

// A tile's glyph, bright when the tile is usable and dim when not, is drawn
// the same into a large image (a 300 DPI snapshot, a printer's page) as on
// screen.
TEST(VertNavBtn, ItsGlyphIsDrawnAsOnScreenWhenRenderedLarge)
{
    // One solid colour over the whole glyph, so the pixel at its centre is a fair sample at either
    // scale.
    QPixmap glyph(32, 32);
    glyph.fill(QColor(250, 200, 20));
    for (const bool enabled : {true, false}) {
        QWidget window;
        auto* tile = new VertNavBtn(QStringLiteral("Exhibits"), QVariant(), &window);
        tile->move(10, 10);
        // Set before the icon, so set_icon has to take the tile's current state into account.
        tile->setEnabled(enabled);
        window.resize(80, 80);
        window.show();
        // Waits until the window is really on screen before its pixels are taken as the reference.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        tile->set_icon(glyph);
        // The label's centre in window coordinates, the space that both the grab and the render
        // use.
        const QPoint middle = tile->icon_label()->mapTo(&window, tile->icon_label()->rect().center());
        const QColor shown = window.grab().toImage().pixelColor(middle);
        // 300 / 96 is 3.125, so the 80 by 80 window becomes a 250 by 250 image.
        const qreal scale = 300.0 / 96.0;
        QImage large(window.size() * scale, QImage::Format_ARGB32_Premultiplied);
        // With the ratio set, the window paints in its usual logical coordinates and fills the
        // larger image.
        large.setDevicePixelRatio(scale);
        large.fill(Qt::transparent);
        window.render(&large);
        // pixelColor counts device pixels, so the logical point is scaled by hand: 40 would become
        // 125.
        const QColor drawn = large.pixelColor((QPointF(middle) * scale).toPoint());
        // The three channel differences are added up and may reach 6, about two steps each, which
        // leaves room for rounding but not for a glyph drawn without its dimming.
        EXPECT_LE(std::abs(drawn.red() - shown.red()) + std::abs(drawn.green() - shown.green()) +
                      std::abs(drawn.blue() - shown.blue()),
                  6)
            << (enabled ? "enabled" : "disabled") << ": drawn " << drawn.name().toStdString() << ", shown "
            << shown.name().toStdString();
        if (enabled)
            EXPECT_EQ(shown, glyph.toImage().pixelColor(0, 0)) << "a usable tile shows its glyph whole";
        else
            EXPECT_NE(shown, glyph.toImage().pixelColor(0, 0)) << "a disabled tile dims its glyph";
    }
}

namespace {

// The near-opaque pixels of an icon drawn at `px`: how many, and how many of
// them are `colour` (premultiplied edges round, so within a step or two).
struct Drawn
{
    int solid = 0;
    int in_colour = 0;
};

// Counts over the real size of the image, which can exceed px on a high density screen.
Drawn drawn(const QIcon& icon, int px, const QColor& colour)
{
    Drawn out;
    // This format is not premultiplied, so a pixel's channels can be compared directly with the
    // plain colour.
    const QImage image = icon.pixmap(px, px).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Leaves out the background and the soft antialiased edges, where little alpha makes
            // the recovered colour inexact.
            if (qAlpha(p) < 200)
                continue;
            ++out.solid;
            if (std::abs(qRed(p) - colour.red()) <= 2 && std::abs(qGreen(p) - colour.green()) <= 2 &&
                std::abs(qBlue(p) - colour.blue()) <= 2)
                ++out.in_colour;
        }
    return out;
}

} // namespace

// A glyph is drawn in its colour when first painted, the same pixels each
// time it is asked for; a missing file gives no icon at all, so callers can
// fall back to another.
TEST(TintedGlyph, DrawsInItsColourWhenAskedAndAMissingFileGivesNoIcon)
{
    // A null icon, not an empty drawing, is what lets a caller notice that the file is missing.
    EXPECT_TRUE(tinted_glyph(QStringLiteral("no_such_glyph.svg"), Qt::red, 20).isNull());

    const struct
    {
        const char* file;
        QColor colour;
        int px;
    } cases[] = {
        {"print.svg", QColor(QStringLiteral("#888888")), 29},
        {"print.svg", QColor(QStringLiteral("#f0f0f0")), 29},
        {"snapshot.svg", QColor(QStringLiteral("#0078d7")), 26},
    };
    for (const auto& c : cases) {
        const QIcon icon = tinted_glyph(QString::fromLatin1(c.file), c.colour, c.px);
        ASSERT_FALSE(icon.isNull()) << c.file;
        const Drawn first = drawn(icon, c.px, c.colour);
        // Without this the next check would pass on a blank icon, as 0 equals 0.
        ASSERT_GT(first.solid, 0) << c.file << " draws nothing";
        EXPECT_EQ(first.in_colour, first.solid) << c.file << " is drawn in its colour";
        // Asks for the icon anew instead of drawing the first one twice, so the request itself
        // must be repeatable.
        const Drawn again = drawn(tinted_glyph(QString::fromLatin1(c.file), c.colour, c.px), c.px, c.colour);
        EXPECT_EQ(again.solid, first.solid) << c.file << " asked again";
        EXPECT_EQ(again.in_colour, first.in_colour) << c.file << " asked again";
    }
    // One file in two colours covers the same pixels, each in its own.
    const Drawn red = drawn(tinted_glyph(QStringLiteral("print.svg"), Qt::red, 29), 29, Qt::red);
    const Drawn blue = drawn(tinted_glyph(QStringLiteral("print.svg"), Qt::blue, 29), 29, Qt::blue);
    // The colour must not change the glyph's coverage, so both counts of solid pixels agree.
    EXPECT_EQ(red.solid, blue.solid);
    EXPECT_EQ(red.in_colour, red.solid);
    EXPECT_EQ(blue.in_colour, blue.solid);
}

// The snapshot menu's entries are drawn when the menu is, the chosen mode's
// in blue and the others in the row's bright colour, after any mode change.
TEST(SnapshotToolButton, TheMenuEntriesShowTheChosenModeInBlue)
{
    // Starts in one mode and moves to another, so the entry that was blue at first has to lose the
    // colour again.
    SnapshotToolButton button(nullptr, QStringLiteral("window"));
    button.set_mode(QStringLiteral("fullscreen"));
    for (const QString& mode : SnapshotToolButton::modes()) {
        // The second colour of the pair is the bright one, used for the entries not chosen.
        const QColor expected = mode == QStringLiteral("fullscreen") ? QColor(QStringLiteral("#0078d7"))
                                                                     : top_bar_colors(QStringLiteral("dark")).second;
        const Drawn entry = drawn(button.mode_action(mode)->icon(), 26, expected);
        // An icon that draws nothing would satisfy the comparison below with two zeros.
        ASSERT_GT(entry.solid, 0) << mode.toStdString();
        EXPECT_EQ(entry.in_colour, entry.solid) << mode.toStdString();
    }
}
