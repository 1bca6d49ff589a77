#pragma once

// Waits on a condition while the event loop runs, failing the gtest test when
// the condition never holds. Qt's QTRY_* macros report to QtTest's log only:
// under gtest a timed-out QTRY_VERIFY leaves the test early and it passes.

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace test_wait {

constexpr int DEFAULT_TIMEOUT_MS = 5000;

// QtTest's printable form of a value, for the failure message.
template <typename T>
std::string describe(const T& value)
{
    const std::unique_ptr<char[]> text(QTest::toString(value));
    return text ? std::string(text.get()) : std::string("(not printable)");
}

} // namespace test_wait

#define WAIT_TRUE_WITHIN(cond, timeout_ms)                                                                             \
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(cond); }, (timeout_ms)))                                             \
        << "still false after " << (timeout_ms) << " ms: " #cond
#define WAIT_TRUE(cond) WAIT_TRUE_WITHIN(cond, test_wait::DEFAULT_TIMEOUT_MS)

#define WAIT_EQ_WITHIN(actual, expected, timeout_ms)                                                                   \
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool((actual) == (expected)); }, (timeout_ms)))                           \
        << "after " << (timeout_ms) << " ms " #actual " is " << test_wait::describe(actual) << ", expected "           \
        << test_wait::describe(expected)
#define WAIT_EQ(actual, expected) WAIT_EQ_WITHIN(actual, expected, test_wait::DEFAULT_TIMEOUT_MS)
