// Owner-tagged page:line interval algebra: the worked examples, then
// properties over generated ranges.
#include "core/engines/designation/intervals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace qh::designation;
using intervals::find_overlaps;
using intervals::merge;
using intervals::subtract;

namespace {

// Both ends are inclusive: taking 11:3-11:7 out of a longer range leaves pieces that end at 11:2
// and start again at 11:8.
Range R(int sp, int sl, int ep, int el) { return {{sp, sl}, {ep, el}}; }

// The defaults give an untrimmed range with no owner and an empty source. Ranges built without a
// source therefore share one and can merge or overlap with each other.
OwnedRange O(Range r, std::set<QString> owners = {}, QString src = {}, qint64 st = 0, qint64 et = 0)
{
    return {r, std::move(owners), std::move(src), st, et};
}

const QString PL = "PLAINTIFF";
const QString DEF = "DEFENDANT";

// Used for failure messages. Owners come out in set order, so two lists that differ only in how
// owners were inserted print the same; the trims follow as start/end in milliseconds.
std::string show(const QList<OwnedRange>& list)
{
    std::string out;
    for (const OwnedRange& r : list) {
        out += page_line::format_range(r.rng).toStdString() + "[" + r.src.toStdString() + "]{";
        for (const QString& o : r.owners)
            out += o.toStdString() + ",";
        out += "} " + std::to_string(r.start_trim_ms) + "/" + std::to_string(r.end_trim_ms) + "; ";
    }
    return out;
}

} // namespace

