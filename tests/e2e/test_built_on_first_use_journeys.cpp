// Start-up journeys through the real main window: the Video Editor behind
// the timeline's tab is not built with the window; its tab, its Window Tools
// entry or a selected video builds it, and it then works like the one built
// at start did. The hidden Bates Settings dock comes with its menu entry.
// The Resource Manager's tiles draw their glyphs once shown.
#include "video_journey_support.h"

#include "core/runtime/app_context.h"
#include "core/stamps/bates_generator.h"
#include "core/stamps/bates_manager.h"
#include "ui/docks/panel_dock_controller.h"
#include "ui/docks/panel_dock_manager.h"
#include "ui/docks/panel_group.h"
#include "ui/docks/panel_tab_bar.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/panels/stamps/bates_text_box_widget.h"
#include "ui/panels/video_editor/ruler_scrubber.h"
#include "ui/stages/main_stage_window.h"
#include "ui/widgets/ribbon/vertical_nav_menu.h"

#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace video_journey;

namespace {

const QString EDITOR = QStringLiteral("Video Editor");
const QString TIMELINE = QStringLiteral("Presentation Timeline");

PanelDockManager* dock_manager() { return qobject_cast<PanelDockManager*>(context().dock_manager.data()); }

QWidget* editor_host() { return dock_manager() ? dock_manager()->built_panel(EDITOR) : nullptr; }

bool editor_built(AppMainWindow* w)
{
    return w->parts().video_editor_panel || (editor_host() && editor_host()->findChild<VideoEditorDockPanel*>());
}

// The first screen as it was: the start screen in front, the timeline the
// bottom group's current tab with the editor's tab beside it, the editor not
// built, and every Resource Manager tile showing its drawn glyph.
void expect_first_screen(AppMainWindow* w)
{
    ASSERT_TRUE(wait_for([&] { return w->isVisible(); }));
    EXPECT_TRUE(w->parts().main_stage->is_start_screen_visible());
    PanelDockManager* docks = dock_manager();
    ASSERT_NE(docks, nullptr);
    PanelGroup* bottom = docks->group(QStringLiteral("bottom"));
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->current_panel_key(), TIMELINE);
    EXPECT_TRUE(bottom->panel_keys().contains(EDITOR)) << "the editor's tab is on the strip";
    EXPECT_TRUE(
        wait_for([&] { return w->parts().presentation_timeline && w->parts().presentation_timeline->isVisible(); }));
    EXPECT_FALSE(editor_built(w)) << "the editor behind the timeline's tab is built with the window";

    auto* resources = qobject_cast<UIResourceManager*>(docks->built_panel(QStringLiteral("Resource Manager")));
    ASSERT_NE(resources, nullptr);
    ASSERT_NE(resources->navigation(), nullptr);
    const QList<VertNavBtn*> tiles = resources->navigation()->buttons();
    ASSERT_EQ(tiles.size(), 11);
    for (VertNavBtn* tile : tiles) {
        ASSERT_TRUE(wait_for([&] { return tile->isVisible(); })) << tile->title().toStdString();
        EXPECT_FALSE(tile->icon_label()->pixmap().isNull()) << tile->title().toStdString() << " shows no glyph";
    }
}

// The editor, built and shown in front of its group, its page under its host.
VideoPage* shown_editor(AppMainWindow* w)
{
    VideoPage* page = nullptr;
    const bool shown = wait_for([&] {
        page = editor_page(w);
        return page && page->isVisible();
    });
    if (!shown)
        return nullptr;
    PanelGroup* bottom = dock_manager()->group(QStringLiteral("bottom"));
    if (bottom->current_panel_key() != EDITOR || !editor_host()->isAncestorOf(page))
        return nullptr;
    return page;
}

} // namespace

// A click on the editor's tab builds the editor there and then; the
// timeline's tab brings the timeline back, and the editor's tab the same
// editor again (built once).
TEST(Start2Journey, TheVideoEditorTabBuildsTheEditorWhenFirstClicked)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    expect_first_screen(w);

    PanelTabBar* strip = dock_manager()->group(QStringLiteral("bottom"))->tab_bar();
    ASSERT_TRUE(wait_for([&] { return strip->isVisible() && !strip->tab_rect(EDITOR).isEmpty(); }));
    click_at(strip, strip->tab_rect(EDITOR).center());
    VideoPage* page = shown_editor(w);
    ASSERT_NE(page, nullptr) << "the tab shows no editor";
    EXPECT_TRUE(wait_for([&] { return page->timeline()->isVisible(); }));
    EXPECT_FALSE(w->parts().presentation_timeline->isVisible());
    QPointer<QWidget> built = w->parts().video_editor_panel;

    click_at(strip, strip->tab_rect(TIMELINE).center());
    EXPECT_TRUE(wait_for([&] { return w->parts().presentation_timeline->isVisible() && !page->isVisible(); }));
    click_at(strip, strip->tab_rect(EDITOR).center());
    EXPECT_EQ(shown_editor(w), page);
    EXPECT_EQ(w->parts().video_editor_panel, built) << "built once";
    EXPECT_EQ(editor_host()->findChildren<VideoEditorDockPanel*>().size(), 1);
}

