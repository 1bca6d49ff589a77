/*
 * Runs case exports for real in a temporary folder and checks what comes back through signals, the
 * task registry and the files on disk. The fixture builds a plan, start() hands it to a worker,
 * and the end of the run reaches the test once this thread runs its event loop inside WAIT_EQ.
 * Tests that need a run caught halfway pass a render callback that blocks on an atomic flag or on
 * the slides. Such a callback captures locals by reference, so those have to outlive the run.
 */
#include "core/services/case_export/case_export_service.h"

#include "core/case/case_export/export_run.h"
#include "core/services/export_slides/export_slides.h"
#include "core/registries/task_registry.h"

#include "test_files.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

#include <gtest/gtest.h>

using namespace case_export;

namespace {

// A case folder of `files` small exhibits, with designations so that the
// plan holds generated files, and a destination beside it.
class ExportServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { QDir().mkpath(destination()); }

    QString case_dir() const { return dir.filePath("Smith"); }
    QString destination() const { return dir.filePath("out"); }

    ExportPlan plan_of(int files)
    {
        CaseSnapshot snapshot;
        snapshot.case_dir = case_dir();
        snapshot.case_name = QStringLiteral("Smith");
        for (int i = 0; i < files; ++i) {
            const QString path = case_dir() + QStringLiteral("/Exhibits/doc%1.pdf").arg(i);
            EXPECT_FALSE(test_files::write_file(path, QByteArray("exhibit ") + QByteArray::number(i)).isEmpty());
            snapshot.documents.append({path, ExportClass::EXHIBITS, QString::number(i), false});
        }
        // The tests that hold a run in its render callback depend on this count: the callback is
        // called for generated entries, not for the copied exhibits.
        snapshot.designation_count = 2;
        ExportOptions options;
        options.destination_root = destination();
        return plan_export(snapshot, options);
    }

    // The case's `slides` slides as the run's only class.
    ExportPlan slides_plan(int slides) const
    {
        CaseSnapshot snapshot;
        snapshot.case_dir = case_dir();
        snapshot.case_name = QStringLiteral("Smith");
        snapshot.slide_count = slides;
        ExportOptions options;
        options.destination_root = destination();
        options.enabled.insert(ExportClass::SLIDES);
        return plan_export(snapshot, options);
    }

    // The order matters at teardown. Members are destroyed in reverse, so the service goes first,
    // while the registry it points to and the folder its run writes into still exist.
    QTemporaryDir dir;
    TaskRegistry tasks;
    CaseExportService service{nullptr, &tasks};
};

} // namespace

TEST_F(ExportServiceTest, ARunStartsBeforeItsProgressAndEndsIdleWithItsResult)
{
    const ExportPlan plan = plan_of(3);
    ASSERT_TRUE(plan.ok());
    QStringList order;
    // Both lambdas append to one list, which keeps the order between the two signals; a spy on
    // each would give only separate counts.
    QObject::connect(&service, &CaseExportService::started, [&] { order << "started"; });
    QObject::connect(&service, &CaseExportService::progressed, [&] { order << "progress"; });
    QSignalSpy finished(&service, &CaseExportService::finished);
    QSignalSpy progress(&tasks, &TaskRegistry::task_progress_updated);

    ASSERT_TRUE(service.start(plan));
    EXPECT_TRUE(service.running());
    // Read now because the id is cleared when the run ends, and it is needed afterwards to find
    // the task in the registry.
    const QString task = service.task_id();
    EXPECT_TRUE(task.startsWith(QStringLiteral("export:")));
    WAIT_EQ(finished.count(), 1);
    EXPECT_FALSE(service.running());
    EXPECT_TRUE(service.task_id().isEmpty());
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(order.first(), QStringLiteral("started"));
    EXPECT_EQ(order.count(QStringLiteral("progress")), order.size() - 1);

    const auto result = finished.at(0).at(0).value<ExportResult>();
    EXPECT_TRUE(result.ok());
    // Only the three exhibits are listed as written. The plan also holds generated entries, but no
    // render callback was passed, and the result is still ok.
    EXPECT_EQ(result.written.size(), 3);
    EXPECT_TRUE(QFileInfo::exists(plan.root + QStringLiteral("/MANIFEST.csv")));
    // Per cent, ending at 100: a fraction would leave the task in flight.
    tasks.flush_now();
    EXPECT_FALSE(tasks.is_active(task));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toString(), task);
    EXPECT_EQ(progress.last().at(1).toDouble(), 100.0);
    // 100 only once the run has ended: starting the last file is not the end.
    for (qsizetype i = 0; i + 1 < progress.size(); ++i)
        EXPECT_LT(progress.at(i).at(1).toDouble(), 100.0) << i;
}

TEST_F(ExportServiceTest, ASecondRunAndARefusedPlanAreDeclined)
{
    // The same plan without a refusal text is accepted further down, so that text alone makes
    // start() decline here.
    ExportPlan refused = plan_of(1);
    refused.refusal = QStringLiteral("no destination chosen");
    EXPECT_FALSE(service.start(refused));
    EXPECT_FALSE(service.running());

    // The first run waits in its first artifact until the test lets it go.
    std::atomic_bool release{false};
    RenderFn render = [&release](const RenderedEntry&, const QString&) {
        while (!release.load())
            QThread::msleep(5);
        return false;
    };
    QSignalSpy finished(&service, &CaseExportService::finished);
    ASSERT_TRUE(service.start(plan_of(1), render));
    // Asked while the worker is held in render, so the answer does not depend on how quickly the
    // first run would end.
    EXPECT_FALSE(service.start(plan_of(1)));
    // The flag has to be set before the wait: the worker sleeps in render until then, and finished
    // would not come.
    release.store(true);
    WAIT_EQ(finished.count(), 1);
    EXPECT_TRUE(service.start(plan_of(1)));
    WAIT_EQ(finished.count(), 2);
}

