// The selection tool's per-move work: the marquee's hover query and the hit
// test of a press over a slide with many objects, and one resize frame's
// rectangle arithmetic.
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/selection_tool/selection_hit_test.h"
#include "core/selection/resize_handler.h"

#include <QGraphicsScene>

#include <cmath>

#include <benchmark/benchmark.h>

namespace {

// The scene benchmarks fill a new QGraphicsScene with tiles before the timed loop, take the
// query's position from the scene's bounds, and then repeat that one query on an unchanged scene.
// The scene owns the tiles and deletes them when the benchmark returns. The resize benchmark needs
// no scene and moves a pointer position from one iteration to the next.
class Tile : public CanvasObjectItem
{
public:
    explicit Tile(const QString& id) : CanvasObjectItem(id) {}
    QRectF bounding_rect() const override { return {0, 0, 40, 30}; }
    QRectF boundingRect() const override { return bounding_rect(); }
};

// A grid of n tiles, 50 units apart.
void fill(QGraphicsScene& scene, int n)
{
    // Rounding up keeps the grid near square with room for n tiles: 200 gives 15 columns and 14
    // rows, the last holding 5.
    const int side = static_cast<int>(std::ceil(std::sqrt(n)));
    for (int i = 0; i < n; ++i) {
        auto* tile = new Tile(QStringLiteral("tile_%1").arg(i));
        tile->setPos((i % side) * 50.0, (i / side) * 50.0);
        scene.addItem(tile);
    }
}

void BM_MarqueeHover(benchmark::State& state)
{
    QGraphicsScene scene;
    fill(scene, static_cast<int>(state.range(0)));
    const QRectF extent = scene.itemsBoundingRect();
    // Half the extent each way from the top-left corner, so about a quarter of the tiles fall
    // inside.
    const QRectF quarter(extent.topLeft(), extent.size() / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(selection_hit_test::select_in_rect(&scene, quarter));
}
BENCHMARK(BM_MarqueeHover)->Arg(200)->Arg(2000);

void BM_PressHitTest(benchmark::State& state)
{
    QGraphicsScene scene;
    fill(scene, static_cast<int>(state.range(0)));
    const QPointF centre = scene.itemsBoundingRect().center();
    for (auto _ : state)
        benchmark::DoNotOptimize(selection_hit_test::get_id_at(&scene, centre));
}
BENCHMARK(BM_PressHitTest)->Arg(200)->Arg(2000);

void BM_ResizeFrame(benchmark::State& state)
{
    double x = 0;
    for (auto _ : state) {
        ResizeHandler::Edges start{0, 0, 100, 50};
        ItemHandle handle = ItemHandle::TopLeft;
        // Runs 1 to 201, then back to 0, so the pointer also passes the far sides of the 100 by 50
        // start rectangle.
        x = x > 200 ? 0 : x + 1;
        benchmark::DoNotOptimize(ResizeHandler::resized_rect(start, handle, QPointF(x, x / 3), true));
    }
}
BENCHMARK(BM_ResizeFrame);

} // namespace
