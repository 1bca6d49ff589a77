/*
 * Runs whole exports from a closed case on disk through the manager, with a recording page in
 * place of the export tab. Opening a case hands the page a snapshot; the test makes a plan from it
 * and starts the run either by the page's signal or by calling start(). The run works in the
 * background and ends in a completed or a refused signal, so tests wait on a signal spy before
 * looking at results. Some refusals come at once with a false return, others only after the run
 * has begun, and the tests keep the two apart.
 */
#include "core/case_export_manager/case_export_manager.h"

#include "core/case_export_manager/export_job_page.h"
#include "core/services/case_export/case_export_service.h"
#include "core/services/designation/designation_service.h"
#include "core/storage/database_manager.h"
#include "core/storage/sqlite_connection.h"

#include "case_on_disk.h"
#include "test_files.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace case_export;

namespace {

// Stands where the export tab's page stands; records what it was told.
class RecordingPage : public QObject, public ExportJobPage
{
    Q_OBJECT
public:
    void set_snapshot(const CaseSnapshot& s) override { snapshot = s; }
    void begin_running() override { log << QStringLiteral("begin"); }
    void report_progress(int done, int total, const QString&) override
    {
        log << QStringLiteral("progress %1/%2").arg(done).arg(total);
    }
    void end_running(const QString&) override { log << QStringLiteral("end"); }
    // Stores no callbacks: each one is connected to a signal of this page with the receiver as
    // context, so Qt drops the connection when the receiver is destroyed. Calling this twice would
    // connect twice, and one click would then start two runs.
    void watch_requests(QObject* receiver, std::function<void(const ExportPlan&)> on_export,
                        std::function<void()> on_cancel) override
    {
        connect(this, &RecordingPage::exportRequested, receiver, std::move(on_export));
        connect(this, &RecordingPage::cancelRequested, receiver, std::move(on_cancel));
    }
    QObject* page_object() override { return this; }

    // Empty until a case has been opened, which lets a test tell a refused opening from one that
    // reached the page.
    std::optional<CaseSnapshot> snapshot;
    // Calls in the order they came, so a test can check that a run's last word to the page was
    // "end".
    QStringList log;

signals:
    void exportRequested(const case_export::ExportPlan& plan);
    void cancelRequested();
};

// A closed case "Smith" with two exhibits and designations, a destination
// beside it, and a manager over a shell that has the export page.
class ExportManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so no test works on a
        // half-made case.
        ASSERT_TRUE(disk.is_valid());
        DesignationService designations;
        designations.initialize({&disk.db().core(), nullptr});
        // The designation goes in while the project is still open, since the service writes
        // through its connection. The exporter later has to find it by reading the closed case
        // file.
        designations.create_affirmative(QStringLiteral("dep"), 1, 1, 1, 2);
        project = disk.project();
        disk.db().close_project();
        EXPECT_FALSE(test_files::write_file(disk.folder() + "/Exhibits/memo.pdf", "memo").isEmpty());
        EXPECT_FALSE(test_files::write_file(disk.folder() + "/Exhibits/letter.pdf", "letter").isEmpty());
        destination = disk.root_file("out");
        QDir().mkpath(destination);
    }

    CaseExportManager& make_manager(bool with_page = true)
    {
        ExportTabHost host;
        // Without a page this function is left empty, which is how the manager meets a shell that
        // has no export page.
        if (with_page)
            host.page = [this]() -> ExportJobPage* { return &page; };
        // The lambdas hold the fixture's address, so the manager must not outlive it.
        host.show_tab = [this] { ++tabs_shown; };
        manager = std::make_unique<CaseExportManager>(std::move(host));
        return *manager;
    }

    // Needs a case that was opened successfully: the snapshot is an optional and is read here
    // without a check.
    ExportPlan plan_for_page() const
    {
        ExportOptions options;
        options.destination_root = destination;
        return plan_export(*page.snapshot, options);
    }

    CaseOnDisk disk{QStringLiteral("Smith")};
    QString project;
    QString destination;
    RecordingPage page;
    int tabs_shown = 0;
    // Declared last and so destroyed first, while the page and the case on disk that it works with
    // still exist.
    std::unique_ptr<CaseExportManager> manager;
};

} // namespace

