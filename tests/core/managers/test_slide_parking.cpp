/*
 * Checks two small holders of slide state: SlideParking, which keeps a pair of shared registries
 * under a slide id, and RegistrySelection, which gathers edits to a list of selected ids into one
 * later signal. The parking test compares shared pointers and visiting order. The selection test
 * has to let the event loop run before it counts signals.
 */
#include "core/managers/registry_selection.h"
#include "core/managers/slide_parking.h"

#include "wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

SlideParking::Record record_with(const QString& id)
{
    SlideParking::Record r{std::make_shared<CloneRegistry>(), std::make_shared<ZStack>()};
    r.z_stack->order.append(id);
    r.z_stack->members.insert(id);
    return r;
}

} // namespace

TEST(SlideParking, KeepsTheVeryRegistriesInFirstParkedOrder)
{
    SlideParking parking;
    const SlideParking::Record a = record_with("obj_a");
    parking.park("s1", a);
    parking.park("s2", record_with("obj_b"));
    parking.park("s1", record_with("obj_c")); // parked again: same place, new registries
    EXPECT_EQ(parking.slide_ids(), (QStringList{"s1", "s2"}));
    ASSERT_NE(parking.find("s1"), nullptr);
    EXPECT_TRUE(parking.find("s1")->z_stack->contains("obj_c"));
    // Compares pointers: the second park under s1 replaced the registry itself and did not merge
    // into the first.
    EXPECT_NE(parking.find("s1")->registry, a.registry);

    QStringList visited;
    parking.for_each([&](const SlideParking::Record& r) { visited << r.z_stack->order; });
    EXPECT_EQ(visited, (QStringList{"obj_c", "obj_b"}));

    EXPECT_TRUE(parking.forget("s1"));
    EXPECT_FALSE(parking.forget("s1"));
    EXPECT_EQ(parking.find("s1"), nullptr);
    EXPECT_EQ(parking.slide_ids(), QStringList{"s2"});
}

TEST(RegistrySelection, ChangesInOneTurnAreAnnouncedOnce)
{
    RegistrySelection selection;
    QSignalSpy changed(&selection, &RegistrySelection::changed);
    selection.add("a");
    selection.add("b");
    EXPECT_TRUE(selection.remove("a"));
    EXPECT_FALSE(selection.remove("a"));
    // The signal comes only once events run; two adds and a remove fold into one emission with the
    // final list.
    WAIT_TRUE(changed.size() == 1);
    EXPECT_EQ(changed.at(0).at(0).toStringList(), QStringList{"b"});

    // Nothing changes: nothing is announced.
    selection.assign({"b"});
    selection.drop("b"); // an object gone: quietly
    selection.clear();
    // Gives a wrongly queued announcement the chance to arrive before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(selection.is_empty());

    // A slide switch announces even an empty selection.
    selection.reset();
    WAIT_TRUE(changed.size() == 2);
}
