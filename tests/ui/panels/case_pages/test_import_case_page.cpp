/*
 * Plays the start screen to an ImportCasePage, using a real case and real files. A change of case,
 * files or boxes makes the page emit preview_requested with the paths, a mode and a generation
 * number; the test plans the request and hands the answer back through show_plan(). The generation
 * lets the page drop an answer that comes too late, and Import then sends out the plan on show
 * together with its number. Runs are acted out with begin_running(), report_progress() and
 * end_running(), with no files copied by them.
 */
#include "ui/panels/case_pages/import_case_page.h"

#include "core/project/project_manager.h"
#include "core/services/intake/intake.h"
#include "core/storage/database_manager.h"
#include "ui/widgets/start_screen/capacity_bar.h"
#include "ui/widgets/start_screen/capacity_legend.h"

#include "test_support.h"
#include "test_files.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using intake::IntakeMode;

// A sparse file of `size` bytes: planned bytes come from the size alone.
void write_sparse(const QString& path, qint64 size)
{
    // The assertions leave just this helper when they fail; the calling test carries on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Sets the length without writing data, so on a file system that supports holes even a file of
    // several gigabytes takes hardly any room.
    ASSERT_TRUE(file.resize(size));
}

class ImportCasePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(state.isValid());
        db = std::make_unique<DatabaseManager>(state.path());
        projects = std::make_unique<ProjectManager>(db.get());
        // The setting "1" is what later ticks the copy box when the page is given this case.
        const QString project = projects->create_project(QStringLiteral("Smith"), base.path(),
                                                         {{QStringLiteral("future_autocopy"), QStringLiteral("1")}});
        db->open_project(project);
        // create_project() returns the path of the project itself, and the case folder is the one
        // that holds it.
        case_folder = QFileInfo(project).absolutePath();
        EXPECT_FALSE(test_files::write_file(incoming.filePath("a.pdf"), "first exhibit").isEmpty());
        EXPECT_FALSE(test_files::write_file(incoming.filePath("b.pdf"), "second exhibit").isEmpty());
        // Only the database is set. Each test names the case itself, so the state before any case
        // is chosen can be tested too.
        page.set_database(db.get());
    }

    // What the start screen does with a request: plan it for real.
    intake::IntakePlan plan_for(const QList<QVariant>& request) const
    {
        // A recorded request holds the paths at 0, the mode at 1 and the generation at 2.
        return intake::plan_intake(request.at(0).toStringList(), case_folder, request.at(1).value<IntakeMode>());
    }
    // Hands back the request's own mode and generation, so answering an old request gives an old
    // answer, just as a slow worker would.
    void answer(const QList<QVariant>& request)
    {
        page.show_plan(plan_for(request), request.at(1).value<IntakeMode>(), request.at(2).toULongLong());
    }

    QTemporaryDir state;
    QTemporaryDir base;
    QTemporaryDir incoming;
    QString case_folder;
    std::unique_ptr<DatabaseManager> db;
    std::unique_ptr<ProjectManager> projects;
    // Declared last and so destroyed first, before the project manager, the database and the
    // temporary folders it works with.
    ImportCasePage page;
};

TEST_F(ImportCasePageTest, WithoutACaseNothingIsPlanned)
{
    QSignalSpy previews(&page, &ImportCasePage::preview_requested);
    EXPECT_EQ(page.summary_label()->text(), QStringLiteral("Choose the case files to import."));
    page.add_paths({incoming.filePath("a.pdf")});
    // The files are taken in, but without a case there is nothing to plan against, so no request
    // goes out.
    EXPECT_EQ(previews.size(), 0);
    EXPECT_EQ(page.summary_label()->text(), QStringLiteral("Open a case first."));
    EXPECT_EQ(page.hint_label()->text(), QStringLiteral("Select a Case"));
    EXPECT_FALSE(page.import_button()->isEnabled());
    EXPECT_FALSE(page.capacity_bar()->is_known());
}

