/*
 * Drives a print manager from opening a job to the PDF it leaves on disk, using a real panel,
 * print service, deck and case folder. A test opens slides or files, calls print_now, and reads
 * the outcome from the opened, printed and refused signals, the panel's button and the folder's
 * contents. The host callbacks read the fixture's members on each call, so a test can take the
 * panel away or change the chosen folder midway. The kill tests start one of the tests here as a
 * child process, stop it while it prints, and inspect what remains.
 */
#include "case_on_disk.h"
#include "file_size_limit.h"
#include "core/storage/part_file.h"
#include "killed_child.h"
#include "test_files.h"

#include "core/print_manager/print_manager.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation/slide_model.h"
#include "core/registries/image_file_registry.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/runtime/app_context.h"
#include "core/services/printing/print_service.h"
#include "core/settings/app_settings.h"
#include "core/storage/database_manager.h"
#include "ui/panels/print_panel/print_panel.h"

#include <QDateTime>
#include <QDir>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QLabel>
#include <QPdfDocument>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// Carries the folder the child prints into. When it is unset, the child test skips itself.
constexpr const char* PRINT_CHILD_ENV = "QH_TEST_PRINT_CHILD";
// Parent and child share this count: the child prints this many sheets, and the parent accepts a
// print-*.pdf only if it has exactly as many pages.
constexpr int HEAVY_SLIDES = 40;

// A print manager over a real Print panel, a deck of slides whose scenes the
// test owns, and a case on disk.
class PrintManagerTest : public ::testing::Test
{
protected:
    // The context is shared by the whole process, so the database and deck put there must be taken
    // out again in TearDown before the fixture's members are destroyed.
    void SetUp() override
    {
        context().database_manager = &disk.db();
        context().presentation_manager = &deck;
        PrintTabHost host;
        // The panel is asked for anew on each call, so clearing with_panel makes it vanish for a
        // manager that is already built.
        host.panel = [this]() -> PrintJobPanel* { return with_panel ? &panel : nullptr; };
        host.show_tab = [this] { ++shown; };
        host.close_tab = [this] { ++closed; };
        host.choose_folder = [this](QWidget*, const QString&, const QString&) { return chosen_folder; };
        host.pdf_pages = &pages;
        host.image_files = &images;
        manager = std::make_unique<PrintManager>(std::move(host));
        // The service is handed over separately from the host, which lets a test withdraw it and
        // give it back later.
        manager->set_print_service(&printer);
    }
    void TearDown() override
    {
        // The manager goes first, while the context pointers, the panel and the registries it was
        // given are all still there.
        manager.reset();
        context().presentation_manager = nullptr;
        context().database_manager = nullptr;
    }

    // Draws a white 1920 by 1080 page with a coloured square at its centre: 760 + 200 = 960 and
    // 340 + 200 = 540.
    QString add_slide(const QColor& colour)
    {
        auto slide = std::make_shared<SlideModel>();
        slide->id = SlideModel::new_slide_id();
        auto scene = std::make_unique<QGraphicsScene>();
        scene->addRect(QRectF(0, 0, 1920, 1080), Qt::NoPen, Qt::white);
        scene->addRect(QRectF(760, 340, 400, 400), Qt::NoPen, colour);
        // The deck gets a plain pointer, while the fixture owns the scene. Moving the unique_ptr
        // into the list does not move the scene, so the pointer stays good.
        deck.add_slide(slide, scene.get());
        scenes.push_back(std::move(scene));
        return slide->id;
    }
    // A slide whose sheet takes a while to write: a picture of noise, which
    // the PDF cannot squeeze.
    QString add_heavy_slide(quint32 seed)
    {
        const QString id = add_slide(Qt::gray);
        QImage noise(600, 400, QImage::Format_RGB32);
        // The image has 600 * 400 pixels of 4 bytes, 960000 bytes in all, so dividing by 4 fills
        // exactly 240000 values. A fixed seed gives the same noise in each process.
        QRandomGenerator(seed).fillRange(reinterpret_cast<quint32*>(noise.bits()), noise.sizeInBytes() / 4);
        // add_slide has just appended its scene, so the last one in the list belongs to this
        // slide.
        scenes.back()->addPixmap(QPixmap::fromImage(noise))->setPos(200, 200);
        return id;
    }
    QStringList add_heavy_deck()
    {
        QStringList ids;
        // Seeds run from 1 to 40, so each slide gets its own noise.
        for (int i = 0; i < HEAVY_SLIDES; ++i)
            ids << add_heavy_slide(quint32(i + 1));
        return ids;
    }
    // Only names the folder and does not create it; a test that puts files there before the first
    // job has to make it.
    QDir exports() const { return QDir(QDir(disk.folder()).filePath(QStringLiteral("Exports"))); }

