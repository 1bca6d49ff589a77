#include "core/engines/resources/file_listing.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"

#include "resource_rig.h"
#include "core/runtime/app_context.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_stack.h"
#include "core/services/resources/resource_file_system.h"
#include "core/services/resources/workspace_controller.h"
#include "core/storage/exhibit_store.h"
#include "ui/panels/resource_manager/badge_strip.h"
#include "ui/panels/resource_manager/resource_row_delegate.h"
#include "ui/widgets/visible_rows/visible_rows_watcher.h"
#include "core/registries/task_registry.h"
#include "ui/widgets/progress/progress_indicators.h"
#include "test_files.h"
#include "wait.h"

#include <QDir>
#include "core/transcript_object/transcript_pick_controller.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>

namespace {

struct Rig : ResourceRig
{
    Rig() : ResourceRig(QStringLiteral("Oak")) {}
};

QStringList child_names(QTreeWidgetItem* item)
{
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i)
        out.append(item->child(i)->text(0));
    return out;
}

QTreeWidgetItem* child_named(QTreeWidgetItem* item, const QString& name)
{
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0) == name)
            return item->child(i);
    return nullptr;
}

} // namespace

TEST(ResourceFileExplorer, NoCaseNoRows)
{
    context().workspace_controller = nullptr;
    ResourceFileExplorer tree;
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST(ResourceFileExplorer, ListsTheCaseWithTheListingRules)
{
    Rig rig;
    ASSERT_TRUE(rig.disk.is_valid());
    ASSERT_TRUE(QDir().mkpath(rig.file("Cache")));
    ASSERT_TRUE(QDir().mkpath(rig.file("cache")));
    ASSERT_TRUE(QDir().mkpath(rig.file("Scans_edited")));
    EXPECT_FALSE(test_files::write_bytes(rig.file("Images/photo.jpg"), "x").isEmpty());
    EXPECT_FALSE(test_files::write_bytes(rig.file("Images/photo_edited.jpg"), "x").isEmpty());
    EXPECT_FALSE(test_files::write_bytes(rig.file("Images/scan_edited.pdf"), "x").isEmpty());

    ResourceFileExplorer tree;
    ASSERT_NE(tree.case_root(), nullptr);
    EXPECT_EQ(tree.case_root()->text(0), QStringLiteral("Oak"));
    ASSERT_NE(tree.desktop_root(), nullptr);
    const QStringList top = child_names(tree.case_root());
    EXPECT_TRUE(top.contains("cache"));
    EXPECT_FALSE(top.contains("Cache")) << "the derived-file cache is left out";
    EXPECT_TRUE(top.contains("Scans_edited")) << "a folder is never hidden as a derivative";

    QTreeWidgetItem* images = child_named(tree.case_root(), "Images");
    ASSERT_NE(images, nullptr);
    images->setExpanded(true);
    EXPECT_EQ(child_names(images), (QStringList{"photo.jpg", "scan_edited.pdf"}));
    QTreeWidgetItem* photo = child_named(images, "photo.jpg");
    ASSERT_EQ(photo->childCount(), 1);
    EXPECT_EQ(photo->child(0)->text(0), "photo_edited.jpg");
}

TEST(ResourceFileExplorer, TheOpenCaseFileNeverReachesTheFileTools)
{
    Rig rig;
    EXPECT_FALSE(test_files::write_bytes(rig.disk.project() + "-journal", "x").isEmpty());
    EXPECT_FALSE(test_files::write_bytes(rig.file("notes.txt"), "x").isEmpty());
    ResourceFileExplorer tree;
    QSignalSpy spy(&tree, &ResourceFileExplorer::selection_changed);
    tree.selectAll();
    ASSERT_FALSE(spy.isEmpty());
    const QStringList files = spy.last().first().toStringList();
    EXPECT_TRUE(files.contains(QDir::cleanPath(rig.file("notes.txt"))));
    for (const QString& f : files)
        EXPECT_FALSE(f.contains(".qhproj")) << f.toStdString();
    EXPECT_EQ(files, tree.get_selected_files());
}

// An armed transcript pick takes the first transcript file selected in the
// tree, or one double-clicked; other files leave it armed.
TEST(ResourceFileExplorer, AnArmedTranscriptPickTakesASelectedTranscript)
{
    Rig rig;
    EXPECT_FALSE(test_files::write_bytes(rig.file("letter.pdf"), "x").isEmpty());
    EXPECT_FALSE(test_files::write_bytes(rig.file("hale.txt"), "x").isEmpty());
    TranscriptPickController pick;
    context().transcript_pick = &pick;
    ResourceFileExplorer tree;
    QStringList linked;
    pick.begin([&linked](const QString& path) { linked << path; });

    tree.select_file(QDir::cleanPath(rig.file("letter.pdf")));
    EXPECT_TRUE(linked.isEmpty()) << "a PDF is no transcript";
    EXPECT_TRUE(pick.is_active());
    tree.select_file(QDir::cleanPath(rig.file("hale.txt")));
    EXPECT_EQ(linked, QStringList{QDir::cleanPath(rig.file("hale.txt"))});
    EXPECT_FALSE(pick.is_active());

    // Double-clicked while armed, the transcript goes to the pick, not onto
    // the canvas.
    pick.begin([&linked](const QString& path) { linked << path; });
    QSignalSpy placed(&tree, &ResourceFileExplorer::file_selected);
    QTreeWidgetItem* row = tree.currentItem();
    ASSERT_NE(row, nullptr);
    emit tree.itemDoubleClicked(row, 0);
    EXPECT_EQ(linked.size(), 2);
    EXPECT_EQ(placed.count(), 0);
    emit tree.itemDoubleClicked(row, 0);
    EXPECT_EQ(placed.count(), 1) << "without a pick the file is placed";
    context().transcript_pick = nullptr;
}

TEST(ResourceFileExplorer, OnlyExhibitFilesOnScreenGoToThePreloader)
{
    Rig rig;
    EXPECT_FALSE(test_files::write_bytes(rig.disk.project() + "-wal", "x").isEmpty());
    EXPECT_FALSE(test_files::write_bytes(rig.file("photo.jpg"), "x").isEmpty());
    ResourceFileExplorer tree;
    tree.resize(400, 800);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QSignalSpy spy(&tree, &ResourceFileExplorer::visibleRowsChanged);
    ASSERT_TRUE(spy.wait(5000));
    const QStringList keys = spy.last().first().toStringList();
    EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [](const QString& k) { return k.endsWith("photo.jpg"); }));
    for (const QString& k : keys)
        EXPECT_FALSE(k.contains(".qhproj")) << "the case database and its journals are never preloaded";
}

