// The courtroom reel derived from designation and objection rows.
#include "core/engines/designation/playlist.h"

#include <gtest/gtest.h>

#include <random>

using namespace qh::designation;

namespace {

// Builds a row in the shape derive() reads, keyed by column name. The party becomes the owner of
// the played segment, and the defaults keep most rows in one source so that they can merge.
QVariantMap desig(const QString& id, const QString& party, int sp, int sl, int ep, int el,
                  const QString& type = "affirmative", const QString& src = "dep1")
{
    return {{"designation_id", id}, {"source_id", src}, {"party", party}, {"designation_type", type},
            {"start_page", sp},     {"start_line", sl}, {"end_page", ep}, {"end_line", el}};
}

// The four sub-range keys are added only when a range is given. Their absence is meaningful: a
// sustained objection without them removes the whole designation.
QVariantMap objection(const QString& id, const QString& status, std::optional<Range> sub = {})
{
    QVariantMap o{{"designation_id", id}, {"status", status}};
    if (sub) {
        o["sub_start_page"] = sub->start.page;
        o["sub_start_line"] = sub->start.line;
        o["sub_end_page"] = sub->end.page;
        o["sub_end_line"] = sub->end.line;
    }
    return o;
}

// Shortens each segment to its range and the first letter of each owner, so "10:1-11:2 DP" is one
// segment owned by DEFENDANT and PLAINTIFF. Owners come sorted, so D precedes P whatever the order
// of the rows.
QStringList spans(const QList<PlaySegment>& segments)
{
    QStringList out;
    for (const PlaySegment& s : segments) {
        QString owners;
        for (const QString& o : s.owners)
            owners += o.left(1);
        // Each arg() call fills the lowest placeholder still open, so the calls must stay in the
        // order page, line, page, line, owners. Without owners the text ends in a blank.
        out << QStringLiteral("%1:%2-%3:%4 %5")
                   .arg(s.start_page)
                   .arg(s.start_line)
                   .arg(s.end_page)
                   .arg(s.end_line)
                   .arg(owners);
    }
    return out;
}

} // namespace