    CaseOnDisk disk;
    PresentationManager deck;
    // The service holds the deck's address, so the deck is declared before it and outlives it.
    PrintService printer{nullptr, &deck};
    PDFPagesRegistry pages;
    ImageFileRegistry images;
    std::vector<std::unique_ptr<QGraphicsScene>> scenes;
    PrintPanel panel;
    bool with_panel = true;
    int shown = 0;
    int closed = 0;
    QString chosen_folder;
    // Declared last so that it is destroyed before the members whose addresses it holds, even if
    // TearDown did not reset it.
    std::unique_ptr<PrintManager> manager;
};

// Returns -1 for a file that cannot be loaded, so a cut-off or missing PDF can never match an
// expected page count.
int pdf_pages(const QString& path)
{
    QPdfDocument pdf;
    if (pdf.load(path) != QPdfDocument::Error::None)
        return -1;
    return pdf.pageCount();
}

// Hidden files are listed too, because the parts an unfinished job leaves behind have names that
// start with a dot. A folder that does not exist gives an empty list.
QStringList files_in(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

} // namespace

TEST_F(PrintManagerTest, ChosenSlidesAreLaidOutAndPrintedToAPdfInTheCasesExports)
{
    const QString a = add_slide(Qt::red);
    const QString b = add_slide(Qt::blue);
    QSignalSpy opened(manager.get(), &PrintManager::opened);
    QSignalSpy printed(manager.get(), &PrintManager::printed);
    // The empty id is dropped without refusing the rest, so three ids make a job of two slides.
    ASSERT_TRUE(manager->open_for_slides({b, QString(), a}));
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toInt(), 2);
    EXPECT_EQ(panel.scene()->all_keys(), (QStringList{"slide:" + b, "slide:" + a})) << "in the order asked";

    EXPECT_EQ(manager->print_now(), 2);
    ASSERT_EQ(printed.count(), 1);
    // The signal's second argument is the path of the finished PDF.
    const QString path = printed.at(0).at(1).toString();
    EXPECT_EQ(QFileInfo(path).absolutePath(), exports().absolutePath());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("print-")));
    EXPECT_EQ(pdf_pages(path), 2);
}

TEST_F(PrintManagerTest, ASecondJobInTheSameSecondGetsANumber)
{
    add_slide(Qt::red);
    ASSERT_TRUE(manager->open_for_focused_canvas()) << "no canvas: the whole deck";
    // Both stamps a job may take in the next moment are already taken.
    ASSERT_TRUE(exports().mkpath(QStringLiteral(".")));
    // The job reads the clock itself a moment later, perhaps in the next second. If now is
    // 10:00:00, the names ending in 100000 and 100001 are both taken, and the job must add -2 to
    // whichever it meets.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList stamps;
    for (const QDateTime& t : {now, now.addSecs(1)}) {
        const QString stamp = t.toString(QStringLiteral("yyyyMMdd-HHmmss"));
        stamps << stamp;
        QFile taken(exports().filePath(QStringLiteral("print-%1.pdf").arg(stamp)));
        // Opening for writing is enough to create the file; it stays empty and closes when the
        // loop turns.
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    }
    QSignalSpy printed(manager.get(), &PrintManager::printed);
    ASSERT_EQ(manager->print_now(), 1);
    const QString name = QFileInfo(printed.at(0).at(1).toString()).fileName();
    EXPECT_TRUE(name == QStringLiteral("print-%1-2.pdf").arg(stamps[0]) ||
                name == QStringLiteral("print-%1-2.pdf").arg(stamps[1]))
        << name.toStdString();
}

// One request that must fail, with the exact sentence expected both in the refused signal and in
// the button's tooltip.
struct Refusal
{
    const char* name;
    std::function<bool(PrintManager&)> ask;
    const char* sentence;
};

TEST_F(PrintManagerTest, RefusalsSayWhyAndLeaveTheTabShut)
{
    const Refusal cases[] = {
        {"no case and no slide", [](PrintManager& m) { return m.open_for_focused_canvas(); }, "Open a case to print."},
        {"no usable slide id", [](PrintManager& m) { return m.open_for_slides({QString()}); },
         "No slides were selected."},
        {"nothing printable among the files",
         [](PrintManager& m) { return m.open_for_files({QStringLiteral("/nowhere/deposition.mp4")}); },
         "Those files cannot be printed."},
    };
    for (const Refusal& c : cases) {
        // A new spy for each row keeps the count at one, while the manager, the panel and the
        // shown counter carry over. A row that opened the tab would therefore fail the later rows
        // as well.
        QSignalSpy refused(manager.get(), &PrintManager::refused);
        EXPECT_FALSE(c.ask(*manager)) << c.name;
        ASSERT_EQ(refused.count(), 1) << c.name;
        EXPECT_EQ(refused.at(0).at(0).toString(), QString::fromUtf8(c.sentence)) << c.name;
        EXPECT_EQ(shown, 0) << c.name;
        EXPECT_FALSE(panel.print_button()->isEnabled()) << c.name;
        EXPECT_EQ(panel.print_button()->toolTip(), QString::fromUtf8(c.sentence)) << c.name;
    }
}