TEST_F(ExportManagerTest, ACaseThatCannotBeReadIsRefusedAndTheTabStaysShut)
{
    CaseExportManager& m = make_manager();
    QSignalSpy refused(&m, &CaseExportManager::refused);
    EXPECT_FALSE(test_files::write_file(disk.root_file("notes.qhproj"), "not a database").isEmpty());
    {
        // The inner scope closes this connection before the manager opens the file. The result is
        // a valid database that lacks the project's tables, so its reason differs from that of the
        // text file, which is no database at all.
        SqliteConnection empty;
        empty.open(disk.root_file("empty.qhproj"));
        empty.exec("CREATE TABLE other (x)");
    }
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("no_case")},
        {disk.root_file("gone/gone.qhproj"), QStringLiteral("not_found")},
        {disk.root_file("empty.qhproj"), QStringLiteral("not_a_project")},
        {disk.root_file("notes.qhproj"), QStringLiteral("unreadable")},
    };
    for (const auto& [path, reason] : cases) {
        // Cleared for each row, so the count of 1 belongs to this path alone.
        refused.clear();
        EXPECT_FALSE(m.open_for_case(path)) << reason.toStdString();
        ASSERT_EQ(refused.count(), 1) << reason.toStdString();
        EXPECT_EQ(refused.at(0).at(0).toString(), reason);
    }
    EXPECT_EQ(tabs_shown, 0);
    EXPECT_FALSE(page.snapshot.has_value());
    EXPECT_EQ(CaseExportManager::refusal_message(QStringLiteral("not_found")),
              QStringLiteral("That case's project file could not be found."));
    // A reason without a text of its own still gets a general sentence, so a new reason never
    // shows the user an empty message.
    EXPECT_EQ(CaseExportManager::refusal_message(QStringLiteral("something new")),
              QStringLiteral("The export could not start."));
}

TEST_F(ExportManagerTest, WithoutTheExportPageTheShellIsRefused)
{
    CaseExportManager& m = make_manager(false);
    QSignalSpy refused(&m, &CaseExportManager::refused);
    // The case itself is fine; the missing page alone refuses it, and the tab is not shown either.
    EXPECT_FALSE(m.open_for_case(project));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), QStringLiteral("no_shell"));
    EXPECT_EQ(tabs_shown, 0);
}

TEST_F(ExportManagerTest, OpenedTwiceOneClickStartsOneRunWithItsDesignationFiles)
{
    CaseExportManager& m = make_manager();
    ASSERT_TRUE(m.open_for_case(project));
    // Opening again shows the tab a second time but must not hook up the page's signals again. The
    // single started signal below is the proof.
    ASSERT_TRUE(m.open_for_case(project));
    EXPECT_EQ(tabs_shown, 2);
    ASSERT_TRUE(page.snapshot.has_value());
    EXPECT_EQ(page.snapshot->designation_count, 1);

    QSignalSpy busy(&m, &CaseExportManager::busyChanged);
    QSignalSpy completed(&m, &CaseExportManager::completed);
    QSignalSpy started(m.service(), &CaseExportService::started);
    const ExportPlan plan = plan_for_page();
    // Goes through the page's signal, as a click would; calling start() directly would not notice
    // a doubled connection.
    emit page.exportRequested(plan);
    // The run finishes on a worker, and its end is reported back later, so nothing about the
    // result may be checked before this wait.
    WAIT_EQ(completed.count(), 1);
    EXPECT_EQ(started.count(), 1);
    ASSERT_EQ(busy.count(), 2);
    EXPECT_TRUE(busy.at(0).at(0).toBool());
    EXPECT_FALSE(busy.at(1).at(0).toBool());
    EXPECT_EQ(page.log.count(QStringLiteral("begin")), 1);
    EXPECT_EQ(page.log.last(), QStringLiteral("end"));

    const auto result = completed.at(0).at(0).value<ExportResult>();
    EXPECT_TRUE(result.ok());
    // Only the two copied exhibits are counted here; files the export renders itself are listed
    // apart, in result.rendered.
    EXPECT_EQ(result.written.size(), 2);
    // Rendered on the worker from a read-only copy of the closed case.
    EXPECT_TRUE(result.rendered.contains(QStringLiteral("Designations/designations.csv")))
        << result.rendered.join(", ").toStdString();
    EXPECT_TRUE(QFileInfo(plan.root + "/Designations/designations.qhdesig").size() > 0);
    EXPECT_TRUE(QFileInfo::exists(plan.root + "/Reports/court.html"));
    EXPECT_FALSE(QFileInfo::exists(plan.root + "/Reports/excerpt.html")) << "needs the live video service";
}

