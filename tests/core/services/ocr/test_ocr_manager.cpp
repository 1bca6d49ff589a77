// The OCR manager: keys, the queue, once per case, and what the user is told.
#include "ocr_test_rig.h"

#include "case_on_disk.h"
#include "core/services/ocr/ocr_manager.h"
#include "core/snackbar_events/status_snackbar.h"
#include "test_files.h"
#include "wait.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

// A path inside the project's folder gives a key relative to that folder. A path outside it, or
// one with no project, gives the bare file name, a "#" and 12 more characters. Letters are
// lower-cased only when fold is set, so without it "Ex1.pdf" and "ex1.pdf" stay two keys.
TEST(OcrManager, KeysAreCaseRelativeAndFoldOnlyWhereFileNamesIgnoreCase)
{
    struct Case
    {
        QString path, project;
        bool fold;
        QString key; // a trailing "#" means: followed by 12 hex digits
    };
    const Case cases[] = {
        {QStringLiteral("/cases/A/Exhibits/Ex 1.PDF"), QStringLiteral("/cases/A/A.qhproj"), true,
         QStringLiteral("exhibits/ex 1.pdf")},
        {QStringLiteral("/cases/A/Exhibits/Ex1.pdf"), QStringLiteral("/cases/A/A.qhproj"), false,
         QStringLiteral("Exhibits/Ex1.pdf")},
        {QStringLiteral("/cases/A/Exhibits/ex1.pdf"), QStringLiteral("/cases/A/A.qhproj"), false,
         QStringLiteral("Exhibits/ex1.pdf")},
        {QStringLiteral("/docs/Depo.pdf"), QStringLiteral("/cases/A/A.qhproj"), true, QStringLiteral("depo.pdf#")},
        {QStringLiteral("/docs/Depo.pdf"), QString(), false, QStringLiteral("Depo.pdf#")},
    };
    for (const Case& c : cases) {
        const QString key = OcrManager::case_relative_key(c.path, c.project, c.fold);
        if (c.key.endsWith(QLatin1Char('#'))) {
            // Only the prefix and the length are fixed: "depo.pdf#" has 9 characters, so the whole
            // key must have 21.
            EXPECT_TRUE(key.startsWith(c.key)) << qPrintable(key);
            EXPECT_EQ(key.size(), c.key.size() + 12) << qPrintable(key);
        } else {
            EXPECT_EQ(key, c.key);
        }
    }
    EXPECT_NE(OcrManager::case_relative_key(QStringLiteral("/a/Depo.pdf"), {}, false),
              OcrManager::case_relative_key(QStringLiteral("/b/Depo.pdf"), {}, false))
        << "linked files of one name in two folders stay apart";
}

namespace {

// Members are built in this order and destroyed in reverse, so the case database and the snackbar,
// which are handed out as pointers, outlive the service and the manager that receive them. Keep c,
// host and bar above those two.
struct Rig
{
    CaseOnDisk c;
    QWidget host;
    StatusSnackbar bar{&host};
    OcrService service;
    OcrManager manager;
    std::shared_ptr<FakeRecognizer> engine = std::make_shared<FakeRecognizer>();
    CountingRender render;

    Rig()
    {
        service.initialize(render.function(), &c.db(), engine);
        manager.initialize(&service, &bar);
    }
    // Every page carries the single word "w". A test that has to interrupt a run asks for more
    // than the default two pages.
    QString scan(const QString& name, int pages = 2)
    {
        QList<QList<test_files::ScanWord>> words;
        for (int i = 0; i < pages; ++i)
            words.append({test_files::ScanWord{QStringLiteral("w"), {72, 100}}});
        return test_files::write_scan_pdf(c.folder() + QStringLiteral("/Exhibits/") + name, words);
    }
};

} // namespace

