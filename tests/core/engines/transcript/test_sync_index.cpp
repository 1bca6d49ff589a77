#include "core/engines/transcript/page_band.h"
#include "core/engines/transcript/segment_timeline.h"
#include "core/engines/transcript/sync_index.h"

#include <gtest/gtest.h>

using namespace qh::transcript;

namespace {

// A two-page deposition: page 1 anchored at lines 1, 3 and 10, page 2 at 4.
const QList<SyncPoint> POINTS{{1, 3, 7000}, {1, 1, 1000}, {2, 4, 30000}, {1, 10, 20000}};

} // namespace

TEST(SyncIndex, LineToTimeWithProvenance)
{
    const SyncIndex index(POINTS, 60000);
    const struct
    {
        int page, line;
        std::optional<qint64> ms;
        bool exact;
        LineKey anchor;
        std::optional<qint64> gap;
    } cases[] = {
        {1, 1, 1000, true, {1, 1}, 6000},
        {1, 2, 1000, false, {1, 1}, 6000}, // between anchors: the earlier one
        {1, 3, 7000, true, {1, 3}, 13000},
        {1, 25, 20000, false, {1, 10}, 10000}, // page end: still the page-1 anchor
        {2, 1, 20000, false, {1, 10}, 10000}, // top of page 2 before its first anchor
        {2, 4, 30000, true, {2, 4}, 30000}, // last anchor reaches the media end
        {9, 9, 30000, false, {2, 4}, 30000},
        {0, 5, std::nullopt, false, {}, std::nullopt}, // front matter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << ":" << c.line);
        EXPECT_EQ(index.ms_at(c.page, c.line), c.ms);
        const auto at = index.at(c.page, c.line);
        ASSERT_EQ(at.has_value(), c.ms.has_value());
        if (!at)
            continue;
        EXPECT_EQ(at->ms, *c.ms);
        EXPECT_EQ(at->exact, c.exact);
        EXPECT_EQ(at->anchor, c.anchor);
        EXPECT_EQ(at->gap_ms, c.gap);
    }
    const auto last = index.interval_at(2, 4);
    EXPECT_EQ(last->end_key, std::nullopt);
    EXPECT_EQ(last->end_ms, 60000);
    // Without a media length the last interval is open.
    const SyncIndex open(POINTS);
    EXPECT_EQ(open.interval_at(2, 9)->end_ms, std::nullopt);
    EXPECT_EQ(open.at(2, 9)->gap_ms, std::nullopt);
    EXPECT_EQ(open.total_ms(), std::nullopt);
}

