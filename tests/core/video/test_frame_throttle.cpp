/*
 * Checks that a throttle passes video frames to its sinks at a limited rate. A submitted frame is
 * held, a newer one replaces it, and the next tick delivers what is held once; immediate mode
 * skips the wait and delivers on submit. The tests call flush() in place of a tick, so they need
 * no event loop and no real time.
 */
#include "core/video/frame_throttle.h"

#include <QSignalSpy>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <gtest/gtest.h>

namespace {

// A frame told apart from others by its start time.
QVideoFrame frame_no(int n)
{
    QVideoFrame f(QVideoFrameFormat(QSize(4, 4), QVideoFrameFormat::Format_BGRA8888));
    f.setStartTime(n);
    return f;
}

// spy.at(i) needs i below the number of signals, so the tests assert the count before they read a
// frame.
qint64 start_of(const QSignalSpy& spy, int i) { return spy.at(i).at(0).value<QVideoFrame>().startTime(); }

} // namespace

TEST(FrameThrottle, PeriodIsWholeMillisecondsOfTheRate)
{
    const struct
    {
        int fps;
        int period;
    } cases[] = {{30, 33}, {15, 66}, {60, 16}, {1, 1000}, {0, 1000}, {-4, 1000}, {1000, 1}};
    // The period is 1000 / fps with the fraction cut off: 60 gives 16, not 16.67. Zero and
    // negative rates count as 1 fps, which also avoids a division by zero.
    for (const auto& c : cases) {
        EXPECT_EQ(FrameThrottle::period_ms(c.fps), c.period) << c.fps;
        FrameThrottle t(c.fps);
        EXPECT_EQ(t.interval_ms(), c.period) << c.fps;
    }
}

TEST(FrameThrottle, OnlyTheNewestFrameOfATickIsDeliveredAndOnlyOnce)
{
    FrameThrottle t(30);
    QVideoSink sink;
    QSignalSpy got(&sink, &QVideoSink::videoFrameChanged);
    t.add_sink(&sink);
    t.submit(frame_no(1));
    t.submit(frame_no(2));
    t.submit(frame_no(3));
    EXPECT_EQ(got.count(), 0) << "nothing before the tick";
    t.flush();
    ASSERT_EQ(got.count(), 1);
    EXPECT_EQ(start_of(got, 0), 3);
    t.flush();
    EXPECT_EQ(got.count(), 1) << "no new frame, nothing on the next tick";
}

TEST(FrameThrottle, TimerRunsOnlyWithSinksAndOutsideImmediateMode)
{
    FrameThrottle t(30);
    EXPECT_FALSE(t.timer_running());
    QVideoSink a;
    QVideoSink b;
    t.add_sink(&a);
    // Adding a twice must need one removal only; a second entry would keep the timer running after
    // both sinks are removed below.
    t.add_sink(&a);
    EXPECT_EQ(t.sinks().size(), 1) << "a sink is kept once";
    t.add_sink(&b);
    EXPECT_TRUE(t.timer_running());
    t.remove_sink(&a);
    EXPECT_TRUE(t.timer_running());
    t.remove_sink(&b);
    EXPECT_FALSE(t.timer_running()) << "the last sink stops the timer";
    t.add_sink(&a);
    t.set_immediate(true);
    EXPECT_FALSE(t.timer_running());
    // The sink stayed registered during immediate mode, so leaving the mode has to start the timer
    // again without another add_sink().
    t.set_immediate(false);
    EXPECT_TRUE(t.timer_running());
    t.clear();
    EXPECT_FALSE(t.timer_running());
}

TEST(FrameThrottle, ImmediateModeDeliversOnArrivalAndAKeptFrameOnlyIfNewer)
{
    FrameThrottle t(30);
    QVideoSink sink;
    QSignalSpy got(&sink, &QVideoSink::videoFrameChanged);
    t.add_sink(&sink);
    t.submit(frame_no(1));
    t.flush();
    ASSERT_EQ(got.count(), 1);
    t.set_immediate(true);
    t.submit(frame_no(2));
    ASSERT_EQ(got.count(), 2) << "delivered at once";
    EXPECT_EQ(start_of(got, 1), 2);
    t.set_immediate(false);
    // Frame 2 went out on arrival. If it still counted as pending, this tick would show it a
    // second time.
    t.flush();
    EXPECT_EQ(got.count(), 2) << "the kept frame was delivered before";
    t.submit(frame_no(3));
    t.flush();
    ASSERT_EQ(got.count(), 3);
    EXPECT_EQ(start_of(got, 2), 3);
}

TEST(FrameThrottle, ADestroyedSinkDoesNotStopTheOthers)
{
    FrameThrottle t(30);
    auto* gone = new QVideoSink;
    QVideoSink kept;
    QSignalSpy got(&kept, &QVideoSink::videoFrameChanged);
    t.add_sink(gone);
    t.add_sink(&kept);
    // The sink is deleted while still registered, without remove_sink(). The throttle must notice
    // this itself, or the next submit would use a dangling pointer.
    delete gone;
    t.set_immediate(true);
    t.submit(frame_no(7));
    ASSERT_EQ(got.count(), 1);
    EXPECT_EQ(t.sinks().size(), 1);
}
