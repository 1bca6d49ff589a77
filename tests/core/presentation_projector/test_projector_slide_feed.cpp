// The projector's feed of the slide on the canvas: it follows every scene
// the switches put on the canvas and renders the page alone.
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_projector/projector_service.h"
#include "core/presentation_projector/projector_slide_feed.h"
#include "core/stage/global_stage_canvas.h"
#include "projector_fakes.h"

#include <QGraphicsScene>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The canvas is declared first and destroyed last, so the projector, and a feed parented to it, go
// while the canvas still exists. No scene is attached here; that is left to the feed.
struct FeedRig
{
    GlobalStageCanvas canvas;
    std::unique_ptr<ProjectorManager> projector;

    FeedRig()
    {
        auto* screens = new FakeScreens(QGuiApplication::screens(), QGuiApplication::primaryScreen());
        ProjectorManager::Options options;
        options.settle_ms = 40;
        options.debounce_ms = 20;
        options.screens = screens;
        projector = std::make_unique<ProjectorManager>(options);
        screens->setParent(projector.get());
    }
};

} // namespace

TEST(ProjectorSlideFeed, FollowsEverySceneTheCanvasShows)
{
    FeedRig rig;
    // The projector owns the feed as its parent, and the canvas is the only one of the three
    // sources given.
    auto* feed = new ProjectorSlideFeed(rig.projector.get(), {&rig.canvas, nullptr, nullptr}, rig.projector.get());
    EXPECT_EQ(rig.projector->attached_scene(), rig.canvas.scene()) << "the scene shown when it is built";

    // The new scene belongs to the canvas and takes over its scene rectangle, so the page keeps
    // its size across the switch.
    auto* next = new QGraphicsScene(&rig.canvas);
    next->setSceneRect(rig.canvas.sceneRect());
    rig.canvas.set_scene(next);
    EXPECT_EQ(rig.projector->attached_scene(), next) << "a switch swaps the scene";
    EXPECT_EQ(rig.projector->service()->scene(), next);

    // Canvas mode: the page alone, whatever lies beside it.
    next->addRect(5000, 5000, 10, 10);
    EXPECT_EQ(feed->source_rect(), rig.canvas.canvas_rect());
    EXPECT_FALSE(rig.canvas.canvas_rect().isEmpty());

    // Deleting the feed by hand also removes it from its parent, so it is not deleted twice. The
    // projector then keeps the last scene it was given.
    delete feed;
    auto* later = new QGraphicsScene(&rig.canvas);
    rig.canvas.set_scene(later);
    EXPECT_EQ(rig.projector->attached_scene(), next) << "a feed gone feeds nothing";
}
