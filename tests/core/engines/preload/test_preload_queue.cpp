/*
 * Checks the order in which document parts are handed out for loading, and which parts are asked
 * for at all. A unit is a document's structure or one of its pages; it waits in a band, is taken,
 * and is then settled by done or fail. FOCUSED leaves first, then HOT, VISIBLE and BULK, with
 * first in, first out inside a band. The policy tests cover the separate step that picks a window
 * of pages around the reader's position.
 */
#include "core/engines/preload/preload_policy.h"
#include "core/engines/preload/preload_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Units taken here stay in flight because neither done nor fail is called, so in_flight afterwards
// equals the number drained.
std::vector<Unit> drain(PreloadQueue& q)
{
    std::vector<Unit> out;
    while (auto u = q.take())
        out.push_back(*u);
    return out;
}

// Without a page this names the structure unit, whose page value is -1, just below page 0.
Unit u(const char* doc, int page = Unit::STRUCTURE) { return Unit{QString::fromUtf8(doc), page}; }

} // namespace

TEST(PreloadQueue, ResubmittingOnlyRaisesPriority)
{
    PreloadQueue q;
    ASSERT_TRUE(q.submit(u("a", 0), Band::VISIBLE));
    ASSERT_TRUE(q.submit(u("a", 1), Band::VISIBLE));
    ASSERT_TRUE(q.submit(u("b", 0), Band::VISIBLE));

    EXPECT_FALSE(q.submit(u("b", 0), Band::BULK)) << "a worse band is refused";
    EXPECT_FALSE(q.submit(u("b", 0), Band::VISIBLE)) << "the same band is refused";
    EXPECT_EQ(q.band_of(u("b", 0)), Band::VISIBLE);
    EXPECT_TRUE(q.submit(u("b", 0), Band::FOCUSED));
    EXPECT_EQ(q.band_of(u("b", 0)), Band::FOCUSED);
    EXPECT_EQ(q.pending(), 3) << "a raised unit is still one pending unit";

    EXPECT_EQ(drain(q), (std::vector<Unit>{u("b", 0), u("a", 0), u("a", 1)}))
        << "the raised unit leaves first and its stale entry is skipped";
    EXPECT_EQ(q.in_flight(), 3);
    // A taken unit no longer has a band; band_of answers only for waiting units.
    EXPECT_FALSE(q.band_of(u("a", 0)));
}

TEST(PreloadQueue, BandsThenFirstInFirstOutAndPromotionGoesBehind)
{
    PreloadQueue q;
    // Three pages plus the structure unit make four.
    EXPECT_EQ(q.submit_document("doc", 3, Band::BULK), 4);
    EXPECT_EQ(q.submit_document("doc", 3, Band::BULK), 0) << "nothing new";
    EXPECT_EQ(q.submit_document("empty", 0, Band::BULK), 1) << "structure only";
    q.submit(u("hot", 5), Band::HOT);
    q.submit(u("hot", 6), Band::HOT);

    EXPECT_EQ(q.promote("doc", Band::HOT), 4);
    EXPECT_EQ(q.promote("doc", Band::HOT), 0) << "already at that band";
    EXPECT_EQ(q.promote("doc", Band::BULK), 0) << "promotion never lowers";
    EXPECT_EQ(q.promote("unknown", Band::FOCUSED), 0);
    EXPECT_EQ(q.pending(), 7);

    // The promoted units join HOT behind the two already waiting there, although they were
    // submitted earlier, and keep their own order: structure first, then pages 0 to 2.
    EXPECT_EQ(
        drain(q),
        (std::vector<Unit>{u("hot", 5), u("hot", 6), u("doc"), u("doc", 0), u("doc", 1), u("doc", 2), u("empty")}));
}

TEST(PreloadQueue, SettledUnitsAreNeverHandedOutAgainUntilClear)
{
    PreloadQueue q;
    q.submit_document("d", 2, Band::VISIBLE);
    // The units leave as structure, page 0, page 1, so exactly one still waits when promote is
    // called below.
    const Unit first = *q.take();
    const Unit second = *q.take();
    EXPECT_EQ(first, u("d"));
    EXPECT_EQ(q.promote("d", Band::FOCUSED), 1) << "in-flight units are not promoted";

    q.fail(first);
    q.done(second);
    EXPECT_EQ(q.failed(), 1);
    EXPECT_EQ(q.completed(), 1);
    EXPECT_FALSE(q.submit(first, Band::FOCUSED)) << "a failed unit is never retried";
    EXPECT_FALSE(q.submit(second, Band::FOCUSED)) << "a done unit is not loaded twice";

    const Unit third = *q.take();
    EXPECT_FALSE(q.submit(third, Band::FOCUSED)) << "in flight";
    EXPECT_EQ(q.pending(), 0);
    EXPECT_EQ(q.in_flight(), 1);
    EXPECT_FALSE(static_cast<bool>(q)) << "only an in-flight unit left";
    EXPECT_FALSE(q.take());

    // Clearing also forgets what is in flight, so the late done finds nothing to settle and the
    // completed count stays at 0.
    q.clear();
    q.done(third);
    EXPECT_EQ(q.completed(), 0) << "a unit taken before clear stays out of the done set";
    EXPECT_EQ(q.in_flight(), 0);
    EXPECT_TRUE(q.submit(first, Band::BULK)) << "a new case may load the same id";
    EXPECT_TRUE(static_cast<bool>(q));
    EXPECT_TRUE(q.is_pending(first));
}

