#include "memory_progress_store.h"

#include "core/diagnostics/logger.h"
#include "core/registries/task_registry.h"
#include "wait.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace {

QByteArray g_log;
void capture_log(const QByteArray& line) { g_log += line; }

class TaskRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { registry.set_store(&store); }

    // Waits for the throttled batch (no assertion on how long it takes).
    void wait_batch()
    {
        const qsizetype before = updates.size() + aggregates.size();
        WAIT_TRUE_WITHIN(updates.size() + aggregates.size() > before, 5000);
    }

    MemoryProgressStore store;
    TaskRegistry registry;
    QSignalSpy updates{&registry, &TaskRegistry::task_progress_updated};
    QSignalSpy aggregates{&registry, &TaskRegistry::aggregate_progress_changed};
    QSignalSpy queued{&registry, &TaskRegistry::task_queued_changed};
};

QStringList ids_of(const QSignalSpy& spy)
{
    QStringList out;
    for (const auto& args : spy)
        out << args.at(0).toString();
    return out;
}

} // namespace

TEST(TaskIdRules, IdentityPathAndDisplayName)
{
    struct Case
    {
        const char* id;
        const char* identity;
        bool path;
        const char* display;
    } cases[] = {
        {"preload:C:/Cases/A/doc.pdf", "C:/Cases/A/doc.pdf", true, "doc.pdf"},
        {"preload:C:\\Cases\\A\\doc.pdf", "C:\\Cases\\A\\doc.pdf", true, "doc.pdf"},
        {"C:/x/y.pdf", "/x/y.pdf", true, "y.pdf"},
        {"C:\\a\\b.pdf", "\\a\\b.pdf", true, "b.pdf"},
        {"/home/a/b.pdf", "/home/a/b.pdf", true, "b.pdf"},
        {"pdf_thumbs:/home/a/folder/", "/home/a/folder/", true, "folder"},
        {"preload:/", "/", true, "preload:/"},
        {"C:a.pdf", "a.pdf", false, "C:a.pdf"},
        {"export:12", "12", false, "export:12"},
        {"preload:2f1c9a7e-uuid", "2f1c9a7e-uuid", false, "preload:2f1c9a7e-uuid"},
        {"ocr:", "", false, "ocr:"},
        {"", "", false, ""},
        {"pdf_page_0123456789ab", "pdf_page_0123456789ab", false, "pdf_page_0123456789ab"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TaskRegistry::identity_of(c.id), QString::fromUtf8(c.identity)) << c.id;
        EXPECT_EQ(TaskRegistry::is_path_identity(c.id), c.path) << c.id;
        EXPECT_EQ(TaskRegistry::display_name_for(c.id), QString::fromUtf8(c.display)) << c.id;
    }
}

TEST_F(TaskRegistryTest, ThresholdCoalescingAndDisplayNames)
{
    store.open_case(1);
    store.object_names.insert("export:7", "Exhibit binder");
    registry.update_progress("export:7", 0.5);
    registry.update_progress("export:7", 42.0);
    registry.update_progress("export:7", 42.4); // below the threshold: dropped
    registry.update_progress("import:/cases/Doe v Roe", 10.0);
    EXPECT_TRUE(updates.isEmpty()) << "coalesced until the throttle fires";
    wait_batch();

    ASSERT_EQ(updates.size(), 2) << "one emission per id per batch, carrying the last value";
    EXPECT_EQ(updates[0], (QList<QVariant>{"export:7", 42.0, "Exhibit binder"}));
    EXPECT_EQ(updates[1], (QList<QVariant>{"import:/cases/Doe v Roe", 10.0, "Doe v Roe"}));
    ASSERT_EQ(aggregates.size(), 1);
    EXPECT_DOUBLE_EQ(aggregates[0][0].toDouble(), 26.0);
    EXPECT_EQ(aggregates[0][1].toString(), "Exhibit binder") << "the label names the task that started first";

    registry.update_progress("export:7", 100.0);
    registry.update_progress("import:/cases/Doe v Roe", 100.0);
    wait_batch();
    registry.update_progress("export:7", 100.0); // repeated 100 passes
    registry.update_progress("export:7", 0.0); // and so does 0
    wait_batch();
    EXPECT_EQ(ids_of(updates).count("export:7"), 3);
    EXPECT_EQ(aggregates.last(), (QList<QVariant>{100.0, QString()})) << "activity ended";
    const qsizetype n = aggregates.size();
    registry.update_progress("export:7", 0.0);
    wait_batch();
    EXPECT_EQ(aggregates.size(), n) << "an idle registry emits no aggregate";
}

