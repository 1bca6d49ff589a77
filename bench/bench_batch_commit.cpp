// The registry batch that ends a drag: 50 moved objects committed by
// end_batch_update, once with the case published (one transaction for the
// whole batch) and once without it (each write its own commit, as before).
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_object_row_store.h"

#include <QGraphicsScene>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class Box : public CanvasObjectItem
{
public:
    explicit Box(CanvasItemOptions options) : CanvasObjectItem(std::move(options)) { set_rect(QRectF(0, 0, 60, 40)); }
};

struct Slide
{
    explicit Slide(int objects) : db(dir.filePath("state"))
    {
        db.open_project(db.create_case_project(QStringLiteral("Bench"), dir.path()));
        rows = std::make_unique<ProjectObjectRowStore>(db.core());
        IDRegistry::clear();
        IDRegistry::set_store(rows.get());
        matrix = std::make_unique<MatrixSlideObjects>();
        matrix->set_current_slide_provider([] { return std::optional<QString>(QStringLiteral("slide_1")); });
        context().matrix = matrix.get();
        context().database_manager = &db;
        db.run_in_transaction([&] {
            for (int i = 0; i < objects; ++i) {
                CanvasItemOptions o;
                o.element_name = QStringLiteral("Box");
                o.object_id = QStringLiteral("box_%1").arg(i);
                o.matrix = matrix.get();
                auto* item = new Box(o);
                item->setPos((i % 25) * 70, (i / 25) * 50);
                scene.addItem(item);
                items.append(item);
            }
        });
    }
    ~Slide()
    {
        scene.clear();
        context().matrix = nullptr;
        context().database_manager = nullptr;
        matrix.reset();
        IDRegistry::clear();
        IDRegistry::set_store(nullptr);
        db.close_all();
    }

    // Every object moves and grows a little (untimed), then the batch ends.
    void drag_and_commit(benchmark::State& state, int step)
    {
        state.PauseTiming();
        matrix->begin_batch_update();
        for (Box* item : items) {
            item->_bypass_focus_lock = true;
            item->setPos(item->pos() + QPointF(step % 2 ? 1 : -1, 0));
            item->set_rect(QRectF(0, 0, 60 + step % 3, 40));
        }
        state.ResumeTiming();
        matrix->end_batch_update();
    }

    QTemporaryDir dir;
    DatabaseManager db;
    std::unique_ptr<ProjectObjectRowStore> rows;
    std::unique_ptr<MatrixSlideObjects> matrix;
    QGraphicsScene scene;
    QList<Box*> items;
};

void run(benchmark::State& state, bool one_transaction)
{
    Slide slide(static_cast<int>(state.range(0)));
    if (!one_transaction)
        context().database_manager = nullptr; // the store still writes, one commit per write
    int step = 0;
    for (auto _ : state)
        slide.drag_and_commit(state, ++step);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

static void BM_BatchCommitOneTransaction(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_BatchCommitOneTransaction)->Arg(50)->Unit(benchmark::kMillisecond);

static void BM_BatchCommitPerObject(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_BatchCommitPerObject)->Arg(50)->Unit(benchmark::kMillisecond);