TEST(PreloadQueue, SequenceKeepsGrowingAcrossClear)
{
    PreloadQueue q;
    q.submit(u("x", 1), Band::VISIBLE);
    // The waiting unit "x" must not come out after this; only the two later ones do, in the order
    // they were submitted.
    q.clear();
    q.submit(u("y", 1), Band::VISIBLE);
    q.submit(u("y", 2), Band::VISIBLE);
    EXPECT_EQ(drain(q), (std::vector<Unit>{u("y", 1), u("y", 2)}));
}

TEST(PreloadPolicy, WindowFollowsAttention)
{
    using preload_policy::units_for;
    auto pages = [](const QList<Unit>& units) {
        std::vector<int> out;
        for (const Unit& unit : units)
            out.push_back(unit.page);
        return out;
    };
    // Builds the expected list for a window away from the start: structure and page 0 come first,
    // then the window itself.
    auto range = [](int first, int last) {
        std::vector<int> out{Unit::STRUCTURE, 0};
        for (int p = first; p <= last; ++p)
            out.push_back(p);
        return out;
    };

    // Ten pages either side of 900 give 21, and structure and page 0 make 23. HOT reaches 25 pages
    // either side, BULK asks for the structure alone.
    const auto visible = units_for("big", 5000, Band::VISIBLE, 900);
    EXPECT_EQ(visible.size(), 23);
    EXPECT_EQ(pages(visible), range(890, 910));
    EXPECT_EQ(pages(units_for("big", 5000, Band::HOT, 900)), range(875, 925));
    EXPECT_EQ(pages(units_for("big", 5000, Band::BULK, 900)), std::vector<int>{Unit::STRUCTURE});
    EXPECT_EQ(pages(units_for("new", 0, Band::FOCUSED)), std::vector<int>{Unit::STRUCTURE});
    // The cursor is clamped to the last page, 2, before the window is laid around it; a window
    // around 900 would miss pages 1 and 2.
    EXPECT_EQ(pages(units_for("small", 3, Band::FOCUSED, 900)), (std::vector<int>{Unit::STRUCTURE, 0, 1, 2}));
    EXPECT_EQ(pages(units_for("d", 100, Band::FOCUSED)), (std::vector<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}))
        << "no cursor means page 0, without repeating it";
    // The last argument overrides the reach. The cursor -40 becomes page 0, so a reach of 1 gives
    // pages 0 and 1.
    EXPECT_EQ(pages(units_for("d", 100, Band::FOCUSED, -40, 1)), (std::vector<int>{-1, 0, 1}));
    EXPECT_EQ(pages(units_for("d", 100, Band::FOCUSED, 50, 2)), (std::vector<int>{-1, 0, 48, 49, 50, 51, 52}));
    EXPECT_EQ(pages(units_for("d", 100, Band::VISIBLE, 99, 0)), (std::vector<int>{-1, 0, 99}));
    EXPECT_EQ(units_for("d", 5, Band::FOCUSED).front(), (Unit{"d", Unit::STRUCTURE}));
}

// Small moves among many waiting units take the incremental path, large ones
// rebuild the heap; both must hand out every unit once, in band then FIFO order.
TEST(PreloadQueue, PromotionsSmallAndLargeKeepTheOrder)
{
    PreloadQueue q;
    std::vector<Unit> expected_bulk;
    for (int d = 0; d < 20; ++d) {
        const QString doc = QStringLiteral("doc%1").arg(d, 2, 10, QLatin1Char('0'));
        q.submit_document(doc, 3, Band::BULK);
        // The two promoted documents are left out, as they leave ahead of the BULK units.
        if (d != 7 && d != 12)
            for (int p = -1; p < 3; ++p)
                expected_bulk.push_back(Unit{doc, p});
    }
    EXPECT_EQ(q.promote("doc07", Band::VISIBLE), 4); // 4 of 80: incremental
    EXPECT_EQ(q.promote("doc12", Band::FOCUSED), 4);
    // This second move leaves doc07 with outdated entries from two bands; the drained list below
    // shows that none is handed out.
    EXPECT_EQ(q.promote("doc07", Band::HOT), 4);
    EXPECT_EQ(q.pending(), 80);

    std::vector<Unit> expected;
    for (const char* doc : {"doc12", "doc07"})
        for (int p = -1; p < 3; ++p)
            expected.push_back(Unit{doc, p});
    expected.insert(expected.end(), expected_bulk.begin(), expected_bulk.end());
    EXPECT_EQ(drain(q), expected);
    EXPECT_EQ(q.in_flight(), 80);

    PreloadQueue big;
    big.submit_document("a", 1, Band::BULK);
    big.submit_document("b", 50, Band::BULK);
    EXPECT_EQ(big.promote("b", Band::VISIBLE), 51); // most of the queue: rebuilt
    // Raises one unit after the rebuild, so it must pass all 51 units of "b". The structure of "a"
    // stays in BULK and leaves last, at index 52.
    big.submit(u("a", 0), Band::FOCUSED);
    const auto all = drain(big);
    ASSERT_EQ(all.size(), 53u);
    EXPECT_EQ(all[0], u("a", 0));
    EXPECT_EQ(all[1], u("b"));
    EXPECT_EQ(all[52], u("a"));
}
