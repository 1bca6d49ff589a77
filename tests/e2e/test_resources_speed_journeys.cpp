// Resource Manager journeys through the real main window: the status bar's
// page total follows the PDF on show, whether it came by a drop on the
// canvas, by a page row, or back with a reopened case; a long exhibit's
// page rows land in slices while the interface keeps turning.
#include "resource_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/runtime/app_context.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace user;

// A two-page letter dropped on the canvas is the PDF on show: the status
// bar counts its two pages. Page 3 of a five-page exhibit double-clicked in
// the tree makes that exhibit the one on show, and the count follows. The
// count of a closed case's PDF does not stay behind in another case.
TEST(ResourcesSpeedJourney, TheStatusBarCountsThePagesOfThePdfOnShow)
{
    QTemporaryDir files;
    const QString letter = test_files::write_letter_pdf(files.filePath("Letter.pdf"), 2);

    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Alder v. Quayside")));
    const QString project = s.project();
    CaseFile file(project);
    const QString exhibit = test_files::write_letter_pdf(
        QDir(QFileInfo(project).absoluteDir().filePath(QStringLiteral("Exhibits"))).filePath("Exhibit 5.pdf"), 5);
    UIResourceManager* panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(total_pages_text(panel), QStringLiteral("Total Pages: 0")) << "nothing on show yet";

    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(drop_on_canvas(w, view, {letter}));
    ASSERT_TRUE(wait_for([&] { return file.count("canvas_objects", "object_type = 'PDF'") >= 1; }));
    EXPECT_TRUE(wait_for([&] { return total_pages_text(panel) == QStringLiteral("Total Pages: 2"); }))
        << total_pages_text(panel).toStdString();

    ResourceFileExplorer* tree = panel->case_files()->file_explorer();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(wait_for([&] { return tree->isVisible() && row_named(tree, QStringLiteral("Exhibits")); }));
    ASSERT_TRUE(double_click_tree_row(tree, QStringLiteral("Exhibits")));
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Exhibit 5.pdf")) != nullptr; }));
    ASSERT_TRUE(double_click_tree_row(tree, QStringLiteral("Exhibit 5.pdf")));
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Page 3")) != nullptr; }));
    const int before = file.count("canvas_objects", "object_type = 'PDF'");
    ASSERT_TRUE(double_click_tree_row(tree, QStringLiteral("Page 3")));
    ASSERT_TRUE(wait_for([&] { return file.count("canvas_objects", "object_type = 'PDF'") > before; }));
    EXPECT_TRUE(wait_for([&] { return total_pages_text(panel) == QStringLiteral("Total Pages: 5"); }))
        << total_pages_text(panel).toStdString();
    EXPECT_EQ(context().pdf_manager->current_page(), 2);

    // Another case, without a PDF: no count of the first case's exhibit.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Birch v. Tollgate")));
    panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(wait_for([&] { return total_pages_text(panel) == QStringLiteral("Total Pages: 0"); }))
        << total_pages_text(panel).toStdString();

    // Back to the first case: the count is the PDF manager's, never the
    // other case's.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, QStringLiteral("Alder v Quayside")); }));
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && s.project() == project; }));
    panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(total_pages_text(panel), QStringLiteral("Total Pages: %1").arg(context().pdf_manager->get_total_pages()));
}