// The case files tree reports its rows on screen through the one watcher:
// its list is the watcher's, and a hidden tree tells the preloader that
// nothing is on screen any more.
TEST(ResourceFileExplorer, TheRowsOnScreenComeFromItsWatcher)
{
    Rig rig;
    EXPECT_FALSE(test_files::write_bytes(rig.file("photo.jpg"), "x").isEmpty());
    EXPECT_FALSE(test_files::write_bytes(rig.file("notes.txt"), "x").isEmpty());
    ResourceFileExplorer tree;
    tree.resize(400, 800);
    QSignalSpy spy(&tree, &ResourceFileExplorer::visibleRowsChanged);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    auto* watcher = tree.findChild<VisibleRowsWatcher*>();
    ASSERT_NE(watcher, nullptr) << "the tree adopts the watcher";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.isEmpty(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.last().first().toStringList() == watcher->visible_keys(); }));
    const QStringList shown = spy.last().first().toStringList();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& k) { return k.endsWith("photo.jpg"); }));
    for (const QString& k : shown)
        EXPECT_TRUE(QFileInfo(k).isFile()) << "no folder rows: " << k.toStdString();

    tree.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.last().first().toStringList().isEmpty(); }, 5000))
        << "hidden, nothing is on screen";
}

TEST(ResourceFileExplorer, PageRowsCarryTheirOwnPdf)
{
    Rig rig;
    const QString pdf = test_files::write_letter_pdf(rig.file("Exhibits/Ten.pdf"), 3);
    PdfStack pdfs;
    ResourceFileExplorer tree(&pdfs.manager());
    QTreeWidgetItem* exhibits = child_named(tree.case_root(), "Exhibits");
    exhibits->setExpanded(true);
    QTreeWidgetItem* row = child_named(exhibits, "Ten.pdf");
    ASSERT_NE(row, nullptr);
    row->setExpanded(true);
    // The render thread opens the document; its page count brings the rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->childCount() == 3; }));
    EXPECT_EQ(row->child(2)->data(0, ResourceFileExplorer::KEY_ROLE).toString(), QDir::cleanPath(pdf) + "#page=3");
    // Heights as laid out: a page row as tall as its thumbnail box, file
    // and folder rows one line each, the same for all.
    const file_listing::TileMetrics box = file_listing::tile_metrics(tree.thumb_size(), tree.view_mode());
    EXPECT_EQ(tree.visualItemRect(row->child(1)).height(), box.height + 4);
    const int line = tree.visualItemRect(exhibits).height();
    EXPECT_GE(line, 20);
    EXPECT_EQ(tree.visualItemRect(row).height(), line);

    QSignalSpy pages(&tree, &ResourceFileExplorer::page_selected);
    QSignalSpy files(&tree, &ResourceFileExplorer::file_selected);
    emit tree.itemDoubleClicked(row->child(2), 0);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.first().at(0).toString(), QDir::cleanPath(pdf));
    EXPECT_EQ(pages.first().at(1).toInt(), 2);
    EXPECT_TRUE(files.isEmpty());

    // A key whose page is no number emits nothing.
    for (const char* bad : {"#page=0", "#page=-1", "#page=x"}) {
        row->child(0)->setData(0, ResourceFileExplorer::KEY_ROLE, QDir::cleanPath(pdf) + bad);
        emit tree.itemDoubleClicked(row->child(0), 0);
    }
    EXPECT_EQ(pages.size(), 1);
    EXPECT_TRUE(files.isEmpty());

    tree.filter_tree("page 2");
    int shown = 0;
    for (int i = 0; i < row->childCount(); ++i)
        shown += row->child(i)->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, 1);
    tree.filter_tree({}, {"video"});
    EXPECT_TRUE(row->isHidden()) << "the Video kind hides PDFs";
    EXPECT_FALSE(exhibits->isHidden()) << "folders stay";
}

