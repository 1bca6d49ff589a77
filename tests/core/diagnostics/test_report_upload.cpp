// Crash reports and usage counts posted to a report server on 127.0.0.1,
// and the update manifest read from one.
#include "core/diagnostics/crash_outbox.h"
#include "core/diagnostics/crash_uploader.h"
#include "core/diagnostics/update_check.h"
#include "core/diagnostics/breadcrumbs.h"
#include "core/diagnostics/usage_tracker.h"
#include "core/diagnostics/usage_uploader.h"
#include "core/registries/usage_actions.h"

#include "local_http_server.h"
#include "wait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An address where nothing listens: the answer of a machine offline.
QString closed_port_url()
{
    // Port 0 lets the system choose a free port. The probe is closed before the address is handed
    // out, so nothing listens there and a connection is refused at once instead of running into a
    // timeout.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/v1/crash-report").arg(port);
}

CrashBundle bundle_named(const QString& signature)
{
    // Only the version and the signature are set, both from fixed text, so two bundles of one name
    // serialise alike. The body check of the first test depends on that: it builds a second bundle
    // to compare with.
    CrashBundle b;
    b.app_version = QStringLiteral("0.0.7");
    b.crash.signature = signature;
    return b;
}

} // namespace

TEST(CrashUploader, PostsEachReportWithItsHeadersAndDropsItOnceAccepted)
{
    QTemporaryDir dir;
    CrashOutbox outbox(dir.path());
    const QString id = outbox.enqueue(bundle_named(QStringLiteral("a")));
    LocalHttpServer server({201});
    CrashUploader uploader(dir.path(), server.url(QStringLiteral("/v1/crash-report")), QStringLiteral("t0k"));
    QSignalSpy sent(&uploader, &CrashUploader::report_sent);
    QSignalSpy finished(&uploader, &CrashUploader::drain_finished);
    uploader.drain();
    WAIT_EQ(finished.count(), 1);
    WAIT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.first().first().toString(), id);
    EXPECT_TRUE(outbox.list_pending().empty());
    ASSERT_EQ(server.count(), 1);
    const LocalHttpServer::Request r = server.requests().first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/v1/crash-report");
    EXPECT_EQ(r.headers.value("content-type"), "application/json");
    EXPECT_EQ(r.headers.value("x-app-token"), "t0k");
    EXPECT_EQ(r.headers.value("x-app-version"), "0.0.7");
    EXPECT_EQ(r.body, bundle_named(QStringLiteral("a")).to_json());
}

