// Resource Manager journeys through the real main window: the search row's
// "Filter" button (its main part, its arrow part and the tools menu it
// runs) beside the filter row that narrows the tree; a folder of many files
// listed whole, each row reachable, and listed whole again after a rebuild.
#include "resource_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/drop_down_button.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "test_files.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace user;

namespace {

// What the tools menu showed when the arrow part ran it, and whether the
// entry was there to click.
struct MenuVisit
{
    QStringList entries;
    bool open_look = false;
    bool picked = false;
};

// Clicks the arrow part; once its menu shows, reads it and clicks `entry`
// on screen, as a user does.
MenuVisit run_tools_menu(QAbstractButton* arrow, DropDownButton* split, const QString& entry)
{
    MenuVisit visit;
    QTimer::singleShot(0, arrow, [&visit, split, entry] {
        QMenu* menu = split->menu();
        if (!wait_for([menu] { return menu->isVisible(); }, 5000))
            return;
        visit.open_look = split->menu_open();
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                visit.entries.append(a->text());
        for (QAction* a : menu->actions())
            if (a->text() == entry && a->isEnabled()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                visit.picked = true;
                break;
            }
        if (menu->isVisible())
            menu->close();
    });
    click(arrow);
    return visit;
}

} // namespace

// The Filter button's main part changes nothing in the tree; its arrow part
// runs the tools menu under it (open colour while it is up) and Tile View
// chosen there rebuilds the tree as tiles. The tab button's filter row then
// narrows the tree to videos, and a typed keyword to one file.
TEST(Res3Journey, TheFilterButtonRunsTheToolsMenuAndTheFilterRowNarrowsTheTree)
{
    StartedCase started(QStringLiteral("Juniper v. Saltmarsh"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QDir root = QFileInfo(s.project()).absoluteDir();
    for (const char* name : {"Ledger.pdf", "Opening.webm", "Minutes.txt"})
        test_files::write_file(root.filePath(QString::fromLatin1(name)));
    UIResourceManager* panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    panel->refresh_views();
    ResourceFileExplorer* tree = panel->case_files()->file_explorer();
    ASSERT_TRUE(wait_for([&] { return tree->isVisible() && tree->case_root(); }));
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Opening.webm")) != nullptr; }));

    QAbstractButton* filter = button(w, QStringLiteral("Filter"));
    ASSERT_NE(filter, nullptr) << "the search row shows the Filter button";
    DropDownButton* split = panel->case_files()->dropdown_btn();
    ASSERT_EQ(filter, split->main_part());
    EXPECT_EQ(button(w, QStringLiteral("Tools")), nullptr) << "it took the place of the Tools button";
    const QString mode_before = tree->view_mode();
    QTreeWidgetItem* root_before = tree->case_root();
    click(filter);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->case_root(), root_before) << "the main part rebuilds nothing";
    EXPECT_EQ(tree->view_mode(), mode_before);
    EXPECT_FALSE(panel->case_files()->filter_row()->isVisible()) << "nor opens the filter row";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "nor a menu";

    QAbstractButton* arrow = button(w, QStringLiteral("File tools and views"));
    ASSERT_EQ(arrow, split->arrow_part());
    const MenuVisit visit = run_tools_menu(arrow, split, QStringLiteral("Tile View"));
    EXPECT_TRUE(visit.open_look) << "the arrow part shows its open colour while the menu is up";
    EXPECT_FALSE(split->menu_open()) << "and its normal one once it closed";
    for (const char* entry :
         {"Batch Rename", "Exhibit Sticker", "Meta Scrubber", "List View", "Tile View", "Thumbnail Size"})
        EXPECT_TRUE(visit.entries.contains(QString::fromUtf8(entry))) << entry;
    ASSERT_TRUE(visit.picked);
    ASSERT_TRUE(wait_for([&] { return tree->view_mode() == QStringLiteral("tile"); })) << "Tile View was chosen";
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Opening.webm")) != nullptr; }));

    click(button(w, QStringLiteral("\u039E")));
    QWidget* filters = panel->case_files()->filter_row();
    ASSERT_TRUE(wait_for([&] { return filters->isVisible(); }));
    click(button(filters, QStringLiteral("Video")));
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Ledger.pdf")) == nullptr; }))
        << "the Video kind hides the PDF";
    EXPECT_NE(row_named(tree, QStringLiteral("Opening.webm")), nullptr) << "and keeps the video";
    EXPECT_EQ(row_named(tree, QStringLiteral("Minutes.txt")), nullptr);
    EXPECT_NE(row_named(tree, QStringLiteral("Exhibits")), nullptr) << "folders stay";

    click(button(filters, QStringLiteral("Video")));
    ASSERT_TRUE(type_into(w, QStringLiteral("Search Keywords"), QStringLiteral("ledg")));
    ASSERT_TRUE(wait_for([&] {
        return row_named(tree, QStringLiteral("Ledger.pdf")) && !row_named(tree, QStringLiteral("Opening.webm"));
    })) << "the keyword leaves the ledger alone";
    EXPECT_EQ(row_named(tree, QStringLiteral("Minutes.txt")), nullptr);
}

// A production folder of 1,500 files unfolds whole; its last file is
// reached by scrolling and selected by a click; after a rebuild (the tools
// menu's Tile View) the folder unfolds whole again.
TEST(Res3Journey, AFolderOfManyFilesIsListedWholeAndAgainAfterARebuild)
{
    StartedCase started(QStringLiteral("Linden v. Harrowgate"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QDir productions(QFileInfo(s.project()).absoluteDir().filePath(QStringLiteral("Productions")));
    constexpr int FILES = 1500;
    for (int i = 1; i <= FILES; ++i)
        test_files::write_file(productions.filePath(QStringLiteral("PROD %1.txt").arg(i, 5, 10, QLatin1Char('0'))));
    UIResourceManager* panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    panel->refresh_views();
    ResourceFileExplorer* tree = panel->case_files()->file_explorer();
    ASSERT_TRUE(wait_for([&] { return tree->isVisible() && tree->case_root(); }));
    QApplication::setActiveWindow(w);
    const QString last = QStringLiteral("PROD 01500.txt");

    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Productions")) != nullptr; }));
        QTreeWidgetItem* folder = child_named(tree->case_root(), QStringLiteral("Productions"));
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(folder->childCount(), 0) << "a folded folder lists nothing yet";
        ASSERT_TRUE(double_click_tree_row(tree, QStringLiteral("Productions")));
        ASSERT_TRUE(wait_for([&] { return folder->isExpanded() && folder->childCount() == FILES; }))
            << "pass " << pass << ": " << folder->childCount() << " rows";
        EXPECT_EQ(folder->child(0)->text(0), QStringLiteral("PROD 00001.txt"));
        ASSERT_TRUE(click_tree_row(tree, last)) << "the last row is reached by scrolling";
        ASSERT_TRUE(wait_for([&] {
            return panel->selected_files() == QStringList{QDir::cleanPath(productions.filePath(last))};
        })) << "and selected by a click";
        if (pass == 0) {
            DropDownButton* split = panel->case_files()->dropdown_btn();
            ASSERT_TRUE(run_tools_menu(split->arrow_part(), split, QStringLiteral("Tile View")).picked);
            ASSERT_TRUE(wait_for([&] { return tree->view_mode() == QStringLiteral("tile"); }));
        }
    }
}
