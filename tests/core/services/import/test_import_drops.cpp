// Files dropped on the canvas: placed on the current slide at once, PDF pages
// rendered one turn later (and withdrawn when they do not render), objects
// replaced by a dropped file. Drops go through the real canvas view.
#include "import_rig.h"

#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/lifecycle/preload_service.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/modes/mode_stage_manager.h"
#include "core/modes/stage_mode.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/import/selectable_image_item.h"
#include "core/storage/exhibit_store.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_statement.h"
#include "core/undo/undo_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

using namespace import_files;

namespace {

// What the case file holds, read through a connection of its own.
struct StoredRow
{
    QString type;
    QString slide;
};

std::map<QString, StoredRow> stored_objects(ImportRig& rig)
{
    // The rows are read from the file by a second connection, which sees only what has been saved,
    // so the save has to come first.
    rig.db->save_now();
    SqliteConnection c;
    c.open(rig.case_path, SqliteConnection::Mode::ReadOnly);
    auto st = c.prepare("SELECT object_id, object_type, slide_id FROM canvas_objects");
    std::map<QString, StoredRow> out;
    // The map is keyed by object id, so count(id) is 1 for a stored object and 0 once its row is
    // deleted.
    while (st.step())
        out[st.column(0).toString()] = {st.column(1).toString(), st.column(2).toString()};
    return out;
}

// Where an object shows on the stage (its own rectangle, without handles).
QRectF visual(const CanvasObjectItem* item) { return item->mapRectToScene(item->bounding_rect()); }

// Gives each test its own temporary folder, with one rig over a fresh case in it. A test drops
// files, calls settle() to let the later work finish, and then compares the items on the stage
// with the rows in the case file.
class ImportDropsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // When this fails, SetUp() returns without a rig and googletest skips the test body.
        // TearDown() still runs, and resetting the empty pointer does nothing.
        ASSERT_TRUE(dir.isValid());
        rig = std::make_unique<ImportRig>(dir.path());
    }
    // The rig goes before the temporary folder, so the database is closed by the time its files
    // are removed.
    void TearDown() override { rig.reset(); }

    // The desk folder lies beside the rig's "state" and "cases" folders, so a file here counts as
    // one from outside the case.
    QString desk(const QString& name) const { return dir.filePath("desk/" + name); }
    void settle() const
    {
        // One pass may queue work for the next, as with a drop that is placed only after its event
        // has returned, so events are processed three times before the wait and three times after
        // it.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        // Dropped pages come from the render worker: wait until none is still rendering.
        EXPECT_TRUE(QTest::qWaitFor([this] {
            // The list is fetched again on each poll, because a page that fails to render is
            // withdrawn and an old pointer to it would be dead. With no PDF on the slide the list
            // is empty, none_of() is true and the wait ends at once.
            const QList<SelectablePDFItem*> pages = rig->objects_of<SelectablePDFItem>();
            return std::none_of(pages.begin(), pages.end(), [](auto* p) { return p->is_render_pending(); });
        }));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    void expect_registry_closed() const
    {
        // After a drop, failed or not, the registry must be out of its batch and the selection
        // manager must be sending signals again; if either stayed behind, later changes would not
        // be announced as usual.
        EXPECT_FALSE((*context().matrix).is_batch_updating());
        EXPECT_FALSE((*context().selection_manager).signalsBlocked());
    }
    // A file drop from another program onto the canvas view at a scene point.
    void drop_files(const QStringList& files, const QPointF& scene_point)
    {
        // The drag events only borrow the mime data, so the test owns it and deletes it after the
        // three events. The files are placed after that, so the canvas has to take the paths while
        // the drop event is being handled.
        auto* mime = new QMimeData;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        mime->setUrls(urls);
        // The view works in whole pixels, so the scene point the canvas works out from this can
        // differ a little from scene_point.
        const QPoint at = rig->canvas->mapFromScene(scene_point);
        // Sent in the order Qt itself uses: enter, move, drop. They go to the viewport because
        // that is the widget on which a graphics view receives its drag events.
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(rig->canvas->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(rig->canvas->viewport(), &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(rig->canvas->viewport(), &drop);
        delete mime;
    }
    // The exhibit row the case keeps for a file already in Exhibits.
    void record_exhibit(const QString& file) { rig->db->exhibits().import_exhibit(file); }

    // Declared before the rig, so it is also destroyed after it.
    QTemporaryDir dir;
    std::unique_ptr<ImportRig> rig;
};

// Checks the two stages of a PDF drop: the placeholder that is there when the call returns, and
// the rendered page with its filed copy after settle().
TEST_F(ImportDropsTest, AnOutsidePdfShowsAtLetterSizeOnTheDropPointThenRendersAndIsFiled)
{
    // The pages measure 500 by 700, unlike the 612 by 792 placeholder, so the change of size can
    // be seen.
    const QString pdf = write_pdf(desk("Lease.pdf"), {QSizeF(500, 700), QSizeF(500, 700)});
    const QPointF at(700, 500);
    // Called directly, so the point is exact and not rounded to a view pixel. No events are
    // processed between this call and the checks that follow, which is why the page is still
    // dormant and Exhibits still empty.
    rig->import->handle_path_drop(pdf, at);

    // On screen before the file was parsed: dormant, Letter, centred on the point.
    QList<SelectablePDFItem*> pages = rig->objects_of<SelectablePDFItem>();
    ASSERT_EQ(pages.size(), 1);
    SelectablePDFItem* page = pages.first();
    EXPECT_TRUE(page->is_dormant());
    EXPECT_EQ(page->bounding_rect(), QRectF(0, 0, 612, 792));
    EXPECT_EQ(visual(page).center(), at);
    EXPECT_TRUE(rig->bucket("Exhibits").isEmpty()) << "the copy waits a turn";
    EXPECT_TRUE(rig->notices().startsWith("\"Lease.pdf\" added to canvas")) << rig->notices().toStdString();
    expect_registry_closed();

    // One turn later: filed into Exhibits, rendered, sized by its picture.
    settle();
    // Asserted before the old pointer is used again: a page that failed to render would have been
    // withdrawn, and the pointer with it.
    ASSERT_EQ(rig->objects_of<SelectablePDFItem>().size(), 1);
    EXPECT_FALSE(page->is_dormant());
    EXPECT_EQ(page->bounding_rect(), QRectF(0, 0, 500, 700));
    // The centre is compared and not the position, because the top left corner has to move when
    // the size goes from 612 by 792 to 500 by 700.
    EXPECT_EQ(visual(page).center(), at) << "the correction keeps the centre";
    EXPECT_EQ(page->file_path(), QFileInfo(pdf).absoluteFilePath()) << "the object keeps the file where it lies";
    // The copy in Exhibits is compared byte for byte, while the item itself goes on pointing at
    // the file on the desk.
    EXPECT_EQ(read_all(rig->in_case("Exhibits/Lease.pdf")), read_all(pdf));
    // Exhibits are looked up by their path relative to the case folder. The page count of 2 covers
    // the whole document, although only one page was placed.
    const auto exhibit = rig->db->exhibits().get_exhibit_for_path("Exhibits/Lease.pdf");
    ASSERT_TRUE(exhibit.has_value());
    EXPECT_EQ(exhibit->value("page_count").toInt(), 2);
    EXPECT_DOUBLE_EQ(exhibit->value("page_w_pt").toDouble(), 500.0);

    const auto rows = stored_objects(*rig);
    // at() throws on a missing key, so the row is asserted first.
    ASSERT_EQ(rows.count(page->object_id()), 1u);
    EXPECT_EQ(rows.at(page->object_id()).type, "PDF");
    EXPECT_EQ(rows.at(page->object_id()).slide, rig->current_slide());
    EXPECT_EQ(rig->metadata(page->object_id()).value("slide_id").toString(), rig->current_slide());
    EXPECT_EQ(rig->slide_count(), 1) << "a drop places on the current slide";
}

// With a recorded exhibit the page size is known before the file is parsed, so the first
// placeholder already has the final size.
TEST_F(ImportDropsTest, AKnownExhibitShowsAtItsRecordedSizeAndBandsThePreloaderOnIt)
{
    const QString pdf = write_pdf(rig->in_case("Exhibits/Deed.pdf"),
                                  {QSizeF(400, 500), QSizeF(400, 500), QSizeF(400, 500)});
    record_exhibit(pdf);
    QList<QPair<QString, int>> rendered;
    // Stands in for real rendering: it notes which page of which document was asked for and
    // reports success, so the order of the queue can be checked.
    PreloadService::Verbs verbs;
    verbs.render_page = [&](const QString& subject, int p) {
        rendered.append({subject, p});
        return true;
    };
    PreloadService preload(nullptr, verbs);
    // Stopped at once; the test pumps the queue by hand below, so the number of waiting units does
    // not depend on timing.
    preload.stop();
    // Takes the rig's own set and adds only the preload service, so the rest of the import stays
    // wired as build() left it.
    ImportService::Collaborators with = rig->import->collaborators();
    with.preload_service = &preload;
    rig->import->initialize(with);

    // The page in the path counts from 1 and the item's page number from 0, so "#page=2" gives
    // pdf_page_num() 1.
    rig->import->handle_path_drop(pdf + "#page=2", QPointF(900, 500));
    const QList<SelectablePDFItem*> pages = rig->objects_of<SelectablePDFItem>();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.first()->is_dormant());
    EXPECT_EQ(pages.first()->bounding_rect(), QRectF(0, 0, 400, 500)) << "from one database read";
    // One structure unit and three pages make the 4 units waiting.
    EXPECT_EQ(pages.first()->pdf_page_num(), 1);
    // Banded with the recorded page count: the structure unit and all three pages.
    EXPECT_EQ(preload.pending(), 4);
    // pump_once() does one unit and returns false when nothing is left.
    while (preload.pump_once()) {
    }
    ASSERT_FALSE(rendered.isEmpty());
    EXPECT_EQ(rendered.first().first, QFileInfo(pdf).absoluteFilePath());

    settle();
    EXPECT_FALSE(pages.first()->is_dormant());
    // The rendered size equals the recorded one, so the picture arrives without a visible jump.
    EXPECT_EQ(pages.first()->bounding_rect(), QRectF(0, 0, 400, 500));
    EXPECT_EQ(rig->bucket("Exhibits"), QStringList{"Deed.pdf"}) << "already the Exhibits file: nothing copied";
    EXPECT_EQ(rig->db->exhibits().get_case_exhibits().size(), 1);
}

// The record is made while the file is intact and the file is overwritten afterwards. So the size
// of 300 by 300 is still known and a page can be shown, but it cannot be rendered.
TEST_F(ImportDropsTest, ADamagedExhibitIsWithdrawnWithANoticeEveryTimeItIsDropped)
{
    const QString pdf = write_pdf(rig->in_case("Exhibits/Ruined.pdf"), {QSizeF(300, 300)});
    record_exhibit(pdf);
    write_file(pdf, "%PDF-1.4 damaged since");

    // The second round shows that the first left nothing behind that would change the outcome: the
    // page appears again, is withdrawn again and gives its notice again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        rig->import->handle_path_drop(pdf, QPointF(500, 400));
        const QList<SelectablePDFItem*> pages = rig->objects_of<SelectablePDFItem>();
        ASSERT_EQ(pages.size(), 1) << attempt;
        EXPECT_EQ(pages.first()->bounding_rect(), QRectF(0, 0, 300, 300)) << "shown at the recorded size";
        // The id is copied now because the item is gone after settle(), and the id is still needed
        // to look for leftovers in the registry and the file.
        const QString id = pages.first()->object_id();

        settle();
        EXPECT_TRUE(rig->objects_of<SelectablePDFItem>().isEmpty()) << attempt;
        EXPECT_TRUE(rig->notices().startsWith("Error: Failed to load PDF: Ruined.pdf")) << rig->notices().toStdString();
        EXPECT_FALSE((*context().matrix).has_object(id));
        EXPECT_EQ(stored_objects(*rig).count(id), 0u) << "no row left behind";
        expect_registry_closed();
    }
    EXPECT_TRUE(stored_objects(*rig).empty());
}