// Which answers resolve a report (it leaves) and which keep it for the
// next launch; only an accepted one is announced.
TEST(CrashUploader, PermanentRefusalsDropAReportPassingFailuresKeepIt)
{
    // The server answers status; leaves says whether the outbox is empty afterwards, announced
    // whether report_sent fires. A 400 has the first without the second: the report is given up,
    // so an emptied outbox is no proof of delivery.
    struct Row
    {
        int status;
        bool leaves;
        bool announced;
    };
    for (const Row row : {Row{200, true, true}, Row{400, true, false}, Row{413, true, false}, Row{429, false, false},
                          Row{503, false, false}, Row{302, false, false}}) {
        // A new outbox and server for each row keep a report retained by one status, such as 429,
        // from being posted again in the next row and breaking the count of one request.
        QTemporaryDir dir;
        CrashOutbox outbox(dir.path());
        outbox.enqueue(bundle_named(QStringLiteral("x")));
        LocalHttpServer server({row.status});
        CrashUploader uploader(dir.path(), server.url(QStringLiteral("/v1/crash-report")), QString());
        QSignalSpy sent(&uploader, &CrashUploader::report_sent);
        QSignalSpy finished(&uploader, &CrashUploader::drain_finished);
        uploader.drain();
        WAIT_EQ(finished.count(), 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(outbox.list_pending().empty(), row.leaves) << row.status;
        EXPECT_EQ(sent.count(), row.announced ? 1 : 0) << row.status;
        // One request per drain even where the report is kept: a 429 or 503 is not retried at
        // once, and the report waits for a later drain.
        EXPECT_EQ(server.count(), 1) << row.status;
        // Without a token the report still goes (the header is left out).
        EXPECT_EQ(server.requests().first().headers.value("x-app-token"), "") << row.status;
    }
}

TEST(CrashUploader, OfflineKeepsTheReportAndAnEmptyOutboxSendsNothing)
{
    QTemporaryDir dir;
    CrashOutbox outbox(dir.path());
    {
        CrashUploader uploader(dir.path(), closed_port_url(), QString());
        QSignalSpy finished(&uploader, &CrashUploader::drain_finished);
        outbox.enqueue(bundle_named(QStringLiteral("x")));
        uploader.drain();
        WAIT_EQ(finished.count(), 1);
        EXPECT_EQ(outbox.list_pending().size(), 1u);
    }
    // A directory of its own is needed, because the first outbox still holds the report that could
    // not be sent and a drain of it would post.
    QTemporaryDir empty;
    LocalHttpServer server({201});
    CrashUploader uploader(empty.path(), server.url(QStringLiteral("/v1/crash-report")), QString());
    QSignalSpy finished(&uploader, &CrashUploader::drain_finished);
    uploader.drain();
    WAIT_EQ(finished.count(), 1);
    EXPECT_EQ(server.count(), 0);
}

// A drain asked for while one runs is served after it: no report is posted
// twice, and a report queued meanwhile still goes.
TEST(CrashUploader, OverlappingDrainsPostEachReportOnce)
{
    QTemporaryDir dir;
    CrashOutbox outbox(dir.path());
    // Three reports are queued and two drains asked for, then a fourth report is added and a third
    // drain asked for. The server must count 3 + 1 = 4 requests; a second pass over accepted
    // reports would raise that, and losing the request made during a drain could leave the late
    // report behind.
    for (int i = 0; i < 3; ++i)
        outbox.enqueue(bundle_named(QString::number(i)));
    LocalHttpServer server({201});
    CrashUploader uploader(dir.path(), server.url(QStringLiteral("/v1/crash-report")), QString());
    QSignalSpy finished(&uploader, &CrashUploader::drain_finished);
    uploader.drain();
    uploader.drain();
    outbox.enqueue(bundle_named(QStringLiteral("late")));
    uploader.drain();
    // How many drain_finished signals the three requests give is not fixed here, so the wait also
    // asks that no drain is running; the first signal alone could come before the late report is
    // posted.
    WAIT_TRUE(finished.count() >= 1 && !uploader.draining());
    EXPECT_EQ(server.count(), 4);
    EXPECT_TRUE(outbox.list_pending().empty());
}

// A report never leaves over plain HTTP to another machine.
TEST(CrashUploader, AnInsecureRemoteAddressGetsNothing)
{
    QTemporaryDir dir;
    CrashOutbox outbox(dir.path());
    outbox.enqueue(bundle_named(QStringLiteral("x")));
    // Atomic because the sender may be called on another thread than the test's. The count of one
    // shows that the uploader does hand the request over, so what keeps the report is the sender's
    // answer, which this lambda passes through unchanged.
    std::atomic<int> asked{0};
    CrashUploader uploader(dir.path(), QStringLiteral("http://reports.example.org/v1/crash-report"), QString(),
                           [&](const ReportRequest& r) {
                               ++asked;
                               return send_report_request(r);
                           });
    QSignalSpy finished(&uploader, &CrashUploader::drain_finished);
    uploader.drain();
    WAIT_EQ(finished.count(), 1);
    EXPECT_EQ(asked.load(), 1);
    EXPECT_EQ(outbox.list_pending().size(), 1u);
}

TEST(UsageActions, OnlyStaticCatalogueNamesBecomeIds)
{
    // A name becomes an id only on an exact match, case included: SELECT gives mode:SELECT, select
    // gives an empty string. A title such as Doe v Roe likewise gives an empty string, so a
    // matter's name does not turn into something to count.
    EXPECT_EQ(usage_actions::normalize(QStringLiteral("mode"), QStringLiteral("SELECT")),
              QStringLiteral("mode:SELECT"));
    EXPECT_TRUE(usage_actions::normalize(QStringLiteral("mode"), QStringLiteral("select")).isEmpty());
    EXPECT_EQ(usage_actions::normalize(QStringLiteral("panel"), QStringLiteral("Color Picker")),
              QStringLiteral("panel:Color Picker"));
    EXPECT_TRUE(usage_actions::normalize(QStringLiteral("panel"), QStringLiteral("Doe v Roe")).isEmpty());
    EXPECT_EQ(usage_actions::normalize(QStringLiteral("menu"), QStringLiteral("print.open")),
              QStringLiteral("menu:print.open"));
    for (const QString& id : usage_actions::allowlist())
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^(panel|mode|tool|menu):[A-Za-z0-9][A-Za-z0-9 _.\\-]*$"))
                        .match(id)
                        .hasMatch())
            << id.toStdString();
}

