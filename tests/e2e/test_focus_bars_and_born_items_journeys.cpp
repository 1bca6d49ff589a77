// Where focus puts its bars, what an object added beside an open document
// remembers of it, and the order in which an opened case is announced:
// driven through the real main window, the case file read through a second
// SQLite connection.
#include "focus_journey_support.h"
#include "resource_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/panels/selection_properties/selection_properties.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace user;

namespace {

// The inspector's marks for the file row `name` of the Resource Manager's tree,
// picked as a user picks it.
QString badges_of_file_row(QWidget* w, SelectionProperties* inspector, ResourceFileExplorer* tree, const QString& folder,
                           const QString& name)
{
    if (!wait_for([&] { return row_named(tree, name) || double_click_tree_row(tree, folder); }) ||
        !wait_for([&] { return row_named(tree, name) != nullptr; }))
        return QStringLiteral("<no row>");
    show_panel(w, QStringLiteral("Selection Properties"));
    // Another row first: picking the same row again shows nothing new.
    click_tree_row(tree, folder);
    if (!click_tree_row(tree, name) || !wait_for([&] { return inspector->file_facts()->isVisible(); }))
        return QStringLiteral("<no facts>");
    return inspector->file_badges_label()->text();
}

} // namespace

// A picture dropped on the stage while a document is open in the viewer
// is counted on that document: the document's file row says it has
// annotations.
TEST(FocusBarsJourney, APictureAddedWhileADocumentIsOpenMarksThatDocumentAsAnnotated)
{
    QTemporaryDir files;
    const QString png = test_files::write_png(files.filePath("scene photo.png"), 160, 100, Qt::darkCyan);
    StartedCase started(QStringLiteral("Larch v. Sedge"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    // A document already filed in the case folder opens from where it lies.
    const QString folder = QStringLiteral("Pleadings");
    const QDir case_dir = QFileInfo(project).absoluteDir();
    ASSERT_TRUE(case_dir.mkpath(folder));
    const QString name = QStringLiteral("Exhibit 12.pdf");
    const QString pdf = test_files::write_letter_pdf(case_dir.filePath(folder + QLatin1Char('/') + name), 2);
    auto* inspector = qobject_cast<SelectionProperties*>(show_panel(w, QStringLiteral("Selection Properties")));
    ASSERT_NE(inspector, nullptr);

    ASSERT_NE(drop_pdf(w, view, pdf), nullptr);
    ASSERT_TRUE(wait_for([&] { return file.count("canvas_objects", "object_type = 'PDF'") >= 1; }));
    // A slide of its own: the document stays open in the viewer, and no
    // page of it stands on this slide.
    ASSERT_FALSE(add_slide(w, file).isEmpty());

    auto* panel = qobject_cast<UIResourceManager*>(show_panel(w, QStringLiteral("Resource Manager")));
    ASSERT_NE(panel, nullptr);
    ResourceFileExplorer* tree = panel->case_files()->file_explorer();
    ASSERT_TRUE(wait_for([&] { return tree->isVisible() && tree->case_root(); }));
    const QString before = badges_of_file_row(w, inspector, tree, folder, name);
    EXPECT_FALSE(before.startsWith(QLatin1Char('<'))) << before.toStdString();
    EXPECT_FALSE(before.contains(QStringLiteral("Has annotations"))) << before.toStdString();

    const QString picture = drop_picture(w, view, file, png, 0.8, 0.25);
    ASSERT_FALSE(picture.isEmpty());
    ASSERT_TRUE(file.object(picture).has_value()) << "the picture is stored";

    show_panel(w, QStringLiteral("Resource Manager"));
    const QString after = badges_of_file_row(w, inspector, tree, folder, name);
    EXPECT_TRUE(after.contains(QStringLiteral("Has annotations"))) << after.toStdString();
}
