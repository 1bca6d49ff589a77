/*
 * Registers real Qt animations with the manager and checks when they leave it: on stop_all, on
 * finishing, on being unregistered and on destruction. Time is moved with setCurrentTime, so no
 * test waits for the clock.
 */
#include "core/animations/animation_manager.h"

#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Owns the animation and counts its finished signals, which shows whether a stop was passed off as
// a completion.
struct Running
{
    std::unique_ptr<QVariantAnimation> animation;
    int finished = 0;
};

std::unique_ptr<Running> start(AnimationManager& manager, int duration_ms, int loops = 1)
{
    auto r = std::make_unique<Running>();
    r->animation = std::make_unique<QVariantAnimation>();
    r->animation->setStartValue(0.0);
    r->animation->setEndValue(1.0);
    r->animation->setDuration(duration_ms);
    r->animation->setLoopCount(loops);
    // The raw pointer stays valid when the unique_ptr is returned, because the Running object
    // itself never moves on the heap.
    QObject::connect(r->animation.get(), &QAbstractAnimation::finished, [p = r.get()] { ++p->finished; });
    manager.register_animation(r->animation.get());
    r->animation->start();
    return r;
}

class AnimationManagerTest : public ::testing::Test
{
protected:
    // Outlives the animations, which are locals of the test bodies, so they may be destroyed while
    // still registered.
    AnimationManager manager;
};

} // namespace

TEST_F(AnimationManagerTest, StopAllStopsWhereTheyAreWithoutCompletion)
{
    auto fade = start(manager, 10000);
    auto looping = start(manager, 500, -1); // Qt reports an endless animation finished when stopped
    fade->animation->setCurrentTime(2500);
    ASSERT_EQ(manager.count(), 2);

    manager.stop_all();

    // The looping animation is the telling one: a plain stop() would raise its count to 1.
    for (Running* r : {fade.get(), looping.get()}) {
        EXPECT_EQ(r->animation->state(), QAbstractAnimation::Stopped);
        EXPECT_EQ(r->finished, 0);
        EXPECT_FALSE(manager.contains(r->animation.get()));
    }
    EXPECT_EQ(fade->animation->currentTime(), 2500);
    EXPECT_EQ(manager.count(), 0);
}

TEST_F(AnimationManagerTest, LeavesTheRegisterWhenFinishedUnregisteredOrDestroyed)
{
    auto finishing = start(manager, 100);
    auto kept = start(manager, 10000);
    auto unregistered = start(manager, 10000);
    auto destroyed = start(manager, 10000);
    ASSERT_EQ(manager.count(), 4);

    finishing->animation->setCurrentTime(100); // reaches its end
    EXPECT_EQ(finishing->finished, 1);
    EXPECT_FALSE(manager.contains(finishing->animation.get()));

    manager.unregister(unregistered->animation.get());
    EXPECT_FALSE(manager.contains(unregistered->animation.get()));

    // Destroyed while running and without being unregistered; the manager has to drop the entry by
    // itself, leaving only kept.
    destroyed->animation.reset();
    EXPECT_EQ(manager.count(), 1);
    EXPECT_TRUE(manager.contains(kept->animation.get()));

    // Registering twice keeps one entry and one removal hook.
    manager.register_animation(kept->animation.get());
    EXPECT_EQ(manager.count(), 1);
    manager.register_animation(nullptr);
    EXPECT_EQ(manager.count(), 1);

    manager.stop_all();
    EXPECT_EQ(unregistered->animation->state(), QAbstractAnimation::Running); // not the manager's any more
    EXPECT_EQ(kept->animation->state(), QAbstractAnimation::Stopped);
}