// A second page of a document takes the width at which the first one is shown now, not the scale
// it would get if dropped alone.
TEST_F(ImportDropsTest, TwoPagesOfOneDocumentShowAtOneWidth)
{
    const QString pdf = write_pdf(rig->in_case("Exhibits/Plan.pdf"), {QSizeF(1224, 1584), QSizeF(1224, 1584)});
    record_exhibit(pdf);
    rig->import->handle_path_drop(pdf, QPointF(600, 500));
    settle();
    // value(0) gives a null pointer for an empty list, so a missing page fails the assertion below
    // instead of reading past the end.
    SelectablePDFItem* first = rig->objects_of<SelectablePDFItem>().value(0);
    ASSERT_NE(first, nullptr);
    // The height decides: 0.85 * 1080 / 1584 is about 0.58, while the width alone would allow 0.85
    // * 1920 / 1224, about 1.33.
    EXPECT_NEAR(first->scale(), 0.85 * 1080 / 1584, 1e-9) << "fitted inside 85 % of the stage";
    // The first page is now 1224 * 0.3 = 367.2 units wide. The second has the same page size, so
    // an equal width means a scale of 0.3 for it too, not 0.58.
    first->setScale(0.3); // the user made it smaller

    rig->import->handle_path_drop(pdf + "#page=2", QPointF(1300, 500));
    settle();
    const QList<SelectablePDFItem*> pages = rig->objects_of<SelectablePDFItem>();
    ASSERT_EQ(pages.size(), 2);
    // The order of the list is not relied on; the new page is the one that is not the first.
    SelectablePDFItem* second = pages.first() == first ? pages.last() : pages.first();
    EXPECT_NEAR(visual(second).width(), visual(first).width(), 1e-6);
    EXPECT_NEAR(rig->metadata(second->object_id()).value("transform").toMap().value("scale").toDouble(), 0.3, 1e-9)
        << "the scale is stored for the reopened case";
}

