// The start flows without a screen: what each flow creates, files and asks
// the shell to open, and in which order.
#include "core/project/project_manager.h"
#include "core/storage/database_manager.h"
#include "test_files.h"
#include "ui/panels/start_screen/start_flow_controller.h"
#include "ui/widgets/start_screen/case_busy_guard.h"
#include "wait.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace start_screen;

namespace {

// Records the controller's signals in lists that the tests read back. Members are built in
// declaration order, so the state directory exists before the database manager opens on it, and
// the project manager and guard exist before the controller receives their addresses.
class StartFlows : public ::testing::Test
{
protected:
    StartFlows() : projects(&db), flows(&projects, &guard)
    {
        // The scratch directory comes from a static function and not from this fixture's temporary
        // directories, so leftovers of an earlier test are cleared before each one.
        QDir(ProjectManager::scratch_dir()).removeRecursively();
        base = dir.filePath("cases");
        QDir().mkpath(base);
        QDir().mkpath(dir.filePath("incoming"));
        QObject::connect(&flows, &StartFlowController::case_selected, &flows, [this](const CaseOpenRequest& r) {
            // Both handlers write their name into the same list; that shared list is what lets a
            // test check filing against opening.
            events << "case_selected";
            opened << r;
        });
        QObject::connect(&flows, &StartFlowController::intake_completed, &flows, [this](const IntakeReport& r) {
            events << "intake_completed";
            reports << r;
        });
        QObject::connect(&flows, &StartFlowController::notice, &flows,
                         [this](const QString& text, bool) { notices << text; });
    }
    // The destructor body runs before members are destroyed, so the databases are closed while the
    // state directory still exists; QTemporaryDir removes it afterwards.
    ~StartFlows() override { db.close_all(); }

    NewCaseRequest request(const QString& name) const
    {
        NewCaseRequest r;
        r.case_name = name;
        r.base_dir = base;
        return r;
    }
    QString incoming(const QString& name) const { return dir.filePath("incoming/" + name); }

    QTemporaryDir dir;
    QString base;
    QTemporaryDir state;
    DatabaseManager db{state.path()};
    ProjectManager projects{&db};
    CaseBusyGuard guard;
    StartFlowController flows;
    QStringList events;
    QList<CaseOpenRequest> opened;
    QList<IntakeReport> reports;
    QStringList notices;
};

} // namespace