// The panel's tree follows the PDF on show: the loaded document's row for
// its current page, and the page's row as the page turns, where the PDF is
// unfolded.
TEST(ResourceFileExplorer, TheTreeFollowsThePageOfThePdfOnShow)
{
    Rig rig;
    const QString pdf = test_files::write_letter_pdf(rig.file("Ten.pdf"), 3);
    PdfStack pdfs;
    UIResourceManager panel;
    panel.set_pdf_manager(&pdfs.manager());
    ResourceFileExplorer* tree = panel.case_files()->file_explorer();
    QTreeWidgetItem* row = child_named(tree->case_root(), "Ten.pdf");
    ASSERT_NE(row, nullptr);
    row->setExpanded(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->childCount() == 3; }));
    const auto current_key = [tree] {
        return tree->currentItem() ? tree->currentItem()->data(0, ResourceFileExplorer::KEY_ROLE).toString()
                                   : QString();
    };
    pdfs.manager().load_pdf(pdf);
    EXPECT_EQ(current_key(), QDir::cleanPath(pdf) + "#page=1");
    pdfs.manager().set_page(2);
    EXPECT_EQ(current_key(), QDir::cleanPath(pdf) + "#page=3");
}

TEST(ResourceFileExplorer, AddFileOnlyIntoListedFolders)
{
    Rig rig;
    ResourceFileExplorer tree;
    EXPECT_FALSE(test_files::write_bytes(rig.file("Videos/late.mp4"), "x").isEmpty());
    EXPECT_FALSE(tree.add_file(rig.file("Videos/late.mp4"))) << "the folder was never opened";
    QTreeWidgetItem* videos = child_named(tree.case_root(), "Videos");
    videos->setExpanded(true);
    EXPECT_FALSE(test_files::write_bytes(rig.file("Videos/a.mp4"), "x").isEmpty());
    EXPECT_TRUE(tree.add_file(rig.file("Videos/a.mp4")));
    EXPECT_EQ(child_names(videos), (QStringList{"a.mp4", "late.mp4"}));
    EXPECT_TRUE(tree.add_file(rig.file("Videos/a.mp4"))) << "already there";
    EXPECT_EQ(videos->childCount(), 2);
}

