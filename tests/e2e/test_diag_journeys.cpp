// Crash reports as a user meets them: the Privacy page's choice decides
// whether a report queued by an earlier run goes to the report server at
// the next start, and a run that crashed is offered, reviewed and sent.
// The report server is a local one on 127.0.0.1.
#include "shown_widgets.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "app/diagnostics_wiring.h"
#include "core/diagnostics/crash_capture.h"
#include "core/diagnostics/crash_outbox.h"
#include "core/diagnostics/crash_report_service.h"
#include "core/diagnostics/diagnostics_settings.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session_state.h"
#include "core/settings/app_settings.h"
#include "ui/preferences/app_pages.h"
#include "ui/preferences/app_preference_settings.h"
#include "ui/panels/diagnostics/crash_report_dialog.h"

#include "local_http_server.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <csignal>

using namespace user;

namespace {

// These tests drive the real main window and use child processes for the runs that must start or
// die on their own. A parent test launches one of the two child tests by name through run_child
// and passes it an environment variable; without that variable the child test skips itself. Parent
// and child share no memory: the settings, queued reports, fault log and usage counts pass between
// them on disk, and requests end at a local HTTP server owned by the parent. The order therefore
// matters: set the choice, leave the data, run the next start, then check server and disk.
constexpr char NEXT_START_ENV[] = "QH_DIAG_JOURNEY_NEXT_START";
// Carries the name of the case the crashing run creates, so one variable is both the switch and
// the data. NEXT_START_ENV works likewise with the expected outcome: "usage", "sent", or another
// non-empty value for a report that must stay queued.
constexpr char CRASH_ENV[] = "QH_DIAG_JOURNEY_CRASH";

// Settings ▸ Preferences… ▸ Privacy, the crash box stepped with the arrow
// keys to `entry`, then OK.
bool choose_crash_reports(AppMainWindow* w, const QString& entry)
{
    AppPreferenceSettings* window = open_preferences(w);
    if (!window)
        return false;
    const QList<QTreeWidgetItem*> found = window->tree()->findItems(QStringLiteral("Privacy"),
                                                                    Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    // visualItemRect gives viewport coordinates, so the row has to be scrolled into view before
    // its centre can be clicked.
    window->tree()->scrollToItem(found.first());
    QTest::mouseClick(window->tree()->viewport(), Qt::LeftButton, {},
                      window->tree()->visualItemRect(found.first()).center());
    // The cast doubles as a check that the click really switched pages: with another page in front
    // it gives null and the helper fails.
    auto* page = qobject_cast<PrivacyPage*>(window->stack()->currentWidget());
    if (!page || !page->crash_box->isEnabled())
        return false;
    page->crash_box->setFocus(Qt::TabFocusReason);
    // findText returns -1 for an entry the box does not have. The loop then presses Up until the
    // guard ends it, and the text comparison below reports the failure.
    const int target = page->crash_box->findText(entry);
    // The index is read again before each key, so the direction follows the box. From index 0 to
    // target 2 it presses Down twice and stops; the guard allows at most four presses, so a box
    // that ignores keys cannot hang the test.
    for (int guard = 0; guard < 4 && page->crash_box->currentIndex() != target; ++guard) {
        QTest::keyClick(page->crash_box, page->crash_box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        QCoreApplication::processEvents();
    }
    if (page->crash_box->currentText() != entry)
        return false;
    click(button(window, QStringLiteral("OK")));
    // Callers read the stored setting straight afterwards, so success is reported only once the
    // window has closed.
    return wait_for([&] { return !window->isVisible(); });
}

// Reads the raw key, which ties the tests to the stored words "never" and "auto" and not just to
// the entries shown in the box. A key that was never written gives an empty string.
QString stored_mode() { return app_settings()->value(QStringLiteral("diagnostics/crash_reporting_mode")).toString(); }

// A report the user agreed to in an earlier run that could not reach the
// server then.
QString leave_queued_report()
{
    CrashBundle bundle;
    bundle.install_id = diagnostics_settings::install_id();
    bundle.app_version = QStringLiteral("0.0.7");
    // The signature is the marker the parent later looks for in the request body, so the two must
    // stay the same.
    bundle.crash = {QStringLiteral("native"), false, QStringLiteral("00aa11bb22cc33dd")};
    bundle.logs.faulthandler = QStringLiteral("Fatal signal 11 (SIGSEGV)");
    return CrashOutbox(diagnostics_settings::outbox_dir()).enqueue(bundle);
}

// A file that cannot be opened reads as empty text, so polls may start before it exists. A missing
// file thus fails a "contains" check and passes a "does not contain" check.
QString read_text(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Settings ▸ Preferences… ▸ Privacy, a click on the usage box, then OK.
bool tick_usage_statistics(AppMainWindow* w)
{
    AppPreferenceSettings* window = open_preferences(w);
    if (!window)
        return false;
    const QList<QTreeWidgetItem*> found = window->tree()->findItems(QStringLiteral("Privacy"),
                                                                    Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    QTest::mouseClick(window->tree()->viewport(), Qt::LeftButton, {},
                      window->tree()->visualItemRect(found.first()).center());
    auto* page = qobject_cast<PrivacyPage*>(window->stack()->currentWidget());
    if (!page)
        return false;
    QCheckBox* box = page->usage_box;
    // Aims at the middle of the indicator, so the hit does not depend on how wide the widget or
    // its label is: a 16 pixel indicator gives x = 9. The click toggles, so it ticks the box only
    // if it was off before.
    click_at(box,
             QPoint(box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) / 2 + 1, box->height() / 2));
    click(button(window, QStringLiteral("OK")));
    return wait_for([&] { return !window->isVisible(); });
}

// Builds a new outbox over the same directory at each call, so a poll does not rest on an object
// made before another process changed the queue.
size_t queued_reports() { return CrashOutbox(diagnostics_settings::outbox_dir()).list_pending().size(); }

} // namespace

// The next start of the program, as the program makes it.
TEST(DiagJourney, NextStartChild)
{
    // An unset variable reads as empty, so an ordinary run of the whole suite skips this test.
    // When it does run, a failed check reaches the parent as a non-zero exit code.
    const QString expect = qEnvironmentVariable(NEXT_START_ENV);
    if (expect.isEmpty())
        GTEST_SKIP() << "runs only as the next start of a journey";
    Session s;
    ASSERT_TRUE(s.window);
    s.window->start_diagnostics(false);
    ASSERT_TRUE(wait_for([] { return context().crash_report_service != nullptr; }));
    if (expect == QLatin1String("usage")) {
        // Waits for the counted tool to leave the usage file, the sign this process can see that
        // the counts were handed over. The parent checks the request itself at its server.
        ASSERT_TRUE(wait_for(
            [] {
                return !read_text(diagnostics_settings::usage_json_path()).contains(QLatin1String("mode:HIGHLIGHT"));
            },
            20000));
    } else if (expect == QLatin1String("sent")) {
        ASSERT_TRUE(wait_for([] { return queued_reports() == 0; }, 20000));
    } else {
        // Shows that nothing is sent: no completion to wait on.
        QTest::qWait(1500);
        EXPECT_EQ(queued_reports(), 1u);
    }
}

// A run that crashes with a case open, as a fault in the program would.
TEST(DiagJourney, CrashingChild)
{
    const QString case_name = qEnvironmentVariable(CRASH_ENV);
    if (case_name.isEmpty())
        GTEST_SKIP() << "runs only as the crashing run of a journey";
    // Capture has to be in place before the signal is raised, or the run would leave no fault log
    // for the parent to read.
    diagnostics_wiring::install_crash_capture();
    Session s;
    ASSERT_TRUE(s.window);
    ASSERT_TRUE(create_case(s.window.get(), case_name));
    // The session state must be on disk before the signal ends the process; the parent relies on
    // it to see that the run ended unclean.
    session_state::wait_for_writes();
    std::raise(SIGSEGV);
}

// "Never send crash reports" keeps a queued report at home; "Send
// automatically" lets it go at the next start, once.
TEST(DiagJourney, AQueuedReportGoesAtTheNextStartOnlyWhileCrashReportsAreOn)
{
    LocalHttpServer server({201});
    const std::vector<std::pair<QString, QString>> endpoint = {
        {QStringLiteral("QH_CRASH_ENDPOINT"), server.url(QStringLiteral("/v1/crash-report"))}};
    // This window is used only to change the preference. The test does not call start_diagnostics
    // on it, so the sending is left to the child runs.
    Session s;
    ASSERT_TRUE(s.window);
    ASSERT_TRUE(choose_crash_reports(s.window.get(), QStringLiteral("Never send crash reports")));
    EXPECT_EQ(stored_mode(), QStringLiteral("never"));
    const QString id = leave_queued_report();

    // Copies the endpoint and adds the expectation as the last pair. The second run rewrites only
    // that pair through next.back(), so nothing may be appended after it.
    auto next = endpoint;
    next.emplace_back(QString::fromLatin1(NEXT_START_ENV), QStringLiteral("kept"));
    const ChildRun kept = run_child(QStringLiteral("DiagJourney.NextStartChild"), next);
    ASSERT_TRUE(kept.finished);
    EXPECT_EQ(kept.exit_code, 0) << kept.out.right(3000).toStdString();
    // Both numbers are needed: no request shows that the report was not sent, and one pending
    // report shows that it was not dropped either.
    EXPECT_EQ(server.count(), 0);
    EXPECT_EQ(queued_reports(), 1u);

    ASSERT_TRUE(choose_crash_reports(s.window.get(), QStringLiteral("Send automatically")));
    EXPECT_EQ(stored_mode(), QStringLiteral("auto"));
    next.back().second = QStringLiteral("sent");
    const ChildRun sent = run_child(QStringLiteral("DiagJourney.NextStartChild"), next);
    ASSERT_TRUE(sent.finished);
    EXPECT_EQ(sent.exit_code, 0) << sent.out.right(3000).toStdString();
    // Exactly one request proves the report went once. It is an ASSERT because first() below needs
    // a non-empty list.
    ASSERT_EQ(server.count(), 1);
    const LocalHttpServer::Request r = server.requests().first();
    EXPECT_EQ(r.path, "/v1/crash-report");
    EXPECT_TRUE(r.body.contains(R"("signature": "00aa11bb22cc33dd")"));
    EXPECT_EQ(queued_reports(), 0u);
}

// A run dies with "Ortolan v Brandywine" open; the next start offers the
// report in the window's corner, the user reviews it (nothing of the case
// in it) and sends it.
TEST(DiagJourney, ACrashedRunIsOfferedAtTheNextStartReviewedAndSent)
{
    const QString case_name = QStringLiteral("Ortolan v Brandywine");
    const ChildRun crashed = run_child(QStringLiteral("DiagJourney.CrashingChild"),
                                       {{QString::fromLatin1(CRASH_ENV), case_name}});
    // Only the end of the run is checked, not its exit code, since a run that dies by a signal is
    // not expected to return 0.
    ASSERT_TRUE(crashed.finished);
    QFile fault(QDir(diagnostics_settings::crash_dir()).filePath(QLatin1String(crash_capture::FAULT_LOG)));
    ASSERT_TRUE(fault.open(QIODevice::ReadOnly));
    ASSERT_TRUE(fault.readAll().contains("Fatal signal 11 (SIGSEGV)")) << crashed.out.right(3000).toStdString();
    // Checked before this process opens a session of its own, so the answer describes the crashed
    // run and not the one that follows.
    ASSERT_TRUE(session_state::needs_recovery(diagnostics_settings::state_dir())) << "the run ended unclean";

    LocalHttpServer server({201});
    // Here this process does the sending, so the endpoint goes into its own environment, before
    // the window exists. It is removed at the end so that later tests in the same process do not
    // inherit it.
    qputenv("QH_CRASH_ENDPOINT", server.url(QStringLiteral("/v1/crash-report")).toUtf8());
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    w->start_diagnostics(false);
    QWidget* banner = nullptr;
    ASSERT_TRUE(wait_for([&] {
        banner = w->findChild<QWidget*>(QStringLiteral("crashReportBanner"));
        return banner && banner->isVisible();
    }));
    const QRect corner = banner->geometry();
    // QRect::right() is left + width - 1, hence the + 1. In a window 1000 wide the banner's
    // right() must be 983, which leaves a margin of 16; bottom() works the same way.
    EXPECT_EQ(corner.right() + 1, w->width() - 16);
    EXPECT_EQ(corner.bottom() + 1, w->height() - 16);
    EXPECT_EQ(server.count(), 0) << "nothing goes before the user says so";
    EXPECT_EQ(queued_reports(), 0u) << "nothing unconsented is written";

    QAbstractButton* review = button(banner, QStringLiteral("Review & Send"));
    ASSERT_NE(review, nullptr);
    click(review);
    CrashReportDialog* dialog = nullptr;
    ASSERT_TRUE(wait_for([&] {
        dialog = w->findChild<CrashReportDialog*>();
        return dialog && dialog->isVisible();
    }));
    auto* contents = dialog->findChild<QCheckBox*>();
    ASSERT_NE(contents, nullptr);
    click_at(contents,
             QPoint(contents->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, contents) / 2 + 1,
                    contents->height() / 2));
    auto* preview = dialog->findChild<QPlainTextEdit*>();
    // findChild also returns hidden widgets, so finding the preview proves nothing yet; its text
    // is read once the tick has made it visible.
    ASSERT_TRUE(wait_for([&] { return preview->isVisible(); }));
    const QString shown = preview->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("SIGSEGV")));
    // The two names come from the case title, and the file extension would give away a path to the
    // case. The same words are checked again in the request body, because the preview and what is
    // sent are separate outputs.
    for (const char* word : {"Ortolan", "Brandywine", ".qhproj"})
        EXPECT_FALSE(shown.contains(QLatin1String(word))) << word;
    QAbstractButton* send = button(dialog, QStringLiteral("Send"));
    ASSERT_NE(send, nullptr);
    click(send);

