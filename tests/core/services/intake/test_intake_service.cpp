/*
 * Runs the intake service on a real case folder and database and checks both the copied files and
 * the catalogue rows. A filing goes through fixed steps: dropped paths become a plan, its PDFs get
 * pending rows, the files are copied, and the result goes to the recording functions, which turn
 * those rows to landed. The service does the planning and copying on a worker and reports by
 * signals, so the tests wait on signal spies, which keep the event loop running. Tests that are
 * only about rows skip the service and call plan_intake and run_intake directly.
 */
#include "core/case/case_layout.h"
#include "core/engines/intake/intake_task_id.h"
#include "core/registries/task_registry.h"
#include "core/services/intake/intake.h"
#include "core/services/intake/intake_records.h"
#include "core/services/intake/intake_service.h"
#include "core/storage/database_manager.h"
#include "core/storage/exhibit_store.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_statement.h"
#include "case_on_disk.h"
#include "intake_test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace intake;
using namespace intake_test_files;

namespace {

// An upper limit in milliseconds (two minutes), not a delay: a spy's wait ends as soon as its
// signal arrives.
constexpr int WAIT_MS = 120000;

class IntakeServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(disk.is_valid());
        db = &disk.db();
        case_folder = db->get_project_dir();
        service = std::make_unique<IntakeService>(nullptr, &tasks, db);
    }
    // The service goes first: it holds pointers to the registry and the database, and its
    // destruction waits for a copy still under way, which needs the case on disk until it ends.
    void TearDown() override
    {
        service.reset();
        disk.close();
    }
    QString desk(const QString& name) const { return disk.root_file("desk/" + name); }
    QString in_case(const QString& rel) const { return QDir(case_folder).filePath(rel); }
    // Compares the stored path exactly, so callers pass it with native separators. Without a match
    // the map is empty, and a check on its import_state then fails by comparing with an empty
    // string.
    QVariantMap row_for(const QString& relative)
    {
        for (const QVariant& row : db->exhibits().get_case_exhibits(true)) {
            if (row.toMap().value("relative_path").toString() == relative)
                return row.toMap();
        }
        return {};
    }
    // Waits until the worker is partway through a copy.
    bool copy_in_flight(const QString& bucket)
    {
        return QTest::qWaitFor(
            [&] {
                // A copy in progress has a hidden name, so the listing must ask for hidden files
                // too. A folder that does not exist yet simply lists nothing, and the wait looks
                // again until its 60 seconds are over.
                for (const QFileInfo& f : QDir(in_case(bucket)).entryInfoList(QDir::Files | QDir::Hidden)) {
                    if (f.fileName().endsWith(".part") && f.size() > 0)
                        return true;
                }
                return false;
            },
            60000);
    }
    // Makes a 300 MiB source (314,572,800 bytes), large enough for a test to act while it is being
    // copied. fallocate reserves the room without writing it; where the program is missing or the
    // file system refuses, the bytes are written out instead.
    QString big(const QString& name)
    {
        const QString path = desk(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QProcess p;
        p.start("fallocate", {"-l", QString::number(300LL << 20), path});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            write_large(path, 300LL << 20);
        return path;
    }

    // Members are destroyed in reverse order, so the service goes before the registry and the disk
    // it uses. The database pointer is borrowed from the disk and is never deleted here.
    CaseOnDisk disk{QStringLiteral("Doe")};
    DatabaseManager* db = nullptr;
    TaskRegistry tasks;
    QString case_folder;
    std::unique_ptr<IntakeService> service;
};

} // namespace

