/*
 * Checks that a job handed to the bridge from a worker thread runs on the GUI thread and that its
 * value or error comes back to the caller. The test body is the GUI thread itself, so calls are
 * issued from a helper thread while the test processes events. Jobs that must not run are checked
 * by processing events afterwards.
 */
#include "core/assistant/gui_bridge.h"

#include "wait.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace {

struct Outcome
{
    std::optional<QJsonValue> value;
    std::string error;
};

// `call` issued from a thread of its own, as the server's workers issue it.
class WorkerCall
{
public:
    WorkerCall(const GuiBridge& bridge, GuiBridge::Job job, int timeout_ms)
        : m_thread([this, &bridge, job = std::move(job), timeout_ms] {
              try {
                  m_outcome.value = bridge.call(job, timeout_ms);
              } catch (const GuiBridgeError& e) {
                  m_outcome.error = e.what();
              }
              // Set last: a reader that sees done() return true may then read the outcome without
              // a lock.
              m_done = true;
          })
    {
    }
    // Blocks until the bridge call has returned, so the bridge and all that the job captures must
    // be declared before this object.
    ~WorkerCall() { m_thread.join(); }

    bool done() const { return m_done; }
    const Outcome& outcome() const { return m_outcome; }

private:
    Outcome m_outcome;
    std::atomic<bool> m_done{false};
    // Last member on purpose: the thread starts during construction and writes to the two members
    // above, which must exist by then.
    std::thread m_thread;
};

} // namespace

TEST(GuiBridge, RunsTheJobOnTheGuiThreadAndHandsBackItsResult)
{
    GuiBridge bridge;
    std::atomic<bool> on_gui{false};
    WorkerCall call(
        bridge,
        [&] {
            on_gui = QThread::currentThread() == QCoreApplication::instance()->thread();
            return QJsonValue(42);
        },
        5000);
    WAIT_TRUE(call.done());
    EXPECT_TRUE(on_gui);
    ASSERT_TRUE(call.outcome().value);
    EXPECT_EQ(call.outcome().value->toInt(), 42);
}

TEST(GuiBridge, TheJobsErrorIsRaisedInTheCallingThread)
{
    GuiBridge bridge;
    WorkerCall call(
        bridge, []() -> QJsonValue { throw std::runtime_error("no such panel"); }, 5000);
    WAIT_TRUE(call.done());
    EXPECT_FALSE(call.outcome().value);
    EXPECT_EQ(call.outcome().error, "no such panel");
}

TEST(GuiBridge, CallingFromTheGuiThreadIsRefusedAtOnce)
{
    GuiBridge bridge;
    bool ran = false;
    try {
        bridge.call([&] {
            ran = true;
            return QJsonValue();
        });
        FAIL() << "no error";
    } catch (const GuiBridgeError& e) {
        EXPECT_STREQ(e.what(), "GuiBridge.call must not be called from the GUI thread");
    }
    // A job posted in spite of the refusal would run here and set the flag.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(GuiBridge, ACallThatTimesOutWhileTheGuiIsBusyNeverRuns)
{
    GuiBridge bridge;
    std::atomic<bool> ran{false};
    WorkerCall call(
        bridge,
        [&] {
            ran = true;
            return QJsonValue(1);
        },
        200);
    // The GUI thread busy past the call's limit: no events are processed.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // No waiting here: the call gave up after 200 ms by itself, well within the 600 ms sleep,
    // without any help from the GUI thread.
    ASSERT_TRUE(call.done());
    EXPECT_FALSE(call.outcome().value);
    EXPECT_NE(call.outcome().error.find("timed out"), std::string::npos) << call.outcome().error;
    // Now the GUI is free and takes the posted job, which was cancelled.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}
