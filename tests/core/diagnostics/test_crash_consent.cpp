// What happens to a report of an unclean previous run: the consent modes,
// the switches that force them, the reported signatures, and the banner
// and dialog the user answers.
#include "core/diagnostics/crash_capture.h"
#include "core/diagnostics/crash_outbox.h"
#include "core/diagnostics/crash_report_service.h"
#include "core/diagnostics/diagnostics_settings.h"
#include "core/runtime/session_state.h"
#include "core/settings/app_settings.h"
#include "test_files.h"
#include "ui/panels/diagnostics/crash_report_banner.h"
#include "ui/panels/diagnostics/crash_report_dialog.h"
#include "ui/panels/diagnostics/update_banner.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Sets environment variables for one scope and removes them when it ends. The destructor unsets
// each name and does not put an earlier value back, so a variable used here is gone afterwards
// even if the process started with it.
struct EnvGuard
{
    explicit EnvGuard(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        // qputenv changes the environment of the whole process, so the settings code sees the
        // switch on its next read. The value is passed as written, blanks included, which lets a
        // row such as " yes " test the trimming.
        for (const auto& [name, value] : values) {
            names.push_back(name);
            qputenv(name, value);
        }
    }
    ~EnvGuard()
    {
        for (const char* name : names)
            qunsetenv(name);
    }
    // Holds bare pointers, not copies, so the names passed in must outlive the guard. The callers
    // here pass string literals, which do.
    std::vector<const char*> names;
};

// Brings the settings store back to its defaults. The tests that change settings call it both at
// the start, so values left by an earlier run cannot decide the result, and at the end, so nothing
// leaks into the next test.
void clear_settings()
{
    auto settings = app_settings();
    // Removing the group name takes the keys below it too: the mode, the usage opt-in and the
    // installation id.
    settings->remove(QStringLiteral("diagnostics"));
    settings->sync();
}

// A state folder whose last run died with a case open, and its crash logs.
struct CrashedRun
{
    // Must stay the first member. The paths and the outbox below are built from it in declaration
    // order, and on destruction the outbox goes before the folder is deleted.
    QTemporaryDir dir;
    QString state = dir.filePath(QStringLiteral("state"));
    QString crash = dir.filePath(QStringLiteral("state/crash"));
    // Only a path: the constructor does not create this folder. A test that needs files in the
    // case makes it itself.
    QString case_dir = dir.filePath(QStringLiteral("Cases/Doe v Roe"));
    CrashOutbox outbox{dir.filePath(QStringLiteral("state/crash_outbox"))};
    // Read through the callbacks in options() at the moment the service asks, so a test may set
    // this and the mode after construction.
    bool projector = false;
    QString mode = QStringLiteral("ask");

    // The defaults describe a crash that leads to an offer: an unclean marker, a project path and
    // an error log. The two flags each take away one of the conditions, and last_lines changes how
    // the log ends.
    explicit CrashedRun(bool unclean = true, bool with_case = true, const QByteArray& last_lines = "what(): boom\n")
    {
        QDir().mkpath(crash);
        SessionState marker;
        // Without a case the project path stays at its default, which is how the marker says that
        // no case was open.
        if (with_case)
            marker.project_path = case_dir + QStringLiteral("/Doe v Roe.qhproj");
        marker.clean_shutdown = !unclean;
        marker.updated_at = session_state::now_seconds();
        session_state::write_session(state, marker);
        // The log names a file inside the case folder, so a report made from it must show "<CASE>"
        // there. With the default ending it has three lines that are not blank (the time stamp,
        // the loading line and "what(): boom"), and these make up the crash's signature.
        set_error_log("===== 2026-01-02T09:00:00 =====\nloading " + (case_dir + QStringLiteral("/x.pdf")).toUtf8() +
                      "\n" + last_lines);
    }

