// More Resource Manager journeys through the real main window: page
// thumbnails that stop when their exhibit folds or the case closes; a page
// row dropped on the canvas; the filter row and the listing rules; the
// Transcripts page under an armed transcript pick; the exhibit number whole
// in the default dock; a report saved over another asks first.
#include "resource_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/transcript_object/transcript_pick_controller.h"
#include "core/registries/dock_facade.h"
#include "core/registries/task_registry.h"
#include "core/runtime/app_context.h"
#include "core/services/pdf/pdf_thumbnail_worker.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/storage/exhibit_store.h"
#include "core/storage/video_store.h"
#include "test_files.h"
#include "ui/panels/resource_manager/badge_strip.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/media_pages.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/resource_row_delegate.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/widgets/ribbon/pick_cursor.h"
#include "ui/widgets/ribbon/vertical_nav_menu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace user;

namespace {

// A missing registry counts as "not active", so a wait for a purge ends at once instead of
// dereferencing null.
bool task_active(const QString& task)
{
    return context().task_registry && context().task_registry->active_tasks().contains(task);
}

// Unfolds Exhibits, then the named PDF by keyboard, as a user does.
QTreeWidgetItem* unfold_exhibit(AppMainWindow* w, ResourceFileExplorer* tree, const QString& name)
{
    // The double-click is skipped when the row is already listed: Exhibits is then unfolded, and a
    // second double-click would fold it. The first test relies on this when it unfolds Minutes.pdf
    // after Ledger.pdf.
    if (!row_named(tree, name) && !double_click_tree_row(tree, QStringLiteral("Exhibits")))
        return nullptr;
    // The folder's rows can arrive after the double-click, hence the wait. The click makes the PDF
    // the current row, which is the one the Right key below acts on.
    if (!wait_for([&] { return row_named(tree, name) != nullptr; }) || !click_tree_row(tree, name))
        return nullptr;
    key(w, Qt::Key_Right);
    // Looked up afresh, and null if the row has gone. The page rows may not be there yet, so a
    // caller that needs them waits on childCount() itself.
    return row_named(tree, name);
}

} // namespace