// The lists are compared whole, so owners, trims and output order all count. The source case shows
// the order: "b" goes in first, yet "a" comes out first.
TEST(DesignationIntervals, MergeExamples)
{
    // A trim on an edge that faces an adjacent neighbour blocks the join, because a joined range
    // has no place for an inner cut. Where two ranges really overlap, the inner cuts are dropped:
    // 500/700 and 100/50 become 500/50. If both end on the same line the smaller cut wins, so 2000
    // against 0 gives 0 in either input order.
    const struct
    {
        const char* name;
        QList<OwnedRange> in;
        QList<OwnedRange> out;
    } cases[] = {
        {"adjacent lines join with both owners",
         {O(R(10, 1, 10, 5), {PL}), O(R(10, 6, 10, 9), {DEF})},
         {O(R(10, 1, 10, 9), {PL, DEF})}},
        {"no adjacency across a page end",
         {O(R(10, 20, 10, 25)), O(R(11, 1, 11, 3))},
         {O(R(10, 20, 10, 25)), O(R(11, 1, 11, 3))}},
        {"end trim keeps a seam",
         {O(R(10, 1, 10, 5), {}, {}, 0, 800), O(R(10, 6, 10, 9))},
         {O(R(10, 1, 10, 5), {}, {}, 0, 800), O(R(10, 6, 10, 9))}},
        {"start trim keeps a seam",
         {O(R(10, 1, 10, 5)), O(R(10, 6, 10, 9), {}, {}, 300, 0)},
         {O(R(10, 1, 10, 5)), O(R(10, 6, 10, 9), {}, {}, 300, 0)}},
        {"shared edge takes the smaller cut",
         {O(R(10, 1, 10, 9), {PL}, {}, 0, 2000), O(R(10, 1, 10, 9), {DEF})},
         {O(R(10, 1, 10, 9), {PL, DEF})}},
        {"shared edge, other order",
         {O(R(10, 1, 10, 9), {DEF}), O(R(10, 1, 10, 9), {PL}, {}, 0, 2000)},
         {O(R(10, 1, 10, 9), {PL, DEF})}},
        {"overlap keeps outer trims",
         {O(R(10, 1, 10, 9), {}, {}, 500, 700), O(R(10, 5, 11, 2), {}, {}, 100, 50)},
         {O(R(10, 1, 11, 2), {}, {}, 500, 50)}},
        {"absorbed range keeps the end trim",
         {O(R(10, 1, 12, 9), {}, {}, 0, 700), O(R(11, 1, 11, 5))},
         {O(R(10, 1, 12, 9), {}, {}, 0, 700)}},
        {"sources never merge",
         {O(R(10, 1, 10, 9), {PL}, "b"), O(R(10, 1, 10, 9), {DEF}, "a")},
         {O(R(10, 1, 10, 9), {DEF}, "a"), O(R(10, 1, 10, 9), {PL}, "b")}},
        {"empty input", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(merge(c.in), c.out) << c.name << ": " << show(merge(c.in));
}

TEST(DesignationIntervals, SubtractExamples)
{
    // The pieces stop one line short of the hole, and that step can cross a page of 25 lines. A
    // hole of 10:24-10:25 resumes at 11:1, and a hole that starts at 11:1 ends the left piece at
    // 10:25.
    const struct
    {
        Range range;
        // No hole gives the range back whole, just as a hole that misses it does. A hole that
        // covers the range gives an empty list.
        std::optional<Range> hole;
        QList<Range> out;
    } cases[] = {
        {R(10, 1, 12, 5), R(11, 3, 11, 7), {R(10, 1, 11, 2), R(11, 8, 12, 5)}},
        {R(10, 1, 12, 5), R(10, 1, 10, 3), {R(10, 4, 12, 5)}},
        {R(10, 20, 11, 5), R(10, 24, 10, 25), {R(10, 20, 10, 23), R(11, 1, 11, 5)}},
        {R(10, 20, 11, 5), R(11, 1, 11, 2), {R(10, 20, 10, 25), R(11, 3, 11, 5)}},
        {R(10, 1, 10, 9), R(9, 1, 11, 1), {}},
        {R(10, 1, 10, 9), R(12, 1, 12, 4), {R(10, 1, 10, 9)}},
        {R(10, 1, 10, 9), std::nullopt, {R(10, 1, 10, 9)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(subtract(c.range, c.hole), c.out) << page_line::format_range(c.range).toStdString();
}

TEST(DesignationIntervals, OverlapExamples)
{
    EXPECT_EQ(find_overlaps({O(R(10, 1, 10, 9), {PL}), O(R(10, 5, 11, 2), {DEF}), O(R(10, 7, 10, 12), {DEF})}),
              QList<OwnedRange>({O(R(10, 5, 10, 9), {PL, DEF})}));
    // Two ranges of the same party share lines here, but their joint owner set has one member, and
    // an overlap needs two.
    EXPECT_TRUE(find_overlaps({O(R(10, 1, 10, 9), {PL}), O(R(10, 5, 10, 12), {PL})}).isEmpty());
    // A range without owners adds nothing to the joint set, so it cannot make an overlap with a
    // single party.
    EXPECT_TRUE(find_overlaps({O(R(10, 1, 10, 9)), O(R(10, 5, 10, 12), {PL})}).isEmpty());
    EXPECT_TRUE(find_overlaps({O(R(10, 1, 10, 5), {PL}), O(R(10, 6, 10, 9), {DEF})}).isEmpty()); // adjacency only
    EXPECT_TRUE(find_overlaps({O(R(10, 1, 10, 9), {PL}, "a"), O(R(10, 1, 10, 9), {DEF}, "b")}).isEmpty());
}

// The add-backs are passed out of order, so interleave has to sort by position. aff[0] and
// compl_[1] cover the same lines; the tie goes to the first argument, and the two stay separate
// entries instead of being merged.
TEST(DesignationIntervals, InterleavePutsAddBacksInTranscriptOrder)
{
    const QList<OwnedRange> aff{O(R(10, 1, 10, 5), {PL}), O(R(12, 1, 12, 5), {PL})};
    const QList<OwnedRange> compl_{O(R(11, 1, 11, 3), {DEF}), O(R(10, 1, 10, 5), {DEF})};
    EXPECT_EQ(intervals::interleave(aff, compl_), QList<OwnedRange>({aff[0], compl_[1], compl_[0], aff[1]}));
}

// Properties over generated ranges of one deposition (lines 1..25).
class IntervalProperties : public ::testing::Test
{
protected:
    // The fixed seed repeats the same cases on each run with the same standard library. The
    // fixture is built anew for each test, so one test's draws don't shift another's.
    std::mt19937 rng{20261221};

    // Both bounds of the distribution are inclusive, hence the minus one: first page 10 with 4
    // pages draws from 10 to 13. The page count must be at least 1.
    Pos random_pos(int first_page, int pages)
    {
        return {std::uniform_int_distribution<int>(first_page, first_page + pages - 1)(rng),
                std::uniform_int_distribution<int>(1, 25)(rng)};
    }

    Range random_range(int first_page = 10, int pages = 4)
    {
        Pos a = random_pos(first_page, pages);
        Pos b = random_pos(first_page, pages);
        // Swapping keeps start at or before end, which the interval functions are given
        // throughout. Equal positions stay as they are and make a one-line range.
        if (b < a)
            std::swap(a, b);
        return {a, b};
    }

    OwnedRange random_owned()
    {
        static const QString parties[] = {"PLAINTIFF", "DEFENDANT", "THIRD_PARTY"};
        std::set<QString> owners;
        // Four outcomes for three parties: a draw of 3 leaves the owner set empty, so ownerless
        // ranges turn up in about a quarter of the cases.
        const int pick = std::uniform_int_distribution<int>(0, 3)(rng);
        if (pick < 3)
            owners.insert(parties[pick]);
        const QString src = std::uniform_int_distribution<int>(0, 1)(rng) ? "a" : "b";
        return O(random_range(), owners, src);
    }
};

TEST_F(IntervalProperties, SubtractThenMergeRestoresTheRange)
{
    for (int i = 0; i < 500; ++i) {
        const Range whole = random_range();
        // A hole strictly inside the line numbering, so that its edges
        // are adjacent to what remains.
        Range hole = random_range(whole.start.page, whole.end.page - whole.start.page + 1);
        // The hole is drawn from the same pages but can stick out by lines. With 10:12-11:4 as the
        // whole, a hole of 10:3-10:20 is cut to 10:12-10:20.
        hole.start = std::max(hole.start, whole.start);
        hole.end = std::min(hole.end, whole.end);
        // A hole that lay entirely before or after the whole is inverted by the clamping. For the
        // same whole, 10:2-10:5 becomes start 10:12 and end 10:5, which is no range.
        if (hole.end < hole.start)
            continue;
        const bool left_at_page_edge = hole.start != whole.start && hole.start.line == 1;
        const bool right_at_page_edge = hole.end != whole.end && hole.end.line == 25;
        if (left_at_page_edge || right_at_page_edge)
            continue; // no adjacency across a page end, by design

        QList<OwnedRange> pieces;
        for (const Range& p : subtract(whole, hole))
            pieces.append(O(p, {"PLAINTIFF"}));
        for (const OwnedRange& p : pieces) { // what is left never touches the hole
            EXPECT_TRUE(p.rng.end < hole.start || hole.end < p.rng.start);
        }
        // The hole goes in last, after the piece to its right, so merge also has to cope with
        // unsorted input. When the hole equals the whole, it is the only entry.
        pieces.append(O(hole, {"PLAINTIFF"}));
        EXPECT_EQ(merge(pieces), QList<OwnedRange>({O(whole, {"PLAINTIFF"})}))
            << page_line::format_range(whole).toStdString() << " minus " << page_line::format_range(hole).toStdString();
    }
}

TEST_F(IntervalProperties, MergeThenSubtractRestoresTheOriginal)
{
    for (int i = 0; i < 500; ++i) {
        const Range hole = random_range(10, 2);
        QList<OwnedRange> original;
        for (int k = 0; k < 4; ++k) {
            const Range r = random_range(8, 6);
            // Ranges that share lines with the hole are left out, since subtract would remove
            // lines they held before the merge. Ranges that merely touch it stay in: 10:1-10:5
            // joins a hole of 10:6-10:9 and must come back as 10:1-10:5.
            if (r.end < hole.start || hole.end < r.start) // disjoint from the hole
                original.append(O(r, {"DEFENDANT"}));
        }
        QList<OwnedRange> with_hole = original;
        with_hole.append(O(hole, {"DEFENDANT"}));
        QList<OwnedRange> restored;
        for (const OwnedRange& m : merge(with_hole)) {
            for (const Range& piece : subtract(m.rng, hole))
                restored.append(O(piece, m.owners, m.src));
        }
        // The originals may overlap each other, so the result is compared with their merged form
        // and not with the raw list.
        EXPECT_EQ(restored, merge(original))
            << show(original) << " with " << page_line::format_range(hole).toStdString();
    }
}

TEST_F(IntervalProperties, MergeIsOrderFreeIdempotentAndCoversEveryLine)
{
    for (int i = 0; i < 200; ++i) {
        QList<OwnedRange> input;
        const int n = std::uniform_int_distribution<int>(1, 8)(rng);
        for (int k = 0; k < n; ++k)
            input.append(random_owned());
        const QList<OwnedRange> merged = merge(input);
        EXPECT_EQ(merge(merged), merged);
        QList<OwnedRange> shuffled = input;
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        EXPECT_EQ(merge(shuffled), merged) << show(input);
        // Disjoint within a source, and every input lies inside one output
        // of its source that holds its owners.
        for (qsizetype k = 1; k < merged.size(); ++k) {
            // Comparing neighbours covers a whole source because merge returns its ranges side by
            // side and in order. The strict comparison still lets 10:25 and 11:1 stand as separate
            // ranges.
            if (merged[k].src == merged[k - 1].src) {
                EXPECT_TRUE(merged[k - 1].rng.end < merged[k].rng.start) << show(merged);
            }
        }
        for (const OwnedRange& r : input) {
            // std::includes needs both sequences sorted, which std::set provides. An empty owner
            // set counts as included.
            const bool covered = std::any_of(merged.begin(), merged.end(), [&](const OwnedRange& m) {
                return m.src == r.src && m.rng.start <= r.rng.start && r.rng.end <= m.rng.end &&
                    std::includes(m.owners.begin(), m.owners.end(), r.owners.begin(), r.owners.end());
            });
            EXPECT_TRUE(covered) << show({r}) << " in " << show(merged);
        }
    }
}

TEST_F(IntervalProperties, OverlapsAreSymmetricAndSharedByTwoParties)
{
    for (int i = 0; i < 300; ++i) {
        const OwnedRange a = random_owned();
        const OwnedRange b = random_owned();
        const QList<OwnedRange> ab = find_overlaps({a, b});
        EXPECT_EQ(ab, find_overlaps({b, a}));
        for (const OwnedRange& o : ab) {
            EXPECT_GE(o.owners.size(), 2u);
            EXPECT_FALSE(o.is_trimmed());
            EXPECT_TRUE(a.rng.start <= o.rng.start && o.rng.end <= a.rng.end);
            EXPECT_TRUE(b.rng.start <= o.rng.start && o.rng.end <= b.rng.end);
        }
        // Closed ranges share a line unless one ends before the other starts. Together with the
        // joint owner count this predicts the result without calling find_overlaps, so both
        // missing and surplus overlaps fail.
        const bool share = a.src == b.src && !(a.rng.end < b.rng.start || b.rng.end < a.rng.start);
        std::set<QString> owners = a.owners;
        owners.insert(b.owners.begin(), b.owners.end());
        EXPECT_EQ(ab.isEmpty(), !(share && owners.size() >= 2));
    }
}