// A refresh of an unchanged case keeps its rows (and an unfolded folder) and
// brings their marks up to date; once a listed folder changes, it lists anew.
TEST(ResourceFileExplorer, RefreshKeepsTheRowsOfAnUnchangedCase)
{
    Rig rig;
    const QString pdf = test_files::write_letter_pdf(rig.file("Exhibits/Deed.pdf"), 2);
    const auto settle = [](const QString& folder) {
        std::filesystem::last_write_time(folder.toStdString(),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::seconds(30));
    };
    settle(rig.disk.folder());
    settle(rig.file("Exhibits"));
    ResourceFileExplorer tree;
    QTreeWidgetItem* exhibits = child_named(tree.case_root(), "Exhibits");
    ASSERT_NE(exhibits, nullptr);
    exhibits->setExpanded(true);
    QTreeWidgetItem* deed = child_named(exhibits, "Deed.pdf");
    ASSERT_NE(deed, nullptr);
    const auto exhibit_of = [](QTreeWidgetItem* item) {
        return badge_strip::slot_text(badge_strip::Slot::EXHIBIT,
                                      item->data(0, ResourceRowDelegate::STRIP_ROLE).value<BadgeStripState>());
    };
    EXPECT_TRUE(exhibit_of(deed).isEmpty());

    ASSERT_FALSE(rig.disk.db().exhibits().add_exhibit("Exhibits/Deed.pdf", "PX-7", QString(), 2).isEmpty());
    tree.refresh();
    EXPECT_EQ(child_named(child_named(tree.case_root(), "Exhibits"), "Deed.pdf"), deed) << "the same row";
    EXPECT_TRUE(exhibits->isExpanded()) << "the unfolded folder stays unfolded";
    EXPECT_EQ(exhibit_of(deed), QStringLiteral("PX-7")) << "with its new number";

    EXPECT_FALSE(test_files::write_bytes(rig.file("Exhibits/Later.pdf"), "x").isEmpty());
    tree.refresh();
    QTreeWidgetItem* listed = child_named(tree.case_root(), "Exhibits");
    ASSERT_NE(listed, nullptr);
    listed->setExpanded(true);
    EXPECT_NE(child_named(listed, "Later.pdf"), nullptr) << "a changed folder is listed anew";
    EXPECT_EQ(exhibit_of(child_named(listed, "Deed.pdf")), QStringLiteral("PX-7"));
}