TEST_F(ExportManagerTest, ASecondStartWhileRunningIsRefusedAsBusy)
{
    CaseExportManager& m = make_manager();
    ASSERT_TRUE(m.open_for_case(project));
    QSignalSpy refused(&m, &CaseExportManager::refused);
    QSignalSpy completed(&m, &CaseExportManager::completed);
    ASSERT_TRUE(m.start(plan_for_page()));
    // Follows at once, without waiting for the first run's completion, so that run still counts as
    // going on. The plan is a good one; only the running job makes it refused.
    EXPECT_FALSE(m.start(plan_for_page()));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), QStringLiteral("busy"));
    EXPECT_EQ(CaseExportManager::refusal_message(QStringLiteral("busy")),
              QStringLiteral("An export is already running."));
    // Lets the first run finish, so the fixture is not taken down in the middle of an export.
    WAIT_EQ(completed.count(), 1);
}

TEST_F(ExportManagerTest, ARunThatFailsEndsThePageAndIsRefusedAsUnreadable)
{
    CaseExportManager& m = make_manager();
    ASSERT_TRUE(m.open_for_case(project));
    ExportPlan plan = plan_for_page();
    // Its parent is a link to nowhere: the folder cannot be made.
    ASSERT_TRUE(QFile::link(disk.root_file("nowhere/at/all"), disk.root_file("dangling")));
    plan.root = disk.root_file("dangling/Smith");
    QSignalSpy refused(&m, &CaseExportManager::refused);
    QSignalSpy busy(&m, &CaseExportManager::busyChanged);
    // start() returns true because the plan itself is in order; the folder that cannot be made is
    // found only during the run. The failure then comes by signal.
    ASSERT_TRUE(m.start(plan));
    WAIT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), QStringLiteral("unreadable"));
    // A failed run goes busy and back like a good one. Without the second change the page would
    // stay locked in its running state.
    ASSERT_EQ(busy.count(), 2);
    EXPECT_FALSE(busy.at(1).at(0).toBool());
    EXPECT_EQ(page.log.last(), QStringLiteral("end"));
    EXPECT_FALSE(m.service()->running());
}

TEST_F(ExportManagerTest, ARootFilledSinceThePlanWasMadeIsRefusedNotAnnounced)
{
    CaseExportManager& m = make_manager();
    ASSERT_TRUE(m.open_for_case(project));
    const ExportPlan plan = plan_for_page();
    // The plan chose this root while it was free. The file turns up between planning and starting,
    // so the run has to look at the root again before it writes.
    EXPECT_FALSE(test_files::write_file(plan.root + "/somebody else's.txt", "not this export's").isEmpty());
    QSignalSpy refused(&m, &CaseExportManager::refused);
    QSignalSpy completed(&m, &CaseExportManager::completed);
    QSignalSpy busy(&m, &CaseExportManager::busyChanged);
    ASSERT_TRUE(m.start(plan));
    WAIT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), QStringLiteral("dest_changed"));
    EXPECT_EQ(completed.count(), 0);
    EXPECT_FALSE(busy.last().at(0).toBool());
    // The other file is still the only one in the root: the run put none of its own beside it and
    // did not remove it.
    EXPECT_EQ(QDir(plan.root).entryList(QDir::Files), QStringList{"somebody else's.txt"});
    EXPECT_EQ(page.log.last(), QStringLiteral("end"));
}

TEST_F(ExportManagerTest, ARefusedPlanIsNotStarted)
{
    CaseExportManager& m = make_manager();
    ASSERT_TRUE(m.open_for_case(project));
    ExportOptions options;
    // A folder inside the case is not allowed as a destination, so the plan is already refused
    // when it reaches start().
    options.destination_root = disk.folder() + "/Exports";
    const ExportPlan inside = plan_export(*page.snapshot, options);
    ASSERT_FALSE(inside.ok());
    QSignalSpy refused(&m, &CaseExportManager::refused);
    // Here start() returns false at once, unlike the failing runs above. No run begins, so the
    // page is never told to begin or end, as its empty log shows.
    EXPECT_FALSE(m.start(inside));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), QStringLiteral("unreadable"));
    EXPECT_TRUE(page.log.isEmpty());
}

#include "test_case_export_manager.moc"
