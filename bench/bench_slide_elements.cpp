// Slide Elements at 1,000 objects of a real case beside filling a bare
// QStandardItemModel with as many two-cell rows: the first listing into an
// empty tree, the in-place sync after one object is added and another
// removed (what a paste or a delete costs the tree), and the sync with
// nothing changed.
#include "support/bare_rows.h"
#include "support/bench_slide.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"

#include <QPainter>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

namespace {

using Box = BenchBox;

struct Elements : BenchSlide<Box>
{
    Elements() : BenchSlide<Box>(1001, {QStringLiteral("Rectangle"), {70, 50}, true, true}) {}
    QList<CanvasObjectItem*> first(int n) const
    {
        QList<CanvasObjectItem*> out;
        for (int i = 0; i < n; ++i)
            out << items[i];
        return out;
    }
};

Elements& elements()
{
    static Elements* e = new Elements;
    return *e;
}

void BM_SlideElementsFirstListing1000(benchmark::State& state)
{
    const QList<CanvasObjectItem*> items = elements().first(1000);
    for (auto _ : state) {
        CanvasSelectionTreeModel model;
        model.sync_with_items(items);
        benchmark::DoNotOptimize(model.rowCount());
        state.PauseTiming();
        model.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SlideElementsFirstListing1000)->Unit(benchmark::kMillisecond);

// One object added and one removed between syncs of a listed tree.
void BM_SlideElementsInPlaceSync1000(benchmark::State& state)
{
    Elements& e = elements();
    QList<CanvasObjectItem*> a = e.first(1000);
    QList<CanvasObjectItem*> b = a;
    b.removeAt(500);
    b << e.items[1000];
    CanvasSelectionTreeModel model;
    model.sync_with_items(a);
    bool flip = false;
    for (auto _ : state) {
        model.sync_with_items(flip ? a : b);
        flip = !flip;
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_SlideElementsInPlaceSync1000)->Unit(benchmark::kMillisecond);

// A listed tree synced again with nothing changed: what every notice that
// leaves the slide as it was (a selection, a move elsewhere) costs the tree.
void BM_SlideElementsUnchangedSync1000(benchmark::State& state)
{
    const QList<CanvasObjectItem*> items = elements().first(1000);
    CanvasSelectionTreeModel model;
    model.sync_with_items(items);
    for (auto _ : state) {
        model.sync_with_items(items);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_SlideElementsUnchangedSync1000)->Unit(benchmark::kMillisecond);

// Anchor: the same rows in a bare model: two cells, a name, an icon and an id.
void BM_StandardItemModelFill1000Anchor(benchmark::State& state)
{
    const QList<CanvasObjectItem*> objects = elements().first(1000);
    const QIcon eye = bare_eye();
    for (auto _ : state) {
        QStandardItemModel model;
        fill_bare_rows(model, objects, eye);
        benchmark::DoNotOptimize(model.rowCount());
        state.PauseTiming();
        model.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StandardItemModelFill1000Anchor)->Unit(benchmark::kMillisecond);

} // namespace
