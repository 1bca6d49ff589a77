// Canvas items: paint cost per item and hit-testing on a slide of 500 items.
#include "support/bench_slide.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The least an item can paint: one translucent fill of a 60 x 40 rectangle, so the drawing itself
// adds little to the paint figures.
class Box : public CanvasObjectItem
{
public:
    explicit Box(CanvasItemOptions options) : CanvasObjectItem(std::move(options)) {}
    void on_attached() override
    {
        CanvasObjectItem::on_attached();
        set_rect(QRectF(0, 0, 60, 40));
        create_handles();
    }
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->fillRect(bounding_rect(), QColor(255, 230, 0, 120));
    }
};

// The shared slide, with the first item selected.
struct Slide : BenchSlide<Box>
{
    explicit Slide(int objects) : BenchSlide<Box>(objects, {QStringLiteral("Highlight Box"), {40, 30}, false, false})
    {
        matrix->select(items.front()->object_id());
        // Stopped after select(), so a timer the selection may have started is not left pending
        // during the benchmarks.
        matrix->selection_timer().stop();
    }
};

Slide& slide()
{
    // Never deleted, so the scene and its items are not torn down after main has returned. The
    // benchmarks here share it, and what one leaves changed the next one meets.
    static Slide* s = new Slide(500);
    return *s;
}

void BM_PaintPerItemLive(benchmark::State& state)
{
    Slide& s = slide();
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    // Never shown; passing it is the one difference from the off-screen benchmark, which hands
    // paint() a null widget.
    QWidget widget;
    for (auto _ : state) {
        // paint() is called without a view to apply item positions, so all the boxes are drawn
        // over one another on the small image.
        for (CanvasObjectItem* item : s.items)
            item->paint(&painter, &option, &widget);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.items.size()));
}
BENCHMARK(BM_PaintPerItemLive)->Unit(benchmark::kMicrosecond);

void BM_PaintPerItemOffScreen(benchmark::State& state)
{
    Slide& s = slide();
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    for (auto _ : state) {
        for (CanvasObjectItem* item : s.items)
            item->paint(&painter, &option, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.items.size()));
}
BENCHMARK(BM_PaintPerItemOffScreen)->Unit(benchmark::kMicrosecond);

void BM_HitTestAt500Items(benchmark::State& state)
{
    Slide& s = slide();
    QRandomGenerator random(7);
    std::vector<QPointF> points;
    // Drawn before the timed loop from a fixed seed, so each run tests the same points. 1024 is a
    // power of two, which lets the mask below wrap: 1024 & 1023 is point 0 again.
    for (int i = 0; i < 1024; ++i)
        points.emplace_back(random.bounded(1000.0), random.bounded(600.0));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.scene.items(points[next++ & 1023]));
    }
}
BENCHMARK(BM_HitTestAt500Items)->Unit(benchmark::kMicrosecond);

void BM_HandleHitAt500Items(benchmark::State& state)
{
    Slide& s = slide();
    // Done beforehand so that only the lookup is timed. The point asked for, (60, 40), is the
    // bottom right corner of the rectangle set in on_attached().
    for (CanvasObjectItem* item : s.items)
        item->update_handles();
    for (auto _ : state) {
        for (CanvasObjectItem* item : s.items)
            benchmark::DoNotOptimize(item->get_handle_at(QPointF(60, 40)));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.items.size()));
}
BENCHMARK(BM_HandleHitAt500Items)->Unit(benchmark::kMicrosecond);

} // namespace
