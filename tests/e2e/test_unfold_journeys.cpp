// Unfolding a long exhibit through the real main window: its page rows land
// a few at a time and later slices repaint only what changed, so what is on
// screen must match a fresh render of the tree, at the top and scrolled to
// the last page.
#include "resource_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "test_files.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace user;

namespace {

// How many pixels of the tree's viewport differ between the window's
// backing store (what the user sees) and the viewport painted anew.
qsizetype stale_pixels(QWidget* window, QWidget* viewport)
{
    const QPoint at = viewport->mapTo(window, QPoint(0, 0));
    const QImage shown = window->screen()
                             ->grabWindow(window->winId(), at.x(), at.y(), viewport->width(), viewport->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage fresh = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != fresh.size())
        return viewport->width() * viewport->height();
    qsizetype differing = 0;
    for (int y = 0; y < fresh.height(); ++y)
        for (int x = 0; x < fresh.width(); ++x)
            differing += shown.pixel(x, y) != fresh.pixel(x, y) ? 1 : 0;
    return differing;
}

} // namespace

// A 120-page exhibit unfolded from the keyboard: every page row and picture
// arrives, the screen shows them as a fresh paint would (no row left
// blank by a slice landing), and after End the last page is on screen,
// painted too.
TEST(UnfoldJourney, ALongExhibitUnfoldsAndScrollsWithNoStaleRows)
{
    constexpr int PAGES = 120;
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Alder v. Northgate")));
    const QString project = s.project();
    ASSERT_FALSE(project.isEmpty());
    const QString exhibits = exhibits_folder(project);
    const QString exhibit = test_files::write_letter_pdf(QDir(exhibits).filePath("Exhibit 120.pdf"), PAGES);

    ResourceFileExplorer* tree = case_files_tree(w);
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(double_click_tree_row(tree, QStringLiteral("Exhibits")));
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Exhibit 120.pdf")) != nullptr; }));
    ASSERT_TRUE(click_tree_row(tree, QStringLiteral("Exhibit 120.pdf")));
    key(w, Qt::Key_Right);
    QTreeWidgetItem* pdf_row = row_named(tree, QStringLiteral("Exhibit 120.pdf"));
    ASSERT_NE(pdf_row, nullptr);
    ASSERT_TRUE(wait_for([&] { return pdf_row->childCount() == PAGES; })) << pdf_row->childCount();
    ASSERT_TRUE(wait_for([&] { return tree->thumbnails_shown(exhibit) == PAGES; }, 60000));
    EXPECT_TRUE(tree->verticalScrollBar()->isVisible()) << "the bar was there before the rows";
    EXPECT_GT(tree->verticalScrollBar()->maximum(), 0);

    QWidget* viewport = tree->viewport();
    EXPECT_TRUE(wait_for([&] { return stale_pixels(w, viewport) == 0; })) << stale_pixels(w, viewport);

    // The last page, reached from the keyboard, is on screen and painted.
    tree->setFocus();
    key(w, Qt::Key_End);
    QTreeWidgetItem* last = pdf_row->child(PAGES - 1);
    ASSERT_TRUE(wait_for([&] {
        const QRect r = tree->visualItemRect(last);
        return r.isValid() && viewport->rect().intersects(r);
    })) << "End scrolls to Page 120";
    EXPECT_TRUE(wait_for([&] { return stale_pixels(w, viewport) == 0; })) << stale_pixels(w, viewport);
}
