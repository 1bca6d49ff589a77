/*
 * Sets a slide in the shared active-slide store twice, then clears it, counting the change signals
 * and reading the slide back each time.
 */
#include "core/presentation/global_state_store.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(GlobalStateStore, EmitsOnEverySetAndKeepsTheLastSlide)
{
    GlobalStateStore& store = state_store();
    EXPECT_EQ(&store, &GlobalStateStore::get_instance());
    QSignalSpy spy(&store, &GlobalStateStore::active_slide_changed);
    auto slide = std::make_shared<SlideModel>();
    store.set_active_slide(slide);
    store.set_active_slide(slide); // unchanged value, still announced
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).value<SlidePtr>(), slide);
    EXPECT_EQ(store.active_slide_id(), slide->id);

    // Null is a value like the others: it is announced, and the id reads as empty.
    store.set_active_slide(nullptr);
    EXPECT_EQ(spy.count(), 3);
    EXPECT_TRUE(store.active_slide_id().isEmpty());
    EXPECT_EQ(store.active_slide(), nullptr);
}