TEST_F(PrintManagerTest, ARefusalDisablesTheJobStillLaidOutUntilItIsRebuilt)
{
    const QString a = add_slide(Qt::red);
    ASSERT_TRUE(manager->open_for_slides({a}));
    ASSERT_TRUE(panel.print_button()->isEnabled());
    // An empty list is refused just like a list holding only empty ids.
    EXPECT_FALSE(manager->open_for_slides({}));
    EXPECT_EQ(panel.scene()->sheets().size(), 1) << "the previous job stays laid out";
    EXPECT_FALSE(panel.print_button()->isEnabled());
    EXPECT_EQ(panel.print_button()->toolTip(), QStringLiteral("No slides were selected."));
    // Opening the same slide again is what enables the button; the sheets that were still laid out
    // do not do so by themselves.
    ASSERT_TRUE(manager->open_for_slides({a}));
    EXPECT_TRUE(panel.print_button()->isEnabled());
}

TEST_F(PrintManagerTest, WithoutThePanelNothingOpensOrPrints)
{
    const QString a = add_slide(Qt::red);
    with_panel = false;
    QSignalSpy refused(manager.get(), &PrintManager::refused);
    EXPECT_FALSE(manager->open_for_slides({a}));
    EXPECT_EQ(manager->print_now(), 0);
    // Each of the two calls refuses once, print_now included, although it reports its failure
    // through a count of 0.
    ASSERT_EQ(refused.count(), 2);
    for (const QList<QVariant>& r : refused)
        EXPECT_EQ(r.at(0).toString(), QStringLiteral("The Print tab is not available."));
    with_panel = true;
    // With the panel back, the refusal changes: the earlier open laid nothing out, so the manager
    // gets past the panel check and finds no job.
    EXPECT_EQ(manager->print_now(), 0);
    EXPECT_EQ(refused.last().at(0).toString(), QStringLiteral("There is nothing to print."));
}

TEST_F(PrintManagerTest, WithoutACaseOrAFolderAPdfJobAsksWhereToPrint)
{
    const QString a = add_slide(Qt::red);
    // Closing the case takes away the Exports folder that a job falls back on, and no destination
    // has been set on the panel. The job can still be laid out; only printing it is refused.
    disk.db().close_project();
    ASSERT_TRUE(manager->open_for_slides({a}));
    QSignalSpy refused(manager.get(), &PrintManager::refused);
    EXPECT_EQ(manager->print_now(), 0);
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), QStringLiteral("Choose where to print first."));
}

// The shell hands the print service over after the manager is built; a job
// asked for before that is refused and leaves no file behind.
TEST_F(PrintManagerTest, WithoutAPrintServiceTheJobIsRefusedAndNothingIsWritten)
{
    ASSERT_TRUE(manager->open_for_slides({add_slide(Qt::red)}));
    // The service is taken away after the job is laid out, so the refusal comes from print_now and
    // not from opening.
    manager->set_print_service(nullptr);
    QSignalSpy refused(manager.get(), &PrintManager::refused);
    EXPECT_EQ(manager->print_now(), 0);
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), QStringLiteral("The job could not be printed."));
    // Passes both when the folder was never made and when it was made but holds nothing.
    EXPECT_TRUE(files_in(exports().absolutePath()).isEmpty())
        << files_in(exports().absolutePath()).join(' ').toStdString();

    manager->set_print_service(&printer);
    // The same job prints without being opened again, so the refusal must have left it laid out.
    EXPECT_EQ(manager->print_now(), 1);
}

TEST_F(PrintManagerTest, FilesPrintWholeOneSheetPerPageAndPicture)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath(QStringLiteral("exhibit.pdf")), 12);
    const QString png = test_files::write_png(files.filePath(QStringLiteral("photo.png")), 300, 200);
    QSignalSpy opened(manager.get(), &PrintManager::opened);
    // The video in the middle is skipped and does not sink the job. The 12 pages of the PDF and
    // the one picture make 13 sheets.
    ASSERT_TRUE(manager->open_for_files({pdf, files.filePath(QStringLiteral("clip.mp4")), png}));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toInt(), 13);
    QSignalSpy printed(manager.get(), &PrintManager::printed);
    EXPECT_EQ(manager->print_now(), 13);
    EXPECT_EQ(pdf_pages(printed.at(0).at(1).toString()), 13);
}

