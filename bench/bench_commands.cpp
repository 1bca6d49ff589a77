// Item commands and the canvas renderer: a drag of 50 selected items end to
// end (one registry batch, one move command) and render_to_image of a slide
// of 500 items.
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/services/canvas/canvas_renderer.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_object_row_store.h"
#include "core/undo/move_item_command.h"
#include "core/undo/undo_manager.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QPainter>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class Box : public CanvasObjectItem
{
public:
    Box(CanvasItemOptions options) : CanvasObjectItem(std::move(options)) { set_rect(QRectF(0, 0, 60, 40)); }
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->fillRect(bounding_rect(), QColor(255, 230, 0, 160));
        painter->drawRect(bounding_rect());
    }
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
                o.element_name = QStringLiteral("Highlight");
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
        UndoManager::get_instance().clear();
        scene.clear();
        context().matrix = nullptr;
        context().database_manager = nullptr;
        matrix.reset();
        IDRegistry::clear();
        IDRegistry::set_store(nullptr);
        db.close_all();
    }

    QTemporaryDir dir;
    DatabaseManager db;
    std::unique_ptr<ProjectObjectRowStore> rows;
    std::unique_ptr<MatrixSlideObjects> matrix;
    QGraphicsScene scene;
    QList<QGraphicsObject*> items;
};

void BM_Drag50SelectedItems(benchmark::State& state)
{
    Slide slide(50);
    constexpr int MOVES = 20;
    // Argument 1: the release's geometry saves share one commit.
    const bool one_commit = state.range(0) == 1;
    UndoManager& undo = UndoManager::get_instance();
    for (auto _ : state) {
        QList<QPointF> old_positions;
        for (QGraphicsObject* item : std::as_const(slide.items))
            old_positions.append(item->pos());
        // Press: one batch; moves: the items follow the mouse; release: the
        // batch saves every geometry once, then the move is one undo step.
        slide.matrix->begin_batch_update();
        for (int step = 1; step <= MOVES; ++step)
            for (qsizetype i = 0; i < slide.items.size(); ++i)
                slide.items[i]->setPos(old_positions[i] + QPointF(step, step * 0.5));
        if (one_commit)
            slide.db.run_in_transaction([&] { slide.matrix->end_batch_update(); });
        else
            slide.matrix->end_batch_update();
        QList<QPointF> new_positions;
        for (QGraphicsObject* item : std::as_const(slide.items))
            new_positions.append(item->pos());
        undo.push(new MoveItemCommand(slide.items, old_positions, new_positions));
    }
    undo.clear();
    state.counters["items"] = 50;
}
BENCHMARK(BM_Drag50SelectedItems)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RenderToImage500Items(benchmark::State& state)
{
    Slide slide(500);
    for (auto _ : state) {
        QImage image = CanvasRenderer::render_to_image(&slide.scene);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RenderToImage500Items)->Unit(benchmark::kMillisecond);

} // namespace
