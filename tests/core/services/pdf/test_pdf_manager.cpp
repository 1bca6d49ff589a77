/*
 * Builds a complete PDF stack for each test and drives it mostly through PDFManager, checking
 * signals, page and document navigation, caching, search and logging. The manager, service and
 * loader work on the same current document, so a load made through the manager is checked through
 * the other two. The document list comes from a case folder with an exhibit provider, or from a
 * walk of a workbench folder, and the tests read it after a navigation step or an explicit
 * refresh. Renders may name a file or a book id, and a name that cannot be resolved must not fall
 * back to the current document.
 */
#include "core/services/pdf/document_store.h"
#include "core/services/pdf/file_loader.h"
#include "core/services/pdf/page_render_service.h"
#include "core/services/pdf/pdf_document.h"
#include "core/services/pdf/pdf_handoff_cache.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_service.h"

#include "log_capture.h"
#include "pdf_test_files.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <stdexcept>

using namespace pdf_test_files;

namespace {

// A private PDF stack per test, wired like the process one.
class PdfManagerTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QImage decode(const QByteArray& png) const { return QImage::fromData(png, "PNG"); }

    // Members are constructed in this order, and the later ones are built from the earlier ones,
    // so the order must be kept. Destruction runs backwards: the manager goes first and the
    // directory last, after everything that may hold a file in it.
    QTemporaryDir m_dir;
    DocumentStore m_store;
    PdfHandoffCache m_handoff;
    PageRenderService m_renders;
    FileLoader m_loader{m_store, m_handoff, m_renders};
    PDFService m_service{m_loader, m_store};
    PDFManager m_manager{m_service, m_store, m_renders};
};

} // namespace

TEST_F(PdfManagerTest, LoadAnnouncesPageThenCountThenPath)
{
    const QString file = write_pages(path("three.pdf"), 3);
    QStringList events;
    QObject::connect(&m_manager, &PDFManager::page_changed, [&](int p) { events << QString("page %1").arg(p); });
    QObject::connect(&m_manager, &PDFManager::pdf_loaded, [&](int n) { events << QString("loaded %1").arg(n); });
    QObject::connect(&m_manager, &PDFManager::document_changed, [&](const QString& p) { events << "doc " + p; });
    QObject::connect(&m_manager, &PDFManager::pdf_closed, [&] { events << "closed"; });
    // Moves the page to -1 and discards the signal, so the page 0 announced by the load is a real
    // change.
    m_manager.set_page(-1);
    events.clear();

    m_manager.load_pdf(file);
    // The list comparison checks order as well as content: listeners hear the page first, then the
    // page count, then the path.
    EXPECT_EQ(events, (QStringList{"page 0", "loaded 3", "doc " + file}));
    EXPECT_TRUE(m_manager.is_pdf_loaded());
    EXPECT_EQ(m_manager.get_total_pages(), 3);
    EXPECT_EQ(m_manager.get_last_directory(), m_dir.path());

    // A failed load keeps the current document and says nothing.
    events.clear();
    m_manager.load_pdf(path("missing.pdf"));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(m_service.pdf_file_path(), file);

    m_manager.load_pdf(QString());
    // An empty path is a request to close. It announces an empty document path before the close
    // signal, and no page change.
    EXPECT_EQ(events, (QStringList{"doc ", "closed"}));
    EXPECT_FALSE(m_manager.is_pdf_loaded());
    EXPECT_EQ(m_loader.get_current_document(), nullptr);
}