TEST_F(ImportCasePageTest, NamingACaseSeedsTheBoxesAndPricesTheSelection)
{
    // Added before the spy exists, so the one request counted below comes from naming the case.
    // The empty path must be gone by then.
    page.add_paths({incoming.filePath("a.pdf"), QString()});
    QSignalSpy previews(&page, &ImportCasePage::preview_requested);
    page.set_project_dir(case_folder);
    EXPECT_TRUE(page.copy_box()->isChecked()); // the case's row is "1"
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews.at(0).at(0).toStringList(), QStringList{incoming.filePath("a.pdf")});
    EXPECT_EQ(previews.at(0).at(1).value<IntakeMode>(), IntakeMode::AUTO_SORT);
    EXPECT_EQ(page.summary_label()->text(), QStringLiteral("Scanning…"));
    // Visible from the request until an answer arrives, and this test gives none.
    EXPECT_FALSE(page.scan_bar()->isHidden());
    EXPECT_TRUE(page.capacity_bar()->is_known());

    // Switching to a case that links keeps the selection and asks again.
    db->open_project(projects->create_project(QStringLiteral("Doe"), base.path(),
                                              {{QStringLiteral("future_autocopy"), QStringLiteral("0")}}));
    page.set_project_dir(db->get_project_dir());
    EXPECT_FALSE(page.copy_box()->isChecked());
    ASSERT_EQ(previews.size(), 2);
    // The mode follows the boxes: copying and sorting gives AUTO_SORT, copying without sorting
    // gives SCRAP, and no copying gives LINK_ONLY.
    EXPECT_EQ(previews.at(1).at(1).value<IntakeMode>(), IntakeMode::LINK_ONLY);
    EXPECT_EQ(page.selection(), QStringList{incoming.filePath("a.pdf")});
}

TEST_F(ImportCasePageTest, AStalePlanIsNeverShownNorImported)
{
    page.set_project_dir(case_folder);
    QSignalSpy previews(&page, &ImportCasePage::preview_requested);
    QSignalSpy imports(&page, &ImportCasePage::import_requested);
    page.add_paths({incoming.filePath("a.pdf")});
    page.add_paths({incoming.filePath("b.pdf")});
    ASSERT_EQ(previews.size(), 2);
    const quint64 first = previews.at(0).at(2).toULongLong();
    const quint64 second = previews.at(1).at(2).toULongLong();
    EXPECT_NE(first, second);
    EXPECT_TRUE(page.is_current(second));

    // The worker answers the first request late: only a.pdf.
    page.report_scan(1, 13, first);
    answer(previews.at(0));
    EXPECT_FALSE(page.has_plan());
    EXPECT_EQ(page.summary_label()->text(), QStringLiteral("Scanning…"));
    ASSERT_TRUE(page.pending_preview().has_value());
    // The late answer must not end the wait for the second request.
    EXPECT_EQ(page.pending_preview()->generation, second);

    answer(previews.at(1));
    ASSERT_TRUE(page.has_plan());
    EXPECT_EQ(page.summary_label()->text(), QStringLiteral("Ready to import."));
    EXPECT_FALSE(page.pending_preview().has_value());
    QTest::mouseClick(page.import_button(), Qt::LeftButton);
    ASSERT_EQ(imports.size(), 1);
    const auto shown = imports.at(0).at(0).value<intake::IntakePlan>();
    // Two files prove that this is the second plan, as the late one held only a.pdf.
    EXPECT_EQ(shown.files.size(), 2);
    // The number goes along with the plan, so the receiver can ask is_current() before acting on
    // it.
    EXPECT_EQ(imports.at(0).at(1).toULongLong(), second);

    // A box change makes the shown plan stale: Import offers nothing.
    page.sort_box()->setChecked(false);
    // The plan goes as soon as the box changes, without waiting for the new one, so the screen and
    // the boxes cannot disagree.
    EXPECT_FALSE(page.has_plan());
    EXPECT_FALSE(page.is_current(second));
    // Qt's click() does nothing on a disabled button, hence no second import.
    page.import_button()->click();
    EXPECT_EQ(imports.size(), 1);
    EXPECT_EQ(previews.size(), 3);
    EXPECT_EQ(previews.at(2).at(1).value<IntakeMode>(), IntakeMode::SCRAP);

    // Clear, then the old request's plan arrives: it stays dropped.
    page.clear_button()->click();
    answer(previews.at(2));
    EXPECT_FALSE(page.has_plan());
    EXPECT_EQ(page.summary_label()->text(), QStringLiteral("Choose the case files to import."));
}