TEST_F(PrintManagerTest, AFolderInsideTheCaseIsRememberedRelativeToEachCase)
{
    const QString inside = QDir(disk.folder()).filePath(QStringLiteral("Exports/court"));
    ASSERT_TRUE(QDir().mkpath(inside));
    chosen_folder = inside;
    EXPECT_EQ(manager->choose_destination_folder(), inside);
    // The caller and the panel get the full path, while the setting keeps only the part below the
    // case folder, which is what lets it carry over to another case.
    EXPECT_EQ(app_settings()->value(PrintManager::DESTINATION_KEY).toString(), QStringLiteral("Exports/court"));
    EXPECT_EQ(panel.destination_dir(), inside);

    // Another case with the same sub-folder resolves there.
    const QString second = disk.make_case(QStringLiteral("Second"));
    const QString second_court = QDir(QFileInfo(second).absolutePath()).filePath(QStringLiteral("Exports/court"));
    ASSERT_TRUE(QDir().mkpath(second_court));
    disk.reopen(second);
    manager->restore_destination();
    // Both sides are made canonical so that a symbolic link in the temporary path does not count
    // as a difference.
    EXPECT_EQ(QDir(panel.destination_dir()).canonicalPath(), QDir(second_court).canonicalPath());

    // A case without it shows "Not set" and prints into its Exports.
    const QString third = disk.make_case(QStringLiteral("Third"));
    disk.reopen(third);
    // The stored Exports/court does not exist under the third case, so the panel must end up with
    // no folder and not keep the one from the second case.
    manager->restore_destination();
    EXPECT_EQ(panel.destination_dir(), QString());
    EXPECT_EQ(panel.folder_label()->text(), QStringLiteral("Not set"));
    const QString a = add_slide(Qt::red);
    ASSERT_TRUE(manager->open_for_slides({a}));
    QSignalSpy printed(manager.get(), &PrintManager::printed);
    ASSERT_EQ(manager->print_now(), 1);
    EXPECT_EQ(QFileInfo(printed.at(0).at(1).toString()).absolutePath(),
              QDir(QFileInfo(third).absolutePath()).filePath(QStringLiteral("Exports")));
}

TEST_F(PrintManagerTest, ACaseSwitchDropsTheJobAndTheTab)
{
    const QString a = add_slide(Qt::red);
    ASSERT_TRUE(manager->open_for_slides({a}));
    // Called directly, with no real change of case, so the cleared panel and the closed tab are
    // this call's own doing.
    manager->on_case_changed();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(panel.scene()->sheets().isEmpty());
    EXPECT_TRUE(panel.scene()->items().isEmpty()) << "nothing of the old case stays drawn";
    EXPECT_EQ(panel.print_button()->toolTip(), QStringLiteral("There is nothing to print."));
}

// The child half of the kill test: the heavy deck printed to a PDF in the
// folder it was given, a line as each sheet is written.
TEST_F(PrintManagerTest, KilledPrintChild)
{
    const QString folder = qEnvironmentVariable(PRINT_CHILD_ENV);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the kill test's child";
    panel.set_destination(folder);
    ASSERT_TRUE(manager->open_for_slides(add_heavy_deck()));
    QObject::connect(&printer, &PrintService::progress, [](int done, int) {
        // The parent looks for lines that begin with "sheet ", so this wording and the prefix
        // passed to run_and_kill must stay the same.
        std::printf("sheet %d\n", done);
        // Output to a pipe is held back in a buffer; without the flush the parent could learn of a
        // sheet long after it was written and kill too late.
        std::fflush(stdout);
    });
    EXPECT_EQ(manager->print_now(), HEAVY_SLIDES);
}