TEST_F(PdfManagerTest, PageNavigationAcceptsOnlyPagesOfTheDocument)
{
    QSignalSpy spy(&m_manager, &PDFManager::page_changed);
    // No document: only -1 is accepted, once unless forced.
    m_manager.set_page(0);
    EXPECT_EQ(spy.count(), 0);
    m_manager.set_page(-1);
    m_manager.set_page(-1);
    ASSERT_EQ(spy.count(), 1);
    // The second identical call stayed silent, so the only signal carries -1. Forcing repeats the
    // signal although the page is the same.
    EXPECT_EQ(spy.at(0).at(0).toInt(), -1);
    m_manager.set_page(-1, true);
    EXPECT_EQ(spy.count(), 2);

    m_manager.load_pdf(write_pages(path("nav.pdf"), 3));
    // The load announces a page itself, so the spy is emptied before the moves are counted.
    spy.clear();
    m_manager.previous_page(); // at 0: nothing
    m_manager.next_page();
    m_manager.next_page();
    m_manager.next_page(); // past the end: ignored
    m_manager.set_page(3);
    m_manager.set_page(-2);
    EXPECT_EQ(m_manager.current_page(), 2);
    // Only the steps 0 to 1 and 1 to 2 count. The third step forward, page 3 and page -2 change
    // nothing and emit nothing.
    EXPECT_EQ(spy.count(), 2);
    m_manager.previous_page();
    EXPECT_EQ(m_manager.current_page(), 1);
}

TEST_F(PdfManagerTest, CacheKeepsEightAndDropsAliasesOfTheEvicted)
{
    QStringList files;
    // Nine files are one more than the cache holds, so rendering the last pushes out the first.
    for (int i = 0; i < 9; ++i)
        files << write_pages(path(QString("doc%1.pdf").arg(i)), 1);
    // Each render names both a book id and a file, which ties the two together. The number is
    // padded to twelve digits, so 3 becomes pdf_book_000000000003.
    for (int i = 0; i < 9; ++i)
        ASSERT_FALSE(
            m_manager.get_page_as_image(0, 72, QString("pdf_book_%1").arg(i, 12, 10, QChar('0')), files[i]).isNull());
    EXPECT_EQ(m_manager.cached_count(), 8);
    EXPECT_FALSE(m_manager.is_cached(files[0]));
    EXPECT_TRUE(m_manager.is_cached(files[8]));
    // The alias must go with its document, while the alias of the second file, still cached,
    // stays.
    EXPECT_FALSE(m_manager.has_book_alias("pdf_book_000000000000"));
    EXPECT_TRUE(m_manager.has_book_alias("pdf_book_000000000001"));

    // A book id alone reaches a cached file; once evicted it is refused.
    EXPECT_FALSE(m_manager.get_page_as_image(0, 72, "pdf_book_000000000001").isNull());
    {
        LogCapture log;
        EXPECT_TRUE(m_manager.get_page_as_image(0, 72, "pdf_book_000000000000").isNull());
        EXPECT_TRUE(log.joined().contains("refusing singleton fallback")) << log.joined().constData();
    }
    // Rendering the first file again reopens it.
    EXPECT_FALSE(m_manager.get_page_as_image(0, 72, {}, files[0]).isNull());
    EXPECT_TRUE(m_manager.is_cached(files[0]));
    // Reopening the first file pushes out another one, so the count stays at the limit.
    EXPECT_EQ(m_manager.cached_count(), 8);
}

TEST_F(PdfManagerTest, NamedDocumentIsNeverReplacedByTheCurrentOne)
{
    // A document is open on purpose: if an unknown path or book id fell back to it, the renders
    // below would return an image instead of null.
    m_manager.load_pdf(write_pages(path("current.pdf"), 2));
    const QString hidden = path("Doe Family Trust/private/absent.pdf");
    LogCapture log;
    EXPECT_TRUE(m_manager.get_page_as_image(0, 72, {}, hidden).isNull());
    EXPECT_TRUE(m_manager.get_page_as_image(0, 72, "pdf_book_abcdefabcdef").isNull());
    const QByteArray lines = log.joined();
    EXPECT_TRUE(lines.contains("<name>.pdf")) << lines.constData();
    EXPECT_FALSE(lines.contains("absent")) << lines.constData();
    EXPECT_FALSE(lines.contains("Doe Family Trust")) << lines.constData();
    // Naming nothing renders the current document.
    EXPECT_EQ(decode(m_manager.get_page_as_image(1, 72)).size(), QSize(612, 792));
    // The current document has two pages, so index 2 is past the end and gives null.
    EXPECT_TRUE(m_manager.get_page_as_image(2, 72).isNull());
}