TEST_F(IntakeServiceTest, PreviewThenCopyOnTheWorkerWithPendingRowsAndTaskProgress)
{
    const QStringList drop = {write_pdf(desk("a.pdf")), write_pdf(desk("b.pdf"), "b"), write_png(desk("c.png"))};
    QSignalSpy planned(service.get(), &IntakeService::planned);
    ASSERT_TRUE(service->preview(drop, case_folder, IntakeMode::AUTO_SORT));
    EXPECT_TRUE(db->exhibits().get_case_exhibits(true).isEmpty()); // a preview writes nothing
    ASSERT_TRUE(planned.wait(WAIT_MS));
    const IntakePlan plan = planned.first().first().value<IntakePlan>();
    ASSERT_EQ(plan.copy_count(), 3);
    // The worker must count as free by the time the plan arrives, or the start() below would be
    // refused.
    EXPECT_FALSE(service->running());
    EXPECT_TRUE(QDir(in_case("Exhibits")).isEmpty());

    QSignalSpy ready(service.get(), &IntakeService::case_ready);
    QSignalSpy finished(service.get(), &IntakeService::finished);
    QSignalSpy progressed(service.get(), &IntakeService::progressed);
    QSignalSpy queued(&tasks, &TaskRegistry::task_queued_changed);
    QSignalSpy task_progress(&tasks, &TaskRegistry::task_progress_updated);
    ASSERT_TRUE(service->start(plan));
    // No event loop has run since start(), so the signal must have been sent before it returned.
    // Its count is 2 because the two PDFs get rows and the image does not.
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ready.first().first().toInt(), 2);
    // The id names the case folder; such an id is never written into the
    // case, and the progress shows the folder's name.
    EXPECT_EQ(service->task_id(), "import:" + case_folder);
    EXPECT_FALSE(TaskRegistry::is_kept_in_case(service->task_id()));
    EXPECT_EQ(TaskRegistry::display_name_for(service->task_id()), "Doe");
    const QString rel_a = QDir::toNativeSeparators("Exhibits/a.pdf");
    EXPECT_EQ(row_for(rel_a).value("import_state").toString(), "pending");

    ASSERT_TRUE(finished.wait(WAIT_MS));
    const IntakeResult result = finished.first().first().value<IntakeResult>();
    EXPECT_TRUE(result.ok());
    EXPECT_FALSE(result.cancelled);
    ASSERT_FALSE(progressed.isEmpty());
    EXPECT_EQ(progressed.first().at(0).toInt(), 1);
    EXPECT_EQ(progressed.last().at(0).toInt(), 3);
    EXPECT_EQ(progressed.last().at(2).toString(), "c.png");

    tasks.flush_now();
    ASSERT_FALSE(task_progress.isEmpty());
    EXPECT_EQ(task_progress.last().at(0).toString(), "import:" + case_folder);
    EXPECT_DOUBLE_EQ(task_progress.last().at(1).toDouble(), 100.0);
    // Queued once; the first progress report ends the waiting state silently.
    ASSERT_GE(queued.size(), 1);
    EXPECT_EQ(queued.at(0).at(0).toString(), "import:" + case_folder);
    EXPECT_TRUE(queued.at(0).at(1).toBool());
    EXPECT_FALSE(tasks.is_queued("import:" + case_folder));

    // Recording changes the pending rows instead of adding new ones: the catalogue still holds 2
    // rows afterwards. The returned list leaves out c.png, which was copied but has no row.
    const QStringList recorded = intake_records::record_imported_documents(result, db);
    EXPECT_EQ(recorded, (QStringList{in_case("Exhibits/a.pdf"), in_case("Exhibits/b.pdf")}));
    const QVariantMap landed = row_for(rel_a);
    EXPECT_EQ(landed.value("import_state").toString(), "landed");
    EXPECT_EQ(db->exhibits().get_case_exhibits(true).size(), 2);
    // No second copy in Exhibits.
    EXPECT_EQ(QDir(in_case("Exhibits")).entryList(QDir::Files).size(), 2);
}

