/*
 * Checks a usage score that halves every 1200 s and gains 1.0 with each recorded open of a named
 * document; a score of 1.5 or more counts as hot. The caller passes the times in, so the tests
 * choose exact ages instead of waiting on a clock. Later tests cover ranking, eviction at 64
 * entries, and carrying scores to another tracker through snapshot and seed.
 */
#include "core/engines/preload/hotness_tracker.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(HotnessTracker, TwoOpensWithinAHalfLifeMakeADocumentHot)
{
    HotnessTracker t;
    EXPECT_DOUBLE_EQ(t.record("a", 0), 1.0);
    // The first 1.0 has halved to 0.5 after 1200 s and the new open adds 1.0, giving exactly the
    // 1.5 that is_hot still accepts.
    EXPECT_DOUBLE_EQ(t.record("a", 1200), 1.5);
    EXPECT_TRUE(t.is_hot("a", 1200));

    // One second past the half-life leaves the first open just under 0.5, so the sum misses 1.5.
    HotnessTracker late;
    late.record("a", 0);
    late.record("a", 1201);
    EXPECT_FALSE(late.is_hot("a", 1201));

    EXPECT_DOUBLE_EQ(t.score("a", 2400), 0.75) << "reading decays without counting an access";
    EXPECT_DOUBLE_EQ(t.score("a", 1000), 1.5) << "a time before the last access reads the stored score";
    EXPECT_DOUBLE_EQ(t.score("missing", 5), 0.0);
    EXPECT_DOUBLE_EQ(t.record("", 5), 0.0);
    EXPECT_EQ(t.size(), 1);
}

TEST(HotnessTracker, RejectsANonPositiveHalfLife)
{
    for (double h : {0.0, -1.0}) {
        try {
            HotnessTracker t(h);
            FAIL() << "accepted " << h;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "half_life_s must be positive");
        }
    }
}

TEST(HotnessTracker, HottestOrdersByScoreThenId)
{
    HotnessTracker t;
    for (const char* id : {"b", "a", "c", "c", "a", "b", "c"})
        t.record(id, 10);
    // One open scores 1.0, under the threshold, so this id is absent from the lists below; a and b
    // tie at 2.0.
    t.record("cold", 10);
    EXPECT_EQ(t.hottest(10), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(t.hottest(10, 2), (QStringList{"c", "a"}));
    EXPECT_EQ(t.hottest(10, 0), QStringList{});
    t.forget("c");
    EXPECT_EQ(t.hottest(10), (QStringList{"a", "b"}));
    t.clear();
    EXPECT_EQ(t.size(), 0);
}

TEST(HotnessTracker, EvictsTheColdestNotTheOldest)
{
    HotnessTracker t;
    t.record("old", 0);
    t.record("old", 1);
    t.record("old", 2); // well used, but long ago
    // These single opens score 1.0 each, while "old" still stands near 2.8 at time 100.
    for (int i = 0; i < 63; ++i)
        t.record(QStringLiteral("doc%1").arg(i, 2, 10, QLatin1Char('0')), 100);
    ASSERT_EQ(t.size(), 64);

    t.record("newcomer", 100);
    EXPECT_EQ(t.size(), 64);
    EXPECT_GT(t.score("old", 100), 0.0) << "the heavily used document survives the lull";
    EXPECT_DOUBLE_EQ(t.score("doc00", 100), 0.0) << "ties among the coldest go by the smallest id";
    EXPECT_DOUBLE_EQ(t.score("newcomer", 100), 1.0);

    HotnessTracker single_slot(1200, 1.5, 1);
    single_slot.record("a", 0);
    single_slot.record("a", 0);
    single_slot.record("b", 0);
    EXPECT_DOUBLE_EQ(single_slot.score("b", 0), 0.0) << "the new document itself may be the coldest";
    EXPECT_DOUBLE_EQ(single_slot.score("a", 0), 2.0);
}

TEST(HotnessTracker, SnapshotAndSeedRoundTripAcrossClocks)
{
    HotnessTracker t;
    t.record("x", 0);
    t.record("x", 0);
    t.record("x", 0);
    // Three opens make 3.0, which one half-life turns into 1.5, just enough for seed to keep it.
    const auto snap = t.snapshot(1200);
    EXPECT_DOUBLE_EQ(snap.value("x"), 1.5);

    HotnessTracker other;
    other.record("stale", 0);
    other.seed(snap, 50000);
    EXPECT_EQ(other.size(), 1) << "seed replaces the whole map";
    EXPECT_DOUBLE_EQ(other.score("x", 50000), 1.5) << "stamped with the new clock";

    other.seed({{"y", 3.0}}, 0, 2400);
    EXPECT_EQ(other.size(), 0) << "3.0 aged by two half-lives is 0.75, below the threshold";
    other.seed({{"y", 3.0}}, 0, -500);
    EXPECT_DOUBLE_EQ(other.score("y", 0), 3.0) << "a negative age counts as 0";
    other.seed({}, 0);
    EXPECT_EQ(other.size(), 0);

    QHash<QString, double> many;
    for (int i = 0; i < 100; ++i)
        many.insert(QStringLiteral("d%1").arg(i, 3, 10, QLatin1Char('0')), 2.0 + i);
    // Scores run from 2.0 to 101.0, all hot, so only the limit cuts: the top 64 begin at d036 with
    // 2.0 + 36.
    other.seed(many, 0);
    EXPECT_EQ(other.size(), 64);
    EXPECT_DOUBLE_EQ(other.score("d035", 0), 0.0);
    EXPECT_DOUBLE_EQ(other.score("d036", 0), 38.0);
}