// A rebuild (another view mode, another PDF loaded) takes the listing of a
// folder that has not changed since the last build; a folder that changed,
// or one that changed too lately to be trusted, is read again.
TEST(ResourceFileExplorer, RebuildReadsAgainOnlyAFolderThatChanged)
{
    Rig rig;
    EXPECT_FALSE(test_files::write_bytes(rig.file("Exhibits/Deed.pdf"), "x").isEmpty());
    const std::string folder = rig.disk.folder().toStdString();
    const auto settled = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(30);
    std::filesystem::last_write_time(folder, settled);
    ResourceFileExplorer tree;
    ASSERT_NE(child_named(tree.case_root(), "Exhibits"), nullptr);

    // Gone behind the tree's back with the folder's change time put back:
    // the folder counts as unchanged, so the rebuild keeps its listing.
    EXPECT_FALSE(test_files::write_bytes(rig.file("Ledger.pdf"), "x").isEmpty());
    std::filesystem::last_write_time(folder, settled);
    tree.rebuild();
    EXPECT_EQ(child_named(tree.case_root(), "Ledger.pdf"), nullptr) << "an unchanged folder is not read again";

    // A new change time: read again.
    std::filesystem::last_write_time(folder, settled + std::chrono::seconds(5));
    tree.rebuild();
    EXPECT_NE(child_named(tree.case_root(), "Ledger.pdf"), nullptr) << "a changed folder is read again";

    // Changed a moment ago: never trusted, read at every build.
    EXPECT_FALSE(test_files::write_bytes(rig.file("Minutes.pdf"), "x").isEmpty());
    tree.rebuild();
    EXPECT_NE(child_named(tree.case_root(), "Minutes.pdf"), nullptr);
    QFile::remove(rig.file("Minutes.pdf"));
    tree.rebuild();
    EXPECT_EQ(child_named(tree.case_root(), "Minutes.pdf"), nullptr);
}

// A long exhibit's page rows land in slices, one per turn of the event
// loop, in page order, until every page has its row; a search typed
// meanwhile applies to the rows that land after it.
TEST(ResourceFileExplorer, PageRowsOfALongPdfLandInSlices)
{
    Rig rig;
    constexpr int PAGES = 3 * ResourceFileExplorer::PAGE_ROWS_PER_TURN + 5;
    test_files::write_letter_pdf(rig.file("Exhibits/Long.pdf"), PAGES);
    PdfStack pdfs;
    ResourceFileExplorer tree(&pdfs.manager());
    QTreeWidgetItem* exhibits = child_named(tree.case_root(), "Exhibits");
    exhibits->setExpanded(true);
    QTreeWidgetItem* row = child_named(exhibits, "Long.pdf");
    ASSERT_NE(row, nullptr);
    QList<int> slices;
    QObject::connect(tree.model(), &QAbstractItemModel::rowsInserted, &tree,
                     [&](const QModelIndex& parent, int first, int last) {
                         if (tree.itemFromIndex(parent) == row) {
                             EXPECT_EQ(first, slices.isEmpty() ? 0 : row->childCount() - (last - first + 1));
                             slices.append(last - first + 1);
                         }
                     });
    row->setExpanded(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->childCount() > 0; }));
    tree.filter_tree(QStringLiteral("page 6"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->childCount() == PAGES; }));
    EXPECT_EQ(slices.size(), 4);
    EXPECT_LE(*std::max_element(slices.cbegin(), slices.cend()), ResourceFileExplorer::PAGE_ROWS_PER_TURN);
    EXPECT_EQ(row->child(PAGES - 1)->text(0), QStringLiteral("Page %1").arg(PAGES));
    // Pages 61 to 65 landed last, after the search.
    EXPECT_FALSE(row->child(PAGES - 1)->isHidden()) << "a later slice's matching row is shown";
    EXPECT_TRUE(row->child(58)->isHidden()) << "and Page 59 hidden";
    EXPECT_FALSE(row->child(5)->isHidden());
}

