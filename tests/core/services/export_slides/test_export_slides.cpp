/*
 * Renders a three-slide deck to PDF from an open case and inspects the result from outside,
 * through the pdfinfo and pdftotext programs. The fixture builds the case, deck and printer and
 * bundles their addresses into the struct that every render call takes. The tests tell apart three
 * outcomes: true with a PDF written, false with nothing written, and an exception when the folder
 * can't be created. The last test renders from a second thread, so the main thread must stay free
 * until the worker has its answer.
 */
#include "case_on_disk.h"
#include "core/services/export_slides/export_slides.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation/slide_model.h"
#include "core/storage/database_manager.h"
#include "core/services/printing/print_service.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Matches the name with its colon, so "Pages" can't pick up the "Page size" line; a line "Pages:
// 3" gives "3". The result is empty when no line matches or the program could not run.
QString pdf_field(const QString& pdf, const QString& field)
{
    QProcess p;
    p.start(u"pdfinfo"_s, {pdf});
    p.waitForFinished(60000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(field + u':'))
            return line.mid(field.size() + 1).trimmed();
    }
    return {};
}

QString pdf_text(const QString& pdf)
{
    QProcess p;
    p.start(u"pdftotext"_s, {pdf, u"-"_s});
    p.waitForFinished(60000);
    // simplified() turns line ends and page breaks into single spaces, so the text of the whole
    // deck compares as one string.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// An open case whose deck holds slides in an order other than their ids'.
class ExportSlides : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_case.is_valid());
        m_live = {&m_case.db(), &m_deck, &m_printer};
        for (const QString& id : {u"slide_c"_s, u"slide_a"_s, u"slide_empty"_s}) {
            auto slide = std::make_shared<SlideModel>();
            slide->id = id;
            // The scene stays null for the empty slide, which still joins the deck and must still
            // get a page.
            QGraphicsScene* scene = nullptr;
            if (id != u"slide_empty") {
                // The deck is the scene's QObject parent, so the scene is freed with it.
                scene = new QGraphicsScene(0, 0, 1920, 1080, &m_deck);
                // The last letter of the id becomes the page's text: slide_c prints "Deck page C".
                scene->addSimpleText(u"Deck page "_s + id.right(1).toUpper(), QFont(u"DejaVu Sans"_s, 50))
                    ->setPos(300, 400);
            }
            m_deck.add_slide(slide, scene);
        }
    }

    QString destination() const { return m_case.folder() + u"/Exports/export1/Slides/slides.pdf"_s; }

    CaseOnDisk m_case{u"Alder v. Birch"_s};
    // Declared before the printer, which takes its address, and therefore destroyed after it.
    PresentationManager m_deck;
    PrintService m_printer{nullptr, &m_deck};
    export_slides::Deck m_live;
};

} // namespace

TEST_F(ExportSlides, OnlyTheOpenCaseIsAvailable)
{
    EXPECT_TRUE(export_slides::available(m_live, m_case.folder()));
    // The same folder spelled differently must still match, so a plain text comparison of paths
    // would fail here.
    EXPECT_TRUE(export_slides::available(m_live, m_case.folder() + u"/."_s));
    EXPECT_FALSE(export_slides::available(m_live, QString()));
    const QString other = QFileInfo(m_case.make_case(u"Other"_s)).absolutePath();
    EXPECT_FALSE(export_slides::available(m_live, other));
    EXPECT_FALSE(export_slides::render_slides(m_live, other + u"/Slides/slides.pdf"_s, other));
    EXPECT_FALSE(QFile::exists(other + u"/Slides/slides.pdf"_s));
}

TEST_F(ExportSlides, TheDeckPrintsInItsOrderTitledSlides)
{
    ASSERT_TRUE(export_slides::render_slides(m_live, destination(), m_case.folder()));
    EXPECT_EQ(pdf_field(destination(), u"Pages"_s), u"3"_s); // the empty slide has its sheet
    EXPECT_EQ(pdf_field(destination(), u"Title"_s), u"Slides"_s);
    EXPECT_EQ(pdf_field(destination(), u"Creator"_s), u"QuillHarbor"_s);
    EXPECT_TRUE(pdf_field(destination(), u"Page size"_s).startsWith(u"612 x 792 pts"_s));
    // C comes before A because pages follow the order of adding, not of ids; the empty slide adds
    // no text.
    EXPECT_EQ(pdf_text(destination()), u"Deck page C Deck page A"_s);
    QFile written(destination());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_FALSE(written.readAll().contains("Alder")) << "the case's name is in the PDF";
}

TEST_F(ExportSlides, ACaseSwitchBeforeRenderingWritesNothing)
{
    // Taken before the switch, so the render is asked for a case that is no longer the open one.
    const QString planned_for = m_case.folder();
    m_case.reopen(m_case.make_case(u"Switched"_s));
    EXPECT_FALSE(export_slides::render_slides(m_live, destination(), planned_for));
    EXPECT_FALSE(QFile::exists(destination()));
}

TEST_F(ExportSlides, AFolderThatCannotBeMadeFailsTheEntry)
{
    // An ordinary file sits where the path needs a folder, so creating the folders below it has to
    // fail.
    QFile blocker(m_case.folder() + u"/Exports/blocked"_s);
    ASSERT_TRUE(QDir().mkpath(m_case.folder() + u"/Exports"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(export_slides::render_slides(m_live, blocker.fileName() + u"/Slides/slides.pdf"_s, m_case.folder()),
                 std::runtime_error);
}

TEST_F(ExportSlides, TheWorkerHandsTheRenderToTheGuiThread)
{
    // -1 means the worker is still running; 1 and 0 stand for the render's true and false.
    std::atomic<int> result{-1};
    std::thread worker([&] { result = export_slides::render_slides(m_live, destination(), m_case.folder()) ? 1 : 0; });
    // The wait comes before join(), because a blocked main thread could not carry out the render
    // handed to it.
    WAIT_TRUE(result.load() != -1);
    worker.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(pdf_field(destination(), u"Pages"_s), u"3"_s);

    // A worker whose render was not delivered yet gives up when told to (as
    // at quit, while this thread waits for the worker) and nothing is written.
    QFile::remove(destination());
    result = -1;
    std::thread waiting([&] { result = export_slides::render_slides(m_live, destination(), m_case.folder()) ? 1 : 0; });
    // Cancelling is repeated because one call might come before the worker has a render pending.
    // The loop handles no events, so the render can't run here in the meantime.
    while (result.load() == -1) {
        export_slides::cancel_pending();
        std::this_thread::yield();
    }
    waiting.join();
    EXPECT_EQ(result.load(), 0);
    // Lets anything still queued for this thread run now; a cancelled render must not write its
    // file late.
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(destination()));
}