TEST_F(TaskRegistryTest, PersistsOnlyIdsThatAreNoPathsNorExports)
{
    store.open_case(1);
    registry.bind_surface("2f1c-source", "video_0123456789ab");
    registry.update_progress("ocr:12", 37.5);
    // An export's job number means nothing after this run, and its write
    // would change the case while it is being exported.
    registry.update_progress("export:3", 20.0);
    registry.update_progress("preload:C:/Cases/A/doc.pdf", 40.0);
    registry.update_progress("/cases/A/doc.pdf#page=3", 40.0);
    registry.update_progress("preload:2f1c-source", 60.0);
    wait_batch();
    EXPECT_EQ(store.meta,
              (QMap<QString, QString>{{"progress_ocr:12", "37.5"},
                                      {"progress_preload:2f1c-source", "60"},
                                      {"progress_video_0123456789ab", "60"}}));
    EXPECT_TRUE(registry.is_active("export:3")) << "an export is still reported";

    // A value that is no number is refused rather than stored and persisted.
    updates.clear();
    registry.update_progress("ocr:12", std::numeric_limits<double>::quiet_NaN());
    registry.update_progress("ocr:12", std::numeric_limits<double>::infinity());
    registry.update_progress("ocr:12", 39.0);
    wait_batch();
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0][1].toDouble(), 39.0);
    EXPECT_EQ(store.meta.value("progress_ocr:12"), "39");

    // Without a case, reports are still emitted and nothing is written.
    store.close_case();
    updates.clear();
    registry.update_progress("ocr:13", 50.0);
    wait_batch();
    EXPECT_EQ(updates.size(), 1);
    EXPECT_EQ(store.writes, 4);
}

TEST_F(TaskRegistryTest, ReadsBackTheOpenCaseAndEvictsLegacyPathRows)
{
    store.open_case(1,
                    {{"progress_C:/x/doc.pdf", "55"},
                     {"progress_export:12", "50"},
                     {"progress_broken", "not a number"},
                     {"progressXother", "5"},
                     {"case_name", "Doe"}});
    EXPECT_FALSE(store.meta.contains("progress_C:/x/doc.pdf")) << "path rows are evicted on opening";
    EXPECT_TRUE(store.meta.contains("progress_export:12"));
    EXPECT_TRUE(store.meta.contains("progressXother")) << "the underscore of the prefix is literal";
    EXPECT_TRUE(registry.active_tasks().isEmpty()) << "read-back values are never active";
    EXPECT_FALSE(registry.is_active("export:12"));

    registry.update_progress("export:12", 50.5);
    EXPECT_FALSE(registry.is_active("export:12")) << "50 was stored, so 50.5 is below the threshold";
    registry.update_progress("export:12", 51.0);
    EXPECT_TRUE(registry.is_active("export:12"));

    g_log.clear();
    set_log_sink_for_tests(capture_log);
    store.fail_deletes = true;
    store.open_case(2, {{"progress_/home/ana/Cases/Doe v Roe/a.pdf", "1"}, {"progress_D:\\b.pdf", "2"}});
    set_log_sink_for_tests(nullptr);
    EXPECT_TRUE(g_log.contains("could not evict 2 legacy progress rows")) << g_log.constData();
    EXPECT_FALSE(g_log.contains("/cases/")) << "the error text is redacted";
    EXPECT_EQ(store.meta.size(), 2) << "a failed eviction leaves the rows";
}

TEST_F(TaskRegistryTest, AnotherCaseClosesTheAggregate)
{
    store.open_case(1);
    registry.update_progress("export:1", 42.0);
    wait_batch();
    ASSERT_EQ(aggregates.size(), 1);

    store.open_case(2);
    ASSERT_EQ(aggregates.size(), 2) << "sent at once, the throttle will not run again";
    EXPECT_EQ(aggregates[1], (QList<QVariant>{100.0, QString()}));
    EXPECT_TRUE(registry.active_tasks().isEmpty());

    // A case closed without a notice is noticed at the next query.
    registry.update_progress("export:2", 30.0);
    store.close_case();
    EXPECT_TRUE(registry.active_tasks().isEmpty());
    EXPECT_FALSE(registry.is_active("export:2"));
}

TEST_F(TaskRegistryTest, ReportsFanOutToBoundSurfaces)
{
    const QString doc = "/cases/A/doc.pdf";
    registry.bind_surface(doc, doc); // the row, bound under its own key
    registry.bind_surface(doc, "pdf_0123456789ab"); // a canvas object showing it
    registry.update_progress("preload:" + doc, 40.0);
    wait_batch();
    QStringList got = ids_of(updates);
    got.sort();
    EXPECT_EQ(got, (QStringList{doc, "pdf_0123456789ab", "preload:" + doc}));
    EXPECT_TRUE(registry.is_active(doc));
    EXPECT_TRUE(registry.is_active("preload:" + doc));
    EXPECT_DOUBLE_EQ(aggregates.last()[0].toDouble(), 40.0);
    EXPECT_EQ(registry.active_tasks().size(), 3) << "each mirrored surface counts";

    updates.clear();
    registry.update_progress(doc, 70.0); // no colon: no fan-out
    wait_batch();
    EXPECT_EQ(ids_of(updates), QStringList{doc});

    updates.clear();
    registry.bind_surface("C:/w/doc.pdf", "C:/w/doc.pdf#page=2");
    registry.update_progress("preload:C:/w/doc.pdf", 20.0);
    wait_batch();
    got = ids_of(updates);
    got.sort();
    EXPECT_EQ(got, (QStringList{"C:/w/doc.pdf#page=2", "preload:C:/w/doc.pdf"}))
        << "a surface with a colon of its own is not fanned out again";
}