TEST_F(IntakeServiceTest, PendingRowsOnlyForDocumentsThatWillRestInTheCase)
{
    const QString pdf = write_pdf(desk("a.pdf"));
    const QString video = write_file(desk("v.mp4"), "video");
    // The plans are all made before the loop records the first of them, and nothing is copied in
    // between. The last two plans name the same PDF: the third entry adds its row and returns 1,
    // so the fourth finds it there and returns 0.
    const struct
    {
        const char* name;
        IntakePlan plan;
        int rows;
    } cases[] = {
        {"link only", plan_intake({pdf}, case_folder, IntakeMode::LINK_ONLY), 0},
        {"videos only", plan_intake({video}, case_folder), 0},
        {"a new document", plan_intake({pdf}, case_folder), 1},
        {"a document whose row exists", plan_intake({pdf}, case_folder), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(intake_records::record_planned_documents(c.plan, db), c.rows) << c.name;
    // A link-only plan puts nothing into the case, so its task id ends after the prefix, with no
    // case folder behind it.
    EXPECT_EQ(task_id_for(cases[0].plan), "import:");

    // With no project open there is no catalogue to write to. Planning still works, as it is given
    // the folder, but recording returns 0 even for a new document.
    db->close_project();
    EXPECT_EQ(intake_records::record_planned_documents(plan_intake({write_pdf(desk("z.pdf"))}, case_folder), db), 0);
}

TEST_F(IntakeServiceTest, ScrapFiledDocumentsAreRecordedWhereTheyRest)
{
    const QString pdf = write_pdf(desk("scrapped.pdf"));
    const IntakePlan plan = plan_intake({pdf}, case_folder, IntakeMode::SCRAP);
    EXPECT_EQ(intake_records::record_planned_documents(plan, db), 1);
    const IntakeResult result = run_intake(plan);
    EXPECT_EQ(intake_records::record_imported_documents(result, db), QStringList{in_case("Scrap/scrapped.pdf")});
    // The row follows the planned destination, so it is looked up under Scrap, and Exhibits must
    // stay empty.
    const QVariantMap row = row_for(QDir::toNativeSeparators("Scrap/scrapped.pdf"));
    EXPECT_EQ(row.value("import_state").toString(), "landed");
    EXPECT_TRUE(QDir(in_case("Exhibits")).isEmpty());
}

TEST_F(IntakeServiceTest, OneWorkerAtATimeAndCancelStopsBetweenFiles)
{
    const QStringList drop = {big("one.mp4"), big("two.mp4"), big("three.mp4")};
    const IntakePlan plan = plan_intake(drop, case_folder);
    QSignalSpy finished(service.get(), &IntakeService::finished);
    EXPECT_FALSE(service->prioritise(plan.files.at(2).dest)) << "no copy, no queue";
    ASSERT_TRUE(service->start(plan));
    EXPECT_TRUE(service->running());
    const IntakePlan docs = plan_intake({write_pdf(desk("late.pdf"))}, case_folder);
    EXPECT_FALSE(service->start(docs));
    EXPECT_FALSE(service->preview({desk("late.pdf")}, case_folder));
    // The running plan holds only videos, which get no rows, so an empty catalogue shows that the
    // refused start() recorded nothing for late.pdf.
    EXPECT_TRUE(db->exhibits().get_case_exhibits(true).isEmpty());
    EXPECT_EQ(service->files_ahead_of(plan.files.at(2).dest).value_or(-1) >= 1, true);
    // The last file is moved to the front of what is left to copy.
    const QString last = plan.files.at(2).dest;
    // The worker goes on copying meanwhile, so the queue may already be shorter. The move is
    // checked only with at least 2 files ahead, where the new count must be lower; a missing
    // answer becomes -1 and skips the check.
    const qsizetype ahead = service->files_ahead_of(last).value_or(-1);
    if (ahead >= 2) {
        EXPECT_TRUE(service->prioritise(last));
        EXPECT_LT(service->files_ahead_of(last).value_or(-1), ahead);
    }
    EXPECT_FALSE(service->prioritise(desk("never.mp4")));

    // Cancelling takes effect between files: the copy under way is finished and the rest are not
    // begun. Hence fewer than 3 files are written, and those that are have their full size.
    service->cancel();
    ASSERT_TRUE(finished.wait(WAIT_MS));
    const IntakeResult result = finished.first().first().value<IntakeResult>();
    EXPECT_TRUE(result.cancelled);
    EXPECT_LT(result.written.size(), 3);
    for (const PlannedFile& f : result.written)
        EXPECT_EQ(QFileInfo(f.dest).size(), 300LL << 20);
    EXPECT_FALSE(service->running());
}

TEST_F(IntakeServiceTest, StopAndWaitNeverAbandonsARunningCopy)
{
    // With nothing running there is nothing to wait for, and the call reports success at once.
    EXPECT_TRUE(service->stop_and_wait());
    ASSERT_TRUE(service->start(plan_intake({big("long.mp4")}, case_folder)));
    ASSERT_TRUE(copy_in_flight("Videos"));
    // One long file: cancelling cannot stop it, and a short wait gives up
    // without destroying the thread.
    EXPECT_FALSE(service->stop_and_wait(1));
    EXPECT_TRUE(service->stop_and_wait(WAIT_MS));
    EXPECT_EQ(QFileInfo(in_case("Videos/long.mp4")).size(), 300LL << 20);

    // Destroying the service mid-copy waits for the thread instead of crashing.
    ASSERT_TRUE(service->start(plan_intake({big("longer.mp4")}, case_folder)));
    ASSERT_TRUE(copy_in_flight("Videos"));
    // TearDown resets the pointer again, which does nothing once it is null.
    service.reset();
    EXPECT_EQ(QFileInfo(in_case("Videos/longer.mp4")).size(), 300LL << 20);
}

TEST_F(IntakeServiceTest, ManyFilesReportTheFirstAndTheLastCount)
{
    // Progress is thinned out, so 300 small files must give fewer than 300 signals. The first must
    // still say 1 and the last 300 of 300, or a display would stop short of the end.
    QStringList drop;
    for (int i = 0; i < 300; ++i)
        drop << write_file(desk(QStringLiteral("m/%1.txt").arg(i)), QByteArray::number(i));
    QSignalSpy progressed(service.get(), &IntakeService::progressed);
    QSignalSpy finished(service.get(), &IntakeService::finished);
    ASSERT_TRUE(service->start(plan_intake(drop, case_folder)));
    ASSERT_TRUE(finished.wait(WAIT_MS));
    ASSERT_FALSE(progressed.isEmpty());
    EXPECT_EQ(progressed.first().at(0).toInt(), 1);
    EXPECT_EQ(progressed.last().at(0).toInt(), 300);
    EXPECT_EQ(progressed.last().at(1).toInt(), 300);
    EXPECT_LT(progressed.size(), 300);
}

TEST_F(IntakeServiceTest, ADropIsPlannedAndFiledOnTheWorkerAndRefilingCopiesNothing)
{
    const QStringList drop = {write_pdf(desk("brief.pdf")), write_png(desk("scene.png")), write_mp4(desk("depo.mp4"))};
    QSignalSpy finished(service.get(), &IntakeService::finished);
    QSignalSpy ready(service.get(), &IntakeService::case_ready);
    ASSERT_TRUE(service->file_drop(drop, case_folder));
    EXPECT_FALSE(service->file_drop(drop, case_folder)); // one job at a time
    ASSERT_TRUE(finished.wait(WAIT_MS));
    // Taking the entry out empties the spy, so the second wait and its result belong to the second
    // filing alone.
    const IntakeResult first = finished.takeFirst().first().value<IntakeResult>();
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.paths(),
              (QStringList{in_case("Exhibits/brief.pdf"), in_case("Images/scene.png"), in_case("Videos/depo.mp4")}));
    EXPECT_EQ(first.undoable().size(), 3);
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ready.first().first().toInt(), 1);
    intake_records::record_imported_documents(first, db);

    ASSERT_TRUE(service->file_drop(drop, case_folder));
    ASSERT_TRUE(finished.wait(WAIT_MS));
    const IntakeResult again = finished.takeFirst().first().value<IntakeResult>();
    // Refiling copies nothing, so there is nothing to undo, yet the paths still name the files
    // already in the case. The row count reported is 0 because brief.pdf has its row from the
    // first filing.
    EXPECT_TRUE(again.undoable().isEmpty());
    EXPECT_EQ(again.paths(), first.paths());
    EXPECT_EQ(ready.last().first().toInt(), 0);
    EXPECT_EQ(db->exhibits().get_case_exhibits(true).size(), 1);
}

