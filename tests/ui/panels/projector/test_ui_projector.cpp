// The Projector panel over a real manager: it mirrors the manager's state
// without echoing it back, and its controls drive the manager.
#include "projector_fakes.h"
#include "core/presentation_projector/caption_settings.h"
#include "core/presentation_projector/projector_manager.h"
#include "ui/panels/projector/projector_preview.h"
#include "ui/panels/projector/ui_projector.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QGraphicsScene>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A scene, a manager and a panel bound together. Members are destroyed in reverse, so the panel
// goes before the manager it watches, and the manager before the scene attached to it.
struct PanelRig
{
    QGraphicsScene scene{0, 0, 1920, 1080};
    // Declared before the manager because its pointer goes into the manager's options.
    FakeScreens* screens = new FakeScreens(QGuiApplication::screens(), QGuiApplication::primaryScreen());
    ProjectorManager manager{ProjectorManager::Options{40, 20, screens}};
    UIProjector panel;

    PanelRig()
    {
        // Ownership passes to the manager, which deletes the fake screens along with itself. This
        // has to wait for the constructor body, when the manager exists.
        screens->setParent(&manager);
        // A solid blue picture, easy to tell from the black of a blanked preview.
        scene.addRect(0, 0, 1920, 1080, Qt::NoPen, QColor(0, 0, 180));
        // The scene is attached before the panel is bound, so the panel meets a manager that
        // already has its picture.
        manager.attach_scene(&scene);
        panel.resize(400, 300);
        panel.set_manager(&manager);
    }
};

} // namespace

// State flows from manager to panel here. Setting a switch from the manager's signal must not call
// the manager back, or one show() would be announced twice.
TEST(UIProjector, LiveFollowsTheManagerWithoutEcho)
{
    PanelRig rig;
    QSignalSpy shown(&rig.manager, &ProjectorManager::visibility_changed);
    rig.manager.show();
    EXPECT_EQ(shown.count(), 1) << "the switch turning on does not show a second time";
    EXPECT_TRUE(rig.panel.live_switch()->isChecked());
    EXPECT_TRUE(rig.panel.preview()->is_on_air());

    rig.manager.freeze();
    EXPECT_TRUE(rig.panel.freeze_switch()->isChecked());
    EXPECT_TRUE(rig.panel.live_switch()->isChecked()) << "freezing keeps the broadcast";
    EXPECT_TRUE(rig.panel.preview()->is_on_air()) << "and the red frame";

    QTest::mouseClick(rig.panel.blank_button(), Qt::LeftButton);
    EXPECT_TRUE(rig.manager.is_blank());
    EXPECT_TRUE(rig.panel.preview()->is_blank());
    EXPECT_TRUE(rig.panel.blank_button()->styleSheet().contains(QStringLiteral("background-color: #000000")));
    // The widget is grabbed and read pixel by pixel: the centre stands for the picture, and row 2
    // in the middle of the top edge for the frame.
    const QImage preview = rig.panel.preview()->grab().toImage();
    EXPECT_EQ(QColor(preview.pixel(preview.width() / 2, preview.height() / 2)), QColor(Qt::black));
    EXPECT_EQ(QColor(preview.pixel(preview.width() / 2, 2)), QColor(QStringLiteral("#FF1744")))
        << "blank keeps the red frame";

    // Hiding must undo both the switch and the frame, although the projector is still frozen and
    // blank at this point.
    rig.manager.hide();
    EXPECT_FALSE(rig.panel.live_switch()->isChecked());
    EXPECT_FALSE(rig.panel.preview()->is_on_air());
}

// The opposite direction: each click on the panel must show up in the manager's state.
TEST(UIProjector, ControlsDriveTheManager)
{
    PanelRig rig;
    rig.panel.show();
    QTest::mouseClick(rig.panel.live_switch(), Qt::LeftButton);
    EXPECT_TRUE(rig.manager.is_showing());
    QTest::mouseClick(rig.panel.freeze_switch(), Qt::LeftButton);
    EXPECT_TRUE(rig.manager.is_frozen());
    // Captions start switched on, so one click turns them off.
    QTest::mouseClick(rig.panel.captions_button(), Qt::LeftButton);
    EXPECT_FALSE(rig.manager.captions_enabled());
    QSignalSpy play(&rig.panel, &UIProjector::slideshow_play_requested);
    QSignalSpy stop(&rig.panel, &UIProjector::slideshow_stop_requested);
    // The play and stop buttons are found by their glyphs. The counts below also require that just
    // one button with each glyph sends its signal.
    for (QPushButton* button : rig.panel.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("\u25B6") || button->text() == QStringLiteral("\u25CF"))
            QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(play.count(), 1);
    EXPECT_EQ(stop.count(), 1);
    EXPECT_TRUE(rig.manager.is_showing()) << "the slideshow buttons never hide the projector";
    QTest::mouseClick(rig.panel.live_switch(), Qt::LeftButton);
    EXPECT_FALSE(rig.manager.is_showing());
}

TEST(UIProjector, ScreensAreListedByNameOrMonitorNumber)
{
    PanelRig rig;
    QStringList expected;
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Needs a platform set up with two screens, one called Courtroom and one without a name.
    ASSERT_EQ(screens.size(), 2);
    for (int i = 0; i < screens.size(); ++i)
        expected << (screens[i]->name().isEmpty() ? QStringLiteral("Monitor %1").arg(i) : screens[i]->name());
    EXPECT_EQ(rig.panel.screen_entries(), expected);
    EXPECT_TRUE(expected.contains(QStringLiteral("Courtroom")));
    // Either number will do, since it is the position in Qt's screen list, counted from 0, and the
    // order of the two is not fixed here.
    EXPECT_TRUE(expected.contains(QStringLiteral("Monitor 0")) || expected.contains(QStringLiteral("Monitor 1")));

    // Choosing an entry moves the projector's target.
    QMenu* menu = rig.panel.display_button()->menu();
    ASSERT_NE(menu, nullptr);
    // Menu actions follow the order of the screen list, so action 1 must select screens[1].
    menu->actions().at(1)->trigger();
    EXPECT_EQ(rig.manager.target_screen(), screens[1]);

    // A screen plugged in later is listed once the main part is clicked.
    rig.screens->list = {screens[0]};
    // The list is first cut to one entry, so that the growth to two below can come only from the
    // click.
    rig.panel.rebuild_screen_list();
    EXPECT_EQ(rig.panel.screen_entries().size(), 1);
    rig.screens->list = screens;
    emit rig.panel.display_button()->clicked();
    EXPECT_EQ(rig.panel.screen_entries().size(), 2);
}

// A panel bound late must take over the manager's present state, not wait for the next change.
TEST(UIProjector, CaptionsSwitchedOffBeforeBindingStartUnchecked)
{
    caption_settings::set_value(QStringLiteral("captions/enabled"), false);
    FakeScreens* screens = new FakeScreens({});
    ProjectorManager manager(ProjectorManager::Options{40, 20, screens});
    // Carries the stored setting into the manager before the panel is bound to it.
    manager.apply_caption_settings();
    UIProjector panel;
    // Until a manager is bound, the button shows its own default, which is on.
    EXPECT_TRUE(panel.captions_button()->isChecked());
    panel.set_manager(&manager);
    EXPECT_FALSE(panel.captions_button()->isChecked());
    // The setting outlives this test, so it is put back. The checks above are EXPECTs, which carry
    // on after a failure, so this line is still reached.
    caption_settings::restore_defaults();
}