// Print to PDF killed at random sheets: a print-*.pdf is a whole PDF of every
// sheet or is not there, and the next job prints whole and sweeps away what
// the killed one left.
TEST_F(PrintManagerTest, AKilledPrintLeavesAWholePdfOrNone)
{
    QTemporaryDir folder;
    const quint32 seed = QRandomGenerator::global()->generate();
    // The seed is printed with any failure, so the same kill points can be drawn again.
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator random(seed);
    int caught_midway = 0;
    for (int kill = 0; kill < 8; ++kill) {
        // The upper end is excluded, so the kill falls after sheet 1 to 40; at 40 each sheet has
        // already been reported.
        const int after = int(random.bounded(1, HEAVY_SLIDES + 1));
        const killed_child::Run run = killed_child::run_and_kill(QStringLiteral("PrintManagerTest.KilledPrintChild"),
                                                                 PRINT_CHILD_ENV, folder.path(), "sheet ", after,
                                                                 int(random.bounded(0, 20000)));
        ASSERT_TRUE(run.started);
        // A child that finished before it could be killed is not counted, since it says nothing
        // about an interrupted job.
        caught_midway += run.killed ? 1 : 0;
        // The rounds share one folder, so a PDF from an earlier round is checked again after each
        // later kill. Files under other names are let through here, because only the next job has
        // to clear them.
        for (const QString& name : files_in(folder.path())) {
            if (name.startsWith(QStringLiteral("print-"))) {
                EXPECT_EQ(pdf_pages(folder.filePath(name)), HEAVY_SLIDES)
                    << "not a whole PDF under its name (killed after sheet " << after << "): " << name.toStdString();
            }
        }
    }
    // Without this the test could pass with no job ever having been interrupted.
    EXPECT_GT(caught_midway, 0) << "every job finished before its kill";

    panel.set_destination(folder.path());
    ASSERT_TRUE(manager->open_for_slides({add_slide(Qt::red)}));
    QSignalSpy printed(manager.get(), &PrintManager::printed);
    ASSERT_EQ(manager->print_now(), 1);
    ASSERT_EQ(printed.count(), 1);
    EXPECT_EQ(pdf_pages(printed.at(0).at(1).toString()), 1);
    for (const QString& name : files_in(folder.path()))
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << "a killed job's part is left: " << name.toStdString();
}

// A job killed while printing into the case's Exports leaves its hidden
// part there; the next job sweeps it, also when it prints somewhere else.
TEST_F(PrintManagerTest, TheNextJobSweepsWhatAKilledJobLeftInTheCasesExports)
{
    // The child is given this folder as its destination, and nothing has printed into the case
    // yet, so it is made here.
    ASSERT_TRUE(QDir().mkpath(exports().path()));
    // Reads the folder afresh on each call, so the same check serves before and after the sweep.
    auto parts = [&] {
        QStringList out;
        for (const QString& name : files_in(exports().path()))
            if (part_file::is_part_name(name))
                out << name;
        return out;
    };
    // A kill may come too late to leave a part, so up to six children are tried, stopping at the
    // first part found.
    for (int kill = 0; kill < 6 && parts().isEmpty(); ++kill) {
        const killed_child::Run run = killed_child::run_and_kill(QStringLiteral("PrintManagerTest.KilledPrintChild"),
                                                                 PRINT_CHILD_ENV, exports().path(), "sheet ", 3, 0);
        ASSERT_TRUE(run.started);
    }
    // If nothing was left behind, the final check would pass without any sweep, so the test stops
    // here.
    ASSERT_FALSE(parts().isEmpty()) << "no killed job left a part";

    QTemporaryDir elsewhere;
    // The destination is now outside the case, so the sweep cannot depend on where the new job
    // prints.
    panel.set_destination(elsewhere.path());
    ASSERT_TRUE(manager->open_for_slides({add_slide(Qt::red)}));
    ASSERT_EQ(manager->print_now(), 1);
    EXPECT_TRUE(parts().isEmpty()) << parts().join(", ").toStdString();
}

// A job whose file cannot be written whole (here a file size limit; on a
// full disk the same) is refused and leaves no file, neither under a print
// name nor hidden.
TEST_F(PrintManagerTest, AJobThatCannotBeWrittenWholeLeavesNoFile)
{
    QTemporaryDir folder;
    panel.set_destination(folder.path());
    ASSERT_TRUE(manager->open_for_slides(add_heavy_deck()));
    QSignalSpy printed(manager.get(), &PrintManager::printed);
    QSignalSpy refused(manager.get(), &PrintManager::refused);
    int sheets = -1;
    {
        // The limit is 262144 bytes, while the deck holds forty noise pictures of 240000 pixels
        // each, so writing fails partway. The inner block confines the limit to the job, and the
        // checks run after it.
        const FileSizeLimit limit(256 * 1024);
        ASSERT_TRUE(limit.is_set());
        sheets = manager->print_now();
    }
    EXPECT_EQ(sheets, 0);
    EXPECT_EQ(printed.count(), 0);
    ASSERT_EQ(refused.count(), 1);
    // The listing includes hidden files, so a leftover part fails this as surely as a broken PDF
    // would.
    EXPECT_EQ(files_in(folder.path()), QStringList());
}
