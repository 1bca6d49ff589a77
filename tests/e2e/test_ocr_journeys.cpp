// Text recognition and annotated copies through the real main window: the
// user drops exhibits, right-clicks a page and picks the entry; what happened
// is read on screen, in the PDFs and in the case file (its own connection).
#include "file_dialog_journey_support.h"
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/services/pdf/pdf_objects.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/services/pdf/pdf_service.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "test_files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace user;

namespace {

// Drops the file on the middle of the canvas and waits for its first page to show.
CanvasObjectItem* drop_pdf(AppMainWindow* window, GlobalStageCanvas* view, const QString& pdf)
{
    const QRect port = view->viewport()->rect();
    if (!drop_files(window, view->viewport()->mapTo(window, port.center()), {pdf}))
        return nullptr;
    // Set inside the wait, so the wait's own result is not needed: if time runs out, this is still
    // null and the caller's assertion reports it.
    CanvasObjectItem* page = nullptr;
    wait_for([&] {
        // Compared by file name, because the object's path may be the case's own copy and not the
        // file dropped. A width of 1 or less means that the page has not got its size yet.
        for (CanvasObjectItem* c : canvas_objects(view))
            if (c->is_pdf_page() && c->rect().width() > 1 &&
                QFileInfo(c->file_path()).fileName() == QFileInfo(pdf).fileName())
                page = c;
        return page != nullptr;
    });
    return page;
}

// Right-clicks the page and picks `entry` from the menu that opens.
bool choose_from_page_menu(GlobalStageCanvas* view, CanvasObjectItem* page, const QString& entry)
{
    // Scrolling to the page and letting the events run comes first, because the click point is
    // worked out from where the page then lies in the view.
    view->centerOn(page);
    QCoreApplication::processEvents();
    return choose_from_context_menu(view, view_rect_of(view, page).center(), entry);
}

// Opens the page's menu, reads it and closes it without choosing. The menu is looked for once the
// click has returned, so this relies on a popup that does not hold the click up. The list is empty
// if none opens within 3 seconds.
QStringList menu_entries_on(GlobalStageCanvas* view, CanvasObjectItem* page)
{
    view->centerOn(page);
    QCoreApplication::processEvents();
    click_at(view->viewport(), view_rect_of(view, page).center(), Qt::RightButton);
    QStringList texts;
    QMenu* menu = nullptr;
    if (wait_for([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 3000)) {
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        menu->close();
    }
    return texts;
}

StatusSnackbar* bar() { return context().status_snackbar; }

// Searches the whole history, so a result of 1 means said once since the history began, not that
// the notice is on show now.
int notices(const QString& text) { return int(bar()->history().filter(text).size()); }

// An unreadable file gives an empty array, and two of those would compare equal. A test that
// compares hashes should first check that one is not empty.
QByteArray sha256(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// All pages carry the same four words, in two rows at 144 and 300, so a test that needs a distinct
// page replaces one.
QList<QList<test_files::ScanWord>> scanned_pages(int count)
{
    QList<QList<test_files::ScanWord>> pages;
    for (int i = 0; i < count; ++i)
        pages.append({test_files::ScanWord(QStringLiteral("Objection"), {72, 144}),
                      test_files::ScanWord(QStringLiteral("sustained"), {300, 144}),
                      test_files::ScanWord(QStringLiteral("Deposition"), {72, 300}),
                      test_files::ScanWord(QStringLiteral("transcript"), {300, 300})});
    return pages;
}

} // namespace

TEST(OcrJourney, AScannedExhibitBecomesSearchableFromItsMenuEntry)
{
    QTemporaryDir files;
    QList<QList<test_files::ScanWord>> pages = scanned_pages(2);
    // The second page gets one word of its own, so the search further down can expect exactly one
    // hit and a known page.
    pages[1] = {test_files::ScanWord(QStringLiteral("Exhibit"), {100, 400}, 30)};
    const QString scan = test_files::write_scan_pdf(files.filePath("scanned letter.pdf"), pages);
    const QString brief = test_files::write_text_pdf(files.filePath("brief.pdf"), 3);

    Session s;
    ASSERT_TRUE(s.window);
    ASSERT_TRUE(create_case(s.window.get(), QStringLiteral("Cedar v. Dunmore")));
    CaseFile file(s.project());
    CanvasObjectItem* page = drop_pdf(s.window.get(), s.view(), scan);
    ASSERT_NE(page, nullptr) << "the scan's first page is on the canvas";
    // Recognition works on the file the page shows, so this path, not the dropped one, is loaded
    // for the search.
    const QString placed = page->file_path();

    ASSERT_TRUE(choose_from_page_menu(s.view(), page, QStringLiteral("Make Searchable (OCR)")));
    EXPECT_TRUE(wait_for([&] { return notices(QStringLiteral("OCR enabling: scanned letter.pdf")) == 1; }))
        << "the start is announced with progress";
    ASSERT_TRUE(wait_for(
        [&] { return bar()->current_text() == QStringLiteral("\"scanned letter.pdf\" is now searchable"); }, 60000));
    EXPECT_EQ(file.count(QStringLiteral("ocr_pages"), QStringLiteral("status = 'done' AND engine = 'tesseract-eng'")),
              2);

    // The page's text is found where it was painted, through PDF search.
    PDFService* pdf = context().pdf_service;
    ASSERT_NE(pdf, nullptr);
    // Loaded after the notice that recognition has finished, so the search sees the text that was
    // added.
    pdf->load_pdf(placed);
    // Lower case on purpose: the painted word is "Exhibit", so the hit also shows that the search
    // ignores case.
    const QList<SearchHit> hits = pdf->search_text(QStringLiteral("exhibit"));
    ASSERT_EQ(hits.size(), 1);
    // Pages count from 0 here, so 1 is the second page.
    EXPECT_EQ(hits[0].page, 1);
    ASSERT_FALSE(hits[0].rects.isEmpty());
    const QRectF found = hits[0].rects.first();
    const QRectF painted = pages[1][0].box;
    EXPECT_NEAR(found.left(), painted.left(), 2.0);
    EXPECT_NEAR(found.top(), painted.top(), 2.0);
    EXPECT_NEAR(found.right(), painted.right(), 2.0);
    EXPECT_NEAR(found.bottom(), painted.bottom(), 2.0);

    // A born-digital brief opened in focus mode (entering focus mode is not
    // built yet: its signal is sent as the mode manager will send it): one
    // verdict row and no OCR notice.
    CanvasObjectItem* text_page = drop_pdf(s.window.get(), s.view(), brief);
    ASSERT_NE(text_page, nullptr);
    ModeManager* modes = context().mode_manager;
    ASSERT_NE(modes, nullptr);
    emit modes->focus_item_changed(text_page);
    EXPECT_TRUE(wait_for([&] {
        // A page_index of -1 marks a row about the document as a whole, so the brief's three pages
        // give one row, not three.
        return file.count(QStringLiteral("ocr_pages"), QStringLiteral("page_index = -1 AND status = 'not_needed'")) ==
            1;
    }));
    EXPECT_EQ(notices(QStringLiteral("OCR enabling: brief.pdf")), 0);
    EXPECT_EQ(notices(QStringLiteral("\"brief.pdf\" is now searchable")), 0);
    EXPECT_EQ(file.count(QStringLiteral("ocr_pages")), 3) << "two scanned pages and the brief's verdict";
}

TEST(OcrJourney, ACaseSwitchMidRunStopsRecognitionAndLandsNothingInTheNewCase)
{
    QTemporaryDir files;
    // Thirty pages make the run long enough to be still going when the case is switched.
    QList<QList<test_files::ScanWord>> pages = scanned_pages(30);
    const QString scan = test_files::write_scan_pdf(files.filePath("long scan.pdf"), pages);

    Session s;
    ASSERT_TRUE(s.window);
    ASSERT_TRUE(create_case(s.window.get(), QStringLiteral("Elm v. Foster")));
    CanvasObjectItem* page = drop_pdf(s.window.get(), s.view(), scan);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(choose_from_page_menu(s.view(), page, QStringLiteral("Make Searchable (OCR)")));
    // The switch waits for the start notice, so it meets a run that is under way and not one still
    // to begin.
    ASSERT_TRUE(wait_for([&] { return notices(QStringLiteral("OCR enabling: long scan.pdf")) == 1; }, 20000));

    ASSERT_TRUE(choose_menu(s.window.get(), QStringLiteral("Window Tools"), QStringLiteral("Start Screen")));
    ASSERT_TRUE(create_case(s.window.get(), QStringLiteral("Fir Holdings")));
    CaseFile second(s.project());
    // Read without waiting: the stop has to be announced by the time the new case is open.
    EXPECT_EQ(notices(QStringLiteral("OCR stopped: long scan.pdf")), 1);
    QTest::qWait(1500); // shows that no late page lands in the new case
    EXPECT_EQ(second.count(QStringLiteral("ocr_pages")), 0);
    EXPECT_EQ(notices(QStringLiteral("OCR stopped: long scan.pdf")), 1) << "said once";
    EXPECT_EQ(notices(QStringLiteral("is now searchable")), 0);
}

// Run with QH_OCR_ENGINE=none: recognition is off, so nothing is stored.
TEST(OcrJourney, WithTheEngineSwitchedOffNothingIsRecognisedOrStored)
{
    // Spaces and letter case are ignored, so " None " counts too. With the variable unset the test
    // is skipped, since recognition would be on.
    if (qEnvironmentVariable("QH_OCR_ENGINE").trimmed().toLower() != QLatin1String("none"))
        GTEST_SKIP() << "runs with QH_OCR_ENGINE=none";
    QTemporaryDir files;
    QList<QList<test_files::ScanWord>> pages = scanned_pages(2);
    const QString scan = test_files::write_scan_pdf(files.filePath("scan.pdf"), pages);
    Session s;
    ASSERT_TRUE(s.window);
    ASSERT_TRUE(create_case(s.window.get(), QStringLiteral("Gum v. Hazel")));
    CaseFile file(s.project());
    CanvasObjectItem* page = drop_pdf(s.window.get(), s.view(), scan);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(choose_from_page_menu(s.view(), page, QStringLiteral("Make Searchable (OCR)")));
    // Something that must not happen cannot be waited for, so a fixed time passes before the
    // counts are read.
    QTest::qWait(1500); // shows that nothing starts
    EXPECT_EQ(file.count(QStringLiteral("ocr_pages")), 0);
    EXPECT_EQ(notices(QStringLiteral("OCR enabling")), 0);
}

TEST(OcrJourney, AnnotationsAreWrittenIntoACopyAndTheOriginalStaysAsItWas)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(files.filePath("Witness Statement.pdf"), 2);
    // Two files are guarded: the dropped one, hashed before the program sees it, and the case's
    // copy, hashed once it is placed. Both are compared again after the export.
    const QByteArray dropped = sha256(pdf);
    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(s.window.get(), QStringLiteral("Ivy v. Juniper")));
    GlobalStageCanvas* view = s.view();
    CanvasObjectItem* page = drop_pdf(s.window.get(), view, pdf);
    ASSERT_NE(page, nullptr);
    const QString placed = page->file_path();
    const QByteArray original = sha256(placed);
    ASSERT_FALSE(original.isEmpty());