TEST_F(ImportCasePageTest, APlanForAnotherCaseIsDropped)
{
    page.set_project_dir(case_folder);
    QSignalSpy previews(&page, &ImportCasePage::preview_requested);
    page.add_paths({incoming.filePath("a.pdf")});
    const QString other = QFileInfo(projects->create_project(QStringLiteral("Other"), base.path())).absolutePath();
    // The generation is the current one, so the number alone would let this plan through. It is
    // dropped because it was made for a different case folder.
    page.show_plan(intake::plan_intake({incoming.filePath("a.pdf")}, other), IntakeMode::AUTO_SORT,
                   previews.at(0).at(2).toULongLong());
    EXPECT_FALSE(page.has_plan());
}

TEST_F(ImportCasePageTest, ScanReportsCountWithGroupedDigits)
{
    page.set_project_dir(case_folder);
    QSignalSpy previews(&page, &ImportCasePage::preview_requested);
    page.add_paths({incoming.path()});
    // 2048 bytes are shown as 2 KB, in units of 1024, and the count gets a comma. The current
    // number is needed for the report to be shown at all.
    page.report_scan(1234, 2048, previews.at(0).at(2).toULongLong());
    EXPECT_EQ(page.summary_label()->text(), QStringLiteral("Scanning… 1,234 files · 2 KB"));
}

TEST_F(ImportCasePageTest, EverythingAlreadyInTheCaseOffersNoImport)
{
    // A real intake, which puts a.pdf into the case so that the plan below finds it there already.
    intake::intake_files({incoming.filePath("a.pdf")}, case_folder);
    page.set_project_dir(case_folder);
    QSignalSpy previews(&page, &ImportCasePage::preview_requested);
    page.add_paths({incoming.filePath("a.pdf")});
    answer(previews.at(0));
    EXPECT_FALSE(page.import_button()->isEnabled());
    EXPECT_EQ(page.hint_label()->text(), QStringLiteral("Add files to import"));
    const QStringList lines = page.detail_label()->text().split(QLatin1Char('\n'));
    // value() returns an empty string when the line does not exist, so a short text fails the
    // check without stopping the program.
    EXPECT_EQ(lines.value(0), QStringLiteral("0 files to import"));
    EXPECT_TRUE(lines.contains(QStringLiteral("1 already in the case")));
}

TEST_F(ImportCasePageTest, ALinkOnlyPlanBringsNothingOntoTheVolume)
{
    page.set_project_dir(case_folder);
    QSignalSpy previews(&page, &ImportCasePage::preview_requested);
    page.add_paths({incoming.filePath("a.pdf")});
    page.copy_box()->setChecked(false);
    ASSERT_EQ(previews.size(), 2);
    // Unticking the box replaced the first request, so the second is the one to answer.
    answer(previews.at(1));
    ASSERT_TRUE(page.has_plan());
    // The plan does hold one file, but its bytes stay where they are and must not be counted
    // against the case's volume.
    EXPECT_EQ(page.capacity_bar()->incoming(), 0);
    EXPECT_TRUE(page.capacity_legend()->centre_label()->isHidden());
    EXPECT_EQ(page.detail_label()->text().split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("1 files to import"),
                           QStringLiteral("This case leaves files where they are; nothing will be copied.")}));
}

TEST_F(ImportCasePageTest, FiveGibibytesNeedTwoClicksOneByteLessOne)
{
    const std::optional<qint64> free = intake::free_bytes(case_folder);
    // The threshold plus 1 GiB of headroom comes to 6 GiB. With less free space the page could
    // object to the size itself, so the test is skipped and not failed.
    if (!free || *free < ImportCasePage::IMPORT_CONFIRM_BYTES + (qint64(1) << 30))
        GTEST_SKIP() << "the case volume has less than 6 GiB free";
    write_sparse(incoming.filePath("big.mp4"), ImportCasePage::IMPORT_CONFIRM_BYTES);
    // One byte under the threshold. Together the two files show that the limit is inclusive:
    // exactly 5 GiB needs confirming, this does not.
    write_sparse(incoming.filePath("almost.mp4"), ImportCasePage::IMPORT_CONFIRM_BYTES - 1);
    page.set_project_dir(case_folder);
    QSignalSpy previews(&page, &ImportCasePage::preview_requested);
    QSignalSpy imports(&page, &ImportCasePage::import_requested);

    page.add_paths({incoming.filePath("big.mp4")});
    answer(previews.last());
    EXPECT_EQ(page.import_button()->text(), QStringLiteral("Import 5.0 GB — confirm"));
    page.import_button()->click();
    EXPECT_EQ(page.import_button()->text(), QStringLiteral("Click again to start"));
    EXPECT_TRUE(page.is_armed());
    // The first click only arms the button; the second one sends the request.
    EXPECT_EQ(imports.size(), 0);
    page.import_button()->click();
    EXPECT_EQ(imports.size(), 1);

    // A box change disarms and asks for a new preview.
    // The arm lasts until the next re-price: a further click asks again.
    page.import_button()->click();
    EXPECT_EQ(imports.size(), 2);
    page.sort_box()->setChecked(false);
    EXPECT_FALSE(page.is_armed());

    // Empties the list first, as the two files together would be far above the threshold.
    page.clear_button()->click();
    page.add_paths({incoming.filePath("almost.mp4")});
    answer(previews.last());
    // The plain label shows that no confirmation is needed, and a single click imports.
    EXPECT_EQ(page.import_button()->text(), QStringLiteral("Import"));
    page.import_button()->click();
    EXPECT_EQ(imports.size(), 3);
}