// Goes through the real view with three files in one drop. Each file is placed 20 units right of
// and below the one before it, in the order of the list.
TEST_F(ImportDropsTest, FilesDroppedTogetherLandTwentyUnitsApartOnADiagonal)
{
    const QStringList files{write_png(desk("a.png"), 100, 80), write_png(desk("b.png"), 100, 80, Qt::red),
                            write_png(desk("c.png"), 100, 80, Qt::blue)};
    const QPointF at(960, 540);
    drop_files(files, at);
    EXPECT_TRUE(rig->objects().isEmpty()) << "placed after the drop has returned";
    settle();

    const QList<SelectableImageItem*> images = rig->objects_of<SelectableImageItem>();
    ASSERT_EQ(images.size(), 3);
    // Keyed by file name, so the check does not depend on the order in which the items are listed.
    QMap<QString, QPointF> centres;
    for (SelectableImageItem* image : images)
        centres[QFileInfo(image->file_path()).fileName()] = visual(image).center();
    // The drop point is sent through the view and back, which repeats the rounding of the real
    // event; comparing with (960, 540) itself could fail by a fraction of a unit.
    const QPointF view_at = rig->canvas->mapToScene(rig->canvas->mapFromScene(at));
    EXPECT_EQ(centres.value("a.png"), view_at);
    EXPECT_EQ(centres.value("b.png"), view_at + QPointF(20, 20));
    EXPECT_EQ(centres.value("c.png"), view_at + QPointF(40, 40));
    // Pictures from outside the case are copied to Scrap, while PDFs go to Exhibits.
    EXPECT_EQ(rig->bucket("Scrap"), (QStringList{"a.png", "b.png", "c.png"}));
    const auto rows = stored_objects(*rig);
    for (SelectableImageItem* image : images) {
        EXPECT_EQ(image->element_name(), "Image: " + QFileInfo(image->file_path()).fileName());
        ASSERT_EQ(rows.count(image->object_id()), 1u);
        EXPECT_EQ(rows.at(image->object_id()).slide, rig->current_slide());
    }
    expect_registry_closed();
}