TEST_F(TaskRegistryTest, CountedBindingsAndQueuedCatchUp)
{
    const QString p = "/cases/A/doc.pdf";
    registry.mark_queued("preload:" + p);
    registry.mark_queued("preload:" + p);
    EXPECT_EQ(queued.size(), 1) << "idempotent";

    registry.bind_surface(p, p);
    ASSERT_EQ(queued.size(), 2);
    EXPECT_EQ(queued[1], (QList<QVariant>{p, true})) << "a row bound mid-sweep catches up";
    EXPECT_TRUE(registry.is_queued(p));

    registry.bind_surface(p, "row2");
    registry.bind_surface(p, "row2");
    registry.release_surface(p, "row2");
    EXPECT_TRUE(registry.surfaces_for(p).contains("row2")) << "the first release of two binds keeps it";
    registry.release_surface(p, "row2");
    EXPECT_FALSE(registry.surfaces_for(p).contains("row2"));
    EXPECT_FALSE(registry.is_queued("row2")) << "left the queued set silently";
    registry.release_surface(p, "row2");
    registry.release_surface("never", "bound");

    registry.clear_queued("preload:" + p);
    EXPECT_EQ(queued.last(), (QList<QVariant>{"preload:" + p, false}));
    EXPECT_TRUE(registry.is_queued(p)) << "fan-out marks are not touched by clear_queued";
    queued.clear();
    registry.bind_surface(p, "late_row");
    EXPECT_TRUE(queued.isEmpty()) << "nothing queued any more: no catch-up";
    EXPECT_FALSE(registry.is_queued("late_row"));

    registry.unbind_surface(p);
    EXPECT_FALSE(registry.is_queued(p));
    EXPECT_EQ(registry.surfaces_for(p), QSet<QString>{"late_row"});
    registry.bind_surface("", "x");
    registry.bind_surface("x", "");
    EXPECT_TRUE(registry.surfaces_for("x").isEmpty());
}

TEST_F(TaskRegistryTest, ProgressEndsTheWaitingStateSilently)
{
    const QString p = "/cases/A/doc.pdf";
    registry.bind_surface(p, p);
    registry.mark_queued("preload:" + p);
    ASSERT_EQ(queued.size(), 2);
    registry.update_progress("preload:" + p, 5.0);
    EXPECT_FALSE(registry.is_queued("preload:" + p));
    EXPECT_FALSE(registry.is_queued(p));
    EXPECT_EQ(queued.size(), 2) << "no task_queued_changed(false): the bar ends the wait";
}

TEST_F(TaskRegistryTest, PurgeForgetsAnIdAndItsPdfIdentity)
{
    QStringList purged;
    registry.set_pdf_identity_purger([&](const QString& id, bool book) { purged << (book ? "book " : "page ") + id; });
    store.open_case(1);
    registry.update_progress("pdf_page_0123456789ab", 30.0);
    registry.mark_queued("ocr:pdf_page_0123456789ab");
    registry.purge("pdf_page_0123456789ab");
    registry.purge("pdf_book_aaaaaaaaaaaa");
    registry.purge("ocr:pdf_page_0123456789ab");
    EXPECT_EQ(purged, (QStringList{"page pdf_page_0123456789ab", "book pdf_book_aaaaaaaaaaaa"}));
    EXPECT_FALSE(registry.is_active("pdf_page_0123456789ab"));
    EXPECT_EQ(queued.last(), (QList<QVariant>{"ocr:pdf_page_0123456789ab", false}));

    registry.flush_now(); // the batch the throttle would send
    EXPECT_TRUE(updates.isEmpty()) << "a purged pending value is not emitted";
    EXPECT_TRUE(store.meta.isEmpty());
}

TEST_F(TaskRegistryTest, ListenersMayReportAgainFromTheSignal)
{
    QObject::connect(&registry, &TaskRegistry::task_progress_updated, &registry,
                     [this](const QString& id, double v, const QString&) {
                         if (id == "export:1" && v < 100.0)
                             registry.update_progress("export:2", 50.0);
                     });
    registry.update_progress("export:1", 10.0);
    wait_batch();
    WAIT_TRUE_WITHIN(ids_of(updates).contains("export:2"), 5000);

    registry.update_progress("export:3", 10.0);
    registry.shutdown();
    const qsizetype n = updates.size();
    QTest::qWait(2 * TaskRegistry::THROTTLE_MS + 20); // two throttle ticks that must send nothing
    EXPECT_EQ(updates.size(), n) << "after shutdown pending values are never emitted";
}
