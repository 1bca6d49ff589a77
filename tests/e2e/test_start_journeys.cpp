// Start-up journeys through the real main window: the first screen shows the
// default layout's panels built and in place, the panels it hides wait
// unbuilt, and one opened from Window Tools is built then and shows its
// content, before and after a case is open.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/registries/panel_spec.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/docks/panel_dock_controller.h"
#include "ui/docks/panel_dock_manager.h"
#include "ui/docks/panel_group.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/panels/event_log/log_event_viewer.h"
#include "ui/panels/file_tools/file_op_panel.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "ui/panels/projector/ui_projector.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/panels/slide_elements/ui_canvas_stage_selection.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "ui/stages/main_stage_window.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace user;

namespace {

PanelDockManager* dock_manager() { return qobject_cast<PanelDockManager*>(context().dock_manager.data()); }

// The visible label inside `panel` reading `text`.
bool shows_text(QWidget* panel, const QString& text)
{
    for (QLabel* label : panel->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == text)
            return true;
    return false;
}

// Opens a hidden panel from Window Tools as a user does and checks it was
// built only then, under its home group, and shows `text`.
void open_hidden_panel(AppMainWindow* w, const QString& id, const QString& group, const QString& text)
{
    PanelDockManager* docks = dock_manager();
    ASSERT_EQ(docks->built_panel(id), nullptr) << id.toStdString() << " is built before it is shown";
    QStringList built;
    const QMetaObject::Connection c = QObject::connect(docks, &PanelDockManager::panel_built, docks,
                                                       [&built](const QString& which, QWidget*) { built << which; });
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), panel_title(id))) << id.toStdString();
    QObject::disconnect(c);
    EXPECT_EQ(built, QStringList{id});
    QWidget* panel = docks->built_panel(id);
    ASSERT_NE(panel, nullptr) << id.toStdString();
    ASSERT_TRUE(wait_for([&] { return panel->isVisible(); })) << id.toStdString() << " does not show";
    EXPECT_TRUE(docks->is_dock_visible(id)) << id.toStdString();
    PanelGroup* home = docks->group(group);
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->isVisible());
    EXPECT_EQ(home->current_panel_key(), id);
    EXPECT_TRUE(home->isAncestorOf(panel)) << "built under the group that shows it";
    EXPECT_GT(panel->width(), 50);
    EXPECT_GT(panel->height(), 20);
    EXPECT_TRUE(shows_text(panel, text)) << id.toStdString() << " shows no " << text.toStdString();
}

} // namespace

// The first screen: the start screen in front, every panel of the default
// layout built, of its class and on screen in its group; the hidden ones not
// built. Window Tools then builds and shows two of them with their content,
// and the file tools built late still follow the Resource Manager.
TEST(StartJourney, TheFirstScreenHasItsPanelsAndHiddenOnesAreBuiltWhenOpened)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(wait_for([&] { return w->isVisible(); }));
    PanelDockManager* docks = dock_manager();
    ASSERT_NE(docks, nullptr);
    ASSERT_NE(w->parts().main_stage, nullptr);
    EXPECT_TRUE(w->parts().main_stage->is_start_screen_visible());
    EXPECT_TRUE(w->parts().dashboard->isVisible());
    EXPECT_EQ(w->parts().dashboard->parentWidget(), w->parts().main_stage->stack());
    EXPECT_EQ(w->parts().canvas_surface->parentWidget(), w->parts().main_stage->stack());

    struct Shown
    {
        const char* id;
        const char* group;
        std::function<bool(QWidget*)> is_its_class;
    };
    const Shown shown[] = {
        {"Resource Manager", "left", [](QWidget* p) { return qobject_cast<UIResourceManager*>(p) != nullptr; }},
        {"Projector", "left_projector", [](QWidget* p) { return qobject_cast<UIProjector*>(p) != nullptr; }},
        {"Canvas Stage Selection", "right_q1",
         [](QWidget* p) { return qobject_cast<UICanvasStageSelection*>(p) != nullptr; }},
        {"Selection Properties", "right_q2",
         [](QWidget* p) { return qobject_cast<SelectionProperties*>(p) != nullptr; }},
        {"Color Picker", "right_q3", [](QWidget* p) { return qobject_cast<UI_ColorPicker*>(p) != nullptr; }},
        {"Log Event Viewer", "right_q4", [](QWidget* p) { return qobject_cast<LogEventViewer*>(p) != nullptr; }},
        {"Presentation Timeline", "bottom",
         [](QWidget* p) { return qobject_cast<UIPresentationTimeline*>(p) != nullptr; }},
    };
    for (const Shown& row : shown) {
        const QString id = QString::fromLatin1(row.id);
        QWidget* panel = docks->built_panel(id);
        ASSERT_NE(panel, nullptr) << row.id;
        EXPECT_TRUE(row.is_its_class(panel)) << row.id;
        EXPECT_TRUE(wait_for([&] { return panel->isVisible(); })) << row.id << " is not on the first screen";
        EXPECT_TRUE(docks->is_dock_visible(id)) << row.id;
        PanelGroup* group = docks->group(QString::fromLatin1(row.group));
        ASSERT_NE(group, nullptr) << row.group;
        EXPECT_TRUE(group->isAncestorOf(panel)) << row.id << " shows in its group";
        EXPECT_GT(panel->width(), 50) << row.id;
    }
    for (const PanelSpec& spec : PANEL_SPECS()) {
        if (!spec.visible_default) {
            EXPECT_EQ(docks->built_panel(spec.id), nullptr) << spec.id.toStdString() << " was built at start";
        }
    }

    // (The panels that hold only their title are not offered by Window Tools.)
    open_hidden_panel(w, QStringLiteral("MCP Server"), QStringLiteral("left"), QStringLiteral("Claude Code command:"));
    open_hidden_panel(w, QStringLiteral("File Scrubber"), QStringLiteral("purge"), QStringLiteral("No files selected"));

    // Built late, the shredder still takes the Resource Manager's selection.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("File Shredder")));
    auto* shredder = qobject_cast<FileOpPanel*>(docks->built_panel(QStringLiteral("File Shredder")));
    ASSERT_NE(shredder, nullptr);
    ASSERT_TRUE(wait_for([&] { return shredder->isVisible(); }));
    auto* resources = qobject_cast<UIResourceManager*>(docks->built_panel(QStringLiteral("Resource Manager")));
    ASSERT_NE(resources, nullptr);
    const QStringList picked{QStringLiteral("/cases/a/exhibit 1.pdf")};
    emit resources->selection_changed(picked);
    EXPECT_EQ(shredder->target_files(), picked);
}

// With a case open on the canvas, a hidden panel opened the first time is
// built and shown beside it, and the canvas stays in front.
TEST(StartJourney, AHiddenPanelOpenedOverAnOpenCaseIsBuiltAndShown)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Start Lazy Panels")));
    ASSERT_TRUE(wait_for([&] { return w->parts().main_stage->is_canvas_surface_visible(); }));
    // (The panels that hold only their title are not offered by Window Tools.)
    open_hidden_panel(w, QStringLiteral("MCP Server"), QStringLiteral("left"), QStringLiteral("Claude Code command:"));
    open_hidden_panel(w, QStringLiteral("File Scrubber"), QStringLiteral("purge"), QStringLiteral("No files selected"));
    EXPECT_TRUE(w->parts().main_stage->is_canvas_surface_visible());
    EXPECT_TRUE(s.view()->isVisible());
}