// Follows one replacement through the stage, the registry, the case file and the undo stack, after
// a failed attempt that must change none of them.
TEST_F(ImportDropsTest, AnImageDroppedOnAHighlightTakesItsPlaceAsOneUndoStep)
{
    auto* highlight = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 300, 100));
    rig->canvas->add_to_canvas(highlight);
    highlight->set_brush(QColor(255, 235, 59, 110)); // as the tool paints it
    highlight->setPos(400, 300);
    highlight->setRotation(10);
    // Kept as text, because the highlight item is taken away by the replacement and later checks
    // look for it by id.
    const QString highlight_id = highlight->object_id();
    // The highlight is stored with its position and rotation before anything is dropped; undo
    // later rebuilds it from that record.
    settle();
    ASSERT_EQ(stored_objects(*rig).count(highlight_id), 1u);

    // Unreadable files leave the highlight alone, without a notice.
    const QString before = rig->notices();
    // The drop is aimed at the centre of the highlight. The rectangle around a rotated item has
    // the same centre as the item, so the turn of 10 degrees does not matter.
    drop_files({write_file(desk("broken.png"), "\x89PNG not really")}, visual(highlight).center());
    settle();
    EXPECT_EQ(rig->objects(), QList<CanvasObjectItem*>{highlight});
    EXPECT_EQ(stored_objects(*rig).count(highlight_id), 1u);
    EXPECT_EQ(rig->notices(), before);

    const QString photo = write_png(desk("photo.png"), 150, 50);
    drop_files({photo}, visual(highlight).center());
    settle();
    const QList<CanvasObjectItem*> objects = rig->objects();
    ASSERT_EQ(objects.size(), 1);
    auto* image = dynamic_cast<SelectableImageItem*>(objects.first());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->scenePos(), QPointF(400, 300));
    EXPECT_DOUBLE_EQ(image->rotation(), 10.0);
    // The photo is 150 wide and the highlight 300, so the scale is 300 / 150 = 2.
    EXPECT_NEAR(image->scale(), 2.0, 1e-9) << "the highlight's visual width";
    EXPECT_EQ(image->file_path(), photo) << "a replacement copies nothing into the case";
    EXPECT_TRUE(rig->bucket("Scrap").isEmpty());
    EXPECT_EQ(image->element_name(), "Image: photo.png");
    EXPECT_TRUE(rig->notices().startsWith("\"Replaced with photo.png\" added to canvas"))
        << rig->notices().toStdString();
    const auto rows = stored_objects(*rig);
    EXPECT_EQ(rows.count(highlight_id), 0u) << "the highlight's row is deleted";
    EXPECT_EQ(rows.count(image->object_id()), 1u);
    EXPECT_FALSE((*context().matrix).has_object(highlight_id));

    UndoManager& undo = rig->history;
    // A count of 1 also shows that neither the highlight's own setup nor the unreadable file left
    // a step on the stack.
    ASSERT_EQ(undo.stack()->count(), 1) << "one step for the replacement";
    EXPECT_EQ(undo.stack()->undoText(), "Replace object");
    const QString image_id = image->object_id();
    undo.undo();
    // The highlight comes back from its record, as it was stored.
    ASSERT_EQ(rig->objects().size(), 1) << "the highlight is back, the image gone";
    CanvasObjectItem* back = rig->objects().first();
    // Undo brings the object back under its old id; the test takes the item from the canvas again
    // and does not use the earlier pointer.
    EXPECT_EQ(back->object_id(), highlight_id);
    EXPECT_EQ(back->scenePos(), QPointF(400, 300));
    EXPECT_DOUBLE_EQ(back->rotation(), 10.0);
    EXPECT_EQ(stored_objects(*rig).count(highlight_id), 1u);
    EXPECT_EQ(stored_objects(*rig).count(image_id), 0u);
    undo.redo();
    ASSERT_EQ(rig->objects().size(), 1);
    // Redo gives the image its former id again, so its row and any earlier reference by id match
    // once more.
    EXPECT_EQ(rig->objects().first()->object_id(), image_id);
    EXPECT_EQ(stored_objects(*rig).count(highlight_id), 0u);
    EXPECT_EQ(stored_objects(*rig).count(image_id), 1u);
}