// A long exhibit folded while its pictures come from the render thread: the
// render stops and its task is purged, so no picture arrives for the folded
// rows; unfolding again brings every page row, renders the rest and the task
// ends purged; a case switch stops a running render.
TEST(Res2Journey, ThumbnailsStopWhenTheExhibitFoldsAndWhenTheCaseCloses)
{
    StartedCase started(QStringLiteral("Hazel v. Northcote"));
    ASSERT_TRUE(started.opened());
    // The names refer into `started`, which therefore has to live until the end of the test.
    auto& [s, w, project, file, view] = started;
    const QString exhibits = exhibits_folder(s.project());
    // 300 pages keep the render busy long enough to be interrupted; a short PDF could be finished
    // before the Left key arrives, and the fold would have nothing to stop.
    const QString exhibit = test_files::write_letter_pdf(QDir(exhibits).filePath("Ledger.pdf"), 300);
    const QString second = test_files::write_letter_pdf(QDir(exhibits).filePath("Minutes.pdf"), 300);
    ResourceFileExplorer* tree = case_files_tree(w);
    ASSERT_NE(tree, nullptr);
    QApplication::setActiveWindow(w);
    // The task's key is this prefix followed by the PDF's path, so the path has to be spelled
    // exactly as the tree spells it; the same string goes to thumbnails_running() and
    // thumbnails_shown().
    const QString task = QStringLiteral("pdf_thumbs:") + exhibit;

    // Folded at once, while its pictures are still being rendered.
    QTreeWidgetItem* pdf_row = unfold_exhibit(w, tree, QStringLiteral("Ledger.pdf"));
    ASSERT_NE(pdf_row, nullptr);
    // Left folds the current row, which unfold_exhibit() left on the PDF. Nothing waits for page
    // rows or pictures in between, so the fold comes as early as it can.
    key(w, Qt::Key_Left);
    ASSERT_TRUE(wait_for([&] { return !pdf_row->isExpanded(); }));
    // Plain checks, not waits: the run and its task must already be gone by the time the row reads
    // as folded.
    EXPECT_FALSE(tree->thumbnails_running(exhibit));
    EXPECT_FALSE(task_active(task)) << "folding purges the task";
    ASSERT_TRUE(PDFThumbnailWorker::pool()->waitForDone(30000)) << "the render stops";
    // waitForDone() blocks without running this thread's events, so results the render had already
    // posted are still queued. They are delivered here, before the count is taken; a second round
    // of events must then leave that count as it is. The count itself may be anything up to 300,
    // since it depends on how far the render got.
    QCoreApplication::processEvents();
    const int folded = tree->thumbnails_shown(exhibit);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->thumbnails_shown(exhibit), folded) << "no picture arrives after the fold";

    // The PDF is still the current row after the fold, so Right unfolds it again without another
    // click.
    key(w, Qt::Key_Right);
    ASSERT_TRUE(wait_for([&] { return pdf_row->childCount() == 300 && tree->thumbnails_shown(exhibit) == 300; }, 60000))
        << "unfolding again brings every page row and renders the rest: " << tree->thumbnails_shown(exhibit);
    EXPECT_TRUE(wait_for([&] { return !task_active(task) && !tree->thumbnails_running(exhibit); }))
        << "the task ends purged";
    // First, middle and last page. Children count from 0, so child 299 is page 300. The picture is
    // read from the row's own data, which checks more than the tree's counter does.
    for (int page : {0, 150, 299})
        EXPECT_FALSE(pdf_row->child(page)->data(0, ResourceRowDelegate::THUMB_ROLE).value<QPixmap>().isNull())
            << "page " << page + 1 << " shows its picture";

    // A second exhibit unfolds; the case closes while its pictures come.
    const QString second_task = QStringLiteral("pdf_thumbs:") + second;
    // No wait for pictures after this: the case has to close while the render is still at work.
    ASSERT_NE(unfold_exhibit(w, tree, QStringLiteral("Minutes.pdf")), nullptr);
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Rowan v. Eastfield")));
    EXPECT_TRUE(wait_for([&] { return !task_active(second_task); })) << "closing the case purges the task";
    // The tree is asked again after the case switch, so this counts on the panel keeping the same
    // tree widget from case to case. Row pointers such as pdf_row belong to the old listing and
    // are not touched any more.
    EXPECT_FALSE(tree->thumbnails_running(second));
    EXPECT_TRUE(PDFThumbnailWorker::pool()->waitForDone(30000)) << "and stops the render";
}

// The drag of a page row carries that page; dropped on the canvas, page 5
// of this exhibit is placed and stored.
TEST(Res2Journey, APageRowDroppedOnTheCanvasPlacesThatPage)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Cedar v. Lowmoor")));
    CaseFile file(s.project());
    const QString exhibits = exhibits_folder(s.project());
    const QString exhibit = test_files::write_letter_pdf(QDir(exhibits).filePath("Survey.pdf"), 9);
    ResourceFileExplorer* tree = case_files_tree(w);
    ASSERT_NE(tree, nullptr);
    QApplication::setActiveWindow(w);
    QTreeWidgetItem* pdf_row = unfold_exhibit(w, tree, QStringLiteral("Survey.pdf"));
    ASSERT_NE(pdf_row, nullptr);
    // Page rows can arrive after the unfold; looking for "Page 5" before all nine are in could
    // find nothing.
    ASSERT_TRUE(wait_for([&] { return pdf_row->childCount() == 9; }));
    QTreeWidgetItem* page = child_named(pdf_row, QStringLiteral("Page 5"));
    ASSERT_NE(page, nullptr);
    // The test owns the payload and hands it straight to the drop below, so no drag loop runs. The
    // unique_ptr frees it at the end.
    const std::unique_ptr<QMimeData> payload(tree->drag_data(page));
    ASSERT_TRUE(payload);
    // The payload counts pages from 1, the placed object from 0: the row "Page 5" gives "#page=5"
    // here and pdf_page_num() 4 below.
    EXPECT_EQ(payload->text(), exhibit + QStringLiteral("#page=5"));

    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);
    // The drop is sent to the main window, so the middle of the canvas viewport is first mapped
    // into the window's coordinates.
    ASSERT_TRUE(drop_data(w, view->viewport()->mapTo(w, view->viewport()->rect().center()), *payload));
    CanvasObjectItem* placed = nullptr;
    // The loop keeps the last PDF page it meets. The case is new and nothing else was dropped, so
    // there is just one to find; the count of 1 in the case file confirms it.
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if (c->is_pdf_page())
                placed = c;
        return placed != nullptr;
    })) << "the page is placed";
    EXPECT_EQ(placed->pdf_page_num(), 4) << "page 5, counted from 0";
    // A wait of its own, because the object can be on the canvas before its row can be read from
    // the case file.
    ASSERT_TRUE(wait_for([&] { return file.count("canvas_objects", "object_type = 'PDF'") == 1; }))
        << "and stored in the case file";
    const auto rows = file.rows(QStringLiteral("SELECT metadata_json FROM canvas_objects WHERE object_type = 'PDF'"));
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(rows.front().value("metadata_json").toString().contains(QStringLiteral("Survey.pdf")));
}