TEST_F(PdfManagerTest, DefaultDpiAndAnnotationSwitch)
{
    const QString file = write_pages(path("dpi.pdf"), 1);
    ASSERT_TRUE(add_square_annotation(file, 0, QRectF(QPointF(100, 600), QPointF(200, 700))));
    QSignalSpy spy(&m_manager, &PDFManager::dpi_changed);
    m_manager.set_default_dpi(144);
    // No signal here shows that 144 is already the default, and that setting an unchanged value is
    // silent.
    EXPECT_EQ(spy.count(), 0);
    m_manager.set_default_dpi(72);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 72);
    // Without an explicit dpi the default applies: 72 gives 612 by 792, where 144 would have given
    // 1224 by 1584.
    EXPECT_EQ(decode(m_manager.get_page_as_image(0, std::nullopt, {}, file)).size(), QSize(612, 792));

    QString asked_path;
    // Returning false hides the annotations. The callback receives the path of the file being
    // rendered, although no document has been loaded as the current one.
    m_manager.set_annotation_visibility([&](const QString& p, int, const QString&) {
        asked_path = p;
        return false;
    });
    // The square spans 600 to 700 points from the bottom, so its centre is at 792 - 650 = 142
    // pixels from the top at 72 dpi.
    EXPECT_EQ(decode(m_manager.get_page_as_image(0, 72, {}, file)).pixelColor(150, 142), QColor(Qt::white));
    EXPECT_EQ(asked_path, file);
    // An explicit choice wins over the switch.
    EXPECT_GT(decode(m_manager.get_page_as_image(0, 72, {}, file, true)).pixelColor(150, 142).red(), 200);
}

TEST_F(PdfManagerTest, DocumentListFollowsTheOpenCase)
{
    const QString case_a = path("case_a");
    const QString case_b = path("case_b");
    const QString a1 = write_pages(case_a + "/Exhibits/a1.pdf", 1);
    const QString a2 = write_pages(case_a + "/Exhibits/a2.pdf", 1);
    const QString b1 = write_pages(case_b + "/Exhibits/b1.pdf", 1);
    const QString outside = write_pages(path("outside.pdf"), 1);
    // The link sits inside the exhibits folder but its target does not, so checking the path as
    // written would not be enough to keep it out.
    QFile::link(outside, case_a + "/Exhibits/link.pdf");

    QStringList exhibits{"Exhibits/a2.pdf", "Exhibits/a1.pdf", "../outside.pdf", "Exhibits/link.pdf",
                         "Exhibits/gone.pdf"};
    // The provider captures the list by reference, so later assignments to exhibits are what the
    // manager reads next. The fixture's manager outlives this local, so it must not ask the
    // provider after the test body ends.
    m_manager.set_exhibit_paths_provider([&] { return exhibits; });
    m_manager.set_case_folder(case_a);
    {
        LogCapture log;
        m_manager.next_document();
        EXPECT_TRUE(log.joined().contains("Skipping exhibit with out-of-project path"));
    }
    // Of the five entries, the one with dots, the link and the missing file drop out. The
    // remaining two come back sorted, not in the order given. The expected paths are canonical
    // because the temporary directory may itself be reached through a link.
    EXPECT_EQ(m_manager.pdf_list(),
              (QStringList{QFileInfo(a1).canonicalFilePath(), QFileInfo(a2).canonicalFilePath()}));
    // Nothing was open before, so the first step lands on the first entry.
    EXPECT_EQ(QFileInfo(m_service.pdf_file_path()).fileName(), "a1.pdf");
    m_manager.next_document();
    EXPECT_EQ(QFileInfo(m_service.pdf_file_path()).fileName(), "a2.pdf");

    // After a switch the list is the new case's, not the old one's.
    exhibits = {"Exhibits/b1.pdf"};
    m_manager.set_case_folder(case_b);
    m_manager.next_document();
    EXPECT_EQ(m_manager.pdf_list(), (QStringList{QFileInfo(b1).canonicalFilePath()}));
    EXPECT_EQ(QFileInfo(m_service.pdf_file_path()).fileName(), "b1.pdf");
    // The document open before the switch, a2.pdf, is not in the new list, so the step starts at
    // the front.
    EXPECT_EQ(m_manager.current_pdf_index(), 0);
}