// The key sent with the request is "scan" and the file is "scan.pdf", so the snackbar check also
// proves that the user is shown the file name and not the key.
TEST(OcrManager, EachDocumentOnceUntilForcedAndTheUserHearsTheEnd)
{
    Rig r;
    const QString scan = r.scan(QStringLiteral("scan.pdf"));
    QSignalSpy indexed(&r.manager, &OcrManager::document_indexed);
    EXPECT_TRUE(r.manager.request(scan, QStringLiteral("scan")));
    EXPECT_FALSE(r.manager.request(scan, QStringLiteral("scan"))) << "already running";
    EXPECT_TRUE(r.manager.is_indexing(QString()) == false);
    WAIT_TRUE_WITHIN(indexed.count() == 1, 20000);
    EXPECT_EQ(r.bar.current_text(), QStringLiteral("\"scan.pdf\" is now searchable"));
    EXPECT_FALSE(r.manager.request(scan, QStringLiteral("scan"))) << "handled in this case";
    // Without the third argument this request would be refused like the one before it. With it a
    // whole new run follows, ending in a second document_indexed.
    EXPECT_TRUE(r.manager.request(scan, QStringLiteral("scan"), true)) << "the menu entry forces it";
    WAIT_TRUE_WITHIN(indexed.count() == 2, 20000);
    EXPECT_FALSE(r.manager.request(QString()));
}

TEST(OcrManager, RecognitionThatFindsNothingOrFailsIsNotCalledSearchable)
{
    Rig r;
    r.engine = std::make_shared<FakeRecognizer>();
    struct Blank : FakeRecognizer
    {
        ocr::Words recognize_image(const QImage&, double, const std::atomic<bool>&) override { return {}; }
    };
    // Blank reports no words for any page, so the run itself succeeds and only its result is
    // empty.
    r.service.initialize({}, nullptr, std::make_shared<Blank>());
    const QString scan = r.scan(QStringLiteral("blank.pdf"));
    QSignalSpy indexed(&r.manager, &OcrManager::document_indexed);
    r.manager.request(scan, QStringLiteral("blank"));
    // document_indexed is sent even when no words were found; the difference shows in the notice
    // alone.
    WAIT_TRUE_WITHIN(indexed.count() == 1, 20000);
    EXPECT_EQ(r.bar.current_text(), QStringLiteral("No text was found in blank.pdf"));

    // A null image from the renderer makes each page of the next document fail before any word can
    // be read.
    r.service.initialize([](const QString&, int, double) { return QImage(); });
    const QString broken = r.scan(QStringLiteral("broken.pdf"));
    r.manager.request(broken, QStringLiteral("broken"));
    // A failed run sends no document_indexed, so the wait watches for the running key to clear
    // instead.
    WAIT_TRUE_WITHIN(!r.manager.running_key(), 20000);
    EXPECT_EQ(indexed.count(), 1) << "a failed run changes no search result";
    EXPECT_TRUE(r.bar.current_text().contains(QStringLiteral("broken.pdf")));
    EXPECT_TRUE(r.bar.current_text().contains(QStringLiteral("Error")));
}

TEST(OcrManager, ACaseSwitchMidRunSaysOCRStoppedOnceAndForgetsTheCase)
{
    Rig r;
    auto slow = std::make_shared<FakeRecognizer>(QStringLiteral("fake-1"), 1);
    r.service.initialize({}, nullptr, slow);
    const QString scan = r.scan(QStringLiteral("long.pdf"), 4);
    r.manager.request(scan, QStringLiteral("long"));
    // Calls count from their start: blocking begins at index 1, so the first page passes and the
    // second is held inside the engine. The cancel below therefore meets a run that is still open.
    WAIT_TRUE_WITHIN(slow->calls == 2, 20000);
    EXPECT_TRUE(r.bar.current_text().startsWith(QStringLiteral("OCR enabling: long.pdf")));
    EXPECT_TRUE(r.manager.is_indexing(scan) || r.manager.running_key());
    r.manager.cancel_all();
    EXPECT_EQ(r.bar.current_text(), QStringLiteral("OCR stopped: long.pdf"));
    // The current text would look the same after a repeated notice, so the history is counted
    // instead.
    auto stopped_notices = [&] { return r.bar.history().filter(QStringLiteral("OCR stopped: long.pdf")).size(); };
    EXPECT_EQ(stopped_notices(), 1);
    EXPECT_FALSE(r.manager.running_key());
    EXPECT_FALSE(r.service.index_for(QStringLiteral("long"))) << "the case switch clears the indexes";
    r.manager.cancel_all();
    EXPECT_EQ(stopped_notices(), 1) << "a second switch says nothing more";
    r.manager.shutdown();
    EXPECT_FALSE(r.manager.request(scan, QStringLiteral("long")));
}
