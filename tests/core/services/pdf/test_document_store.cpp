/*
 * Checks who keeps a PDF open, and for how long, from the bare counting up to the loader. The
 * ledger counts borrows per key and names the idle keys beyond its cap; the store shares one open
 * document per file among its handles and closes idle ones by the same rule. The hand-off cache
 * works differently: it holds a few preloaded documents and gives one away for good when it is
 * claimed. The loader sits on top, taking its current document from the hand-off cache if it is
 * there and borrowing from the store to render other files.
 */
#include "core/services/pdf/document_ledger.h"
#include "core/services/pdf/document_store.h"
#include "core/services/pdf/file_loader.h"
#include "core/services/pdf/page_render_service.h"
#include "core/services/pdf/pdf_document.h"
#include "core/services/pdf/pdf_handoff_cache.h"

#include "log_capture.h"
#include "pdf_test_files.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <stdexcept>

using namespace pdf_test_files;

namespace {

// Each test gets a fresh temporary folder, removed with the fixture, and short ways to write PDFs
// into it.
class DocumentHolders : public ::testing::Test
{
protected:
    QString pdf(const QString& name, int pages = 1) { return write_pages(m_dir.filePath(name), pages); }
    // The names run from f0.pdf to f(n-1).pdf, so the index in the list matches the number in the
    // name, which the tests rely on when they check how a key ends.
    QStringList pdfs(int n)
    {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << pdf(QString("f%1.pdf").arg(i));
        return out;
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST(DocumentLedger, CountsIdleOrderAndEviction)
{
    // A negative cap is refused; zero is a valid cap and is used with the store further down.
    EXPECT_THROW(DocumentLedger(-1), std::invalid_argument);
    DocumentLedger ledger(2);
    EXPECT_EQ(ledger.acquire("a"), 1);
    EXPECT_EQ(ledger.acquire("a"), 2);
    EXPECT_EQ(ledger.release("a"), 1);
    EXPECT_TRUE(ledger.is_live("a"));
    // Releasing an unknown key gives 0 and does not push a count below zero.
    EXPECT_EQ(ledger.release("nobody"), 0);
    // Each key goes idle in turn. With a cap of 2, three idle keys are one too many, and b has
    // been idle longest; a is still borrowed and does not count.
    for (const char* k : {"b", "c", "d"}) {
        ledger.acquire(k);
        ledger.release(k);
    }
    EXPECT_EQ(ledger.to_evict(), QStringList{"b"});
    // to_evict() only names keys. They stay in the ledger until drop() is called, so b is still
    // listed here.
    EXPECT_EQ(ledger.all_keys(), (QStringList{"a", "b", "c", "d"}));
    ledger.acquire("b"); // back in use: no longer idle or evictable
    EXPECT_TRUE(ledger.to_evict().isEmpty());
    // Now a is idle too, after c and d. Three idle keys are over the cap of 2 again, and c is the
    // oldest.
    EXPECT_EQ(ledger.release("a"), 0);
    EXPECT_EQ(ledger.to_evict(), (QStringList{"c"}));
    ledger.drop("c");
    // The borrow of b taken above is untouched by dropping another key.
    EXPECT_EQ(ledger.refcount("b"), 1);
    ledger.clear();
    EXPECT_TRUE(ledger.all_keys().isEmpty());
    EXPECT_EQ(DocumentLedger().max_idle(), 8);
}

TEST_F(DocumentHolders, BorrowsShareOneDocumentAndIdleOnesStayOpen)
{
    DocumentStore store;
    const QStringList files = pdfs(10);
    DocumentHandle first = store.acquire(files[0]);
    DocumentHandle second = store.acquire(files[0]);
    ASSERT_TRUE(first.document());
    EXPECT_EQ(first.document(), second.document());
    EXPECT_EQ(store.refcount(files[0]), 2);
    first.release();
    first.release(); // a second release must not drop the other borrower's count
    EXPECT_EQ(store.refcount(files[0]), 1);
    EXPECT_EQ(first.document(), nullptr);
    second.release();
    // With no borrower left the document is idle, not closed, so a later acquire can reuse it.
    EXPECT_TRUE(store.is_open(files[0]));

    // Hold file 9 throughout; nine idle documents close the oldest idle one.
    DocumentHandle held = store.acquire(files[9]);
    for (int i = 1; i < 9; ++i)
        store.acquire(files[i]).release();
    EXPECT_FALSE(store.is_open(files[0]));
    EXPECT_TRUE(store.is_open(files[1]));
    EXPECT_TRUE(store.is_open(files[9]));
    // Eight idle documents, files 1 to 8, and the held one. A held document does not use up a
    // place among the idle.
    EXPECT_EQ(store.open_count(), 9);
}

TEST_F(DocumentHolders, ZeroCapMissingFilesAndOpenerFailures)
{
    // With no idle places a document closes as soon as its last borrow is given back.
    DocumentStore eager(0);
    const QString file = pdf("zero.pdf");
    {
        DocumentHandle h = eager.acquire(file);
        EXPECT_TRUE(eager.is_open(file));
    } // leaving the scope gives the borrow back
    EXPECT_FALSE(eager.is_open(file));

    DocumentStore store;
    // A failed open still gives a handle, with a null document, and leaves neither a count nor an
    // open entry behind. Callers test the document, not the handle.
    DocumentHandle missing = store.acquire(m_dir.filePath("missing.pdf"));
    EXPECT_EQ(missing.document(), nullptr);
    EXPECT_EQ(store.refcount(m_dir.filePath("missing.pdf")), 0);
    EXPECT_EQ(store.open_count(), 0);
    DocumentHandle empty = store.acquire(QString());
    EXPECT_EQ(empty.document(), nullptr);
    // A handle that never got a document may be released like any other.
    empty.release();

    LogCapture log;
    // The second argument replaces the function that opens files. An exception from it ends as a
    // null document and a log line and does not reach the caller.
    DocumentStore throwing(8, [](const QString&) -> std::shared_ptr<PdfDocument> {
        throw std::runtime_error("disk on fire");
    });
    EXPECT_EQ(throwing.acquire(m_dir.filePath("hidden folder/x.pdf")).document(), nullptr);
    EXPECT_EQ(throwing.refcount(m_dir.filePath("hidden folder/x.pdf")), 0);
    // The log keeps the file's extension but neither its name nor its folder, so paths of user
    // files stay out of it.
    EXPECT_TRUE(log.joined().contains("DocumentStore: could not open <name>.pdf")) << log.joined().constData();
    EXPECT_FALSE(log.joined().contains("hidden folder"));
}

TEST_F(DocumentHolders, CloseAllKeepsHeldDocuments)
{
    DocumentStore store;
    const QStringList files = pdfs(3);
    DocumentHandle held = store.acquire(files[1]);
    store.acquire(files[0]).release();
    store.acquire(files[2]).release();
    LogCapture log;
    // Closes the idle documents and returns the keys of those still borrowed. Here f0 and f2
    // close, while f1 stays open and usable through its handle.
    const QStringList still = store.close_all();
    EXPECT_EQ(still.size(), 1);
    EXPECT_TRUE(still.first().endsWith("f1.pdf"));
    EXPECT_EQ(store.open_count(), 1);
    EXPECT_TRUE(store.is_open(files[1]));
    ASSERT_TRUE(held.document());
    EXPECT_EQ(held.document()->page_count(), 1);
    EXPECT_TRUE(log.joined().contains("1 document(s) still held at close_all"));
    held.release();
    // The release made f1 idle, so this second call closes it and has nothing to report.
    EXPECT_TRUE(store.close_all().isEmpty());
    EXPECT_EQ(store.open_count(), 0);
}

TEST_F(DocumentHolders, HandoffKeepsTheLastFourAndHandsOwnershipOver)
{
    PdfHandoffCache cache;
    const QStringList files = pdfs(6);
    for (const QString& f : files)
        cache.preload_file(f);
    // Six files went in and four places exist, so f2 to f5 remain. Preloading f2 again does not
    // move it to the end, which is why it is still first.
    cache.preload_file(files[2]); // a repeated hover keeps its place
    ASSERT_EQ(cache.held_keys().size(), 4);
    EXPECT_TRUE(cache.held_keys().first().endsWith("f2.pdf"));

    auto claimed = cache.get_preloaded_doc(files[3]);
    ASSERT_TRUE(claimed);
    EXPECT_FALSE(claimed->is_closed());
    // A claim takes the entry out of the cache, so a second claim of the same file finds nothing.
    EXPECT_EQ(cache.get_preloaded_doc(files[3]), nullptr);
    // After the claim f2, f4 and f5 are left, so f0 makes four again and f2 is not pushed out.
    cache.preload_file(files[0]); // fills the freed place: nothing closes
    EXPECT_EQ(cache.held_keys().size(), 4);
    EXPECT_TRUE(cache.held_keys().first().endsWith("f2.pdf"));
    EXPECT_FALSE(claimed->is_closed());

    // The same file by another spelling of its path is the same entry.
    EXPECT_TRUE(cache.get_preloaded_doc(m_dir.path() + "/./f4.pdf"));

    for (const QString& skipped : {QString(), m_dir.filePath("missing.pdf"), m_dir.filePath("notes.txt")})
        cache.preload_file(skipped);
    // Claiming f4 left f2, f5 and f0, and none of the skipped paths added an entry.
    EXPECT_EQ(cache.held_keys().size(), 3);
    cache.clear_cache();
    EXPECT_TRUE(cache.held_keys().isEmpty());
    EXPECT_FALSE(claimed->is_closed()); // the claimer's document is its own
}

TEST(FileLoaderPaths, ParseVirtualPath)
{
    struct Case
    {
        QString in;
        QString path;
        int page;
    };
    // The page in a path counts from 1 and the result from 0, so 3 becomes 2, and values below 1
    // end at 0. A suffix that is no number, or is given twice, is not split off: the whole text
    // stays the path.
    const Case cases[] = {
        {"/x/a.pdf#page=3", "/x/a.pdf", 2},
        {"/x/a.pdf#page=0", "/x/a.pdf", 0},
        {"/x/a.pdf#page=-4", "/x/a.pdf", 0},
        {"/x/a.pdf", "/x/a.pdf", 0},
        {"/x/a.pdf#page=abc", "/x/a.pdf#page=abc", 0},
        {"/x/a.pdf#page=1#page=2", "/x/a.pdf#page=1#page=2", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileLoader::parse_virtual_path(c.in), std::make_pair(c.path, c.page)) << c.in.toStdString();
}

TEST_F(DocumentHolders, LoadFileByKind)
{
    DocumentStore store;
    PdfHandoffCache handoff;
    PageRenderService renders;
    FileLoader loader(store, handoff, renders);
    QSignalSpy errors(&loader, &FileLoader::loading_error);
    // Writes a file holding a single byte. It exists under the wanted extension but has no valid
    // content, so the loader gets past the check for a missing file and has to decide by extension
    // or fail on reading.
    auto touch = [&](const QString& name) {
        QFile f(m_dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return f.fileName();
    };
    struct Case
    {
        QString path;
        QString message;
    };
    // The extension is reported in lower case whatever the file's spelling, and a missing file is
    // reported without its page suffix.
    const Case cases[] = {
        {touch("talk.MP3"),
         "FileLoader has no loader for audio files (.mp3); this format is imported through "
         "ImportService, not load_file"},
        {touch("data.xyz"), "Unsupported file type: .xyz"},
        {m_dir.filePath("gone.pdf#page=2"), "File not found: " + m_dir.filePath("gone.pdf")},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the count of one below belongs to this path alone.
        errors.clear();
        EXPECT_TRUE(loader.load_file(c.path, 0, false).is_null());
        ASSERT_EQ(errors.count(), 1) << c.path.toStdString();
        EXPECT_EQ(errors.at(0).at(0).toString(), c.message);
    }
    EXPECT_TRUE(loader.load_file(QString()).is_null());

    // A virtual page path loads its file, not made current.
    const QString book = pdf("book.pdf", 3);
    LoadedFile loaded = loader.load_file(book + "#page=2", 0, false);
    ASSERT_TRUE(loaded.document);
    EXPECT_EQ(loaded.document->page_count(), 3);
    EXPECT_EQ(loader.get_current_document(), nullptr);

    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(m_dir.filePath("red.png")));
    EXPECT_EQ(loader.load_file(m_dir.filePath("red.png"), 0, false).pixmap.size(), QSize(8, 6));
    errors.clear();
    // The file exists but cannot be read as a picture, so the error is about loading it and not
    // about a missing file.
    EXPECT_TRUE(loader.load_image(touch("broken.png"), false).isNull());
    EXPECT_EQ(errors.at(0).at(0).toString(), "Failed to load image: " + m_dir.filePath("broken.png"));

    // The file holds no playable video, so the picture is a drawn placeholder: (5, 5) is its
    // background and (160, 90) the centre of 320 by 180.
    const QPixmap placeholder = loader.load_file(touch("clip.mp4"), 0, false).pixmap;
    EXPECT_EQ(placeholder.size(), QSize(320, 180));
    EXPECT_EQ(placeholder.toImage().pixelColor(5, 5), QColor("#2b2b2b"));
    EXPECT_EQ(placeholder.toImage().pixelColor(160, 90), QColor(Qt::white)); // inside the triangle
}

TEST_F(DocumentHolders, CurrentDocumentAndPlacementRenders)
{
    DocumentStore store;
    PdfHandoffCache handoff;
    PageRenderService renders;
    FileLoader loader(store, handoff, renders);
    QSignalSpy loaded(&loader, &FileLoader::file_loaded);
    const QString file = pdf("current.pdf", 2);

    // Preloaded first, so that load_pdf can claim this document instead of opening the file
    // itself.
    handoff.preload_file(file);
    auto doc = loader.load_pdf(file);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(handoff.held_keys().isEmpty()); // claimed from the hand-off cache
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(loader.get_current_path(), file);
    // Loading the current path again returns it without closing or announcing.
    EXPECT_EQ(loader.load_pdf(file), doc);
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_FALSE(doc->is_closed());

    // Renders of the current document do not borrow.
    EXPECT_EQ(loader.render_pdf_page(file, 1).size(), QSize(1224, 1584));
    // The page came from the current document at twice its size of 612 by 792 points, and the
    // store was never asked to open the file.
    EXPECT_EQ(store.open_count(), 0);

    const QString other = pdf("other.pdf", 2);
    EXPECT_EQ(loader.render_pdf_page(other, 0, 0.5).size(), QSize(306, 396));
    // The file has two pages, so index 2 is past the end and gives a null image. The borrow must
    // be given back on this path as well.
    EXPECT_TRUE(loader.render_pdf_page(other, 2).isNull());
    EXPECT_EQ(store.refcount(other), 0); // every borrow was given back
    EXPECT_TRUE(store.is_open(other));
    EXPECT_TRUE(loader.render_pdf_page(m_dir.filePath("missing.pdf"), 0).isNull());

    loader.close_current_document();
    // Closing acts on the document itself, so it is closed even though the test still holds a
    // pointer to it.
    EXPECT_TRUE(doc->is_closed());
    EXPECT_EQ(loader.get_current_document(), nullptr);
    // Closing is announced through the same signal as loading, with a null LoadedFile to say that
    // nothing is current any more.
    ASSERT_EQ(loaded.count(), 2);
    EXPECT_TRUE(loaded.at(1).at(0).value<LoadedFile>().is_null());
}