TEST_F(StartFlows, ANewCaseIsMadeOnceAndOpenedWithItsName)
{
    // The padded name is deliberate: the later request without spaces must collide with this case,
    // which shows that trimming happens before the name is used.
    const StartFlowController::CreateOutcome made = flows.create_case(request("  Harbour v. Quay "));
    ASSERT_FALSE(made.project_path.isEmpty());
    EXPECT_TRUE(made.error.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(made.project_path));
    EXPECT_TRUE(events.isEmpty()) << "making a case opens nothing";

    // With no files to file, the case opens during the call, so the check below needs no wait.
    flows.open_after_filing({made.project_path, "Harbour v. Quay"}, {}, intake::IntakeMode::AUTO_SORT);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], (CaseOpenRequest{made.project_path, "Harbour v. Quay"}));

    // The same name again: refused, the existing case untouched.
    const QByteArray before = [&] {
        // The project file's bytes are kept here, to show later that the refused second creation
        // did not rewrite it.
        QFile f(made.project_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const StartFlowController::CreateOutcome again = flows.create_case(request("Harbour v. Quay"));
    EXPECT_TRUE(again.project_path.isEmpty());
    EXPECT_TRUE(again.error.contains("already exists")) << again.error.toStdString();
    // One notice in total: the successful creation and the opening gave none, the refusal gave
    // one.
    EXPECT_EQ(notices.size(), 1);
    QFile f(made.project_path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(flows.create_case(request("   ")).project_path.isEmpty()) << "no name, no case";
}

TEST_F(StartFlows, HeldFilesAreFiledBeforeTheCaseOpens)
{
    const QString pdf = test_files::write_pdf(incoming("brief.pdf"));
    const QString made = flows.create_case(request("Alder")).project_path;
    ASSERT_FALSE(made.isEmpty());
    // With a file in hand the call returns while filing is still under way, so the busy state can
    // be observed right after it.
    flows.open_after_filing({made, "Alder"}, {pdf}, intake::IntakeMode::AUTO_SORT);
    EXPECT_TRUE(flows.is_filing());
    EXPECT_TRUE(guard.is_busy()) << "the filing holds the guard";

    // While it files, every path that switches cases refuses.
    flows.open_case(made);
    // The refusal leaves a notice and no queued opening; the single case_selected seen later
    // belongs to the filing flow.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(notices.size(), 1);

    // Two events are awaited because the report arrives first and the opening follows it.
    WAIT_EQ(events.size(), 2);
    EXPECT_EQ(events, (QStringList{"intake_completed", "case_selected"}));
    EXPECT_FALSE(guard.is_busy());
    const IntakeReport& report = reports[0];
    EXPECT_EQ(report.mode, intake::IntakeMode::AUTO_SORT);
    EXPECT_EQ(report.project_dir, QFileInfo(made).absolutePath());
    // The report names the filed copy under the case's Exhibits folder, not the incoming path it
    // came from.
    EXPECT_EQ(report.paths, QStringList{QFileInfo(made).absolutePath() + "/Exhibits/brief.pdf"});
    EXPECT_TRUE(report.failed.isEmpty());
    EXPECT_TRUE(report.open_on_canvas.isEmpty()) << "a new case lays nothing out";
}

TEST_F(StartFlows, DropsOnTheScratchCanvasOpenItFirstAndLayOutAFew)
{
    // One row gives the number of dropped files, the mode the report must carry and how many of
    // them are laid out. Two files are sorted and both laid out; one more than the limit switches
    // to SCRAP and lays out a single file.
    struct Case
    {
        int files;
        intake::IntakeMode mode;
        int laid_out;
    };
    const Case cases[] = {
        {2, intake::IntakeMode::AUTO_SORT, 2},
        {StartFlowController::CANVAS_DROP_LAYOUT_LIMIT + 1, intake::IntakeMode::SCRAP, 1},
    };
    int round = 0;
    for (const Case& c : cases) {
        QStringList paths;
        // The round number is part of the file name, so the second round does not reuse names from
        // the first.
        for (int i = 0; i < c.files; ++i)
            paths << test_files::write_png(incoming(QStringLiteral("r%1_%2.png").arg(round).arg(i)), 8, 8);
        // Cleared for each round, so index 0 below refers to this round's report and opening.
        events.clear();
        reports.clear();
        opened.clear();
        // An empty path is added on purpose; the report must still hold exactly c.files paths.
        flows.file_onto_scratch_canvas(paths + QStringList{QString()});
        ASSERT_EQ(opened.size(), 1) << "the scratch canvas opens first";
        EXPECT_EQ(opened[0].case_name, ProjectManager::QUICK_CANVAS_LABEL);
        WAIT_EQ(reports.size(), 1);
        // The order is the reverse of a new case: here the canvas opens first and the files arrive
        // on it afterwards.
        EXPECT_EQ(events, (QStringList{"case_selected", "intake_completed"}));
        EXPECT_EQ(reports[0].mode, c.mode);
        EXPECT_EQ(reports[0].paths.size(), c.files);
        // mid(0, n) takes the first n filed paths, so the laid-out files must be the leading ones,
        // in the same order.
        EXPECT_EQ(reports[0].open_on_canvas, reports[0].paths.mid(0, c.laid_out));
        ++round;
    }
}

TEST_F(StartFlows, AMergeWithoutFilesOnlyOpensAndAFailedFilingReportsEveryFile)
{
    const QString made = flows.create_case(request("Birch")).project_path;
    flows.merge_into(made, {}, true, intake::IntakeMode::AUTO_SORT);
    // Exact equality also shows that no intake report is sent when there is nothing to file.
    EXPECT_EQ(events, QStringList{"case_selected"});

    // Files that are not there: nothing is filed, each is reported failed.
    events.clear();
    // Only the path is built; no file is written there, so the filing has nothing to read.
    const QString missing = incoming("gone.pdf");
    flows.merge_into(made, {missing}, false, intake::IntakeMode::AUTO_SORT);
    WAIT_EQ(events.size(), 2);
    // A filing that brings in nothing still sends its report and still opens the case.
    EXPECT_EQ(events, (QStringList{"intake_completed", "case_selected"}));
    // Index 0 is this filing's report although the list was not cleared, because the earlier merge
    // sent none.
    EXPECT_TRUE(reports[0].paths.isEmpty());
    // The guard must be released after a failed filing too, otherwise later case switches would
    // stay refused.
    EXPECT_FALSE(guard.is_busy());
}
