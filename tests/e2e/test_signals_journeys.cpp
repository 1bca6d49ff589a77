// Ending the program from outside: the program's own entry runs in a child
// of this test program with a case opened from the start screen, and is
// sent SIGTERM as a logout or a shutdown sends it. It closes in order
// without the terminal's Ctrl-C message, and the next start offers no crash
// report.
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "app/diagnostics_wiring.h"
#include "config/config.h"
#include "core/diagnostics/crash_report_service.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session_state.h"
#include "test_support.h"
#include "ui/panels/diagnostics/crash_report_banner.h"

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

using namespace user;

namespace {

constexpr char CHILD_SWITCH[] = "QH_SIGNALS_JOURNEY_CHILD";
constexpr char CASE_OPEN[] = "journey: case open";

AppMainWindow* shown_main_window()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<AppMainWindow*>(top); window && window->isVisible())
            return window;
    return nullptr;
}

} // namespace

// The child's side: the program as it starts, a case created through its
// start screen once the window shows, then the event loop until a signal
// ends it.
TEST(SignalsJourney, TheProgramRunsUntilItIsEnded)
{
    if (!qEnvironmentVariableIsSet(CHILD_SWITCH))
        GTEST_SKIP() << "run as a child by the journey below";
    auto* poll = new QTimer(qApp);
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        AppMainWindow* window = shown_main_window();
        if (!window)
            return;
        poll->stop();
        poll->deleteLater();
        if (create_case(window, QStringLiteral("Tamarack Lumber"))) {
            std::printf("%s\n", CASE_OPEN);
            std::fflush(stdout);
        }
    });
    poll->start();
    static char name[] = "quillharbor";
    static char* argv[] = {name, nullptr};
    EXPECT_EQ(run_application(1, argv), 0);
}

TEST(SignalsJourney, EndedBySigtermTheProgramClosesInOrderAndTheNextStartOffersNoCrashReport)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TEST_FIXED_HOME"), test_home_dir());
    environment.insert(QString::fromLatin1(CHILD_SWITCH), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SignalsJourney.TheProgramRunsUntilItIsEnded")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out;
    ASSERT_TRUE(wait_for(
        [&] {
            out += child.readAllStandardOutput();
            return out.contains(CASE_OPEN);
        },
        60000))
        << out.toStdString();
    const std::optional<SessionState> running = session_state::read_session(config::STATE_DIR());
    ASSERT_TRUE(running && running->project_path && !running->clean_shutdown) << "the running case is marked open";

    ::kill(pid_t(child.processId()), SIGTERM);
    ASSERT_TRUE(child.waitForFinished(30000));
    out += child.readAllStandardOutput();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "the signal is handled, not fatal";
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_FALSE(out.contains("Application closed by user.")) << "that is said for Ctrl-C at the terminal only";
    const std::optional<SessionState> ended = session_state::read_session(config::STATE_DIR());
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->clean_shutdown) << "an ordered close marks the session clean";

    // The next start, wired as the program starts it: no crash report offered.
    Session s;
    ASSERT_TRUE(s.window);
    s.window->start_diagnostics(true);
    ASSERT_TRUE(wait_for([] { return context().crash_report_service != nullptr; }));
    QCoreApplication::processEvents(); // the offer is decided on the loop's next turn
    auto* reports = qobject_cast<CrashReportService*>(context().crash_report_service.data());
    ASSERT_NE(reports, nullptr);
    EXPECT_FALSE(reports->held_bundle().has_value()) << "nothing to report";
    for (CrashReportBanner* banner : s.window->findChildren<CrashReportBanner*>())
        EXPECT_FALSE(banner->isVisible()) << "no \"recovered from a crash\" after an ordinary end";
}