namespace {

// SQLite calls this just before each commit on the hooked connection. Returning 0 lets the commit
// go ahead; any other value would turn it into a rollback.
int count_commit(void* counter)
{
    ++*static_cast<int*>(counter);
    return 0;
}

// The exhibits rows of a case file, read on a connection of their own.
QList<QVariantMap> exhibit_rows(const QString& project)
{
    SqliteConnection conn;
    // A separate connection sees only what has been committed to the file, so rows still inside an
    // open transaction would not be found.
    conn.open(project, SqliteConnection::Mode::ReadOnly);
    QList<QVariantMap> out;
    if (!conn.table_exists(QStringLiteral("exhibits")))
        return out;
    for (const QVariant& row : conn.prepare("SELECT * FROM exhibits ORDER BY relative_path").all_rows())
        out << row.toMap();
    return out;
}

} // namespace

TEST_F(IntakeServiceTest, OneFilingCommitsItsRowsInOneTransaction)
{
    const QStringList drop = {write_pdf(desk("a.pdf")), write_pdf(desk("b.pdf"), "b"), write_pdf(desk("c.pdf"), "c")};
    const IntakePlan plan = plan_intake(drop, case_folder);
    int commits = 0;
    sqlite3* handle = db->core().project_conn()->handle();
    sqlite3_commit_hook(handle, &count_commit, &commits);
    EXPECT_EQ(intake_records::record_planned_documents(plan, db), 3);
    EXPECT_EQ(commits, 1);
    // Set back to zero so that the recording of the result is counted apart from that of the plan.
    commits = 0;
    const IntakeResult result = run_intake(plan);
    EXPECT_EQ(intake_records::record_imported_documents(result, db).size(), 3);
    EXPECT_EQ(commits, 1);
    // The hook points at a local variable while the connection lives on until TearDown, so it must
    // be removed before this test returns.
    sqlite3_commit_hook(handle, nullptr, nullptr);

    const QList<QVariantMap> rows = exhibit_rows(db->project_path());
    ASSERT_EQ(rows.size(), 3);
    for (const QVariantMap& row : rows)
        EXPECT_EQ(row.value("import_state").toString(), "landed")
            << row.value("relative_path").toString().toStdString();
}