// A dropped TIFF of two pages (ImageMagick) lands as its first page and
// says that only that page is shown.
TEST_F(ImportDropsTest, ADroppedMultiPageTiffSaysOnlyItsFirstPageIsShown)
{
    const QString bundle = desk("bundle.tif");
    // The convert program does not create folders, so the target folder is made first.
    QDir().mkpath(QFileInfo(bundle).absolutePath());
    QProcess magick;
    // Three one-colour images written to one .tif become its three pages, each 40 by 30 pixels.
    // The red one comes first.
    magick.start(QStringLiteral("convert"), {"-size", "40x30", "xc:red", "xc:blue", "xc:green", bundle});
    // waitForFinished() returns false if the program could not be started, so the test fails on a
    // machine without ImageMagick. It waits for up to a minute.
    ASSERT_TRUE(magick.waitForFinished(60000) && magick.exitCode() == 0);
    rig->import->handle_path_drop(bundle, QPointF(500, 500));
    settle();
    const QList<SelectableImageItem*> images = rig->objects_of<SelectableImageItem>();
    ASSERT_EQ(images.size(), 1);
    // Pixel (20, 15) is the middle of the 40 by 30 page; red there means that the first page was
    // taken.
    EXPECT_EQ(images.first()->pixmap().toImage().pixelColor(20, 15), QColor(Qt::red));
    EXPECT_EQ(rig->snackbar->current_text(), "bundle.tif holds 3 pages: only the first is shown");
    expect_registry_closed();
}

