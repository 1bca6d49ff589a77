// Unfolding by the arrow through the real main window: a click on a row's
// arrow unfolds it without repainting the rows above it, and what lands
// under it (a folder's files, a long exhibit's pages and pictures) is on
// screen as a fresh paint of the tree would show it.
#include "resource_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/registries/task_registry.h"
#include "core/runtime/app_context.h"
#include "test_files.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>

using namespace user;

namespace {

// The highest point the viewport repainted since it was last cleared, while
// it stood where it stood then. The program's progress line takes its own
// two pixels above the tree while any work runs long enough to report: that
// moves the tree, so every row on screen moves and is painted anew whatever
// unfolds. Paints while the tree stands elsewhere, and the first one back
// at its place, are not counted.
struct PaintWatch : QObject
{
    explicit PaintWatch(QWidget* window) : window(window) {}
    QWidget* window;
    int highest = std::numeric_limits<int>::max();
    int paints = 0;
    bool on = true;
    QRect place;
    QRect last_place;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (on && event->type() == QEvent::Paint) {
            const QRect now = place_of(static_cast<QWidget*>(watched));
            if (std::exchange(last_place, now) != now || now != place)
                return false;
            highest = std::min(highest, static_cast<QPaintEvent*>(event)->region().boundingRect().top());
            ++paints;
        }
        return false;
    }
    QRect place_of(QWidget* viewport) const { return {viewport->mapTo(window, QPoint(0, 0)), viewport->size()}; }
    void reset(QWidget* viewport)
    {
        highest = std::numeric_limits<int>::max();
        paints = 0;
        place = place_of(viewport);
    }
};

// Pixels of the tree's viewport that differ between the window's backing
// store (what the user sees) and the viewport painted anew.
qsizetype stale_pixels(QWidget* window, QWidget* viewport, PaintWatch& watch)
{
    watch.on = false; // the fresh paint below is the test's own
    const QPoint at = viewport->mapTo(window, QPoint(0, 0));
    const QImage shown = window->screen()
                             ->grabWindow(window->winId(), at.x(), at.y(), viewport->width(), viewport->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage fresh = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    watch.on = true;
    if (shown.size() != fresh.size())
        return qsizetype(viewport->width()) * viewport->height();
    qsizetype differing = 0;
    for (int y = 0; y < fresh.height(); ++y)
        for (int x = 0; x < fresh.width(); ++x)
            differing += shown.pixel(x, y) != fresh.pixel(x, y) ? 1 : 0;
    return differing;
}

// Where the row's arrow is, left of its icon.
QPoint arrow_of(ResourceFileExplorer* tree, QTreeWidgetItem* row)
{
    const QRect r = tree->visualItemRect(row);
    return {r.left() - tree->indentation() / 2, r.center().y()};
}

// The pointer comes to rest on the row's arrow, as a user's does before the
// click: the row under it is the hovered one whenever the tree asks again
// (it does when the progress line moves it).
void rest_on_arrow(ResourceFileExplorer* tree, QTreeWidgetItem* row)
{
    const QPoint at = arrow_of(tree, row);
    QCursor::setPos(tree->viewport()->mapToGlobal(at));
    QTest::mouseMove(tree->viewport(), at);
}

void click_arrow(ResourceFileExplorer* tree, QTreeWidgetItem* row)
{
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, arrow_of(tree, row));
}

} // namespace

// Exhibits unfolded by its arrow, then a 40-page exhibit by its own: the
// rows above each stay as they were painted, the folder's files and then
// 40 page rows with their pictures arrive, nothing on screen is stale, the
// render's task ends purged, and the arrow folds the exhibit again.
TEST(Res4Journey, ArrowClicksUnfoldWithoutRepaintingTheRowsAbove)
{
    constexpr int PAGES = 40;
    StartedCase started(QStringLiteral("Birch v. Calder"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_FALSE(project.isEmpty());
    const QString exhibits_dir = exhibits_folder(project);
    const QString exhibit = test_files::write_letter_pdf(QDir(exhibits_dir).filePath("Exhibit 40.pdf"), PAGES);

    ResourceFileExplorer* tree = case_files_tree(w);
    ASSERT_NE(tree, nullptr);
    QWidget* viewport = tree->viewport();
    PaintWatch watch(w);
    viewport->installEventFilter(&watch);

    // The folder: its arrow unfolds it, with the rows above left alone.
    QTreeWidgetItem* exhibits = row_named(tree, QStringLiteral("Exhibits"));
    ASSERT_NE(exhibits, nullptr);
    // The user is in the tree already (taking the focus repaints it whole).
    ASSERT_TRUE(click_tree_row(tree, QStringLiteral("Exhibits")));
    ASSERT_TRUE(wait_for([&] { return tree->hasFocus(); }));
    ASSERT_TRUE(wait_for([&] { return stale_pixels(w, viewport, watch) == 0; }));
    int top = tree->visualItemRect(exhibits).top();
    ASSERT_GT(top, 0) << "rows above Exhibits";
    rest_on_arrow(tree, exhibits);
    ASSERT_TRUE(wait_for([&] { return stale_pixels(w, viewport, watch) == 0; }));
    watch.reset(viewport);
    click_arrow(tree, exhibits);
    EXPECT_TRUE(exhibits->isExpanded());
    QTreeWidgetItem* pdf = row_named(tree, QStringLiteral("Exhibit 40.pdf"));
    ASSERT_NE(pdf, nullptr) << "the folder's files are listed";
    ASSERT_TRUE(wait_for([&] { return watch.paints > 0 && stale_pixels(w, viewport, watch) == 0; }));
    EXPECT_GE(watch.highest, top) << "a row above Exhibits was repainted";

    // The exhibit: 40 page rows with pictures, nothing above it repainted.
    point_of(tree, pdf);
    ASSERT_TRUE(wait_for([&] { return stale_pixels(w, viewport, watch) == 0; }));
    top = tree->visualItemRect(pdf).top();
    rest_on_arrow(tree, pdf);
    ASSERT_TRUE(wait_for([&] { return stale_pixels(w, viewport, watch) == 0; }));
    watch.reset(viewport);
    click_arrow(tree, pdf);
    EXPECT_TRUE(pdf->isExpanded());
    ASSERT_TRUE(wait_for([&] { return pdf->childCount() == PAGES && tree->thumbnails_shown(exhibit) == PAGES; }, 60000))
        << pdf->childCount();
    const QString task = QStringLiteral("pdf_thumbs:") + exhibit;
    EXPECT_TRUE(wait_for([&] { return !context().task_registry->active_tasks().contains(task); }))
        << "the render's task ends purged";
    EXPECT_TRUE(wait_for([&] { return stale_pixels(w, viewport, watch) == 0; })) << stale_pixels(w, viewport, watch);
    EXPECT_GE(watch.highest, top) << "a row above the exhibit was repainted";
    EXPECT_EQ(pdf->child(6)->text(0), QStringLiteral("Page 7"));

    // The arrow of an unfolded row folds it, as before.
    click_arrow(tree, pdf);
    EXPECT_FALSE(pdf->isExpanded());
    EXPECT_TRUE(wait_for([&] { return stale_pixels(w, viewport, watch) == 0; }));
    viewport->removeEventFilter(&watch);
}
