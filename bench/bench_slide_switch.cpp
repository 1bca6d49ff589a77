// Slide switching over 20 slides of 50 objects, from the scene cache and
// rebuilt by hydration, and the render of one slide thumbnail.
#include "core/canvas/canvas_object_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/presentation_service/thumbnail_generator.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"

#include <QGraphicsScene>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Each benchmark builds its own Rig, which joins canvas, slide manager, timeline and object
// registry through one service and adds the slides before timing starts. Objects are made by the
// hydrator that the Rig installs in the registry, not when a slide is added. The cached run visits
// the slides first, while the uncached run drops registries and scenes before each switch. Each
// run stops the service's thumbnail timer before its Rig is destroyed.
constexpr int SLIDES = 20;
constexpr int OBJECTS = 50;

class Box : public CanvasObjectItem
{
public:
    explicit Box(const QString& id) : CanvasObjectItem(id) {}
    QRectF boundingRect() const override { return {0, 0, 120, 60}; }
    std::optional<QRectF> item_rect() const override { return boundingRect(); }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        p->fillRect(boundingRect(), Qt::darkCyan);
    }
};

// The window's presentation half without a case: slides live in memory.
struct Rig
{
    // Declaration order matters: the service holds the others' pointers, so it stands after them
    // and is destroyed before them.
    MatrixSlideObjects matrix;
    GlobalStageCanvas canvas;
    PresentationManager manager;
    UIPresentationTimeline timeline;
    PresentationService service;
    QStringList ids;

    Rig()
    {
        canvas.resize(1280, 720);
        timeline.set_presentation_manager(&manager);
        PresentationService::Collaborators c;
        c.pdf_canvas = &canvas;
        c.matrix = &matrix;
        c.presentation_manager = &manager;
        c.presentation_timeline = &timeline;
        service.initialize(c);
        matrix.set_hydrator([](const QString& slide_id, QGraphicsScene* scene, MatrixSlideObjects* m) {
            for (int i = 0; i < OBJECTS; ++i) {
                // The slide id in the name keeps object ids distinct across slides.
                auto* item = new Box(QStringLiteral("%1-obj-%2").arg(slide_id).arg(i));
                scene->addItem(item);
                // Ten to a row: object 23 goes to (130, 220). Neighbours in a row overlap, being
                // 120 wide and 30 apart; rows do not.
                item->setPos(30 * (i % 10) + 40, 90 * (i / 10) + 40);
                m->register_clone(item->object_id(), item);
            }
        });
        for (int i = 0; i < SLIDES; ++i) {
            auto slide = std::make_shared<SlideModel>();
            manager.add_slide(slide);
            ids.append(slide->id);
        }
    }
    ~Rig()
    {
        // This runs while all members are still alive, and the hydrator goes first so that the
        // purge cannot call it.
        matrix.set_hydrator({});
        matrix.nuclear_purge();
    }
    // Drops every parked registry and cached scene; scenes no longer shown
    // are deleted so the run does not grow.
    void forget_caches()
    {
        for (const QString& id : ids) {
            matrix.invalidate_slide_cache(id);
            // Fetched before the manager's entry is cleared, as the pointer is needed below to
            // delete the scene.
            QGraphicsScene* scene = manager.get_scene(id);
            manager.set_scene(id, nullptr);
            // The canvas still points at these two scenes, so they must survive; deleting any
            // other scene also deletes its items.
            if (scene && scene != canvas.scene() && scene != canvas.startup_scene())
                delete scene;
        }
    }
};

void BM_SlideSwitchCached(benchmark::State& state)
{
    Rig rig;
    // This ends on the last slide, so the first timed switch, to slide 0, is a real change.
    for (const QString& id : rig.ids) // every slide visited once
        rig.service.request_slide_switch(SlideId(id));
    int next = 0;
    for (auto _ : state) {
        rig.service.request_slide_switch(SlideId(rig.ids.at(next)));
        next = (next + 1) % SLIDES;
    }
    rig.service.thumbnail_update_timer->stop();
}
BENCHMARK(BM_SlideSwitchCached)->Unit(benchmark::kMillisecond);

void BM_SlideSwitchUncached(benchmark::State& state)
{
    Rig rig;
    int next = 0;
    for (auto _ : state) {
        // Deleting the old scenes stays out of the measured time.
        state.PauseTiming();
        rig.forget_caches();
        state.ResumeTiming();
        rig.service.request_slide_switch(SlideId(rig.ids.at(next)));
        // Wraps from 19 to 0, so a request never names the slide shown just before.
        next = (next + 1) % SLIDES;
    }
    rig.service.thumbnail_update_timer->stop();
}
BENCHMARK(BM_SlideSwitchUncached)->Unit(benchmark::kMillisecond);

void BM_ThumbnailRender(benchmark::State& state)
{
    Rig rig;
    rig.service.request_slide_switch(SlideId(rig.ids.first()));
    // Collected once after the switch; the pointers stay valid because the loop does not change
    // slides.
    QList<QGraphicsItem*> objects;
    for (CanvasObjectItem* item : rig.matrix.get_all_controllers())
        objects.append(item);
    for (auto _ : state) {
        const QByteArray png = ThumbnailGenerator::render_to_png_bytes(rig.canvas.scene(), rig.canvas.canvas_rect(),
                                                                       rig.canvas.canvas_item(), objects);
        benchmark::DoNotOptimize(png.data());
    }
    rig.service.thumbnail_update_timer->stop();
}
BENCHMARK(BM_ThumbnailRender)->Unit(benchmark::kMillisecond);

} // namespace