TEST_F(ImportDropsTest, FilesThatCannotBePlacedSayWhyAndPlaceNothing)
{
    // This file already has the name that the dropped depo.mp4 would get, which forces the new one
    // to become depo_1.mp4.
    write_file(rig->in_case("Videos/depo.mp4"), "theirs");
    // Covers files that are refused and files that are added to the case but not placed. Where
    // filed is empty, only the notice and the empty stage are checked. A name without an
    // extension, such as "notes", shows as "?".
    const struct
    {
        QString path;
        QString notice;
        QString filed; // bucket/name the file lands in, if any
    } cases[] = {
        {write_file(desk("voice.mp3"), "ID3"), "Error: Unsupported file type: .mp3", {}},
        {write_file(desk("notes"), "plain"), "Error: Unsupported file type: ?", {}},
        {"image_data_dropped", "Error: Unsupported file type: ?", {}},
        {write_file(desk("depo.cms"), "cms"), ".cms is part of a deposition, not a document.", {}},
        {write_file(desk("depo.sbf"), "sync"), "Success: Added to the case. Link a transcript to use its sync.",
         "Transcripts/depo.sbf"},
        {write_file(desk("depo.mp4"), "ours"),
         "Videos cannot be placed on a slide yet. The file was added to the case.", "Videos/depo_1.mp4"},
        {write_file(desk("day1.txt"), "1 Q. Hello"),
         "Transcripts cannot be placed on a slide yet. The file was added to the case.", "Transcripts/day1.txt"},
    };
    // All cases run on one rig, so notices pile up; startsWith() and section('\n', 0, 0) look at
    // the newest one only.
    for (const auto& c : cases) {
        rig->import->handle_path_drop(c.path, QPointF(500, 500));
        settle();
        EXPECT_TRUE(rig->objects().isEmpty()) << c.path.toStdString();
        EXPECT_TRUE(rig->notices().startsWith(c.notice))
            << c.path.toStdString() << " -> " << rig->notices().section('\n', 0, 0).toStdString();
        // The files that were written for this table lie in the "desk" folder, so that word in a
        // notice would mean that it shows the path.
        EXPECT_FALSE(rig->notices().section('\n', 0, 0).contains("desk")) << "no path in the notice";
        if (!c.filed.isEmpty()) {
            // Compares contents and not only names, so "ours" has to be in depo_1.mp4 while
            // depo.mp4 keeps "theirs".
            EXPECT_EQ(read_all(rig->in_case(c.filed)), read_all(c.path)) << c.filed.toStdString();
        }
        expect_registry_closed();
    }
    EXPECT_EQ(read_all(rig->in_case("Videos/depo.mp4")), "theirs") << "a different file is never replaced";
    EXPECT_TRUE(stored_objects(*rig).empty());
    EXPECT_EQ(rig->slide_count(), 1);
}