// A file shown from where it was dropped while its copy lands in the case
// stands where the copy does: the first step goes to the next document, not
// to the copy of the one shown. Exhibits that land later are in the next step.
TEST_F(PdfManagerTest, DocumentStepsStartFromTheDocumentShown)
{
    const QString folder = path("case");
    const QString dropped = write_pages(path("dropped/a.pdf"), 2);
    QDir().mkpath(folder + "/Exhibits");
    // A byte-for-byte copy under the same name is what lets the dropped file be matched to its
    // place in the list.
    ASSERT_TRUE(QFile::copy(dropped, folder + "/Exhibits/a.pdf"));
    write_pages(folder + "/Exhibits/b.pdf", 1);
    write_pages(folder + "/Exhibits/c.pdf", 1);
    QStringList exhibits{"Exhibits/a.pdf", "Exhibits/b.pdf"};
    m_manager.set_exhibit_paths_provider([&] { return exhibits; });
    m_manager.set_case_folder(folder);
    m_manager.load_pdf(dropped);
    m_manager.refresh_pdf_list();
    // The shown path is not itself in the list. Its index is that of the copy, 0, so the next step
    // leads to b.pdf.
    EXPECT_EQ(m_manager.current_pdf_index(), 0);

    m_manager.next_document();
    EXPECT_EQ(QFileInfo(m_service.pdf_file_path()).fileName(), "b.pdf");
    EXPECT_EQ(m_manager.current_pdf_index(), 1);
    // The exhibit is added between two steps without a refresh, so the next step has to ask the
    // provider again.
    exhibits << "Exhibits/c.pdf";
    m_manager.next_document();
    EXPECT_EQ(QFileInfo(m_service.pdf_file_path()).fileName(), "c.pdf");
    m_manager.next_document();
    // Stepping past the last entry wraps to the first, and this time the file opened is the one in
    // the case folder.
    EXPECT_EQ(QFileInfo(m_service.pdf_file_path()).fileName(), "a.pdf");
    EXPECT_TRUE(m_service.pdf_file_path().startsWith(folder)) << "the case's copy";

    // Another file of the same name but other bytes is not taken for the copy.
    m_manager.load_pdf(write_pages(path("other/b.pdf"), 3));
    m_manager.refresh_pdf_list();
    // This b.pdf has three pages and the one in the case has one, so the name alone does not
    // match. The index -1 means the shown document is not in the list.
    EXPECT_EQ(m_manager.current_pdf_index(), -1);
}

