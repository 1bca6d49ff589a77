/*
 * Checks which stage holds a tab, which tab is current and which stage has the focus as tabs and
 * stages change. The tests start from the Registry fixture, a main stage with tabs a, b, c beside
 * an empty stage_2, and signal spies count what a call announces. A tab belongs to one stage at a
 * time, so adding it to a second stage takes it from the first.
 */
#include "core/stage/stage_registry.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

struct Registry
{
    StageRegistry reg;
    Registry()
    {
        reg.register_stage(StageRegistry::MAIN_STAGE_ID);
        reg.register_stage(QStringLiteral("stage_2"));
        reg.set_tabs(StageRegistry::MAIN_STAGE_ID, {"a", "b", "c"});
        // The middle tab is current, so it has a neighbour on both sides when it is taken away.
        reg.set_current(StageRegistry::MAIN_STAGE_ID, QStringLiteral("b"));
    }
};

TEST(StageRegistry, MovingATabDetachesItFromItsStageAndPicksTheSameNeighbourAsTheStrip)
{
    Registry r;
    r.reg.add_tab(QStringLiteral("stage_2"), QStringLiteral("b"));
    EXPECT_EQ(r.reg.tabs_of(StageRegistry::MAIN_STAGE_ID), (QStringList{"a", "c"}));
    // The tab that moves into the freed place becomes current: b stood at index 1, and c is there
    // now. When c leaves next, index 1 is past the end and the last tab, a, is taken.
    EXPECT_EQ(r.reg.current_of(StageRegistry::MAIN_STAGE_ID), QStringLiteral("c"));
    r.reg.set_current(StageRegistry::MAIN_STAGE_ID, QStringLiteral("c"));
    r.reg.add_tab(QStringLiteral("stage_2"), QStringLiteral("c"));
    EXPECT_EQ(r.reg.current_of(StageRegistry::MAIN_STAGE_ID), QStringLiteral("a")) << "the new last tab";
    EXPECT_EQ(r.reg.owner_of(QStringLiteral("c")), QStringLiteral("stage_2"));
}

TEST(StageRegistry, NoOpsEmitNothing)
{
    Registry r;
    QSignalSpy tabs(&r.reg, &StageRegistry::tabs_changed);
    QSignalSpy stages(&r.reg, &StageRegistry::stages_changed);
    r.reg.add_tab(QStringLiteral("stage_9"), QStringLiteral("x"));
    EXPECT_FALSE(r.reg.remove_tab(QStringLiteral("nowhere")));
    EXPECT_TRUE(r.reg.unregister_stage(QStringLiteral("stage_9")).isEmpty());
    r.reg.add_tab(StageRegistry::MAIN_STAGE_ID, QStringLiteral("a"));
    EXPECT_FALSE(r.reg.set_tabs(StageRegistry::MAIN_STAGE_ID, {"a", "b", "c"}));
    // Positions are clamped: -5 means 0, where a already stands, so nothing moves. Below, 99 means
    // the last place and does move it.
    EXPECT_FALSE(r.reg.reorder(StageRegistry::MAIN_STAGE_ID, QStringLiteral("a"), -5));
    EXPECT_EQ(tabs.count() + stages.count(), 0);
    EXPECT_TRUE(r.reg.reorder(StageRegistry::MAIN_STAGE_ID, QStringLiteral("a"), 99));
    EXPECT_EQ(r.reg.tabs_of(StageRegistry::MAIN_STAGE_ID), (QStringList{"b", "c", "a"}));
}

TEST(StageRegistry, SetTabsThatDropsTheCurrentMakesTheFirstCurrent)
{
    Registry r;
    EXPECT_TRUE(r.reg.set_tabs(StageRegistry::MAIN_STAGE_ID, {"c", "a"}));
    EXPECT_EQ(r.reg.current_of(StageRegistry::MAIN_STAGE_ID), QStringLiteral("c"));
    EXPECT_TRUE(r.reg.set_tabs(StageRegistry::MAIN_STAGE_ID, {}));
    // A stage without tabs has no current tab, so the result has to be tested before it is read.
    EXPECT_FALSE(r.reg.current_of(StageRegistry::MAIN_STAGE_ID));
}

TEST(StageRegistry, SurfaceKindComesFromTheCatalogueBeforeAndAfterItIsHeld)
{
    Registry r;
    EXPECT_TRUE(r.reg.is_surface(QStringLiteral("__startup__")));
    r.reg.add_tab(StageRegistry::MAIN_STAGE_ID, QStringLiteral("__startup__"), 0);
    EXPECT_TRUE(r.reg.is_surface(QStringLiteral("__startup__")));
    r.reg.remove_tab(QStringLiteral("__startup__"));
    EXPECT_TRUE(r.reg.is_surface(QStringLiteral("__startup__")));
    EXPECT_FALSE(r.reg.is_surface(QStringLiteral("slide_0123456789ab")));
}

TEST(StageRegistry, UnregisteringTheFocusedStageFocusesStageOneAndReturnsItsTabs)
{
    Registry r;
    r.reg.add_tab(QStringLiteral("stage_2"), QStringLiteral("b"));
    r.reg.add_tab(QStringLiteral("stage_2"), QStringLiteral("a"));
    ASSERT_TRUE(r.reg.set_focused(QStringLiteral("stage_2")));
    // Created after set_focused, so that it counts just the focus change made by unregistering.
    QSignalSpy focus(&r.reg, &StageRegistry::focus_changed);
    // The tabs come back in the stage's own order, b before a, as they were added there.
    EXPECT_EQ(r.reg.unregister_stage(QStringLiteral("stage_2")), (QStringList{"b", "a"}));
    ASSERT_EQ(focus.count(), 1);
    EXPECT_EQ(focus.at(0).at(0).toString(), StageRegistry::MAIN_STAGE_ID);
    // The returned tabs are not passed on to the main stage; b has no owner until a caller adds it
    // somewhere.
    EXPECT_FALSE(r.reg.owner_of(QStringLiteral("b")));
}

} // namespace