    // Replaces the whole log, since WriteOnly truncates the file. It is a void function because
    // ASSERT_TRUE returns from the function it stands in, which a constructor does not allow. On a
    // failed open only this helper ends, with the test marked as failed.
    void set_error_log(const QByteArray& text)
    {
        QFile file(QDir(crash).filePath(QLatin1String(crash_capture::ERROR_LOG)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Builds the options for one service, which stands for one launch of the program. The
    // callbacks capture this and the outbox is passed as a plain pointer, so the CrashedRun must
    // outlive each service made from it. That is why the tests declare the run first.
    CrashReportService::Options options(bool with_sent_log = true)
    {
        CrashReportService::Options o;
        o.state_dir = state;
        o.crash_dir = crash;
        o.outbox = &outbox;
        // A fixed environment in place of the real one, so a test can expect "TestOS" on whatever
        // machine it runs.
        o.env_provider = [] {
            CrashEnvironment env;
            env.os = QStringLiteral("TestOS");
            return env;
        };
        o.app_version = QStringLiteral("0.0.7");
        o.is_projector_live = [this] { return projector; };
        o.mode_provider = [this] { return mode; };
        // Services built from the same run share this file, and through it a later launch learns
        // which crashes were already reported. With false the path stays at its default, and the
        // service works without that record.
        if (with_sent_log)
            o.sent_log_path = QDir(state).filePath(QStringLiteral("crash_reported.json"));
        o.recent_actions_provider = [] { return QStringList{QStringLiteral("mode:SELECT")}; };
        return o;
    }
};

} // namespace

// Reading forgives and writing does not. A stored " Auto " is trimmed and lowered to "auto", while
// the setter throws on "Auto" and leaves the stored value as it was. The table then checks how the
// environment switches override the stored mode.
TEST(DiagnosticsSettings, ModeAndOptInReadLenientlyAndTheSwitchesWin)
{
    clear_settings();
    EXPECT_EQ(diagnostics_settings::crash_reporting_mode(), QStringLiteral("ask"));
    app_settings()->setValue(QStringLiteral("diagnostics/crash_reporting_mode"), QStringLiteral(" Auto "));
    EXPECT_EQ(diagnostics_settings::crash_reporting_mode(), QStringLiteral("auto"));
    EXPECT_THROW(diagnostics_settings::set_crash_reporting_mode(QStringLiteral("Auto")), std::invalid_argument);
    EXPECT_EQ(diagnostics_settings::crash_reporting_mode(), QStringLiteral("auto"));
    EXPECT_FALSE(diagnostics_settings::usage_enabled());
    // Stays switched on for the whole table below, so a false in the usage_active column can only
    // come from a switch in the environment.
    diagnostics_settings::set_usage_enabled(true);
    EXPECT_TRUE(diagnostics_settings::usage_active());

    struct Row
    {
        const char* name;
        const char* stored;
        // Brace-initialising the rows keeps the array behind this list alive as long as the rows
        // themselves. Filling the list by a later assignment would leave it pointing at an array
        // that is gone.
        std::initializer_list<std::pair<const char*, const char*>> env;
        const char* resolved;
        bool usage_active;
    };
    // Precedence runs from the kill switches over the force switch to the stored mode. In the last
    // row the stored "ask" would become "auto" by force, but the kill switch makes it "never" and
    // stops usage reports as well. Force alone leaves usage as the user set it.
    const Row rows[] = {
        {"stored mode", "never", {}, "never", true},
        {"unknown mode reads as ask", "sometimes", {}, "ask", true},
        {"kill switch", "auto", {{"QH_DIAGNOSTICS_DISABLED", " yes "}}, "never", false},
        {"kill switch, second name", "auto", {{"QH_CRASH_REPORTING_DISABLED", "ON"}}, "never", false},
        {"a false word is no switch", "auto", {{"QH_DIAGNOSTICS_DISABLED", "0"}}, "auto", true},
        {"force", "never", {{"QH_CRASH_REPORTING_FORCE", "1"}}, "auto", true},
        {"kill beats force",
         "ask",
         {{"QH_CRASH_REPORTING_FORCE", "1"}, {"QH_DIAGNOSTICS_DISABLED", "true"}},
         "never",
         false},
    };
    for (const Row& row : rows) {
        app_settings()->setValue(QStringLiteral("diagnostics/crash_reporting_mode"), QString::fromUtf8(row.stored));
        // Lives for one pass of the loop, so the switches of one row are gone before the next row
        // is read.
        EnvGuard env(row.env);
        EXPECT_EQ(diagnostics_settings::resolved_mode(), QString::fromUtf8(row.resolved)) << row.name;
        EXPECT_EQ(diagnostics_settings::usage_active(), row.usage_active) << row.name;
    }
    clear_settings();
}

// The id is 36 characters long and is stored on first use, so a second call returns the same one.
// A stored value that is too short, such as "short" with 5 characters, is replaced, and the
// replacement is written back; otherwise each call would give a new id.
TEST(DiagnosticsSettings, TheInstallationIdIsMadeOnceAndAShortOneReplaced)
{
    clear_settings();
    const QString id = diagnostics_settings::install_id();
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(diagnostics_settings::install_id(), id);
    app_settings()->setValue(QStringLiteral("diagnostics/install_id"), QStringLiteral("short"));
    const QString replaced = diagnostics_settings::install_id();
    EXPECT_EQ(replaced.size(), 36);
    EXPECT_EQ(app_settings()->value(QStringLiteral("diagnostics/install_id")).toString(), replaced);
    clear_settings();
}

// Reports go over HTTPS, or plain HTTP to this machine only (tests).
TEST(DiagnosticsSettings, OnlySecureOrLocalAddressesTakeAReport)
{
    const std::pair<const char*, bool> rows[] = {
        {"https://reports.example.org/v1/crash-report", true},
        {"http://127.0.0.1:8080/v1/usage", true},
        {"http://localhost/v1/usage", true},
        {"http://reports.example.org/v1/usage", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const auto& [url, allowed] : rows)
        EXPECT_EQ(diagnostics_settings::endpoint_allowed(QUrl(QString::fromUtf8(url))), allowed) << url;
}

// An offer needs both an unclean marker and an open case. The pairs break one condition at a time:
// first a clean end with a case, then an unclean end without one. The error log is there in both
// runs, so a log alone does not lead to an offer.
TEST(CrashReportService, NothingIsAssembledAfterACleanRunOrARunWithoutACase)
{
    for (const auto& [unclean, with_case] : {std::pair{false, true}, std::pair{true, false}}) {
        CrashedRun run(unclean, with_case);
        CrashReportService service(run.options());
        QSignalSpy offered(&service, &CrashReportService::offer_report);
        service.maybe_offer();
        EXPECT_EQ(offered.count(), 0);
        EXPECT_FALSE(service.held_bundle());
    }
}

TEST(CrashReportService, NeverOffersNothingEvenAfterACrash)
{
    CrashedRun run;
    run.mode = QStringLiteral("never");
    CrashReportService service(run.options());
    QSignalSpy offered(&service, &CrashReportService::offer_report);
    service.maybe_offer();
    EXPECT_EQ(offered.count(), 0);
    // The mode stops the queue as well as the question: nothing is written to the outbox.
    EXPECT_TRUE(run.outbox.list_pending().empty());
}

// Ask: the scrubbed report is held in memory only and offered; the case
// folder, spaces and all, is "<CASE>" wherever it appeared.
TEST(CrashReportService, AskHoldsTheScrubbedReportInMemoryAndOffersIt)
{
    CrashedRun run;
    CrashReportService service(run.options());
    QSignalSpy offered(&service, &CrashReportService::offer_report);
    service.maybe_offer();
    ASSERT_EQ(offered.count(), 1);
    // A copy, not a reference: consenting empties the held report, and the copy is still needed
    // afterwards to compare the queued report and its signature.
    const CrashBundle held = *service.held_bundle();
    // The signal carries the whole report, so a receiver can show it without asking the service
    // again.
    EXPECT_EQ(offered.first().first().value<CrashBundle>(), held);
    EXPECT_TRUE(held.logs.error_log.contains(QStringLiteral("loading <CASE>/<name>.pdf")));
    EXPECT_FALSE(QString::fromUtf8(held.to_json()).contains(QStringLiteral("Doe")));
    EXPECT_EQ(held.recent_actions, QStringList{QStringLiteral("mode:SELECT")});
    EXPECT_EQ(held.platform.os, QJsonValue(QStringLiteral("TestOS")));
    EXPECT_TRUE(run.outbox.list_pending().empty()) << "nothing unconsented is written";

    // The queued report is the held one but for the typed address.
    const std::optional<QString> id = service.consent_and_enqueue(QStringLiteral("it@firm.example"));
    ASSERT_TRUE(id);
    const auto pending = run.outbox.list_pending();
    ASSERT_EQ(pending.size(), 1u);
    CrashBundle expected = held;
    expected.email = QStringLiteral("it@firm.example");
    EXPECT_EQ(pending[0].second, expected);
    EXPECT_FALSE(service.held_bundle());
    EXPECT_EQ(service.reported_signatures(), QStringList{held.crash.signature});
    // With nothing held there is nothing to queue, so a second consent returns no id. A double
    // click on the send button therefore cannot queue the report twice.
    EXPECT_FALSE(service.consent_and_enqueue());
}

// The case's name and a document's name written as words, as an error
// text or a breadcrumb names what was being worked on: neither reaches the
// offered report.
TEST(CrashReportService, TheCasesAndItsDocumentsNamesAreScrubbedWhereTheyAreWords)
{
    CrashedRun run;
    ASSERT_TRUE(QDir().mkpath(run.case_dir + QStringLiteral("/Exhibits")));
    // The file has to exist: neither the session marker nor the log gives its path, so its name
    // can only be learnt from the case folder. The content is a stub because only the name matters
    // here.
    ASSERT_FALSE(
        test_files::write_bytes(run.case_dir + QStringLiteral("/Exhibits/Jane Roe deposition.pdf"), "%PDF").isEmpty());
    // The document is named without its ".pdf" and the case in another letter case, "doe V ROE",
    // so finding either takes more than an exact comparison with the file system's names.
    run.set_error_log("===== 2026-01-02T09:00:00 =====\nwhat(): page 12 of Jane Roe deposition could not be drawn "
                      "for doe V ROE\n");
    CrashReportService::Options options = run.options();
    // Breadcrumbs take the same scrubbing as the logs. Of "slide:Jane Roe deposition p12" the kind
    // of action and the page number stay, which keeps the entry useful.
    options.recent_actions_provider = [] { return QStringList{QStringLiteral("slide:Jane Roe deposition p12")}; };
    CrashReportService service(options);
    service.maybe_offer();
    ASSERT_TRUE(service.held_bundle());
    const CrashBundle& held = *service.held_bundle();
    const QString text = QString::fromUtf8(held.to_json());
    // Compared without regard to letter case over the whole JSON text, so a name left in a field
    // that the test does not name would also be found.
    for (const char* secret : {"Roe", "Jane", "deposition", "Doe"})
        EXPECT_FALSE(text.contains(QLatin1String(secret), Qt::CaseInsensitive))
            << secret << " in " << text.toStdString();
    EXPECT_TRUE(held.logs.error_log.contains(QStringLiteral("page 12 of <name> could not be drawn for <name>")))
        << held.logs.error_log.toStdString();
    EXPECT_EQ(held.recent_actions, QStringList{QStringLiteral("slide:<name> p12")});
}

// A client's name is often only a folder above the case: every folder of
// the case's path is scrubbed where it stands as words.
TEST(CrashReportService, EveryFolderOfTheCasesPathIsScrubbedWhereItIsWords)
{
    CrashedRun run;
    // The constructor has already written a marker for the "Doe v Roe" case, so changing the path
    // here is not enough. The marker must be written again, before the service reads it. The test
    // does not create this folder: its names come from the path alone.
    run.case_dir = run.dir.filePath(QStringLiteral("Clients/Margaret Roe/Smith"));
    SessionState marker;
    marker.project_path = run.case_dir + QStringLiteral("/Smith.qhproj");
    marker.clean_shutdown = false;
    marker.updated_at = session_state::now_seconds();
    session_state::write_session(run.state, marker);
    // The client's name appears with two spaces and another letter case, "margaret  ROE", and must
    // still match the folder "Margaret Roe" as one name. The result is a single "<name>", not one
    // for each word.
    run.set_error_log("===== 2026-01-02T09:00:00 =====\nwhat(): the exhibit list of margaret  ROE could not be "
                      "read for Smith\n");
    CrashReportService::Options options = run.options();
    options.recent_actions_provider = [] { return QStringList{QStringLiteral("open:Margaret Roe")}; };
    CrashReportService service(options);
    service.maybe_offer();
    ASSERT_TRUE(service.held_bundle());
    const CrashBundle& held = *service.held_bundle();
    const QString text = QString::fromUtf8(held.to_json());
    for (const char* secret : {"Margaret", "Roe", "Smith", "Clients"})
        EXPECT_FALSE(text.contains(QLatin1String(secret), Qt::CaseInsensitive))
            << secret << " in " << text.toStdString();
    EXPECT_TRUE(held.logs.error_log.contains(QStringLiteral("the exhibit list of <name> could not be read for <name>")))
        << held.logs.error_log.toStdString();
    EXPECT_EQ(held.recent_actions, QStringList{QStringLiteral("open:<name>")});
}

// The projector check guards against a question popping up on the screen. Auto mode asks nothing,
// so it goes on and queues the report at once, with one queued_for_send signal.
TEST(CrashReportService, AutoQueuesWithoutAskingEvenWhileTheProjectorShows)
{
    CrashedRun run;
    run.mode = QStringLiteral("auto");
    run.projector = true;
    CrashReportService service(run.options());
    QSignalSpy offered(&service, &CrashReportService::offer_report);
    QSignalSpy queued(&service, &CrashReportService::queued_for_send);
    service.maybe_offer();
    EXPECT_EQ(offered.count(), 0);
    EXPECT_EQ(queued.count(), 1);
    const auto pending = run.outbox.list_pending();
    ASSERT_EQ(pending.size(), 1u);
    // Nobody was asked, so there is no address to add.
    EXPECT_TRUE(pending[0].second.email.isEmpty());
}

// Without an outbox nothing is queued, and nothing is announced as queued.
TEST(CrashReportService, AutoWithoutAnOutboxQueuesNothingAndSaysNothing)
{
    CrashedRun run;
    run.mode = QStringLiteral("auto");
    CrashReportService::Options options = run.options();
    // The pointer may be null, and the service has to check it before queueing. The run's own
    // outbox is still there and is looked at below to show that nothing reached it by another way.
    options.outbox = nullptr;
    CrashReportService service(options);
    QSignalSpy queued(&service, &CrashReportService::queued_for_send);
    service.maybe_offer();
    EXPECT_EQ(queued.count(), 0);
    EXPECT_TRUE(run.outbox.list_pending().empty());
}

TEST(CrashReportService, WhileTheProjectorShowsTheOfferIsDropped)
{
    CrashedRun run;
    run.projector = true;
    CrashReportService service(run.options());
    QSignalSpy offered(&service, &CrashReportService::offer_report);
    service.maybe_offer();
    EXPECT_EQ(offered.count(), 0);
    // The report is not kept for later in the same run: once the projector is off, there is
    // nothing held that could be consented to.
    EXPECT_FALSE(service.held_bundle());
}

// A crash already sent is not offered again; one waved away is, at the
// next launch, while its log still ends the same way.
TEST(CrashReportService, ASentCrashIsNotOfferedAgainAWavedAwayOneIs)
{
    CrashedRun run;
    {
        // Dismissing drops the held report but does not record its signature. Each service in this
        // test stands for one launch, and they share state only through the files of the run.
        CrashReportService first(run.options());
        first.maybe_offer();
        first.dismiss();
        EXPECT_FALSE(first.held_bundle());
    }
    CrashReportService second(run.options());
    QSignalSpy offered(&second, &CrashReportService::offer_report);
    second.maybe_offer();
    ASSERT_EQ(offered.count(), 1);
    // Queues the report and writes its signature to the shared record, which is what keeps the
    // third service silent.
    second.consent_and_enqueue();

    // The file differs from the first one in an older block at the start and in blank lines at the
    // end. Its last three lines that are not blank are the same, so the signature is too. Counting
    // the blank lines would make this look like a new crash.
    run.set_error_log("an older block\n\n===== 2026-01-02T09:00:00 =====\nloading " +
                      (run.case_dir + QStringLiteral("/x.pdf")).toUtf8() + "\nwhat(): boom\n\n");
    CrashReportService third(run.options());
    QSignalSpy again(&third, &CrashReportService::offer_report);
    third.maybe_offer();
    EXPECT_EQ(again.count(), 0) << "same last three lines, same crash";
    EXPECT_EQ(run.outbox.list_pending().size(), 1u);
}

TEST(CrashReportService, TheReportedSignaturesKeepTheLatest200)
{
    CrashedRun run;
    // Must be the path that options() hands to the service, or the prepared record would not be
    // read.
    const QString path = QDir(run.state).filePath(QStringLiteral("crash_reported.json"));
    // The record is a plain JSON array with the oldest signature first. It starts exactly full, so
    // one more entry makes 201 and pushes out "sig0", leaving "sig1" at the front and the new one
    // at the end.
    QJsonArray old;
    for (int i = 0; i < 200; ++i)
        old.append(QStringLiteral("sig%1").arg(i));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(old).toJson());
    // Closing flushes the text to disk before the service reads the file.
    file.close();
    CrashReportService service(run.options());
    service.maybe_offer();
    // Taken before consenting, because afterwards no report is held to read it from.
    const QString signature = service.held_bundle()->crash.signature;
    service.consent_and_enqueue();
    const QStringList kept = service.reported_signatures();
    ASSERT_EQ(kept.size(), 200);
    EXPECT_EQ(kept.first(), QStringLiteral("sig1"));
    EXPECT_EQ(kept.last(), signature);
}

// A report that cannot be queued stays held, and the failure reaches the
// caller; the decision itself never throws.
TEST(CrashReportService, AnOutboxThatCannotBeWrittenKeepsTheReportHeld)
{
    CrashedRun run;
    CrashReportService service(run.options(false));
    service.maybe_offer();
    ASSERT_TRUE(service.held_bundle());
    // A plain file takes the place of the outbox folder, so no report can be created below that
    // path. Taking away write permission would not do, since an administrator account can write
    // regardless.
    QDir(run.outbox.dir()).removeRecursively();
    QFile blocker(run.outbox.dir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_ANY_THROW(service.consent_and_enqueue());
    // The report may be let go only after it was written. Otherwise a full disk would lose it, and
    // the user could not try again.
    EXPECT_TRUE(service.held_bundle());
    service.discard_held();
    EXPECT_FALSE(service.held_bundle());
}

TEST(CrashReportDialog, PreviewsExactlyTheHeldReportAndTrimsTheAddress)
{
    CrashBundle bundle;
    bundle.crash.signature = QStringLiteral("0123456789abcdef");
    bundle.logs.faulthandler = QStringLiteral("Fatal signal 11 (SIGSEGV)");
    CrashReportDialog dialog(bundle);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Send crash report"));
    // The preview must be the held report in full, because the user's consent covers what is shown
    // there. The indented form has the same content as the sent one, and even the empty e-mail
    // field is visible.
    EXPECT_EQ(dialog.preview_text(), QString::fromUtf8(bundle.to_indented_json()));
    EXPECT_TRUE(dialog.preview_text().contains(QStringLiteral("\n  \"email\": \"\"")));
    auto* preview_box = dialog.findChild<QCheckBox*>();
    ASSERT_TRUE(preview_box);
    // isVisible() is false for a child of a window that is not shown. Without this call the first
    // check below would prove nothing and the second would fail.
    dialog.show();
    auto* preview = dialog.findChild<QPlainTextEdit*>();
    EXPECT_FALSE(preview->isVisible());
    preview_box->setChecked(true);
    EXPECT_TRUE(preview->isVisible());
    dialog.findChild<QLineEdit*>()->setText(QStringLiteral("  it@firm.example "));
    EXPECT_EQ(dialog.email(), QStringLiteral("it@firm.example"));
}

// The banner sits 16 pixels from the window's bottom-right corner and
// stays there when the window is resized; "Not now" dismisses and hides.
TEST(CrashReportBanner, StaysInTheCornerAndNotNowDismisses)
{
    QWidget window;
    window.resize(800, 600);
    // A visible widget gets its resize event during resize() itself, while a hidden one gets it
    // only when shown. So the banner has moved by the time the check after the second resize runs,
    // with no turn of the event loop.
    window.show();
    int reviews = 0, dismissals = 0, preferences = 0;
    // Created with new and never deleted here, because the window is its parent and destroys it.
    // The counters are declared before it, as the callbacks hold references to them.
    auto* banner = new CrashReportBanner(
        &window, [&] { ++reviews; }, [&] { ++dismissals; }, [&] { ++preferences; });
    banner->show();
    EXPECT_EQ(banner->objectName(), QStringLiteral("crashReportBanner"));
    // QRect::bottomRight() lies one pixel inside the true corner, hence the added point. In a
    // window of 800 by 600 it is (783, 583), which gives (784, 584), 16 pixels from each edge.
    EXPECT_EQ(banner->geometry().bottomRight() + QPoint(1, 1), QPoint(800 - 16, 600 - 16));
    window.resize(1000, 700);
    EXPECT_EQ(banner->geometry().bottomRight() + QPoint(1, 1), QPoint(1000 - 16, 700 - 16));
    EXPECT_TRUE(banner->findChild<QLabel*>()->text().contains(QStringLiteral("recovered from a crash")));
    banner->findChild<QPushButton*>(QStringLiteral("crashReportBannerPrefs"))->click();
    EXPECT_EQ(preferences, 1);
    // Opening the preferences does not answer the question, so the banner stays.
    EXPECT_TRUE(banner->isVisible());
    // The button is found by its accessible name, which holds a single ampersand. In a button's
    // text Qt takes a lone "&" as the mark of a shortcut key, so there it has to be doubled to be
    // seen.
    for (QPushButton* b : banner->findChildren<QPushButton*>())
        if (b->accessibleName() == QStringLiteral("Review & Send")) {
            EXPECT_EQ(b->text(), QStringLiteral("Review && Send")) << "shown with its ampersand";
            b->click();
        }
    // Also proves that the loop found the button, and only once.
    EXPECT_EQ(reviews, 1);
    banner->findChild<QPushButton*>(QStringLiteral("crashReportBannerClose"))->click();
    EXPECT_EQ(dismissals, 1);
    EXPECT_FALSE(banner->isVisible());
}

// The update notice: the version and a link to the download page, in the
// same corner; closing it hides it for the run.
TEST(UpdateBanner, NamesTheVersionLinksThePageAndCloses)
{
    QWidget window;
    window.resize(900, 500);
    window.show();
    auto* banner = new UpdateBanner(QStringLiteral("0.0.8"), QStringLiteral("https://dl.example/qh?a=1&b=2"), &window);
    banner->show();
    EXPECT_EQ(banner->objectName(), QStringLiteral("updateBanner"));
    EXPECT_EQ(banner->geometry().bottomRight() + QPoint(1, 1), QPoint(900 - 16, 500 - 16));
    auto* label = banner->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // The label is rich text, so the "&" in the address must be written as "&amp;" inside the
    // link. Qt turns it back when the link is followed.
    EXPECT_EQ(
        label->text(),
        QStringLiteral("QuillHarbor 0.0.8 is available — <a href=\"https://dl.example/qh?a=1&amp;b=2\">Download</a>"));
    // Lets the label open the link itself; without it a click would only emit linkActivated.
    EXPECT_TRUE(label->openExternalLinks());
    auto* close = banner->findChild<QPushButton*>(QStringLiteral("updateBannerClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->size(), QSize(20, 20));
    close->click();
    EXPECT_FALSE(banner->isVisible());
}