namespace {

// The regions the viewport paints.
struct PaintLog : QObject
{
    QList<QRegion> regions;
    bool on = true; // off while the test grabs the viewport itself
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (on && event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
    int highest_top() const
    {
        int top = std::numeric_limits<int>::max();
        for (const QRegion& r : regions)
            top = std::min(top, r.boundingRect().top());
        return top;
    }
};

// Pixels of the viewport that differ between the window's backing store
// (what is on screen) and the viewport painted anew.
qsizetype stale_pixels(QWidget* viewport)
{
    QWidget* window = viewport->window();
    const QPoint at = viewport->mapTo(window, QPoint(0, 0));
    const QImage shown = window->screen()
                             ->grabWindow(window->winId(), at.x(), at.y(), viewport->width(), viewport->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage fresh = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != fresh.size())
        return qsizetype(viewport->width()) * viewport->height();
    qsizetype differing = 0;
    for (int y = 0; y < fresh.height(); ++y)
        for (int x = 0; x < fresh.width(); ++x)
            differing += shown.pixel(x, y) != fresh.pixel(x, y) ? 1 : 0;
    return differing;
}

QPoint arrow_of(const ResourceFileExplorer& tree, QTreeWidgetItem* row)
{
    const QRect r = tree.visualItemRect(row);
    return QPoint(r.left() - tree.indentation() / 2, r.center().y());
}

} // namespace

// However the user unfolds a row (its arrow, Right, +), the rows above it
// are not repainted: only the row and what moved below it, a turn later.
// A folder's listing and a PDF's page rows land with nothing stale on
// screen; a click on the name selects instead, and the arrow folds again.
TEST(ResourceFileExplorer, UnfoldingRepaintsFromTheRowDownWithNothingStale)
{
    enum class Way { ARROW, RIGHT, PLUS };
    for (const Way way : {Way::ARROW, Way::RIGHT, Way::PLUS}) {
        SCOPED_TRACE(int(way));
        Rig rig;
        test_files::write_letter_pdf(rig.file("Exhibits/Long.pdf"), 12);
        EXPECT_FALSE(test_files::write_bytes(rig.file("Exhibits/notes.txt"), "x").isEmpty());
        PdfStack pdfs;
        ResourceFileExplorer tree(&pdfs.manager());
        tree.resize(360, 700);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
        tree.activateWindow();
        tree.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree.hasFocus(); }));
        QTreeWidgetItem* exhibits = child_named(tree.case_root(), "Exhibits");
        ASSERT_NE(exhibits, nullptr);
        ASSERT_GT(tree.visualItemRect(exhibits).top(), 0) << "rows above it";
        const auto unfold = [&](QTreeWidgetItem* row) {
            if (way == Way::ARROW) {
                QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, arrow_of(tree, row));
                return;
            }
            QTest::keyClick(&tree, way == Way::RIGHT ? Qt::Key_Right : Qt::Key_Plus);
        };
        PaintLog paints;
        tree.viewport()->installEventFilter(&paints);
        const auto nothing_stale = [&] {
            paints.on = false;
            const qsizetype stale = stale_pixels(tree.viewport());
            paints.on = true;
            return stale == 0;
        };

        const auto watch = [&](QTreeWidgetItem* row) {
            if (way != Way::ARROW)
                tree.setCurrentItem(row);
            tree.viewport()->repaint();
            paints.regions.clear();
            return tree.visualItemRect(row).top();
        };
        int top = watch(exhibits);
        unfold(exhibits);
        EXPECT_TRUE(exhibits->isExpanded());
        EXPECT_TRUE(paints.regions.isEmpty()) << "painted in the click's own turn";
        ASSERT_EQ(child_names(exhibits), (QStringList{"Long.pdf", "notes.txt"}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !paints.regions.isEmpty(); }));
        EXPECT_TRUE(QTest::qWaitFor(nothing_stale));
        EXPECT_GE(paints.highest_top(), top);

        QTreeWidgetItem* pdf = child_named(exhibits, "Long.pdf");
        top = watch(pdf);
        unfold(pdf);
        EXPECT_TRUE(pdf->isExpanded());
        const QString pdf_key = pdf->data(0, ResourceFileExplorer::KEY_ROLE).toString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pdf->childCount() == 12 && tree.thumbnails_shown(pdf_key) == 12; }));
        EXPECT_TRUE(QTest::qWaitFor(nothing_stale));
        EXPECT_GE(paints.highest_top(), top) << "nothing above the PDF was repainted";
        tree.viewport()->removeEventFilter(&paints);
    }

    // A click on the name selects the row and leaves it folded; the arrow of
    // an unfolded row folds it.
    Rig rig;
    EXPECT_FALSE(test_files::write_bytes(rig.file("Exhibits/notes.txt"), "x").isEmpty());
    ResourceFileExplorer tree;
    tree.resize(360, 700);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QTreeWidgetItem* exhibits = child_named(tree.case_root(), "Exhibits");
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(exhibits).center());
    EXPECT_FALSE(exhibits->isExpanded());
    EXPECT_TRUE(exhibits->isSelected());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, arrow_of(tree, exhibits));
    EXPECT_TRUE(exhibits->isExpanded());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, arrow_of(tree, exhibits));
    EXPECT_FALSE(exhibits->isExpanded());
}