// The Window Tools entry is the other way to the tab: it builds and shows
// the editor, and its check follows it.
TEST(Start2Journey, WindowToolsBuildsAndShowsTheVideoEditor)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    expect_first_screen(w);
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), EDITOR));
    ASSERT_NE(shown_editor(w), nullptr) << "Window Tools shows no editor";
    EXPECT_TRUE(dock_manager()->is_dock_visible(EDITOR));
}

// Never opened, the editor is built by the first selected video: it binds
// it, raises its own tab and its Designation button stores the razor's span
// in the case file, as the editor built at start did.
TEST(Start2Journey, AVideoSelectedFirstBuildsTheEditorThatBindsItAndStoresADesignation)
{
    Dropped d;
    ASSERT_TRUE(drop_video(d));
    CaseFile file(d.project);
    VideoPage* page = click_video(d);
    ASSERT_NE(page, nullptr) << "the selected video bound no editor";
    ASSERT_EQ(shown_editor(d.w), page) << "the editor's tab is raised";
    EXPECT_EQ(page->timeline()->duration(), 6000);

    VideoTimelineWidget* t = page->timeline();
    razor_span(t, 1000, 4000);
    const auto span = t->current_span();
    ASSERT_TRUE(span);
    ASSERT_NE(button(d.w, QStringLiteral("Designation")), nullptr);
    click(button(d.w, QStringLiteral("Designation")));
    ASSERT_TRUE(wait_for([&] { return file.count("designations") == 1; })) << "stored in the case file";
    const QVariantMap stored = file.rows(QStringLiteral("SELECT * FROM designations")).front();
    EXPECT_EQ(stored.value("source_id").toString(), d.source);
    EXPECT_EQ(stored.value("start_ms").toLongLong(), span->first);
    EXPECT_EQ(stored.value("end_ms").toLongLong(), span->second);

    // Built once, though both the selection and the raised tab asked.
    EXPECT_EQ(editor_host()->findChildren<VideoEditorDockPanel*>().size(), 1);
}

// Bates ▸ Bates Settings builds its dock the first time, showing the run
// settings in force then (not those of the start); the prefix typed there is
// the one the next stamp uses, and the entry chosen again shows the same dock.
TEST(Start2Journey, BatesSettingsIsBuiltFromItsMenuEntryWithTheSettingsInForce)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    expect_first_screen(w);
    const QString dock_name = QStringLiteral("bates_settings");
    EXPECT_EQ(w->findChild<QDockWidget*>(dock_name), nullptr) << "the hidden dock is built with the window";
    ASSERT_TRUE(create_case(w, QStringLiteral("Hale v. Orrin")));
    BatesManager* bates = context().bates_manager;
    ASSERT_NE(bates, nullptr);
    BatesRunSettings settings = bates->run_settings();
    settings.prefix = QStringLiteral("ORRIN");
    bates->set_run_settings(settings);
    EXPECT_EQ(w->findChild<QDockWidget*>(dock_name), nullptr);

    ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Bates"), QStringLiteral("Bates Settings")}));
    auto* dock = w->findChild<QDockWidget*>(dock_name);
    ASSERT_NE(dock, nullptr);
    ASSERT_TRUE(wait_for([&] { return dock->isVisible(); }));
    auto* row = dock->findChild<BatesTextBoxWidget*>();
    ASSERT_NE(row, nullptr);
    QLineEdit* prefix = row->prefix_edit();
    ASSERT_TRUE(wait_for([&] { return prefix->isVisible(); }));
    EXPECT_EQ(prefix->text(), QStringLiteral("ORRIN")) << "built late, it shows the settings in force";

    click(prefix);
    prefix->selectAll();
    QTest::keyClicks(prefix, QStringLiteral("HALE"));
    EXPECT_TRUE(wait_for([&] { return bates->run_settings().prefix == QStringLiteral("HALE"); }));

    dock->close();
    ASSERT_TRUE(wait_for([&] { return !dock->isVisible(); }));
    ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Bates"), QStringLiteral("Bates Settings")}));
    EXPECT_TRUE(wait_for([&] { return dock->isVisible(); }));
    EXPECT_EQ(w->findChildren<QDockWidget*>(dock_name).size(), 1) << "one dock, built once";
}
