// The gesture state every lane shares and the clip drag arithmetic.
#include "core/engines/video_editor/gestures.h"

#include <gtest/gtest.h>

using namespace qh::video_editor;
using clip_drag::Part;

namespace {

// 10 ms per px, as a full-span lane of 1000 px over 10 s would map.
BandGestures lane()
{
    // The cast drops any fraction of a millisecond, and 103 px becomes 1030 ms.
    return BandGestures([](double x) { return static_cast<qint64>(x * 10.0); });
}

} // namespace

// A release counts as a marquee from 3 px of travel in either direction: 100 to 103 commits, while
// 100 to 97.5 moves 2.5 px and clears. The committed range is ordered, so dragging 200 to 50 gives
// 500..2000 ms.
TEST(BandGestures, ReleaseDistanceDecidesClickOrMarquee)
{
    struct Case
    {
        double press;
        double release;
        std::optional<BandGestures::Outcome> outcome;
        qint64 lo, hi;
    };
    for (const Case& c :
         {Case{100, 102, BandGestures::Outcome::Clear, 0, 0}, Case{100, 103, BandGestures::Outcome::Commit, 1000, 1030},
          Case{200, 50, BandGestures::Outcome::Commit, 500, 2000},
          Case{100, 97.5, BandGestures::Outcome::Clear, 0, 0}}) {
        BandGestures g = lane();
        ASSERT_EQ(g.press(c.press), BandGestures::Press::Marquee);
        ASSERT_TRUE(g.move(c.release).has_value());
        // The marquee is present even for a 2 px move that will end as a click, because the
        // distance is judged at release and not while moving.
        EXPECT_TRUE(g.marquee_px().has_value());
        const auto r = g.release(c.release);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->outcome, *c.outcome) << c.press << "->" << c.release;
        // A Clear carries no range to check, so the zeros in those rows are fillers.
        if (r->outcome == BandGestures::Outcome::Commit) {
            EXPECT_EQ(r->lo, c.lo);
            EXPECT_EQ(r->hi, c.hi);
        }
        EXPECT_FALSE(g.marquee_px().has_value());
        EXPECT_FALSE(g.release(c.release).has_value()) << "the marquee ended";
    }
}

TEST(BandGestures, TheRazorOnlyCutsAndDropsALiveMarquee)
{
    BandGestures g = lane();
    g.set_blade(true);
    // A press with the blade armed starts no marquee, which is why the move and release that
    // follow return nothing.
    EXPECT_EQ(g.press(10), BandGestures::Press::Blade);
    EXPECT_FALSE(g.move(50).has_value());
    EXPECT_FALSE(g.release(50).has_value());

    BandGestures h = lane();
    h.set_selection(900, 400);
    h.press(10);
    h.move(40);
    // Arming the blade in the middle of a drag discards the marquee but must not touch the stored
    // selection.
    h.set_blade(true);
    EXPECT_FALSE(h.release(40).has_value()) << "begun under one tool, never finished under the other";
    EXPECT_EQ(h.selection(), (MsSpan{900, 400})) << "stored as given; arming leaves it";
    h.set_selection(std::nullopt, 5);
    EXPECT_FALSE(h.selection().has_value());
}

// A clip that merely touches the range is left out: for 1000..1500, "a" ends at 1000 and does not
// count. The clip with an empty id overlaps that range too, but is skipped since it has no id to
// report.
TEST(BandGestures, ClipIdsWithinOverlapStrictly)
{
    const QList<BandGestures::ClipRef> clips{{"a", 0, 1000}, {"b", 1000, 2000}, {"", 1200, 1300}};
    EXPECT_EQ(BandGestures::clip_ids_within(clips, 1000, 1500), QStringList{"b"});
    EXPECT_EQ(BandGestures::clip_ids_within(clips, 0, 3000), (QStringList{"a", "b"}));
    EXPECT_TRUE(BandGestures::clip_ids_within({}, 0, 3000).isEmpty());
}

TEST(ClipDrag, HitTest)
{
    struct Case
    {
        double x, in, out;
        std::optional<Part> part;
    };
    for (const Case& c : {Case{102, 100, 104, Part::In}, Case{103, 100, 104, Part::Out}, Case{95, 100, 300, Part::In},
                          Case{94.9, 100, 300, std::nullopt}, Case{200, 100, 300, Part::Body},
                          Case{305, 100, 300, Part::Out}, Case{305.1, 100, 300, std::nullopt}})
        EXPECT_EQ(clip_drag::hit_test(c.x, c.in, c.out), c.part) << c.x << " on " << c.in << ".." << c.out;
}

// Both pieces must be at least 100 ms long. A cut at 100 or 900 is accepted, while 99 and 901
// would leave a piece of 99 ms and return the list unchanged.
TEST(ClipDrag, SplitKeepsTheMinimumAndRemovesNothing)
{
    const QList<MsSpan> one{{0, 1000}};
    struct Case
    {
        qint64 at;
        QList<MsSpan> result;
    };
    for (const Case& c :
         {Case{500, {{0, 500}, {500, 1000}}}, Case{50, one}, Case{950, one}, Case{100, {{0, 100}, {100, 1000}}},
          Case{900, {{0, 900}, {900, 1000}}}, Case{0, one}, Case{1000, one}, Case{99, one}, Case{901, one}})
        EXPECT_EQ(clip_drag::split_at(one, c.at), c.result) << c.at;
    const QList<MsSpan> two{{0, 500}, {500, 1000}};
    EXPECT_EQ(clip_drag::split_at(two, 500), two) << "an existing boundary";
    EXPECT_EQ(clip_drag::split_at(two, 750), (QList<MsSpan>{{0, 500}, {500, 750}, {750, 1000}}));
}

// The clip is 1000..3000. A body drag keeps its length of 2000 and stops at 0 or the total, and an
// edge drag stops 100 ms from the other edge. A total of 0 sets no upper limit, as 3002 shows.
// Ties round to even, so 0.5 moves nothing and 1.5 moves by 2. A clip longer than the total starts
// at 0 and keeps its length.
TEST(ClipDrag, ApplyDrag)
{
    struct Case
    {
        std::optional<Part> mode;
        double delta;
        qint64 total;
        MsSpan result;
    };
    for (const Case& c : {Case{Part::Body, 9000, 10000, {8000, 10000}}, Case{Part::Body, -5000, 0, {0, 2000}},
                          Case{Part::In, 5000, 0, {2900, 3000}}, Case{Part::Out, -5000, 0, {1000, 1100}},
                          Case{Part::Out, 1000, 2500, {1000, 2500}}, Case{Part::In, -9000, 0, {0, 3000}},
                          Case{Part::Body, 0.5, 0, {1000, 3000}}, Case{Part::Body, 1.5, 0, {1002, 3002}},
                          Case{Part::Body, -0.5, 0, {1000, 3000}}, Case{std::nullopt, 400, 0, {1000, 3000}},
                          Case{Part::Body, 0, 1500, {0, 2000}}})
        EXPECT_EQ(clip_drag::apply_drag(1000, 3000, c.mode, c.delta, c.total), c.result) << c.delta;
}