    // A highlight dragged on the page with the Highlight tool.
    QAbstractButton* highlight = button_under_caption(w, QStringLiteral("Highlight"));
    ASSERT_NE(highlight, nullptr);
    click(highlight);
    view->centerOn(page);
    QCoreApplication::processEvents();
    const QRect on_screen = view_rect_of(view, page);
    // Starts a fifth of the way in from the top left. On a page 500 by 700 on screen, the drag
    // goes from (100, 140) to (266, 210), well inside the page.
    const QPoint from = on_screen.topLeft() + QPoint(on_screen.width() / 5, on_screen.height() / 5);
    drag_on_view(view, from, from + QPoint(on_screen.width() / 3, on_screen.height() / 10));
    // The highlight becomes a child item of the page, so a first child means that the drag has
    // left its mark.
    ASSERT_TRUE(wait_for([&] { return !page->childItems().isEmpty(); })) << "the highlight is on the page";
    key(w, Qt::Key_Escape);

    // The dialogs are answered as a user would: a file name, then OK.
    const QString copy = files.filePath("statement with notes.pdf");
    // Set up before the menu entry is chosen, so it is ready when the save window and the message
    // after it appear.
    SaveWindowAnswers answers(copy);
    ASSERT_TRUE(choose_from_page_menu(view, page, QStringLiteral("Export PDF with Annotations...")));
    ASSERT_TRUE(wait_for([&] { return !answers.told().isEmpty(); }, 20000));
    answers.stop();
    EXPECT_TRUE(answers.told().startsWith(QStringLiteral("Exported 1 annotation"))) << qPrintable(answers.told());

    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << "the copy exists: " << qPrintable(answers.told());
    const annotation_writer::PageSpecs back = pdf_objects::read_annotations(out.readAll());
    // The copy has two pages but one entry comes back, so a page without annotations adds none.
    // The second check is that this page holds a single annotation.
    ASSERT_EQ(back.size(), 1);
    ASSERT_EQ(back.first().size(), 1);
    EXPECT_EQ(back.first().first().kind, QStringLiteral("highlight"));
    EXPECT_EQ(sha256(placed), original) << "the case's own copy of the exhibit is unchanged";
    EXPECT_EQ(sha256(pdf), dropped) << "and so is the file the user dropped";

    // Read after the export, so this also shows that both entries are still offered on a page that
    // carries a highlight.
    const QStringList entries = menu_entries_on(view, page);
    EXPECT_TRUE(entries.contains(QStringLiteral("Make Searchable (OCR)")));
    EXPECT_TRUE(entries.contains(QStringLiteral("Export PDF with Annotations...")));
}
