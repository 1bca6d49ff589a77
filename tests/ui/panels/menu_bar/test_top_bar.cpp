#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/undo/undo_manager.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/menu_bar/top_bar_buttons.h"
#include "ui/widgets/ribbon/vertical_nav_menu.h"

#include <QAction>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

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
    EXPECT_EQ(button.dim(), QColor(QStringLiteral("#888888")));
    EXPECT_EQ(button.bright(), QColor(QStringLiteral("#f0f0f0")));
    // The light theme's row keeps the strip's dark face: its glyph brightens
    // on hover as the dark theme's does.
    button.set_theme(QStringLiteral("light"));
    EXPECT_EQ(button.dim(), QColor(QStringLiteral("#b8b8b8")));
    EXPECT_EQ(button.bright(), QColor(QStringLiteral("#f0f0f0")));
}

TEST(SnapshotToolButton, AnUnknownModeIsTheWindowModeAndEntriesShowTheirKeys)
{
    SnapshotToolButton button(nullptr, QStringLiteral("bogus"));
    EXPECT_EQ(button.mode(), QStringLiteral("window"));
    EXPECT_TRUE(button.mode_action("window")->isChecked());
    EXPECT_EQ(button.mode_action("window")->text(), QStringLiteral("Window\tShift+2"));
    EXPECT_TRUE(button.main_button->toolTip().endsWith(QStringLiteral("(Shift+2)")));
    EXPECT_TRUE(button.mode_action("window")->shortcut().isEmpty()) << "shown only; the top bar owns the key";
    button.set_mode(QStringLiteral("region"));
    for (const QString& mode : SnapshotToolButton::modes())
        EXPECT_EQ(button.mode_action(mode)->isChecked(), mode == QStringLiteral("region"));
    EXPECT_EQ(button.main_button->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(button.dropdown_button->focusPolicy(), Qt::NoFocus);
}

TEST(SnapshotToolButton, AMenuPickSwitchesTheModeAndCapturesAfterTheMenuHasGone)
{
    SnapshotToolButton button;
    QSignalSpy asked(&button, &SnapshotToolButton::snapshotRequested);
    button.mode_action(QStringLiteral("fullscreen"))->trigger();
    EXPECT_EQ(button.mode(), QStringLiteral("fullscreen"));
    EXPECT_EQ(asked.count(), 0) << "not while the menu is still on screen";
    ASSERT_TRUE(asked.wait(2000));
    EXPECT_EQ(asked.first().first().toString(), QStringLiteral("fullscreen"));
    QSignalSpy face(&button, &SnapshotToolButton::snapshotRequested);
    button.main_button->click();
    ASSERT_EQ(face.count(), 1);
    EXPECT_EQ(face.first().first().toString(), QStringLiteral("fullscreen"));
}

TEST(MenuDockTabs, DefaultShowsTheBarOthersTheMenuButtonAndUndoFollowsTheStack)
{
    QWidget window;
    auto* bar = new MenuDockTabs(&window);
    window.show();
    const struct
    {
        const char* theme;
        bool bar_shown;
    } cases[] = {{"dark", false}, {"default", true}, {"light", false}, {"default", true}};
    for (const auto& c : cases) {
        bar->apply_theme(QLatin1String(c.theme));
        EXPECT_EQ(bar->menu_bar()->isVisibleTo(&window), c.bar_shown) << c.theme;
        EXPECT_EQ(bar->hamburger()->isVisibleTo(&window), !c.bar_shown) << c.theme;
    }
    QStringList menus;
    for (QAction* top : bar->menu_bar()->actions())
        menus << top->text();
    EXPECT_EQ(menus, (QStringList{"File", "Edit", "Window Tools", "Settings"}));
    bar->show_hamburger_menu();
    EXPECT_EQ(bar->hamburger_menu()->actions().size(), 4) << "every menu of the bar";
    bar->hamburger_menu()->close();

    UndoManager& undo = UndoManager::get_instance();
    undo.stack()->clear();
    bar->set_undo_manager(&undo);
    EXPECT_FALSE(bar->undo_button()->isEnabled()) << "an empty stack: nothing to undo";
    EXPECT_FALSE(bar->action(QStringLiteral("edit.undo"))->isEnabled());
    EXPECT_EQ(MenuDockTabs::about_text().left(12), QStringLiteral("QuillHarbor "));
}

TEST(VerticalNavMenu, WithoutACaseEveryTileIsDisabledAndTheModeMarksTheActiveTile)
{
    ModeManager modes;
    VerticalNavMenu nav(nullptr, &modes);
    ASSERT_EQ(nav.buttons().size(), 11);
    for (VertNavBtn* tile : nav.buttons())
        EXPECT_FALSE(tile->isEnabled()) << tile->title().toStdString();
    QSignalSpy clicked(&nav, &VerticalNavMenu::button_clicked);
    QTest::mouseClick(nav.tile(QStringLiteral("Videos")), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 0) << "a disabled tile reports nothing";

    modes.set_mode(QStringLiteral("resource_manager"), QStringLiteral("Videos"));
    EXPECT_TRUE(nav.tile(QStringLiteral("Videos"))->is_active());
    EXPECT_FALSE(nav.tile(QStringLiteral("Clips"))->is_active());
    modes.set_mode(QStringLiteral("select"));
    EXPECT_FALSE(nav.tile(QStringLiteral("Videos"))->is_active()) << "another mode clears the mark";
    nav.on_subtype_changed(QStringLiteral("Clips"));
    EXPECT_FALSE(nav.tile(QStringLiteral("Clips"))->is_active()) << "outside the mode a subtype changes nothing";
}
