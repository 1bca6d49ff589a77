// Resource Manager journeys through the real main window: the panel opened
// from Window Tools lists the case's exhibit PDF and its page rows with
// thumbnails; a double-clicked page row lands that page on the canvas (read
// back through a second connection to the case file); the search field
// filters the rows.
#include "resource_journey_support.h"
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/registries/dock_facade.h"
#include "core/canvas/canvas_object_item.h"
#include "core/registries/task_registry.h"
#include "core/runtime/app_context.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "test_files.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/widgets/ribbon/vertical_nav_menu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace user;

namespace {

int shown_children(QTreeWidgetItem* item)
{
    int n = 0;
    for (int i = 0; i < item->childCount(); ++i)
        n += item->child(i)->isHidden() ? 0 : 1;
    return n;
}

} // namespace

// A case made by the program with a 40-page exhibit: Window Tools opens the
// panel, the exhibit unfolds into 40 page rows with their thumbnails and
// the thumbnail task ends purged; with another PDF on the canvas,
// double-clicking page 7 places page 7 of this exhibit; the search field
// keeps only the matching rows; the case file is never offered to the
// file tools.
TEST(ResourceJourney, PanelListsTheExhibitsPagesAndPlacesTheDoubleClickedPage)
{
    QTemporaryDir files;
    const QString other = test_files::write_letter_pdf(files.filePath("Other Letter.pdf"), 2);

    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Birch v. Eastwind")));
    const QString project = s.project();
    ASSERT_FALSE(project.isEmpty());
    CaseFile file(project);
    const QString exhibits = QFileInfo(project).absoluteDir().filePath(QStringLiteral("Exhibits"));
    const QString exhibit = test_files::write_letter_pdf(QDir(exhibits).filePath("Exhibit 40.pdf"), 40);

    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(drop_on_canvas(w, view, {other}));
    ASSERT_TRUE(wait_for([&] { return file.count("canvas_objects", "object_type = 'PDF'") >= 1; }))
        << "another PDF is on the canvas first";

    // The default layout shows the panel; Window Tools brings it back once hidden.
    DockFacade* docks = dock_facade();
    ASSERT_NE(docks, nullptr);
    docks->hide_dock(QStringLiteral("Resource Manager"));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Resource Manager")));
    QWidget* dock = docks->get_dock(QStringLiteral("Resource Manager"));
    ASSERT_NE(dock, nullptr);
    ASSERT_TRUE(wait_for([&] { return dock->isVisible(); })) << "Window Tools opens the panel";
    auto* panel = qobject_cast<UIResourceManager*>(dock);
    ASSERT_NE(panel, nullptr);
    ResourceFileExplorer* tree = panel->case_files()->file_explorer();
    ASSERT_TRUE(wait_for([&] { return tree->isVisible() && tree->case_root(); }));
    EXPECT_EQ(tree->case_root()->text(0), QStringLiteral("Birch v Eastwind"));

    // Selecting the whole case root gives the file tools no case file.
    QSignalSpy selections(panel, &UIResourceManager::selection_changed);
    QApplication::setActiveWindow(w);
    // The tree may still be rebuilt once after the drop's refresh.
    ASSERT_TRUE(wait_for([&] {
        click_tree_row(tree, QStringLiteral("Birch v Eastwind"));
        return tree->case_root() && tree->case_root()->isSelected() && tree->hasFocus();
    }));
    key(w, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return !selections.isEmpty() && tree->selectedItems().size() > 1; }))
        << tree->selectedItems().size();
    for (const QString& path : panel->selected_files())
        EXPECT_FALSE(path.contains(QStringLiteral(".qhproj"))) << path.toStdString();

    ASSERT_TRUE(double_click_tree_row(tree, QStringLiteral("Exhibits"))) << "the Exhibits folder is listed";
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Exhibit 40.pdf")) != nullptr; }));
    ASSERT_TRUE(click_tree_row(tree, QStringLiteral("Exhibit 40.pdf")));
    key(w, Qt::Key_Right);
    QTreeWidgetItem* pdf_row = row_named(tree, QStringLiteral("Exhibit 40.pdf"));
    ASSERT_TRUE(wait_for([&] { return pdf_row->childCount() == 40; })) << "40 page rows";
    ASSERT_TRUE(wait_for([&] { return tree->thumbnails_shown(exhibit) == 40; }, 30000)) << "every page has its picture";
    const QString task = QStringLiteral("pdf_thumbs:") + exhibit;
    EXPECT_TRUE(wait_for([&] {
        return !context().task_registry || !context().task_registry->active_tasks().contains(task);
    })) << "the thumbnail task ends purged";

    // Page 7 of this exhibit, not of the PDF already loaded.
    const int pages_before = file.count("canvas_objects", "object_type = 'PDF'");
    ASSERT_TRUE(double_click_tree_row(tree, QStringLiteral("Page 7")));
    ASSERT_TRUE(wait_for([&] { return file.count("canvas_objects", "object_type = 'PDF'") > pages_before; }))
        << "the page lands on the canvas and in the case file";
    const auto placed = file.rows(QStringLiteral("SELECT metadata_json FROM canvas_objects WHERE object_type = 'PDF' "
                                                 "ORDER BY rowid DESC LIMIT 1"));
    ASSERT_FALSE(placed.empty());
    const QString meta = placed.front().value("metadata_json").toString();
    EXPECT_TRUE(meta.contains(QStringLiteral("Exhibit 40.pdf"))) << meta.toStdString();
    EXPECT_EQ(context().pdf_manager->current_page(), 6) << "the PDF view shows page 7";

    // Search keeps the matching rows.
    QLineEdit* search = panel->case_files()->search_edit();
    ASSERT_TRUE(type_into(w, QStringLiteral("Search Keywords"), QStringLiteral("page 7")));
    ASSERT_TRUE(wait_for([&] { return shown_children(pdf_row) == 1; }))
        << "only Page 7 of the forty: " << shown_children(pdf_row);
    EXPECT_FALSE(row_named(tree, QStringLiteral("Page 7"))->isHidden());
    search->clear();
    ASSERT_TRUE(wait_for([&] { return shown_children(pdf_row) == 40; })) << "clearing the search shows every row";

    // The navigation column: a placeholder page shows its text; every page
    // tile switches to its page.
    VerticalNavMenu* nav = panel->navigation();
    ASSERT_NE(nav, nullptr);
    ASSERT_NE(nav->tile(QStringLiteral("Videos")), nullptr);
    EXPECT_TRUE(nav->tile(QStringLiteral("Videos"))->isEnabled());
    click(nav->tile(QStringLiteral("Videos")));
    EXPECT_EQ(panel->active_page(), QStringLiteral("Videos")) << "the Videos tile shows its page";
    VertNavBtn* issues = nav->tile(QStringLiteral("Issues"));
    ASSERT_TRUE(issues && issues->isVisible() && issues->isEnabled());
    click(issues);
    EXPECT_EQ(panel->active_page(), QStringLiteral("Issues"));
    EXPECT_TRUE(wait_for([&] { return issues->is_active(); })) << "the mode marks the clicked tile";
    EXPECT_FALSE(tree->isVisible());
    VertNavBtn* case_files = nav->tile(QStringLiteral("Case Files"));
    ASSERT_NE(case_files, nullptr);
    click(case_files);
    EXPECT_TRUE(wait_for([&] { return tree->isVisible(); }));
    EXPECT_FALSE(issues->is_active());
}