TEST(UsageTracker, CountsActionsAndTheirSuccessionOnlyWhenOptedIn)
{
    // The tracker asks through a lambda that captures this flag by reference, so setting it later
    // switches counting on without a new tracker. Breadcrumbs do not depend on it: tool:A enters
    // the ring while the counts stay empty.
    bool active = false;
    QTemporaryDir dir;
    UsageTracker tracker({[&] { return active; }, 10, dir.filePath(QStringLiteral("breadcrumbs.json"))});
    tracker.record(QStringLiteral("tool:A"));
    EXPECT_TRUE(tracker.snapshot().empty());
    EXPECT_EQ(tracker.breadcrumbs(), QStringList{QStringLiteral("tool:A")});
    active = true;
    // A, B, A gives A twice and B once, and the pairs A>B and B>A. The tool:A recorded before the
    // switch is no predecessor, otherwise a pair tool:A>A would appear.
    for (const char* id : {"A", "B", "A"})
        tracker.record(QString::fromLatin1(id));
    const UsageSnapshot s = tracker.snapshot();
    EXPECT_EQ(s.counts, (QMap<QString, qint64>{{QStringLiteral("A"), 2}, {QStringLiteral("B"), 1}}));
    EXPECT_EQ(s.transitions, (QMap<QString, qint64>{{QStringLiteral("A>B"), 1}, {QStringLiteral("B>A"), 1}}));

    // Takes off more than was counted: B stands at 1 and loses 5. The entry must vanish and not
    // stay at -4, or the snapshot would not be empty.
    UsageSnapshot more = s;
    more.counts[QStringLiteral("B")] = 5;
    tracker.subtract(more);
    EXPECT_TRUE(tracker.snapshot().empty());
    tracker.record(QStringLiteral("C"));
    EXPECT_TRUE(tracker.snapshot().transitions.isEmpty()) << "no succession across a send";
    // A negative count adds: how the counts of an earlier run come back.
    tracker.subtract({{{QStringLiteral("C"), -3}}, {{QStringLiteral("X>C"), -1}}});
    // C stands at 1 from the record above, and 1 - (-3) = 4; the pair X>C starts from nothing and
    // becomes 1.
    EXPECT_EQ(tracker.snapshot().counts.value(QStringLiteral("C")), 4);
    EXPECT_EQ(tracker.snapshot().transitions.value(QStringLiteral("X>C")), 1);
}