namespace {

// How wide the ink of the image is: the columns holding a dark pixel.
int ink_width(const QImage& image)
{
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

} // namespace

// A row's name as the delegate draws it (numbered names from kept words and
// digits) is as wide as the same text laid out whole: no space or digit is
// lost or crowded, whatever the number.
TEST(ResourceRowDelegate, ANumberedNameIsDrawnAsWideAsTheWholeText)
{
    ResourceRowDelegate delegate;
    QStandardItemModel model;
    const QFont font(QStringLiteral("DejaVu Sans"), 10);
    for (const QString& name : {QStringLiteral("Page 7"), QStringLiteral("Page 212"), QStringLiteral("Exhibit 40"),
                                QStringLiteral("Seite 1000"), QStringLiteral("notes.txt"), QStringLiteral("2024")}) {
        SCOPED_TRACE(name.toStdString());
        model.clear();
        model.appendRow(new QStandardItem(name));
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 320, 24);
        option.font = font;
        option.fontMetrics = QFontMetrics(font);
        option.state = QStyle::State_Enabled | QStyle::State_Active;
        option.palette.setColor(QPalette::Text, Qt::black);
        QImage drawn(option.rect.size(), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            delegate.paint(&painter, option, model.index(0, 0));
        }
        QImage whole(option.rect.size(), QImage::Format_RGB32);
        whole.fill(Qt::white);
        {
            QPainter painter(&whole);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPointF(10, 16), name);
        }
        ASSERT_GT(ink_width(whole), 0);
        EXPECT_NEAR(ink_width(drawn), ink_width(whole), 1);
    }
}

// The first page rows landing in sight push the rows below them down:
// those rows are moved on screen, not painted again, and what shows is what
// a fresh paint shows.
TEST(ResourceFileExplorer, LandingPageRowsMoveTheRowsBelowWithoutPaintingThem)
{
    Rig rig;
    test_files::write_letter_pdf(rig.file("Exhibits/Short.pdf"), 3);
    EXPECT_FALSE(test_files::write_bytes(rig.file("Exhibits/notes.txt"), "x").isEmpty());
    PdfStack pdfs;
    ResourceFileExplorer tree(&pdfs.manager());
    tree.resize(360, 900);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QTreeWidgetItem* exhibits = child_named(tree.case_root(), "Exhibits");
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, arrow_of(tree, exhibits));
    ASSERT_TRUE(QTest::qWaitFor([&] { return exhibits->childCount() == 2; }));
    QTreeWidgetItem* pdf = child_named(exhibits, "Short.pdf");
    ASSERT_NE(pdf, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stale_pixels(tree.viewport()) == 0; }));
    // The paints made while only the first slice of page rows was there.
    struct FirstSlicePaints : QObject
    {
        QTreeWidgetItem* pdf = nullptr;
        int first_slice = 0;
        QList<QRect> rects;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && pdf->childCount() == first_slice)
                rects.append(static_cast<QPaintEvent*>(event)->region().boundingRect());
            return false;
        }
    } paints;
    paints.pdf = pdf;
    paints.first_slice = ResourceFileExplorer::PAGE_ROWS_IN_SIGHT_PER_TURN;
    tree.viewport()->installEventFilter(&paints);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, arrow_of(tree, pdf));
    const QString key = pdf->data(0, ResourceFileExplorer::KEY_ROLE).toString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pdf->childCount() == 3 && tree.thumbnails_shown(key) == 3; }));
    tree.viewport()->removeEventFilter(&paints);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stale_pixels(tree.viewport()) == 0; }));
    ASSERT_FALSE(paints.rects.isEmpty()) << "the first page rows were painted";
    // The bottom of the first slice's rows: notes.txt and the rows after it lay below.
    const int below = tree.visualItemRect(pdf->child(paints.first_slice - 1)).bottom() + 1;
    ASSERT_LT(below, tree.viewport()->height()) << "the rows below are in sight";
    for (const QRect& r : std::as_const(paints.rects))
        EXPECT_LT(r.bottom(), below) << "a row below the first pages was painted again, down to " << r.bottom();
}

