// Trim estimates, the played span and seam preview windows.
#include "core/engines/designation/seam.h"
#include "core/engines/designation/trim.h"

#include <gtest/gtest.h>

using namespace qh::designation;

// The head trim is the share of the span before the column and the tail trim the share after it.
// Column 10 of 40 in 4000 ms gives 1000 and 3000.
TEST(Trim, EstimatesFromCharacterColumns)
{
    const struct
    {
        // Halves round to the even number: 2.5 becomes 2 and 3.5 becomes 4, so head and tail need
        // not add up to the span. Columns are clamped to 0 and the line length, and a zero length
        // or span gives no trim.
        qint64 col, len, span, head, tail;
    } cases[] = {
        {10, 40, 4000, 1000, 3000},
        {30, 40, 4000, 3000, 1000},
        {40, 40, 4000, 4000, 0},
        {0, 40, 4000, 0, 4000},
        {3, 7, 1000, 429, 571},
        {1, 2, 5, 2, 2},
        {1, 2, 7, 4, 4},
        {5, 40, 0, 0, 0},
        {5, 0, 4000, 0, 0},
        {-3, 40, 4000, 0, 4000},
        {99, 40, 4000, 4000, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trim::head_trim_ms(c.col, c.len, c.span), c.head) << c.col << "/" << c.len << "/" << c.span;
        EXPECT_EQ(trim::tail_trim_ms(c.col, c.len, c.span), c.tail) << c.col << "/" << c.len << "/" << c.span;
    }
    // The head comes from the first line at column 10 and the tail from the last line at column
    // 30, so each side loses 1000 ms.
    EXPECT_EQ(trim::trim_for_selection(10, 40, 4000, 30, 40, 4000), std::make_pair(qint64(1000), qint64(1000)));
}

// The start trim is applied first and capped at the end; the end then may not fall before the
// trimmed start. With 3000 ms off both sides of 1000-5000, the start is 4000 and the end, which
// would be 2000, is held at 4000. Negative trims count as none, reversed bounds are swapped, and
// the largest 64-bit trim must not overflow.
TEST(Trim, AppliedSpanStaysInsideTheSpan)
{
    using P = std::pair<qint64, qint64>;
    const struct
    {
        qint64 start, end;
        std::optional<qint64> st, et;
        P out;
    } cases[] = {
        {1000, 5000, 500, 700, {1500, 4300}},
        {1000, 5000, 3000, 3000, {4000, 4000}},
        {1000, 5000, 9000, {}, {5000, 5000}},
        {1000, 5000, {}, 9000, {1000, 1000}},
        {1000, 5000, -300, {}, {1000, 5000}},
        {5000, 1000, 500, {}, {1500, 5000}},
        {1000, 5000, {}, {}, {1000, 5000}},
        {0, 0, 100, 100, {0, 0}},
        {1000, 5000, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(), {5000, 5000}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trim::applied_span(c.start, c.end, c.st, c.et), c.out) << c.start << "-" << c.end;
}

// Each cut gets 1500 ms on both sides, clipped to the recording. Windows that overlap or touch
// become one: cuts at 10000 and 13000 meet at 11500 and merge, while 13001 leaves two. Cuts past
// the end, or a duration of zero or less, give no windows.
TEST(Seam, WindowsStraddleBothCuts)
{
    using W = seam::Window;
    const struct
    {
        qint64 start, end, duration;
        QList<W> windows;
        qint64 span;
    } cases[] = {
        {10000, 40000, 60000, {{8500, 11500}, {38500, 41500}}, 6000},
        {40000, 10000, 60000, {{8500, 11500}, {38500, 41500}}, 6000},
        {10000, 12000, 60000, {{8500, 13500}}, 5000},
        {10000, 13000, 60000, {{8500, 14500}}, 6000},
        {10000, 13001, 60000, {{8500, 11500}, {11501, 14501}}, 5999 + 1},
        {1000, 40000, 60000, {{0, 2500}, {38500, 41500}}, 5500},
        {10000, 59500, 60000, {{8500, 11500}, {58000, 60000}}, 5000},
        {70000, 80000, 60000, {}, 0},
        {10000, 40000, 0, {}, 0},
        {10000, 40000, -5, {}, 0},
        {0, 0, 60000, {{0, 1500}}, 1500},
        {60000, 60000, 60000, {{58500, 60000}}, 1500},
    };
    for (const auto& c : cases) {
        const QList<W> w = seam::seam_windows(c.start, c.end, c.duration);
        EXPECT_EQ(w, c.windows) << c.start << "-" << c.end;
        EXPECT_EQ(seam::seam_span_ms(w), c.span);
    }
    // A negative lead counts as zero, so each window starts at its cut.
    EXPECT_EQ(seam::seam_windows(10000, 40000, 60000, -1, 500), (QList<W>{{10000, 10500}, {40000, 40500}}));
    // A window whose end precedes its start adds nothing to the sum, so only the second one's 10
    // ms count.
    EXPECT_EQ(seam::seam_span_ms({{500, 100}, {0, 10}}), 10);
}
