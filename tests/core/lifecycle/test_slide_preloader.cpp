/*
 * Checks which offscreen slides get hydrated, and in what order. The first test feeds build_queue
 * plain lists of ids; the second opens a three-slide case, tries the direct hydration call and the
 * projector probe, then drives the preloader from a slide change until its queue is empty. The
 * steps of the second test depend on each other, since later ones expect the scene and parked
 * objects left by earlier ones.
 */
#include "case_fixture.h"

#include "core/lifecycle/offscreen_hydration.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(SlidePreloader, QueueWalksOutwardSkippingCurrentAndParked)
{
    const QStringList five{"s1", "s2", "s3", "s4", "s5"};
    // With s3 current, each distance gives the following slide before the preceding one: s4, s2,
    // then s5, s1. Where one side runs out the other goes on alone, so s5 gives s4, s3, s2, s1.
    const struct
    {
        const char* current;
        QStringList parked;
        QStringList queue;
    } cases[] = {
        {"s3", {}, {"s4", "s2", "s5", "s1"}},
        {"s1", {"s2"}, {"s3", "s4", "s5"}},
        {"s5", {}, {"s4", "s3", "s2", "s1"}},
        {"gone", {}, {"s2", "s3", "s4", "s5"}}, // an unknown current counts as position 0
    };
    for (const auto& c : cases) {
        const QStringList parked = c.parked;
        EXPECT_EQ(SlidePreloader::build_queue(five, c.current, [&](const QString& id) { return parked.contains(id); }),
                  c.queue)
            << c.current;
    }
    EXPECT_TRUE(SlidePreloader::build_queue({"s1"}, "s1", {}).isEmpty());
}

TEST(SlidePreloader, OffscreenHydrationKeepsTheLiveSlideAndCachesScenes)
{
    CaseRuntime rt;
    const QStringList slides{"slide_one", "slide_two", "slide_three"};
    const QString project = rt.make_case("Offscreen",
                                         {{"live_box", "slide_one", "", 1, 1, 0},
                                          {"two_box", "slide_two", "", 2, 2, 0},
                                          {"three_box", "slide_three", "", 3, 3, 0}},
                                         slides);
    ASSERT_TRUE(rt.switch_to(project));

    EXPECT_EQ(offscreen_hydration::hydrate_offscreen("slide_one"), rt.canvas->scene());

    // The projector refuses slides that have no scene yet.
    offscreen_hydration::set_projector_probe([] { return true; });
    EXPECT_EQ(offscreen_hydration::hydrate_offscreen("slide_two"), nullptr);
    // A probe that throws counts as no live projector, and the exception must not reach the
    // caller.
    offscreen_hydration::set_projector_probe([]() -> bool { throw std::runtime_error("no screen"); });
    EXPECT_FALSE(offscreen_hydration::projector_is_live());
    offscreen_hydration::set_projector_probe({});

    // A hydration that fails logs, restores the live registry and the run goes on.
    rt.matrix->set_hydrator([&rt](const QString& slide_id, QGraphicsScene* scene, MatrixSlideObjects* m) {
        if (slide_id == "slide_two")
            throw std::runtime_error("damaged slide");
        rt.hydrator.hydrate_canvas(slide_id, scene, m);
    });
    rt.preloader.on_slide_changed(rt.document.active_slide_record());
    EXPECT_EQ(rt.preloader.queue(), QStringList({"slide_two", "slide_three"}));
    // slide_two throws on its turn, so this loop ends only if a failed slide leaves the queue too.
    while (rt.preloader.has_pending())
        rt.preloader.hydrate_next();
    EXPECT_EQ(rt.presentation->get_scene("slide_two"), nullptr);
    QGraphicsScene* three = rt.presentation->get_scene("slide_three");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(CaseRuntime::objects_of(three).count("three_box"), 1u);
    // three_box is in its own scene but parked under slide_three, which leaves live_box as the
    // only live object.
    EXPECT_TRUE(rt.registry_ids().contains("live_box"));
    EXPECT_FALSE(rt.registry_ids().contains("three_box"));
    EXPECT_TRUE(rt.matrix->has_parked_slide("slide_three"));
    EXPECT_EQ(rt.live_objects().size(), 1u);

    // Asked again, the same scene comes back without hydrating anew.
    EXPECT_EQ(offscreen_hydration::hydrate_offscreen("slide_three"), three);
    // Busy: nothing is hydrated and the queue stays.
    rt.preloader.is_dragging = [] { return true; };
    rt.preloader.on_slide_changed(rt.document.active_slide_record());
    rt.preloader.hydrate_next();
    // slide_three is parked by now, so the rebuilt queue holds slide_two alone, and the drag keeps
    // hydrate_next from taking it.
    EXPECT_EQ(rt.preloader.queue(), QStringList({"slide_two"}));
    rt.preloader.stop();
    EXPECT_FALSE(rt.preloader.has_pending());
}
