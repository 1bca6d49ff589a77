/*
 * Checks what a startup report does with the reporter detached and attached. Progress is emitted
 * either way, but only while attached does a tick process events and a pending cancel raise
 * StartupCancelled. The tests share one reporter, so the fixture detaches it after each.
 */
#include "core/runtime/startup_reporter.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

class Reporter : public ::testing::Test
{
protected:
    void TearDown() override { startup_reporter().detach(); }
};

TEST_F(Reporter, DetachedReportNeverRaisesOrPumps)
{
    StartupReporter& r = startup_reporter();
    QSignalSpy spy(&r, &StartupReporter::progress);
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    r.cancel();
    EXPECT_NO_THROW(report_startup(41.7, "Building panels…"));
    ASSERT_EQ(spy.count(), 1);
    // 41.7 arrives as 41: the fraction is dropped, where rounding would give 42.
    EXPECT_EQ(spy.at(0).at(0).toInt(), 41);
    EXPECT_FALSE(ran); // no events processed while detached
}

TEST_F(Reporter, CancelWhileAttachedEmitsThenRaises)
{
    StartupReporter& r = startup_reporter();
    r.attach();
    QSignalSpy spy(&r, &StartupReporter::progress);
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    EXPECT_NO_THROW(startup_tick());
    EXPECT_TRUE(ran); // an attached tick processes events
    r.cancel();
    EXPECT_THROW(report_startup(50, "x"), StartupCancelled);
    // The one emission is from the cancelled report, sent before it threw; the tick added none.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 50);
    EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("x"));
}

TEST_F(Reporter, AttachClearsAnEarlierCancel)
{
    StartupReporter& r = startup_reporter();
    r.cancel();
    r.attach();
    EXPECT_FALSE(r.cancelled());
    EXPECT_NO_THROW(report_startup(60, "ok"));
}