    ASSERT_TRUE(wait_for([&] { return server.count() == 1; }, 15000));
    const QByteArray body = server.requests().first().body;
    EXPECT_TRUE(body.contains("SIGSEGV"));
    for (const char* word : {"Ortolan", "Brandywine", ".qhproj"})
        EXPECT_FALSE(body.contains(word)) << word;
    // The server counts a request before the program has handled the reply, so the emptied queue
    // and the hidden banner are waited for and not read at once.
    EXPECT_TRUE(wait_for([] { return queued_reports() == 0; }));
    EXPECT_TRUE(wait_for([&] { return !banner->isVisible(); }));
    qunsetenv("QH_CRASH_ENDPOINT");
}

// The crash trail holds the panels the start showed, in the groups' order,
// and a panel the user opens later joins it after them.
TEST(DiagJourney, TheStartsPanelsAndAPanelOpenedLaterJoinTheCrashTrail)
{
    Session s;
    ASSERT_TRUE(s.window);
    const QString trail = QDir(diagnostics_settings::crash_dir()).filePath(QStringLiteral("breadcrumbs.json"));
    const QString start = QStringLiteral(
        R"(["panel:Resource Manager","panel:Projector","panel:Canvas Stage Selection","panel:Selection Properties",)"
        R"("panel:Color Picker","panel:Log Event Viewer","panel:Presentation Timeline"])");
    // The whole file is compared, so a missing, extra or reordered panel fails. Waiting here also
    // ensures that the start's entries are complete before the menu adds another.
    ASSERT_TRUE(wait_for([&] { return read_text(trail) == start; })) << read_text(trail).toStdString();
    ASSERT_TRUE(choose_menu(s.window.get(), QStringLiteral("Window Tools"), QStringLiteral("File Shredder")));
    // The closing bracket in the expected ending makes File Shredder the last entry, not merely
    // one somewhere in the trail.
    EXPECT_TRUE(wait_for([&] { return read_text(trail).endsWith(QLatin1String(R"("panel:File Shredder"])")); }))
        << read_text(trail).toStdString();
}

