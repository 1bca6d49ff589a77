// The registry batch that ends a drag: 50 moved objects committed by
// end_batch_update (one transaction for the whole batch), beside the same
// saves made outside a batch (each write its own commit).
#include "support/bench_slide.h"

#include <QGraphicsScene>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class Box : public CanvasObjectItem
{
public:
    explicit Box(CanvasItemOptions options) : CanvasObjectItem(std::move(options)) {}
    void on_attached() override
    {
        CanvasObjectItem::on_attached();
        set_rect(QRectF(0, 0, 60, 40));
    }
};

struct Slide : BenchSlide<Box>
{
    explicit Slide(int objects) : BenchSlide<Box>(objects, {QStringLiteral("Box")}) {}

    // Every object moves and grows a little (untimed), then the batch ends,
    // or the same saves are made one by one.
    void drag_and_commit(benchmark::State& state, int step, bool one_transaction)
    {
        state.PauseTiming();
        if (one_transaction)
            matrix->begin_batch_update();
        for (Box* item : items) {
            item->set_bypass_focus_lock(true);
            item->setPos(item->pos() + QPointF(step % 2 ? 1 : -1, 0));
            item->set_rect(QRectF(0, 0, 60 + step % 3, 40));
        }
        state.ResumeTiming();
        if (one_transaction)
            matrix->end_batch_update();
        else
            matrix->save_all_node_positions();
    }
};

void run(benchmark::State& state, bool one_transaction)
{
    Slide slide(static_cast<int>(state.range(0)));
    int step = 0;
    for (auto _ : state)
        slide.drag_and_commit(state, ++step, one_transaction);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

static void BM_BatchCommitOneTransaction(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_BatchCommitOneTransaction)->Arg(50)->Unit(benchmark::kMillisecond);

static void BM_BatchCommitPerObject(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_BatchCommitPerObject)->Arg(50)->Unit(benchmark::kMillisecond);
