// Slide Elements at 1,000 objects of a real case beside filling a bare
// QStandardItemModel with as many two-cell rows: the first listing of a
// slide into an empty tree (every record read from the case), an object
// added and removed through the case document (what a paste or a delete
// costs the tree), and one object renamed.
#include "core/document/case_document.h"
#include "support/bare_rows.h"
#include "support/bench_slide.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"

#include <QGraphicsView>
#include <QPainter>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

namespace {

using Box = BenchBox;
using Model = CanvasSelectionTreeModel;

const SlideId BENCH_SLIDE(QStringLiteral("slide_1"));

struct Elements : BenchSlide<Box>
{
    Elements() : BenchSlide<Box>(1000, {QStringLiteral("Rectangle"), {70, 50}, true, true})
    {
        for (Box* b : items)
            objects << b;
        document.set_collaborators({&db, matrix.get(), nullptr, nullptr, nullptr});
        collaborators.document = &document;
        collaborators.registry = matrix.get();
    }
    QList<CanvasObjectItem*> objects;
    CaseDocument document;
    Model::Collaborators collaborators;
};

Elements& elements()
{
    static Elements* e = new Elements;
    return *e;
}

void BM_SlideElementsFirstListing1000(benchmark::State& state)
{
    Elements& e = elements();
    for (auto _ : state) {
        Model model;
        model.set_collaborators(e.collaborators);
        model.show_slide(BENCH_SLIDE);
        model.settle();
        benchmark::DoNotOptimize(model.rowCount());
        state.PauseTiming();
        model.show_slide({});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SlideElementsFirstListing1000)->Unit(benchmark::kMillisecond);

// One object added and then removed through the document, each followed by
// the tree in place.
void BM_SlideElementsAddAndRemove1000(benchmark::State& state)
{
    Elements& e = elements();
    Model model;
    model.set_collaborators(e.collaborators);
    model.show_slide(BENCH_SLIDE);
    model.settle();
    ObjectRecord r;
    r.id = QStringLiteral("bench_added");
    r.kind = QStringLiteral("Rectangle");
    r.slide = BENCH_SLIDE;
    r.transform.rel_size = QSizeF(60, 40);
    for (auto _ : state) {
        e.document.add_object(r, CaseDocument::History::NotRecorded);
        model.settle();
        e.document.remove_object(r.id, CaseDocument::History::NotRecorded);
        model.settle();
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_SlideElementsAddAndRemove1000)->Unit(benchmark::kMillisecond);

// One object's name changed: what a rename or any edit of one record costs
// the listed tree.
void BM_SlideElementsOneRenamed1000(benchmark::State& state)
{
    Elements& e = elements();
    Model model;
    model.set_collaborators(e.collaborators);
    model.show_slide(BENCH_SLIDE);
    model.settle();
    int n = 0;
    for (auto _ : state) {
        ObjectEdit edit;
        edit.object_id = QStringLiteral("box_500");
        edit.section_entries[MetadataSection::Identity] = {{QStringLiteral("user_name"), QString::number(++n)}};
        e.document.change_objects({edit}, QStringLiteral("Rename"), CaseDocument::History::NotRecorded);
        model.settle();
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_SlideElementsOneRenamed1000)->Unit(benchmark::kMillisecond);

// Anchor: the same rows in a bare model: two cells, a name, an icon and an id.
void BM_StandardItemModelFill1000Anchor(benchmark::State& state)
{
    const QList<CanvasObjectItem*>& objects = elements().objects;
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