// The listing rules in the real tree: a picture and its edited copy nest in
// one row, a lone edited PDF and an "_edited" folder are listed. The tab
// button shows the filter row; the Video kind keeps folders and WebM files
// and hides the rest, and stays in force once the row is hidden again.
TEST(Res2Journey, TheFilterRowAndTheListingRules)
{
    StartedCase started(QStringLiteral("Aspen v. Redcliff"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QDir root = QFileInfo(s.project()).absoluteDir();
    for (const char* name :
         {"photo.jpg", "photo_edited.jpg", "scan_edited.pdf", "Videos/closing.webm", "Videos/notes.txt"}) {
        // QFile::open() does not create folders, so the parent is made first: Videos for
        // "Videos/closing.webm", while for "photo.jpg" it is the case folder, which exists, and
        // mkpath() does nothing.
        QDir().mkpath(QFileInfo(root.filePath(QString::fromLatin1(name))).absolutePath());
        QFile f(root.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte will do, because the listing and the kinds checked below go by file name; none
        // of these files is a real picture, PDF or video.
        f.write("x");
    }
    ASSERT_TRUE(root.mkpath(QStringLiteral("Scans_edited")));
    UIResourceManager* panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    // The files were written after the case was opened, so the panel is told to list the folder
    // again before any row is looked up.
    panel->refresh_views();
    ResourceFileExplorer* tree = panel->case_files()->file_explorer();
    ASSERT_TRUE(wait_for([&] { return tree->isVisible() && tree->case_root(); }));
    // This pointer and those to its rows are kept through the whole test. They hold because the
    // kind filter hides rows instead of rebuilding the tree; a refresh further down would leave
    // them dangling.
    QTreeWidgetItem* case_root = tree->case_root();
    QTreeWidgetItem* photo = child_named(case_root, QStringLiteral("photo.jpg"));
    ASSERT_NE(photo, nullptr);
    // Fatal, because child(0) on the next line would be null without a nested row.
    ASSERT_EQ(photo->childCount(), 1);
    EXPECT_EQ(photo->child(0)->text(0), QStringLiteral("photo_edited.jpg")) << "the edited copy nests";
    EXPECT_EQ(child_named(case_root, QStringLiteral("photo_edited.jpg")), nullptr) << "one row, not two";
    EXPECT_NE(child_named(case_root, QStringLiteral("scan_edited.pdf")), nullptr) << "a lone edited file is listed";
    EXPECT_NE(child_named(case_root, QStringLiteral("Scans_edited")), nullptr) << "so is an _edited folder";

    QWidget* filters = panel->case_files()->filter_row();
    ASSERT_NE(filters, nullptr);
    EXPECT_FALSE(filters->isVisible()) << "the filter row starts hidden";
    click(button(w, QStringLiteral("\u039E")));
    ASSERT_TRUE(wait_for([&] { return filters->isVisible(); })) << "the tab button shows it";
    for (const QString& extra :
         {QStringLiteral("\u2195"), QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Date Created"),
          QStringLiteral("Last Modified"), QStringLiteral("Format"), QStringLiteral("Size")})
        EXPECT_NE(button(filters, extra), nullptr) << extra.toStdString();
    QAbstractButton* video = button(filters, QStringLiteral("Video"));
    ASSERT_NE(video, nullptr);
    click(video);
    QTreeWidgetItem* videos = child_named(case_root, QStringLiteral("Videos"));
    ASSERT_NE(videos, nullptr);
    // Once the picture is hidden the other rows are checked without waiting, so the kind has to
    // reach the whole listing in one go.
    ASSERT_TRUE(wait_for([&] { return photo->isHidden(); })) << "a picture is not a video";
    EXPECT_TRUE(child_named(case_root, QStringLiteral("scan_edited.pdf"))->isHidden());
    EXPECT_FALSE(videos->isHidden()) << "folders stay";
    EXPECT_FALSE(child_named(case_root, QStringLiteral("Scans_edited"))->isHidden());
    // A folder opened under the kind is listed under it too.
    videos->setExpanded(true);
    // The folder's files are listed once it unfolds, so its rows are waited for.
    ASSERT_TRUE(wait_for([&] { return child_named(videos, QStringLiteral("closing.webm")) != nullptr; }));
    EXPECT_FALSE(child_named(videos, QStringLiteral("closing.webm"))->isHidden()) << "a WebM file is a video";
    // The row must exist and be hidden: the filter keeps a file that doesn't match in the tree and
    // doesn't leave it out. The check also guards the dereference below.
    ASSERT_NE(child_named(videos, QStringLiteral("notes.txt")), nullptr);
    EXPECT_TRUE(child_named(videos, QStringLiteral("notes.txt"))->isHidden()) << "notes are not";

    click(button(w, QStringLiteral("\u039E")));
    ASSERT_TRUE(wait_for([&] { return !filters->isVisible(); }));
    EXPECT_TRUE(photo->isHidden()) << "hiding the row keeps its kind in force";
    // The kind is reported by its lower-case key, "video", not by the button's label, "Video".
    EXPECT_EQ(panel->case_files()->toggled_kinds(), QStringList{QStringLiteral("video")});
}

// With the transcript pick armed (the video editor's TARGET button; armed
// here directly), the Transcripts page lights the pick pointer over its row,
// and a click there resolves the pick with that transcript.
TEST(Res2Journey, TheTranscriptsPageGuidesAnArmedPick)
{
    StartedCase started(QStringLiteral("Linden v. Farrow"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QDir root = QFileInfo(s.project()).absoluteDir();
    const QString transcript = root.filePath(QStringLiteral("Transcripts/farrow.txt"));
    QDir().mkpath(QFileInfo(transcript).absolutePath());
    {
        // The inner block closes the file, so its text is on disk before the transcript is
        // registered.
        QFile f(transcript);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1 Q. Good morning.\n");
    }
    // Registered before the Transcripts page is opened. It is the new case's single source, which
    // is why the list is expected to hold exactly one row.
    context().database_manager->video().add_video_source(QStringLiteral("farrow"), QStringLiteral("Farrow deposition"),
                                                         QString(), transcript, QString());
    UIResourceManager* panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    click(panel->navigation()->tile(QStringLiteral("Transcripts")));
    ASSERT_EQ(panel->active_page(), QStringLiteral("Transcripts"));
    auto* page = qobject_cast<TranscriptsWidget*>(panel->page(QStringLiteral("Transcripts")));
    ASSERT_NE(page, nullptr);
    QListWidget* list = page->list();
    ASSERT_TRUE(wait_for([&] { return list->count() == 1; }));

    TranscriptPickController* pick = context().transcript_pick;
    ASSERT_NE(pick, nullptr);
    QString picked;
    // The callback writes into `picked` by reference, so `picked` is declared first and outlives
    // the pick. It stays empty until the click on the row resolves it.
    pick->begin([&](const QString& path) { picked = path; });
    ASSERT_TRUE(pick->is_active());
    ASSERT_NE(QApplication::overrideCursor(), nullptr) << "the pick pointer is shown";
    // Cursors are compared by their pixmap's cache key. That works as long as target_cursor(true)
    // hands out the same shared pixmap each time; one drawn anew per call would have a different
    // key and never match.
    const qint64 lit = pick_cursor::target_cursor(true).pixmap().cacheKey();
    // visualItemRect() is in viewport coordinates, so the moves and the click go to
    // list->viewport() and not to the list itself.
    const QPoint on_row = list->visualItemRect(list->item(0)).center();
    QTest::mouseMove(list->viewport(), on_row);
    ASSERT_TRUE(wait_for([&] {
        // Each poll steps one pixel aside and back, since a move to where the pointer already
        // stands may bring no move event and the row would never see the hover.
        QTest::mouseMove(list->viewport(), on_row + QPoint(1, 0));
        QTest::mouseMove(list->viewport(), on_row);
        return QApplication::overrideCursor() && QApplication::overrideCursor()->pixmap().cacheKey() == lit;
    })) << "the pointer lights over the row";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, on_row);
    ASSERT_TRUE(wait_for([&] { return !pick->is_active(); })) << "the click resolves the pick";
    // Both paths are cleaned first, so a difference in spelling alone does not fail the
    // comparison.
    EXPECT_EQ(QDir::cleanPath(picked), QDir::cleanPath(transcript));
    EXPECT_TRUE(wait_for([] { return QApplication::overrideCursor() == nullptr; })) << "the pointer is given back";
}

// In the panel's default dock an exhibit number shows whole on its file
// row, not cut to its first letter.
TEST(Res2Journey, TheExhibitNumberShowsWholeInTheDefaultDock)
{
    StartedCase started(QStringLiteral("Maple v. Ashgrove"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString exhibits = exhibits_folder(s.project());
    test_files::write_letter_pdf(QDir(exhibits).filePath("Deed of Transfer.pdf"), 2);
    // An empty result means the exhibit was not added. The path is given relative to the case
    // folder, and the page count matches the two-page PDF written above.
    ASSERT_FALSE(
        context()
            .database_manager->exhibits()
            .add_exhibit(QStringLiteral("Exhibits/Deed of Transfer.pdf"), QStringLiteral("DX-104"), QString(), 2)
            .isEmpty());
    ResourceFileExplorer* tree = case_files_tree(w);
    ASSERT_NE(tree, nullptr);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(double_click_tree_row(tree, QStringLiteral("Exhibits")));
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Deed of Transfer.pdf")) != nullptr; }));
    QTreeWidgetItem* row = row_named(tree, QStringLiteral("Deed of Transfer.pdf"));
    // Called for its effect on the view, its result unused: the row has to be in sight before
    // visualItemRect() can give a usable rectangle.
    point_of(tree, row);
    const QRect rect = tree->visualItemRect(row);
    const auto state = row->data(0, ResourceRowDelegate::STRIP_ROLE).value<BadgeStripState>();
    auto* delegate = qobject_cast<ResourceRowDelegate*>(tree->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const int exhibit = delegate->exhibit_width();
    // The place of the number is worked out in steps: the row's rectangle and the delegate's
    // exhibit width give the strip's fit, the fit gives the slot, and the slot's width with the
    // tree's font decides how much text shown_text() returns. A slot too narrow gives a shortened
    // text, which differs from "DX-104".
    const ResourceRowDelegate::StripFit fit = ResourceRowDelegate::strip_fit(rect, tree->indexFromItem(row), exhibit);
    ASSERT_TRUE(fit.shown) << "the strip fits a row " << rect.width() << " px wide";
    const QRect slot = badge_strip::slot_rect(badge_strip::Slot::EXHIBIT, fit.rect, fit.layout);
    ASSERT_TRUE(rect.contains(slot)) << "the exhibit slot is drawn inside the row";
    EXPECT_EQ(badge_strip::shown_text(badge_strip::Slot::EXHIBIT, state, tree->font(), slot), QStringLiteral("DX-104"))
        << "the number is drawn whole";
}

// Every slot of a row's badge strip keeps its place: of two exhibits, one
// numbered and one on the slide, each shows its own mark in its own column
// and leaves the other's slot blank at the same place. The number is the
// case file's (read through a second connection).
TEST(Res2Journey, EachBadgeStandsInItsOwnColumn)
{
    StartedCase started(QStringLiteral("Rowan v. Pell"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString exhibits = exhibits_folder(s.project());
    test_files::write_letter_pdf(QDir(exhibits).filePath("Deed of Transfer.pdf"), 2);
    const QString survey = test_files::write_letter_pdf(QDir(exhibits).filePath("Site Survey.pdf"), 2);
    ExhibitStore& store = context().database_manager->exhibits();
    ASSERT_FALSE(
        store.add_exhibit(QStringLiteral("Exhibits/Deed of Transfer.pdf"), QStringLiteral("DX-104"), QString(), 2)
            .isEmpty());
    // Recorded without a number, so this row's exhibit slot has to stay blank while the other row
    // fills its own.
    ASSERT_FALSE(store.add_exhibit(QStringLiteral("Exhibits/Site Survey.pdf"), QString(), QString(), 2).isEmpty());
    // Placing the survey on the slide is what gives its row the annotation mark; the deed is left
    // off the canvas.
    ASSERT_NE(drop_page(w, view, survey), nullptr);
    const std::vector<QVariantMap> stored = file.rows(
        QStringLiteral("SELECT alias FROM exhibits WHERE relative_path = 'Exhibits/Deed of Transfer.pdf'"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().value(QStringLiteral("alias")).toString(), QStringLiteral("DX-104"));

    ResourceFileExplorer* tree = case_files_tree(w);
    ASSERT_NE(tree, nullptr);
    QApplication::setActiveWindow(w);
    // The numbers and the placed page came after the case was opened, so the rows are refreshed to
    // pick them up.
    w->parts().refresh_resource_views();
    ASSERT_TRUE(double_click_tree_row(tree, QStringLiteral("Exhibits")));
    const auto strip_of = [&](const QString& name) {
        QTreeWidgetItem* row = row_named(tree, name);
        // A row not listed yet gives a default state, so the wait below keeps polling instead of
        // dereferencing null.
        return row ? row->data(0, ResourceRowDelegate::STRIP_ROLE).value<BadgeStripState>() : BadgeStripState{};
    };
    const QString deed = QStringLiteral("Deed of Transfer.pdf");
    const QString site = QStringLiteral("Site Survey.pdf");
    // The missing marks are waited for along with the present ones, because the blank slots
    // measured later depend on both.
    ASSERT_TRUE(wait_for([&] {
        return strip_of(deed).badges.exhibit_no == QStringLiteral("DX-104") && !strip_of(deed).badges.has_annotations &&
            strip_of(site).badges.has_annotations && !strip_of(site).badges.exhibit_no;
    })) << "one numbered, the other on the slide";
    auto* delegate = qobject_cast<ResourceRowDelegate*>(tree->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const auto slot_of = [&](const QString& name, badge_strip::Slot slot) {
        QTreeWidgetItem* row = row_named(tree, name);
        // Brings the row into view before it is measured. The row is looked up on each call and
        // must exist, which the wait above has established.
        point_of(tree, row);
        const ResourceRowDelegate::StripFit fit = ResourceRowDelegate::strip_fit(
            tree->visualItemRect(row), tree->indexFromItem(row), delegate->exhibit_width());
        return badge_strip::slot_rect(slot, fit.rect, fit.layout);
    };
    for (badge_strip::Slot slot : {badge_strip::Slot::EXHIBIT, badge_strip::Slot::ANNOTATION}) {
        // Two empty rectangles would agree in left edge and width, so an empty slot is ruled out
        // before the columns are compared.
        ASSERT_FALSE(slot_of(deed, slot).isEmpty());
        EXPECT_EQ(slot_of(deed, slot).left(), slot_of(site, slot).left()) << "one column for the slot";
        EXPECT_EQ(slot_of(deed, slot).width(), slot_of(site, slot).width());
    }

    // What the user sees: each mark drawn in its slot, the other row's slot blank.
    const QImage shot = tree->viewport()->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const auto inked = [&](const QRect& r) {
        // The slot's top left pixel serves as the background, so the row's own colour doesn't
        // matter, provided no mark reaches that corner.
        const QRgb ground = shot.pixel(int(r.left() * ratio), int(r.top() * ratio));
        int count = 0;
        // QRect::right() and bottom() are the last column and row inside the rectangle, hence <=.
        // The steps are in logical pixels, so at a ratio of 2 one pixel in four is sampled.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                count += shot.pixel(int(x * ratio), int(y * ratio)) != ground;
        return count;
    };
    // A mark needs more than 4 differing samples, so a stray pixel or two does not pass for one; a
    // blank slot must have none.
    EXPECT_GT(inked(slot_of(deed, badge_strip::Slot::EXHIBIT)), 4);
    EXPECT_EQ(inked(slot_of(deed, badge_strip::Slot::ANNOTATION)), 0);
    EXPECT_GT(inked(slot_of(site, badge_strip::Slot::ANNOTATION)), 4);
    EXPECT_EQ(inked(slot_of(site, badge_strip::Slot::EXHIBIT)), 0) << "no number: an empty slot of the same width";
}

// Saving a report under the name of one already in Reports asks first: "No"
// keeps the old file and the dialog open, "Yes" replaces it whole. (The
// dialogs run their own loops, so the steps are posted into them.)
TEST(Res2Journey, SavingAReportOverAnExistingOneAsksFirst)
{
    StartedCase started(QStringLiteral("Elm v. Harwood"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString reports = QFileInfo(s.project()).absoluteDir().filePath(QStringLiteral("Reports"));
    ASSERT_TRUE(QDir().mkpath(reports));
    const QString target = QDir(reports).filePath(QStringLiteral("x.html"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old report");
    }
    UIResourceManager* panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    click(panel->navigation()->tile(QStringLiteral("Reports")));
    ASSERT_EQ(panel->active_page(), QStringLiteral("Reports"));
    QWidget* page = panel->page(QStringLiteral("Reports"));
    ASSERT_NE(page, nullptr);
    QAbstractButton* save = button(page, QStringLiteral("Save\u2026"));
    ASSERT_NE(save, nullptr);

    // The posted steps write to these two by reference. That holds because click(save) returns
    // after the dialog has closed, while both are still in scope.
    QStringList questions;
    bool open_after_no = false;
    // Must be called before the key press that raises the question: the press doesn't return until
    // the box is answered, so the answer has to be waiting in the queue for the box's own loop to
    // run. `choice` is captured by value because this call has returned by then.
    const auto answer = [&questions](QMessageBox::StandardButton choice) {
        QTimer::singleShot(0, [&questions, choice] {
            QMessageBox* box = nullptr;
            wait_for([&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) != nullptr; });
            // With no box the step gives up, and the count of questions checked at the end comes
            // out short.
            if (!box)
                return;
            // The text is read before the click, which closes the box.
            questions << box->text();
            box->button(choice)->click();
        });
    };
    // Posted before the Save button is clicked, for the same reason: the click runs the dialog's
    // loop and returns when the dialog is done.
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = nullptr;
        // The cast and the "fileNameEdit" lookup work with Qt's own file dialog; a native one has
        // neither a Qt widget to find nor that field.
        wait_for([&] { return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr; });
        if (!dialog)
            return;
        dialog->setDirectory(reports);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Without the field the dialog is dismissed, since otherwise click(save) would never
        // return.
        if (!name)
            return dialog->reject();
        // Typed without a suffix; the dialog completes "x" to "x.html", the name that is already
        // taken and that the question has to mention.
        name->setText(QStringLiteral("x"));
        answer(QMessageBox::No);
        QTest::keyClick(name, Qt::Key_Return);
        // Reached once "No" has been clicked, because the key press above lasts as long as the
        // question.
        open_after_no = dialog->isVisible();
        name->setText(QStringLiteral("x"));
        answer(QMessageBox::Yes);
        QTest::keyClick(name, Qt::Key_Return);
        // If "Yes" did not close the dialog it is dismissed here, so the test fails on its checks
        // instead of hanging.
        if (dialog->isVisible())
            dialog->reject();
    });
    click(save);
    ASSERT_EQ(questions.size(), 2) << "the dialog asks each time the name is taken";
    EXPECT_TRUE(questions.first().contains(QStringLiteral("x.html"))) << questions.first().toStdString();
    EXPECT_TRUE(open_after_no) << "\"No\" keeps the dialog open";
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray html = saved.readAll();
    // The old text must be gone and the file must begin as an HTML document, which together rule
    // out appending to or keeping the old report. The doctype is compared in lower case, so its
    // spelling may vary.
    EXPECT_FALSE(html.contains("the old report")) << "\"Yes\" replaces it whole";
    EXPECT_TRUE(html.toLower().startsWith("<!doctype html")) << html.left(80).toStdString();
}
