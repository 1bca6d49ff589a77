// Item commands and the canvas renderer: a drag of 50 selected items end to
// end (one registry batch, one move command) and render_to_image of a slide
// of 500 items.
#include "support/bench_slide.h"
#include "core/presentation_service/canvas_renderer.h"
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
    Box(CanvasItemOptions options) : CanvasObjectItem(std::move(options)) {}
    void on_attached() override
    {
        CanvasObjectItem::on_attached();
        set_rect(QRectF(0, 0, 60, 40));
    }
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->fillRect(bounding_rect(), QColor(255, 230, 0, 160));
        painter->drawRect(bounding_rect());
    }
};

struct Slide : BenchSlide<Box>
{
    explicit Slide(int objects) : BenchSlide<Box>(objects, {QStringLiteral("Highlight")})
    {
        for (Box* item : std::as_const(items))
            objects_list.append(item);
    }
    // Commands are cleared before the items they hold go.
    ~Slide() { undo.clear(); }

    QList<QGraphicsObject*> objects_list;
    UndoManager undo;
};

void BM_Drag50SelectedItems(benchmark::State& state)
{
    Slide slide(50);
    constexpr int MOVES = 20;
    // Argument 1: the release's geometry saves share one commit.
    const bool one_commit = state.range(0) == 1;
    UndoManager& undo = slide.undo;
    for (auto _ : state) {
        QList<QPointF> old_positions;
        for (QGraphicsObject* item : std::as_const(slide.objects_list))
            old_positions.append(item->pos());
        // Press: one batch; moves: the items follow the mouse; release: the
        // batch saves every geometry once, then the move is one undo step.
        slide.matrix->begin_batch_update();
        for (int step = 1; step <= MOVES; ++step)
            for (qsizetype i = 0; i < slide.objects_list.size(); ++i)
                slide.objects_list[i]->setPos(old_positions[i] + QPointF(step, step * 0.5));
        if (one_commit)
            slide.db.run_in_transaction([&] { slide.matrix->end_batch_update(); });
        else
            slide.matrix->end_batch_update();
        QList<QPointF> new_positions;
        for (QGraphicsObject* item : std::as_const(slide.objects_list))
            new_positions.append(item->pos());
        undo.push(new MoveItemCommand(slide.objects_list, old_positions, new_positions));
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