// Several actions of one turn recorded at once (the groups the window's
// first show brings up) are what they are one by one: the same ring in the
// same order, the same counts and successions, and the file holds them all.
TEST(UsageTracker, ActionsRecordedTogetherAreTheSameAsOneByOne)
{
    QTemporaryDir dir;
    const QStringList actions = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")};
    UsageTracker single({[] { return true; }, 3, dir.filePath(QStringLiteral("single.json"))});
    for (const QString& action : actions)
        single.record(action);
    const QString path = dir.filePath(QStringLiteral("together.json"));
    UsageTracker together({[] { return true; }, 3, path});
    // X gives the tracker a past before the batch. Subtracting the snapshot clears the counts and
    // the succession, so no X>A pair appears, and the ring of three pushes X out: X, A, B, A, C
    // leaves B, A, C.
    together.record(QStringLiteral("X"));
    together.subtract(together.snapshot());
    together.record_all(actions);
    EXPECT_EQ(together.breadcrumbs(), single.breadcrumbs()) << "the ring keeps the last three";
    EXPECT_EQ(together.snapshot(), single.snapshot());
    EXPECT_EQ(breadcrumbs::read_persisted(path),
              (QVariantList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    together.record_all({});
    EXPECT_EQ(breadcrumbs::read_persisted(path).size(), 3) << "nothing recorded leaves the file as it is";
}

TEST(UsageStore, SavesPrivatelyAndReadsDamageAsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("usage.json"));
    const UsageStore store(path);
    EXPECT_TRUE(store.load().empty());
    const UsageSnapshot s{{{QStringLiteral("tool:print.open"), 3}}, {{QStringLiteral("a>b"), 1}}};
    store.save(s);
    EXPECT_EQ(store.load(), s);
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    const QJsonObject stored = QJsonDocument::fromJson([&] {
                                   QFile f(path);
                                   f.open(QIODevice::ReadOnly);
                                   return f.readAll();
                               }())
                                   .object();
    // QJsonObject lists its keys in sorted order, so the comparison does not depend on the order
    // in the file, and it fails on a further key.
    EXPECT_EQ(stored.keys(), (QStringList{QStringLiteral("counts"), QStringLiteral("transitions")}));
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Well-formed JSON of the wrong shape: an array where an object is expected, so a check for
    // parse errors alone would not catch it.
    broken.write("[1, 2]");
    broken.close();
    EXPECT_TRUE(store.load().empty());
}

// One post of the counts; an accepted one comes back to be taken off, any
// other answer keeps them; nothing at all to send asks nothing.
TEST(UsageUploader, PostsTheCountsAndHandsBackOnlyWhatWasAccepted)
{
    const UsageSnapshot s{{{QStringLiteral("mode:SELECT"), 2}}, {}};
    for (const int status : {200, 500}) {
        LocalHttpServer server({status});
        UsageUploader uploader(server.url(QStringLiteral("/v1/usage")), QStringLiteral("t"));
        QSignalSpy sent(&uploader, &UsageUploader::sent);
        QSignalSpy finished(&uploader, &UsageUploader::send_finished);
        uploader.send(s, QStringLiteral("0.0.7"));
        WAIT_EQ(finished.count(), 1);
        EXPECT_EQ(sent.count(), status == 200 ? 1 : 0);
        ASSERT_EQ(server.count(), 1);
        const LocalHttpServer::Request r = server.requests().first();
        // Compared as bytes, so key order and the blanks after colons and commas are part of what
        // the uploader must keep. An empty transitions map is still sent as an object.
        EXPECT_EQ(r.body, R"({"schema": 1, "app_version": "0.0.7", "counts": {"mode:SELECT": 2}, "transitions": {}})");
        EXPECT_EQ(r.headers.value("x-app-version"), "0.0.7");
        EXPECT_FALSE(r.body.contains("install_id"));
    }
    LocalHttpServer server({200});
    UsageUploader uploader(server.url(QStringLiteral("/v1/usage")), QString());
    uploader.send({}, QStringLiteral("0.0.7"));
    QTest::qWait(200); // nothing may arrive; there is no completion to wait on
    EXPECT_EQ(server.count(), 0);
}

TEST(UpdateCheck, ANewerVersionForThisPlatformIsNewsAndNothingElseIs)
{
    struct Row
    {
        const char* name;
        QByteArray body;
        bool shown;
    };
    const QByteArray platform = update_check::platform_key().toUtf8();
    // Builds a manifest whose single entry is keyed by the platform running the test; with a fixed
    // platform name the rows that expect news would fail on other systems.
    auto manifest = [&](const QByteArray& version, int schema = 1, const QByteArray& url = "https://dl.example/qh") {
        return R"({"schema": )" + QByteArray::number(schema) + R"(, "url": ")" + url + R"(", "platforms": {")" +
            platform + R"(": {"version": ")" + version + R"("}}})";
    };
    // Versions are judged against 0.0.7. The version 0.1 has two parts and is no news, although
    // its second part is larger; a page address with http makes a manifest for 0.0.8 no news
    // either.
    const Row rows[] = {
        {"newer", manifest("0.0.8"), true},
        {"newer with a v", manifest("v0.0.8"), true},
        {"the same", manifest("0.0.7"), false},
        {"two parts", manifest("0.1"), false},
        {"schema 2", manifest("0.0.8", 2), false},
        {"a page that is not https", manifest("0.0.8", 1, "http://dl.example/qh"), false},
        {"no entry for this platform",
         R"({"schema": 1, "url": "https://x", "platforms": {"amiga": {"version": "9.0.0"}}})", false},
        {"not JSON", "<html>", false},
    };
    for (const Row& row : rows) {
        // An empty optional stops the && before latest is dereferenced, so a refused manifest and
        // a version that is not newer both end as false.
        const std::optional<update_check::Latest> latest = update_check::parse_manifest(row.body);
        EXPECT_EQ(latest && update_check::is_newer(latest->version, QStringLiteral("0.0.7")), row.shown) << row.name;
    }
    EXPECT_TRUE(update_check::is_newer(QStringLiteral("1.0.0"), QStringLiteral("0.9.9")));
    EXPECT_FALSE(update_check::is_newer(QStringLiteral("0.10.0"), QStringLiteral("0.10.0")));
}