// Every case runs one set of rows through derive(): sealed rows and ruled-out lines are removed
// first, and what is left is merged and ordered.
TEST(Playlist, RulingsSealingAndPolicyDecideWhatPlays)
{
    QVariantMap sealed = desig("s", "PLAINTIFF", 30, 1, 30, 4);
    sealed["sealed"] = 1;
    // The fields are set by position: the first keeps reserved testimony, the second leaves sealed
    // rows out, and the third merges overlapping ranges. Reordering them in PlayPolicy would
    // silently change what these three constants mean.
    const PlayPolicy keep_reserved{true, true, true};
    const PlayPolicy keep_sealed{false, false, true};
    const PlayPolicy separate{false, true, false};
    const struct
    {
        const char* name;
        QList<QVariantMap> designations;
        QList<QVariantMap> objections;
        // Left empty, the default policy applies: reserved testimony is removed, sealed rows are
        // left out and overlaps are merged.
        std::optional<PlayPolicy> policy;
        // Sub-ranges include both ends, so sustaining 10:3-10:4 in 10:1-10:9 leaves 10:1-10:2 and
        // 10:5-10:9. Merging 10:1-10:9 with 10:8-11:2 plays 10:1-11:2 once. Sources are ordered by
        // their id as text, so "alpha" at page 9 plays before "zeta" at page 5.
        QStringList expected;
    } cases[] = {
        {"nothing", {}, {}, {}, {}},
        {"partial sustain cuts a hole",
         {desig("a", "PLAINTIFF", 10, 1, 10, 9)},
         {objection("a", "sustained", Range{{10, 3}, {10, 4}})},
         {},
         {"10:1-10:2 P", "10:5-10:9 P"}},
        {"sustain without sub-range removes all",
         {desig("a", "PLAINTIFF", 10, 1, 10, 9)},
         {objection("a", "overruled", Range{{10, 3}, {10, 4}}), objection("a", "sustained"),
          objection("a", "sustained", Range{{10, 8}, {10, 9}})},
         {},
         {}},
        {"reserved removes by default", {desig("a", "PLAINTIFF", 10, 1, 10, 9)}, {objection("a", "reserved")}, {}, {}},
        {"reserved kept when included",
         {desig("a", "PLAINTIFF", 10, 1, 10, 9)},
         {objection("a", "reserved")},
         keep_reserved,
         {"10:1-10:9 P"}},
        {"overruled, pending, withdrawn and blank remove nothing",
         {desig("a", "PLAINTIFF", 10, 1, 10, 9)},
         {objection("a", "overruled"), objection("a", "pending"), objection("a", "withdrawn"), objection("a", "")},
         {},
         {"10:1-10:9 P"}},
        {"sub-range outside leaves it whole",
         {desig("a", "PLAINTIFF", 10, 1, 10, 9)},
         {objection("a", "sustained", Range{{20, 1}, {20, 4}})},
         {},
         {"10:1-10:9 P"}},
        {"sealed left out", {sealed}, {}, {}, {}},
        {"sealed kept when allowed", {sealed}, {}, keep_sealed, {"30:1-30:4 P"}},
        {"completeness plays between affirmatives",
         {desig("a", "PLAINTIFF", 10, 1, 10, 5), desig("b", "PLAINTIFF", 14, 1, 14, 5),
          desig("c", "DEFENDANT", 12, 1, 12, 3, "completeness")},
         {},
         {},
         {"10:1-10:5 P", "12:1-12:3 D", "14:1-14:5 P"}},
        {"overlapping completeness joins the affirmative",
         {desig("a", "PLAINTIFF", 10, 1, 10, 9), desig("c", "DEFENDANT", 10, 8, 11, 2, "completeness")},
         {},
         {},
         {"10:1-11:2 DP"}},
        {"both sides play once",
         {desig("a", "PLAINTIFF", 10, 1, 10, 9), desig("b", "DEFENDANT", 10, 5, 11, 2)},
         {},
         {},
         {"10:1-11:2 DP"}},
        {"without merging two segments in start order",
         {desig("b", "DEFENDANT", 10, 5, 11, 2), desig("a", "PLAINTIFF", 10, 1, 10, 9)},
         {},
         separate,
         {"10:1-10:9 P", "10:5-11:2 D"}},
        {"sources in text order",
         {desig("a", "PLAINTIFF", 5, 1, 5, 2, "affirmative", "zeta"),
          desig("b", "PLAINTIFF", 9, 1, 9, 2, "counter", "alpha")},
         {},
         {},
         {"9:1-9:2 P", "5:1-5:2 P"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spans(playlist::derive(c.designations, c.objections, c.policy)), c.expected) << c.name;
}

// A ruling that splits a designation creates new inner edges. The trims belong to the original
// start and end, so they must not be repeated at the hole.
TEST(Playlist, TrimsStayOnTheOriginalEdgesOnly)
{
    QVariantMap d = desig("a", "PLAINTIFF", 10, 1, 10, 9);
    d["start_trim_ms"] = 400;
    d["end_trim_ms"] = 900;
    // The hole at 10:3-10:4 leaves two pieces. The first keeps the 400 ms start trim and ends
    // untrimmed at 10:2; the second starts untrimmed at 10:5 and keeps the 900 ms end trim.
    const QList<PlaySegment> reel = playlist::derive({d}, {objection("a", "sustained", Range{{10, 3}, {10, 4}})});
    // Fatal on purpose of the indexing below: with fewer than two segments, reel[1] would be out
    // of range.
    ASSERT_EQ(reel.size(), 2);
    EXPECT_EQ(reel[0].start_trim_ms, 400);
    EXPECT_EQ(reel[0].end_trim_ms, 0);
    EXPECT_EQ(reel[1].start_trim_ms, 0);
    EXPECT_EQ(reel[1].end_trim_ms, 900);
    EXPECT_EQ(reel[0].source_id, "dep1");
    // Without a colour scheme the segment's colour stays empty.
    EXPECT_EQ(reel[0].color, "");
}

TEST(Playlist, RowsAreReadLikeDatabaseValues)
{
    // Text numbers, absent types and an empty party, as a database row may hold them.
    const QVariantMap d{{"designation_id", "x"}, {"source_id", "s"}, {"start_page", "12"}, {"start_line", "3"},
                        {"end_page", "12"},      {"end_line", ""},   {"sealed", "0"}};
    const QList<PlaySegment> reel = playlist::derive({d});
    ASSERT_EQ(reel.size(), 1);
    // Text numbers are converted, the blank end line reads as 0, and the text "0" counts as not
    // sealed. The segment is kept although its end line is lower than its start line, and the
    // trailing blank shows that the missing party adds no owner.
    EXPECT_EQ(spans(reel), QStringList({"12:3-12:0 "}));
    EXPECT_TRUE(reel[0].owners.empty());
}

// One segment can have several owners but only one colour, so the sorted owner set decides which
// party's colour is used.
TEST(Playlist, SegmentsAreColouredByTheFirstOwnerWhenASchemeIsGiven)
{
    const color::Scheme scheme{{{"party", "DEFENDANT"}, {"designation_type", "*"}, {"color", "#DD0000"}},
                               {{"party", "PLAINTIFF"}, {"designation_type", "*"}, {"color", "#0000DD"}},
                               {{"party", "*"}, {"designation_type", "*"}, {"color", "#777777"}}};
    // The first two rows overlap and merge into 10:1-11:2, owned by both parties. The third has an
    // empty party and so no owner, which leaves only the wildcard row of the scheme to match.
    const QList<PlaySegment> reel = playlist::derive(
        {desig("a", "PLAINTIFF", 10, 1, 10, 9), desig("b", "DEFENDANT", 10, 5, 11, 2), desig("c", "", 20, 1, 20, 2)},
        {}, {}, scheme);
    ASSERT_EQ(reel.size(), 2);
    EXPECT_EQ(reel[0].color, "#DD0000"); // "DEFENDANT" sorts before "PLAINTIFF"
    EXPECT_EQ(reel[1].color, "#777777");
}

// overlaps_in() applies the same sealing policy as derive(), so a sealed row does not show up in
// an overlap unless the policy lets it in.
TEST(Playlist, OverlapsHonourSealing)
{
    QVariantMap sealed = desig("b", "DEFENDANT", 10, 5, 11, 2);
    sealed["sealed"] = true;
    const QList<QVariantMap> rows{desig("a", "PLAINTIFF", 10, 1, 10, 9), sealed};
    // With the default policy the sealed row drops out, and the one remaining row has nothing to
    // overlap.
    EXPECT_TRUE(playlist::overlaps_in(rows).isEmpty());
    const QList<OwnedRange> found = playlist::overlaps_in(rows, PlayPolicy{false, false, true});
    ASSERT_EQ(found.size(), 1);
    // The shared part runs from the later start, 10:5, to the earlier end, 10:9.
    EXPECT_EQ(found[0].rng, (Range{{10, 5}, {10, 9}}));
    EXPECT_EQ(found[0].owners, (std::set<QString>{"DEFENDANT", "PLAINTIFF"}));
}

// The fixed seed repeats the same 200 rounds on a given toolchain. The distributions may yield
// other numbers with another standard library, so the checks rely only on properties that hold for
// any draw.
TEST(Playlist, RulingsNeverAddTestimony)
{
    // Property: whatever the objections, every played line lies inside some
    // unsealed designation of the same source.
    std::mt19937 rng(7);
    const QString statuses[] = {"sustained", "overruled", "reserved", "pending", "withdrawn"};
    for (int i = 0; i < 200; ++i) {
        QList<QVariantMap> ds;
        QList<QVariantMap> os;
        for (int k = 0; k < 4; ++k) {
            const int sp = std::uniform_int_distribution<int>(1, 5)(rng);
            const int sl = std::uniform_int_distribution<int>(1, 25)(rng);
            const int ep = sp + std::uniform_int_distribution<int>(0, 1)(rng);
            // On a single page the end line is drawn from the start line upwards, so no
            // designation is reversed. When it ends on the next page, any line will do.
            const int el = ep == sp ? std::uniform_int_distribution<int>(sl, 25)(rng)
                                    : std::uniform_int_distribution<int>(1, 25)(rng);
            const QString id = QString::number(k);
            ds.append(
                desig(id, k % 2 ? "PLAINTIFF" : "DEFENDANT", sp, sl, ep, el, k == 3 ? "completeness" : "affirmative"));
            const int hp = std::uniform_int_distribution<int>(1, 6)(rng);
            os.append(objection(id, statuses[std::uniform_int_distribution<int>(0, 4)(rng)],
                                Range{{hp, 3}, {hp, std::uniform_int_distribution<int>(3, 25)(rng)}}));
        }
        for (const PlaySegment& s : playlist::derive(ds, os)) {
            const Range seg{{s.start_page, s.start_line}, {s.end_page, s.end_line}};
            EXPECT_FALSE(seg.end < seg.start);
            // The two ends are tracked separately because a merged segment need not fit in one
            // designation: 10:1-10:9 and 10:5-11:2 give 10:1-11:2, whose start lies in the first
            // and whose end lies in the second.
            bool start_in = false;
            bool end_in = false;
            for (const QVariantMap& d : ds) {
                const Range r{{d["start_page"].toInt(), d["start_line"].toInt()},
                              {d["end_page"].toInt(), d["end_line"].toInt()}};
                start_in = start_in || (r.start <= seg.start && seg.start <= r.end);
                end_in = end_in || (r.start <= seg.end && seg.end <= r.end);
            }
            EXPECT_TRUE(start_in && end_in);
        }
    }
}