namespace {

// Pixels of the spinner's blue in `rect` of `image`.
int blue_ink(const QImage& image, const QRect& rect)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qBlue(c) > 150 && qRed(c) < 150 && qBlue(c) - qRed(c) > 60)
                n++;
        }
    return n;
}

} // namespace

// A row waiting in a queue shows a spinner turning over its icon, and no
// mark in the percentage's column; a row at rest shows neither.
TEST(ResourceRowDelegate, AQueuedRowSpinsOverItsIcon)
{
    ResourceRowDelegate delegate;
    QStandardItemModel model;
    QPixmap grey(16, 16);
    grey.fill(Qt::gray);
    auto* row = new QStandardItem(QIcon(grey), QStringLiteral("Deposition.pdf"));
    model.appendRow(row);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 320, 24);
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    option.decorationSize = QSize(16, 16);
    option.features = QStyleOptionViewItem::HasDecoration;
    const auto paint = [&](double phase) {
        delegate.set_spin_phase(phase);
        QImage image(option.rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
        return image;
    };
    const QRect icon_area(0, 0, 40, 24);
    const QRect percent_area(320 - ResourceRowDelegate::PERCENT_WIDTH, 0, ResourceRowDelegate::PERCENT_WIDTH, 24);
    EXPECT_EQ(blue_ink(paint(0.0), icon_area), 0) << "at rest";

    row->setData(true, ResourceRowDelegate::QUEUED_ROLE);
    const QImage early = paint(0.0);
    const QImage later = paint(0.25);
    EXPECT_GT(blue_ink(early, icon_area), 10);
    EXPECT_NE(early.copy(icon_area), later.copy(icon_area)) << "it turns";
    EXPECT_EQ(blue_ink(early, percent_area), 0) << "no static mark where the percentage goes";
}

// The tree holds the shared spinner clock while one of its rows waits in
// the queue, and lets it go once the row's wait is over.
TEST(ResourceFileExplorer, ARowWaitingInTheQueueHoldsTheSpinnerClockUntilItsWaitEnds)
{
    Rig rig;
    const QString pdf = rig.file("Exhibits/Queued.pdf");
    test_files::write_letter_pdf(pdf, 1);
    TaskRegistry tasks;
    context().task_registry = &tasks;
    {
        ResourceFileExplorer tree;
        tree.resize(360, 400);
        tree.show();
        QTreeWidgetItem* exhibits = child_named(tree.case_root(), QStringLiteral("Exhibits"));
        ASSERT_NE(exhibits, nullptr);
        exhibits->setExpanded(true);
        WAIT_TRUE(tree.find_item_by_path(pdf) != nullptr);
        EXPECT_FALSE(tree.spinning());
        tasks.mark_queued(pdf);
        WAIT_TRUE(tree.spinning());
        EXPECT_TRUE(IndeterminateDriver::peek() && IndeterminateDriver::peek()->running());
        tasks.clear_queued(pdf);
        WAIT_TRUE(!tree.spinning());
    }
    context().task_registry = nullptr;
}