TEST_F(ImportCasePageTest, ARunLocksTheChoosersAndEndsInTheEmptyState)
{
    page.set_project_dir(case_folder);
    QSignalSpy previews(&page, &ImportCasePage::preview_requested);
    QSignalSpy running(&page, &ImportCasePage::running_changed);
    QSignalSpy cancels(&page, &ImportCasePage::cancel_requested);
    // Two files in one call make one request, which is the count checked again further down.
    page.add_paths({incoming.filePath("a.pdf"), incoming.filePath("b.pdf")});
    answer(previews.last());

    page.begin_running();
    ASSERT_EQ(running.size(), 1);
    EXPECT_TRUE(running.at(0).at(0).toBool());
    EXPECT_EQ(page.summary_label()->text(), QStringLiteral("Preparing to import…"));
    for (QPushButton* b : {page.add_files_button(), page.add_folder_button(), page.clear_button()})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(page.import_button()->text(), QStringLiteral("Cancel"));

    page.sort_box()->setChecked(false); // re-prices nothing while running
    EXPECT_EQ(previews.size(), 1);
    page.report_progress(1, 2, QStringLiteral("a.pdf"));
    EXPECT_EQ(page.summary_label()->text(), QStringLiteral("Importing 1 of 2 — a.pdf"));

    QTest::mouseClick(page.import_button(), Qt::LeftButton);
    EXPECT_EQ(cancels.size(), 1);
    EXPECT_EQ(page.import_button()->text(), QStringLiteral("Cancelling…"));
    // A second cancel cannot be sent; the page stays in this state until end_running() is called.
    EXPECT_FALSE(page.import_button()->isEnabled());

    page.end_running(QStringLiteral("Cancelled — 1 files imported"));
    ASSERT_EQ(running.size(), 2);
    EXPECT_FALSE(running.at(1).at(0).toBool());
    EXPECT_EQ(page.summary_label()->text(), QStringLiteral("Cancelled — 1 files imported"));
    EXPECT_EQ(page.hint_label()->text(), QStringLiteral("Add files to import"));
    // The end of a run empties the selection, so Import is off again although the choosers are
    // back.
    EXPECT_TRUE(page.selection_list()->isHidden());
    EXPECT_EQ(page.import_button()->text(), QStringLiteral("Import"));
    EXPECT_FALSE(page.import_button()->isEnabled());
    for (QPushButton* b : {page.add_files_button(), page.add_folder_button(), page.clear_button()})
        EXPECT_TRUE(b->isEnabled());
    // A late progress report after the end changes nothing.
    page.report_progress(2, 2, QStringLiteral("b.pdf"));
    EXPECT_EQ(page.summary_label()->text(), QStringLiteral("Cancelled — 1 files imported"));
}