TEST(SyncIndex, TimeToLine)
{
    const SyncIndex index(POINTS, 60000);
    const struct
    {
        qint64 ms;
        std::optional<LineKey> key;
    } cases[] = {
        {999, std::nullopt},     {1000, LineKey{1, 1}},  {6999, LineKey{1, 1}},     {7000, LineKey{1, 3}},
        {29999, LineKey{1, 10}}, {30000, LineKey{2, 4}}, {99999999, LineKey{2, 4}}, {-5, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(index.line_at(c.ms), c.key) << c.ms;
    // Both directions agree on every anchor.
    for (const SyncPoint& p : POINTS) {
        EXPECT_EQ(index.line_at(p.global_ms), p.key());
        EXPECT_EQ(index.ms_at(p.page, p.line), p.global_ms);
    }
}

TEST(SyncIndex, DesignationTimes)
{
    const SyncIndex index(POINTS, 60000);
    using Range = std::pair<qint64, qint64>;
    const struct
    {
        int sp, sl, ep, el;
        std::optional<Range> want;
    } cases[] = {
        {1, 1, 1, 1, Range{1000, 7000}}, // to the next anchor, not the line's own start
        {1, 1, 1, 2, Range{1000, 7000}}, // ends on an unanchored line
        {1, 3, 1, 25, Range{7000, 30000}}, // last line of a page: first anchor of the next
        {2, 4, 2, 9, Range{30000, 60000}}, // final interval: the media end
        {0, 1, 1, 3, std::nullopt}, // starts before the first anchor
    };
    for (const auto& c : cases)
        EXPECT_EQ(index.designation_ms(c.sp, c.sl, c.ep, c.el), c.want) << c.sp << ":" << c.sl;
    // Without a media length the final interval ends where it starts.
    EXPECT_EQ(SyncIndex(POINTS).designation_ms(2, 4, 2, 9), Range(30000, 30000));
}

TEST(SyncIndex, HandEditedAndDuplicatePoints)
{
    // Key order and time order disagree: 1:5 is later in the text but earlier on the clock.
    const SyncIndex index({{1, 1, 9000}, {1, 5, 4000}, {2, 1, 3000}, {2, 1, 3500}});
    EXPECT_EQ(index.ms_at(2, 1), 3500); // the later duplicate wins
    EXPECT_EQ(index.interval_at(1, 1)->width_ms(), std::nullopt);
    EXPECT_EQ(index.at(1, 2)->gap_ms, std::nullopt);
    EXPECT_EQ(index.designation_ms(1, 1, 1, 1), std::make_pair(qint64(4000), qint64(9000)));
    // Equal times: the point latest in input order wins.
    EXPECT_EQ(SyncIndex({{3, 1, 500}, {1, 1, 500}}).line_at(500), (LineKey{1, 1}));
    EXPECT_EQ(index.points().size(), 4);
    EXPECT_EQ(index.points().first(), (SyncPoint{1, 1, 9000}));

    const SyncIndex empty(QList<SyncPoint>{});
    EXPECT_TRUE(empty.points().isEmpty());
    EXPECT_EQ(empty.ms_at(1, 1), std::nullopt);
    EXPECT_EQ(empty.line_at(0), std::nullopt);
    EXPECT_EQ(empty.designation_ms(1, 1, 1, 1), std::nullopt);
}

TEST(SegmentTimeline, GlobalAndLocalClocks)
{
    // Three files given out of order, with a gap between the second and third.
    const SegmentTimeline timeline({{3, "c.mpg", 25000, 5000}, {1, "a.mpg", 0, 10000}, {2, "b.mpg", 10000, 10000}});
    EXPECT_EQ(timeline.total_ms(), 30000);
    EXPECT_EQ(timeline.segments().front().ordinal, 1);
    using Local = std::pair<int, qint64>;
    const struct
    {
        qint64 global;
        Local want;
    } cases[] = {
        {-50, {1, 0}},   {0, {1, 0}},         {9999, {1, 9999}},
        {10000, {2, 0}}, {22000, {2, 10000}}, // in the gap: the end of the earlier file
        {25000, {3, 0}}, {90000, {3, 5000}}, // past the end: clamped
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeline.global_to_local(c.global), c.want) << c.global;
    EXPECT_EQ(timeline.local_to_global(3, 7000), 32000); // not clamped
    EXPECT_EQ(timeline.segment(2).filename, QStringLiteral("b.mpg"));
    EXPECT_THROW(timeline.segment(4), UnknownSegmentError);
    EXPECT_THROW(timeline.local_to_global(0, 0), UnknownSegmentError);
    // A segment with a negative duration clamps to its start instead of failing.
    EXPECT_EQ(SegmentTimeline({{1, "x", 100, -50}}).global_to_local(500), Local(1, 0));
}

TEST(SegmentTimeline, RefusedConstruction)
{
    const struct
    {
        QList<VideoSegment> segments;
        const char* message;
    } cases[] = {
        {{}, "SegmentTimeline requires at least one segment"},
        {{{3, "a", 0, 1}, {2, "b", 1, 1}, {3, "c", 2, 1}, {2, "d", 3, 1}, {3, "e", 4, 1}},
         "duplicate segment id(s) [2, 3] \u2014 each segment must have a unique @id or playback routes to the wrong file"},
    };
    for (const auto& c : cases) {
        try {
            SegmentTimeline timeline(c.segments);
            ADD_FAILURE() << "expected a refusal";
        } catch (const SegmentTimelineError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(PageBands, BuildFromPoints)
{
    const struct
    {
        const char* name;
        QList<SyncPoint> points;
        std::optional<qint64> total;
        QList<PageBand> want; // page, start, end, count, gap
    } cases[] = {
        {"pages 3 and 4 only",
         {{3, 1, 1000}, {4, 1, 5000}, {3, 9, 3000}},
         9000,
         {{3, 1000, 5000, 2, 2000}, {4, 5000, 9000, 1, 4000}}},
        {"single point, no length", {{1, 1, 400}}, std::nullopt, {{1, 400, 400, 1, 0}}},
        {"long tail after the last anchor", {{1, 1, 10000}, {1, 2, 12000}}, 40000, {{1, 10000, 40000, 2, 28000}}},
        {"equal starts: lower page first",
         {{5, 1, 2000}, {4, 1, 2000}},
         3000,
         {{4, 2000, 2000, 1, 0}, {5, 2000, 3000, 1, 1000}}},
        {"length not past the last start",
         {{1, 1, 0}, {2, 1, 7000}},
         7000,
         {{1, 0, 7000, 1, 7000}, {2, 7000, 7000, 1, 0}}},
        {"anchor beyond the band end",
         {{1, 1, 0}, {1, 2, 9000}, {2, 1, 5000}},
         10000,
         {{1, 0, 5000, 2, 9000}, {2, 5000, 10000, 1, 5000}}},
        {"no points", {}, 1000, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<PageBand> got = build_page_bands(c.points, c.total);
        ASSERT_EQ(got.size(), c.want.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i], c.want[i]);
            EXPECT_EQ(got[i].point_count, c.want[i].point_count);
            EXPECT_EQ(got[i].max_gap_ms, c.want[i].max_gap_ms);
        }
    }
    EXPECT_EQ((PageBand{1, 10, 5}).duration_ms(), 0);
    EXPECT_EQ((PageBand{1, 10, 20, 3, 1}), (PageBand{1, 10, 20, 0, 0}));
}

TEST(PageBands, MovePageStart)
{
    const QList<SyncPoint> points{{2, 5, 4000}, {1, 1, 1000}, {2, 1, 4000}, {3, 1, 9000}};
    // Only the first point at the page's earliest time moves; nothing reorders.
    EXPECT_EQ(move_page_start(points, 2, 4500.9),
              (QList<SyncPoint>{{2, 5, 4500}, {1, 1, 1000}, {2, 1, 4000}, {3, 1, 9000}}));
    EXPECT_EQ(move_page_start(points, 7, 1.0), points);
    EXPECT_EQ(points.first().global_ms, 4000); // input untouched
    // Past the next page's start: the rebuilt bands follow the new times.
    const QList<PageBand> bands = build_page_bands(move_page_start(points, 1, 9500), 12000);
    ASSERT_EQ(bands.size(), 3);
    EXPECT_EQ(bands[0].page, 2);
    EXPECT_EQ(bands[1].page, 3);
    EXPECT_EQ(bands[2], (PageBand{1, 9500, 12000}));
}