// Usage statistics: while the box is off a chosen tool only joins the
// breadcrumb trail; once the user ticks it, tools are counted, kept in
// usage.json at closing, and sent at the next start.
TEST(DiagJourney, WithUsageStatisticsOnTheToolsUsedAreCountedAndSentAtTheNextStart)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Usage Case")));
    QAbstractButton* highlight = button_under_caption(w, QStringLiteral("Highlight"));
    ASSERT_NE(highlight, nullptr);
    click(highlight);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("highlight"); }));
    const QString trail = QDir(diagnostics_settings::crash_dir()).filePath(QStringLiteral("breadcrumbs.json"));
    EXPECT_TRUE(read_text(trail).contains(QLatin1String("mode:HIGHLIGHT"))) << read_text(trail).toStdString();
    // Going back to select makes the later click on Highlight a new change of mode, which is what
    // gets counted.
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));

    ASSERT_TRUE(tick_usage_statistics(w));
    EXPECT_TRUE(diagnostics_settings::usage_enabled());
    click(highlight);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("highlight"); }));
    // The counts are read from disk only after closing, as that is when they are kept.
    w->close();
    const QString counts = read_text(diagnostics_settings::usage_json_path());
    // Highlight was chosen twice, but the first time was before the box was ticked, so the count
    // must be 1 and not 2.
    EXPECT_TRUE(counts.contains(QLatin1String(R"("mode:HIGHLIGHT": 1)"))) << counts.toStdString();
    EXPECT_FALSE(counts.contains(QLatin1String("Usage Case")));

    LocalHttpServer server({200});
    const ChildRun next = run_child(QStringLiteral("DiagJourney.NextStartChild"),
                                    {{QString::fromLatin1(NEXT_START_ENV), QStringLiteral("usage")},
                                     {QStringLiteral("QH_USAGE_ENDPOINT"), server.url(QStringLiteral("/v1/usage"))}});
    ASSERT_TRUE(next.finished);
    EXPECT_EQ(next.exit_code, 0) << next.out.right(3000).toStdString();
    // More than one request is accepted; the checks below look at the first.
    ASSERT_GE(server.count(), 1);
    const LocalHttpServer::Request sent = server.requests().first();
    EXPECT_EQ(sent.path, "/v1/usage");
    EXPECT_TRUE(sent.body.startsWith(R"({"schema": 1, "app_version": )")) << sent.body.constData();
    EXPECT_TRUE(sent.body.contains(R"("mode:HIGHLIGHT": 1)")) << sent.body.constData();
    EXPECT_FALSE(sent.body.contains("Usage Case"));
    EXPECT_FALSE(read_text(diagnostics_settings::usage_json_path()).contains(QLatin1String("mode:HIGHLIGHT")))
        << "what the server took is no longer kept";
}