TEST_F(ExportServiceTest, ThousandsOfSmallFilesDoNotFloodTheProgress)
{
    const ExportPlan plan = plan_of(1500);
    QSignalSpy progressed(&service, &CaseExportService::progressed);
    QSignalSpy finished(&service, &CaseExportService::finished);
    ASSERT_TRUE(service.start(plan));
    WAIT_EQ(finished.count(), 1);
    ASSERT_FALSE(progressed.isEmpty());
    // Fewer than 750 signals may come for 1500 files, so the service cannot report file by file.
    // The last report is exempt from any thinning, or a display would stop short of the full
    // count.
    EXPECT_LT(progressed.count(), 1500 / 2);
    EXPECT_EQ(progressed.last().at(0).toInt(), 1500) << "the last file is always reported";
    EXPECT_EQ(progressed.last().at(1).toInt(), 1500);
}

TEST_F(ExportServiceTest, ACancelledRunCompletesCancelledAndSaysSoOnDisk)
{
    std::atomic_bool cancelled{false};
    // The first artifact holds the run until the cancel is asked.
    RenderFn render = [&cancelled](const RenderedEntry&, const QString&) {
        while (!cancelled.load())
            QThread::msleep(5);
        return false;
    };
    const ExportPlan plan = plan_of(2);
    QSignalSpy finished(&service, &CaseExportService::finished);
    ASSERT_TRUE(service.start(plan, render));
    // The cancel comes before the flag is set. The other way round, the worker could get through
    // both files and end as an ordinary run before the cancel was asked.
    service.cancel();
    cancelled.store(true);
    WAIT_EQ(finished.count(), 1);
    // A cancelled run also ends with finished, so a listener has to read the result to tell it
    // from a complete one.
    const auto result = finished.at(0).at(0).value<ExportResult>();
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(QFileInfo::exists(plan.root + QStringLiteral("/EXPORT-INCOMPLETE.txt")));
    EXPECT_FALSE(service.running());
}

// The quit's wait must not hang on a worker that waits for the slides PDF,
// which renders on this thread, the one now waiting for the worker.
TEST_F(ExportServiceTest, StopAndWaitReleasesAWorkerWaitingForTheSlides)
{
    EXPECT_TRUE(service.stop_and_wait(10)) << "nothing runs";
    const ExportPlan plan = slides_plan(3);
    // The callback sets in_slides for whatever entry it is given, so the slides must come first
    // for the flag to mean that the worker has reached them.
    ASSERT_EQ(plan.rendered.first().cls, ExportClass::SLIDES);

    std::atomic_bool in_slides{false};
    RenderFn render = [&](const RenderedEntry& entry, const QString& path) {
        // Set just before render_slides is entered, so the stop may arrive shortly before the wait
        // for this thread begins or during it. Either way the worker has to be released.
        in_slides.store(true);
        return entry.cls == ExportClass::SLIDES && export_slides::render_slides({}, path, case_dir());
    };
    ASSERT_TRUE(service.start(plan, render));
    // Not WAIT_TRUE: running the event loop would render the slides here.
    while (!in_slides.load())
        QThread::msleep(1);
    EXPECT_TRUE(service.stop_and_wait());
    EXPECT_FALSE(service.running());
    EXPECT_TRUE(QFileInfo::exists(plan.root + QStringLiteral("/MANIFEST.csv")));
    EXPECT_FALSE(QFileInfo::exists(plan.root + QStringLiteral("/Slides/slides.pdf")));
}

// The window going away mid-run (its quit path) takes the service with it.
TEST_F(ExportServiceTest, AServiceDestroyedMidRunStopsItsWorkerFirst)
{
    const ExportPlan plan = slides_plan(1);
    std::atomic_bool in_slides{false};
    // The flag, the plan and this callback are declared outside the inner block, so they still
    // exist while the destructor of going waits for the worker.
    RenderFn render = [&](const RenderedEntry& entry, const QString& path) {
        in_slides.store(true);
        return entry.cls == ExportClass::SLIDES && export_slides::render_slides({}, path, case_dir());
    };
    {
        CaseExportService going{nullptr, &tasks};
        ASSERT_TRUE(going.start(plan, render));
        while (!in_slides.load())
            QThread::msleep(1);
    }
    EXPECT_TRUE(QFileInfo::exists(plan.root + QStringLiteral("/MANIFEST.csv")))
        << "the run ended before its thread went";
}

TEST_F(ExportServiceTest, ARunThatCannotCreateItsRootFailsWithARedactedMessage)
{
    ExportPlan plan = plan_of(1);
    // Its parent is a link to nowhere: the folder cannot be made.
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere/at/all"), dir.filePath("dangling")));
    plan.root = dir.filePath("dangling/Smith");
    QSignalSpy failed(&service, &CaseExportService::failed);
    QSignalSpy finished(&service, &CaseExportService::finished);
    // start() still returns true: the root proves impossible to create only once the run is under
    // way, and the failure then arrives as the failed signal, with no finished.
    ASSERT_TRUE(service.start(plan));
    WAIT_EQ(failed.count(), 1);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(service.running());
    // The root, the case folder and the destination all begin with dir.path(), so one search
    // covers them.
    EXPECT_FALSE(failed.at(0).at(0).toString().contains(dir.path())) << "no folder reaches the message";
}