TEST_F(PdfManagerTest, WorkbenchWalkAndWrappingNavigation)
{
    const QString bench = path("bench");
    const QString f1 = write_pages(bench + "/1.pdf", 1);
    // The capital extension and the nested folders check that the walk ignores case and goes down
    // more than one level. The text file must be left out.
    const QString f2 = write_pages(bench + "/sub/2.PDF", 1);
    const QString f3 = write_pages(bench + "/sub/deeper/3.pdf", 1);
    QFile notes(bench + "/notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    m_manager.set_workbench_folder(bench);
    EXPECT_EQ(m_manager.get_last_directory(), bench);
    m_manager.load_pdf(write_pages(path("elsewhere.pdf"), 1));

    QSignalSpy docs(&m_manager, &PDFManager::document_changed);
    // The current file is not in the list: back goes to the second, forward to the first.
    m_manager.previous_document();
    EXPECT_EQ(m_manager.pdf_list().size(), 3);
    EXPECT_EQ(QFileInfo(m_service.pdf_file_path()).fileName(), "2.PDF");
    // From index -1, one step back gives -2, which wraps to 1 in a list of three. One step forward
    // gives 0, the first entry.
    EXPECT_EQ(m_manager.current_pdf_index(), 1);

    // A second manager on the same service has a list and index of its own but shares the open
    // document. Reloading elsewhere.pdf puts that document outside the list again, so the forward
    // step can be tested from the same start.
    PDFManager fresh(m_service, m_store, m_renders);
    fresh.set_workbench_folder(bench);
    m_manager.load_pdf(path("elsewhere.pdf"));
    fresh.next_document();
    EXPECT_EQ(QFileInfo(m_service.pdf_file_path()).fileName(), "1.pdf");
    // The step back and the reload account for two signals. The lower bound leaves open whether
    // this manager also reports a load started by the other one.
    EXPECT_GE(docs.count(), 2);
}

TEST_F(PdfManagerTest, SearchMergesOcrHitsIntoDocumentHits)
{
    m_manager.load_pdf(write_pages(path("ocr.pdf"), 3, {2}));
    // The document's own hit is taken before any OCR search is set, as the reference for the
    // merged results.
    const QList<SearchHit> own = m_service.doc()->search("needle");
    ASSERT_EQ(own.size(), 1);
    const QRectF first = own[0].rects[0];
    // The same glyph box as OCR would see it: other decimals, same whole points.
    const QRectF echo(QPointF(std::nearbyint(first.left()) + 0.2, std::nearbyint(first.top()) - 0.3),
                      QPointF(std::nearbyint(first.right()) + 0.4, std::nearbyint(first.bottom()) - 0.4));
    QString asked;
    // The stub ignores the query and the page, and returns the same two hits on every call.
    m_service.set_ocr_search([&](const QString& p, const QString&, std::optional<int>) {
        asked = p;
        // Reported page 2 first, then an earlier page.
        return QList<SearchHit>{{2, {echo}}, {0, {QRectF(10, 10, 5, 5)}}};
    });
    const QList<SearchHit> merged = m_service.search_text("needle");
    EXPECT_EQ(asked, m_service.pdf_file_path());
    ASSERT_EQ(merged.size(), 2);
    // Merged hits are ordered by page, whatever order the OCR side reported them in.
    EXPECT_EQ(merged[0].page, 0);
    EXPECT_EQ(merged[1].page, 2);
    // The echo adds no second rectangle, because its edges round to the same whole points: with a
    // left edge near 72, the echo has 72.2, which is 72 again. The document's more exact rectangle
    // is the one kept.
    EXPECT_EQ(merged[1].rects, own[0].rects);
    // The stub still returns hits for pages 2 and 0 here, so an empty result shows that hits
    // outside the requested page are dropped.
    EXPECT_TRUE(m_service.search_text("needle", 3).isEmpty());

    m_service.set_ocr_search([](const QString&, const QString&, std::optional<int>) -> QList<SearchHit> {
        throw std::runtime_error("index broken");
    });
    // A failing OCR search must not cost the user the document's own hits: the exception stays
    // inside search_text.
    EXPECT_EQ(m_service.search_text("needle"), own);
}

TEST_F(PdfManagerTest, LoaderErrorsReachTheLogWithoutNames)
{
    LogCapture log;
    // The loader is called directly here, without going through the manager, and its signal is
    // watched alongside the log.
    QSignalSpy errors(&m_loader, &FileLoader::loading_error);
    m_loader.load_file(path("Acme Merger Files/board minutes.pdf"), 0, false);
    ASSERT_EQ(errors.count(), 1);
    // The signal keeps the path as given; the log line does not.
    EXPECT_TRUE(errors.at(0).at(0).toString().contains("Acme Merger Files"));
    const QByteArray lines = log.joined();
    // The logged message keeps its reason and the extension, while the folder and the base name
    // are cut out, including the part after the space in the name.
    EXPECT_TRUE(lines.contains("PDFManager loading error: File not found: <name>.pdf")) << lines.constData();
    EXPECT_FALSE(lines.contains("minutes")) << lines.constData();
    EXPECT_FALSE(lines.contains("Acme Merger Files")) << lines.constData();
}