TEST(UpdateCheck, TheServiceFetchesOffTheGuiThreadAndAnnouncesANewerVersion)
{
    const QByteArray body = R"({"schema": 1, "url": "https://dl.example/qh", "platforms": {")" +
        update_check::platform_key().toUtf8() + R"(": {"version": "0.0.9"}}})";
    LocalHttpServer server({200}, body);
    const QString url = server.url(QStringLiteral("/latest.json"));
    UpdateCheckService service(
        nullptr, [url] { return update_check::fetch_latest(url); }, QStringLiteral("0.0.7"));
    QSignalSpy available(&service, &UpdateCheckService::update_available);
    QSignalSpy finished(&service, &UpdateCheckService::check_finished);
    service.start();
    WAIT_EQ(finished.count(), 1);
    ASSERT_EQ(available.count(), 1);
    EXPECT_EQ(available.first().value(0).toString(), QStringLiteral("0.0.9"));
    EXPECT_EQ(available.first().value(1).toString(), QStringLiteral("https://dl.example/qh"));
    EXPECT_EQ(server.requests().first().method, "GET");

    // Offline: nothing announced.
    UpdateCheckService offline(nullptr, [] {
        return update_check::fetch_latest(QStringLiteral("http://127.0.0.1:1/latest.json"));
    });
    QSignalSpy none(&offline, &UpdateCheckService::update_available);
    QSignalSpy done(&offline, &UpdateCheckService::check_finished);
    offline.start();
    // The wait comes first because check_finished follows a failed fetch too, and only after it
    // does a count of zero show that nothing was announced.
    WAIT_EQ(done.count(), 1);
    EXPECT_EQ(none.count(), 0);
}