// The summary counts the files that failed; the detail below names each
// (its file name, not its folder) with the reason the copy gave, the first
// five and then how many more, and a run without failures names none.
TEST_F(ImportCasePageTest, AnEndedRunNamesEachFailedFileWithItsReason)
{
    // Five is the boundary: all five are named and no remainder follows. With seven, 7 - 5 leaves
    // "and 2 more". Reasons alternate by index, so a name paired with the wrong reason would show.
    const struct
    {
        const char* what;
        int failed;
        QString detail;
    } cases[] = {
        {"none", 0, QString()},
        {"one", 1, QStringLiteral("Not imported:\nf0.pdf — File too large")},
        {"five", 5,
         QStringLiteral("Not imported:\nf0.pdf — File too large\nf1.pdf — Permission denied\nf2.pdf — File too "
                        "large\nf3.pdf — Permission denied\nf4.pdf — File too large")},
        {"seven", 7,
         QStringLiteral("Not imported:\nf0.pdf — File too large\nf1.pdf — Permission denied\nf2.pdf — File too "
                        "large\nf3.pdf — Permission denied\nf4.pdf — File too large\nand 2 more")},
    };
    page.set_project_dir(case_folder);
    for (const auto& c : cases) {
        // A fresh spy for each round, so last() is the request made in that round.
        QSignalSpy previews(&page, &ImportCasePage::preview_requested);
        // Needed each time, because the previous end_running() emptied the selection.
        page.add_paths({incoming.filePath("a.pdf")});
        answer(previews.last());
        page.begin_running();
        intake::IntakeResult result;
        // These files do not exist; only their paths matter. The "deep" folder must not appear in
        // the text, while even indexes get "File too large" and odd ones "Permission denied".
        for (int i = 0; i < c.failed; ++i)
            result.failed.append({incoming.filePath(QStringLiteral("deep/f%1.pdf").arg(i)),
                                  i % 2 ? QStringLiteral("Permission denied") : QStringLiteral("File too large")});
        const QString summary = QStringLiteral("Imported 0 files  %1 failed").arg(c.failed);
        page.end_running(summary, result);
        EXPECT_EQ(page.summary_label()->text(), summary) << c.what;
        EXPECT_EQ(page.detail_label()->text(), c.detail) << c.what;
    }
    // A new selection clears what the last run said.
    QSignalSpy previews(&page, &ImportCasePage::preview_requested);
    page.add_paths({incoming.filePath("b.pdf")});
    EXPECT_EQ(page.detail_label()->text(), QString());
}

TEST_F(ImportCasePageTest, TheSelectionListShowsAtMostTwoHundredRows)
{
    struct Row
    {
        int paths;
        int rows;
        QString last;
    };
    // At most 200 paths are listed, followed by one line for the rest. So 201 paths give 200 + 1 =
    // 201 rows and "1 more", and 1500 paths also give 201 rows, with 1500 - 200 = 1,300 more.
    const Row rows[] = {
        {1, 1, QStringLiteral("a.pdf")},
        {201, 201, QStringLiteral("…and 1 more")},
        {1500, 201, QStringLiteral("…and 1,300 more")},
    };
    for (const Row& row : rows) {
        page.clear_button()->click();
        QStringList paths;
        // The same path repeated: the page keeps duplicates as separate rows, which makes long
        // lists cheap to build.
        for (int i = 0; i < row.paths; ++i)
            paths << incoming.filePath("a.pdf");
        page.add_paths(paths);
        QListWidget* list = page.selection_list();
        ASSERT_EQ(list->count(), row.rows);
        EXPECT_EQ(list->item(list->count() - 1)->text(), row.last);
        EXPECT_FALSE(list->isHidden());
        // The size hint can be zero or negative when no row height is known; 20 pixels then stands
        // in.
        const int row_h = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : 20;
        // The list grows with its rows within limits. With 20 pixel rows and a 1 pixel frame, one
        // row wants 20 + 2 + 4 = 26 and gets 46, while 201 rows want 4026 and get 150.
        const int wanted = row_h * row.rows + 2 * list->frameWidth() + 4;
        EXPECT_EQ(list->height(), std::clamp(wanted, 46, 150));
    }
    page.clear_button()->click();
    EXPECT_TRUE(page.selection_list()->isHidden());
}

TEST(ImportCasePageFilter, AllSupportedFirstAllFilesLast)
{
    // Qt separates the entries of a file dialog filter with two semicolons.
    const QStringList filters = ImportCasePage::file_dialog_filter().split(QStringLiteral(";;"));
    ASSERT_GE(filters.size(), 3);
    EXPECT_TRUE(filters.first().startsWith(QStringLiteral("All supported files (")));
    EXPECT_TRUE(filters.first().contains(QStringLiteral("*.pdf")));
    // A pattern ends at a space or at the closing bracket, so counting both forms finds each
    // "*.pdf" once and skips longer extensions that begin the same way. The sum of 1 rules out a
    // repeated entry.
    EXPECT_EQ(filters.first().count(QStringLiteral("*.pdf ")) + filters.first().count(QStringLiteral("*.pdf)")), 1);
    EXPECT_EQ(filters.last(), QStringLiteral("All files (*)"));
}

} // namespace