TEST_F(IntakeServiceTest, ACaseThatIsNotOpenIsCataloguedInItsOwnFile)
{
    const QString roe = disk.make_case("Roe");
    const QString roe_folder = QFileInfo(roe).absolutePath();
    const IntakePlan plan = plan_intake({write_pdf(desk("x.pdf")), write_png(desk("y.png"))}, roe_folder);
    // The rows go into the project file named here, not the open one. Only the PDF counts, so two
    // planned files give 1 row.
    EXPECT_EQ(intake_records::record_planned_into(roe, plan, db), 1);
    EXPECT_EQ(exhibit_rows(roe).value(0).value("import_state").toString(), "pending");
    const IntakeResult result = run_intake(plan);
    EXPECT_EQ(intake_records::record_imported_into(roe, result, db),
              QStringList{QDir(roe_folder).filePath("Exhibits/x.pdf")});

    const QList<QVariantMap> rows = exhibit_rows(roe);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("relative_path").toString(), QDir::toNativeSeparators("Exhibits/x.pdf"));
    EXPECT_EQ(rows[0].value("import_state").toString(), "landed");
    // The open case is another one and gets nothing; it stays open.
    EXPECT_TRUE(exhibit_rows(db->project_path()).isEmpty());
    EXPECT_EQ(db->get_project_dir(), case_folder);
    EXPECT_FALSE(intake_records::is_open_case(roe, db));
    EXPECT_TRUE(intake_records::is_open_case(QDir(case_folder).filePath("Doe.qhproj"), db));
}