// In this mode the place of a drop is worked out from the objects already there; the drop point
// (10, 10) is far from both results, so using it would be noticed.
TEST_F(ImportDropsTest, InThePageViewerADropStandsBesideTheObjectsThere)
{
    rig->stage_modes->set_mode(StageMode::PageViewer);
    rig->import->handle_path_drop(write_png(desk("left.png"), 200, 400), QPointF(10, 10));
    settle();
    SelectableImageItem* left = rig->objects_of<SelectableImageItem>().value(0);
    ASSERT_NE(left, nullptr);
    // For a picture of 200 by 400 on the 1920 by 1080 stage this is (860, 340).
    EXPECT_EQ(left->pos(), QPointF((1920 - 200) / 2.0, (1080 - 400) / 2.0)) << "alone: centred, not at the point";

    rig->import->handle_path_drop(write_png(desk("right.png"), 100, 100), QPointF(10, 10));
    settle();
    const QList<SelectableImageItem*> images = rig->objects_of<SelectableImageItem>();
    ASSERT_EQ(images.size(), 2);
    SelectableImageItem* right = images.first() == left ? images.last() : images.first();
    // The second picture is 100 by 100 and grows to four times its size to reach the first one's
    // height of 400.
    EXPECT_NEAR(visual(right).height(), 400, 1e-9) << "the first one's visual height";
    // The tops line up and the gap is 50 units: x is 860 + 200 + 50 = 1110, y stays 340.
    EXPECT_EQ(right->pos(), QPointF(left->pos().x() + 200 + 50, left->pos().y()));
    expect_registry_closed();
}

// The first drop opens the document and places its page; a second drop of the same file must not
// add an object, only change the current page.
TEST_F(ImportDropsTest, InThePageViewerAPdfBecomesTheDocumentThenOnlyItsPageChanges)
{
    rig->stage_modes->set_mode(StageMode::PageViewer);
    PDFManager* pdf_manager = &rig->pdf_stack.manager();
    // Starts with no document open, so is_pdf_loaded() below can only be true because of the drop.
    pdf_manager->close_pdf();
    const QString pdf = write_pdf(desk("Brief.pdf"), {QSizeF(612, 792), QSizeF(612, 792), QSizeF(612, 792)});

    rig->import->handle_path_drop(pdf, QPointF(10, 10));
    settle();
    ASSERT_EQ(rig->objects_of<SelectablePDFItem>().size(), 1);
    EXPECT_TRUE(pdf_manager->is_pdf_loaded());
    EXPECT_EQ(rig->modes->focused_item(), rig->objects_of<SelectablePDFItem>().first());
    // The first drop left its page focused. Focus and mode are put back, so the second drop does
    // not start with a focused page.
    rig->modes->set_focus_item(nullptr);
    rig->modes->set_mode(ApplicationMode::Select);

    rig->import->handle_path_drop(pdf + "#page=3", QPointF(10, 10));
    settle();
    EXPECT_EQ(rig->objects_of<SelectablePDFItem>().size(), 1) << "the open document only turns its page";
    // "#page=3" counts from 1 and current_page() from 0, hence 2.
    EXPECT_EQ(pdf_manager->current_page(), 2);
    expect_registry_closed();
}

// Needs no rig: the functions are static and work on a store and a path alone.
TEST(ImportDropRules, PagePreviewSizesComeFromTheDocument)
{
    QTemporaryDir dir;
    const QString pdf = write_pdf(dir.filePath("sizes.pdf"), {QSizeF(612, 792), QSizeF(842, 595)});
    DocumentStore store;
    // The index counts from 0, so 1 is the second page, 842 by 595. The two pages differ in size,
    // so a mix-up would show. With no result, value_or() gives an invalid size and the comparison
    // fails without throwing.
    EXPECT_EQ(ImportService::pdf_page_point_size(store, pdf, 1).value_or(QSizeF()), QSizeF(842, 595));
    // The file has pages 0 and 1, so index 2 gives no size; a file that does not exist also gives
    // none.
    EXPECT_FALSE(ImportService::pdf_page_point_size(store, pdf, 2));
    EXPECT_FALSE(ImportService::pdf_page_point_size(store, dir.filePath("none.pdf"), 0));
    // Checked after a hit and after a page out of range, so each of these calls must have given
    // its reference back.
    EXPECT_EQ(store.refcount(pdf), 0) << "the measure holds no borrow";
    // Without a canvas there is nothing to search, and the result is empty.
    EXPECT_FALSE(ImportService::map_at_scene_pos(nullptr, QPointF()));
}

} // namespace
