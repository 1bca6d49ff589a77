#include "core/engines/video_editor/panner.h"
#include "core/engines/video_editor/timecode.h"

#include <gtest/gtest.h>

using namespace qh::video_editor;

TEST(Timecode, Format)
{
    EXPECT_EQ(format_tc(std::nullopt), QString());
    EXPECT_EQ(format_tc(-5), QStringLiteral("00:00:00.000"));
    EXPECT_EQ(format_tc(3'723'004), QStringLiteral("01:02:03.004"));
    // Hours are not wrapped and grow past two digits.
    EXPECT_EQ(format_tc(100LL * 3'600'000 + 1), QStringLiteral("100:00:00.001"));
}

TEST(Timecode, Parse)
{
    struct Case
    {
        const char* text;
        std::optional<qint64> want;
    };
    // Fields count from the right, so "90" is seconds and "2:30.25" is 150.25 s. A field may
    // exceed 59: 75 minutes give 4'500'000. A fraction is allowed in the last field alone, and
    // half milliseconds go to the even neighbour, 0.5 to 0 and 1.5 to 2.
    const Case cases[] = {
        {"90", 90'000},
        {"2:30.25", 150'250},
        {"01:02:03.004", 3'723'004},
        {" 1 : 2 ", 62'000},
        {"00:75:00.000", 4'500'000},
        {"0.0005", 0},
        {"0.0015", 2},
        {".5", 500},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"1:2:3:4", std::nullopt},
        {"1::2", std::nullopt},
        {"-3", std::nullopt},
        {"1:-2", std::nullopt},
        {"1.5:00", std::nullopt},
        {"abc", std::nullopt},
        {"1e3", std::nullopt},
        {"inf", std::nullopt},
        {"12:", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_tc(QString::fromLatin1(c.text)), c.want) << '"' << c.text << '"';
    for (qint64 ms : {0LL, 999LL, 59'999LL, 3'723'004LL, 36'000'000LL})
        EXPECT_EQ(parse_tc(format_tc(ms)), ms) << ms;
}

namespace {

struct FakeViewport
{
    double span, total, pan;
    double visible_span_days() const { return span; }
    double max_pan(double) const { return std::max(0.0, total - span); }
    // Returned without clamping, so a pan of 1e9 tests the limit inside thumb_x_range.
    double pan_offset() const { return pan; }
};

} // namespace

TEST(Panner, ThumbRangeAndPanFromDelta)
{
    struct Case
    {
        const char* what;
        FakeViewport view;
        double x0, x1;
    };
    // The track runs from 10 to 210. A quarter visible makes the thumb 50 px wide and leaves 150
    // px of travel, so a pan of 37'500 out of 75'000 puts it at 10 + 75 = 85. With no content the
    // thumb fills the track and nothing is divided by zero.
    const Case cases[] = {
        {"a quarter visible, at the start", {25'000, 100'000, 0}, 10, 60},
        {"a quarter visible, at the end", {25'000, 100'000, 75'000}, 160, 210},
        {"half way", {25'000, 100'000, 37'500}, 85, 135},
        {"pan beyond the max is clamped", {25'000, 100'000, 1e9}, 160, 210},
        {"all visible", {100'000, 100'000, 0}, 10, 210},
        {"no content", {0, 0, 0}, 10, 210},
    };
    for (const Case& c : cases) {
        const auto [x0, x1] = panner::thumb_x_range(10.0, 200.0, c.view, c.view.total);
        EXPECT_DOUBLE_EQ(x0, c.x0) << c.what;
        EXPECT_DOUBLE_EQ(x1, c.x1) << c.what;
    }
    // Travel 150 px for 75 s of pan: 15 px is 7.5 s.
    EXPECT_DOUBLE_EQ(panner::pan_from_thumb_delta(15.0, 200.0, FakeViewport{25'000, 100'000, 1000}, 100'000), 8500.0);
    EXPECT_DOUBLE_EQ(panner::pan_from_thumb_delta(15.0, 200.0, FakeViewport{100'000, 100'000, 40}, 100'000), 40.0)
        << "no travel keeps the pan";
    EXPECT_DOUBLE_EQ(panner::STRIP_HEIGHT, 22.0);
}
