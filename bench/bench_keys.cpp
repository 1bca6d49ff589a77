// An arrow nudge of 50 selected objects as the canvas takes it (the key
// router, the canvas command, the move command and the rows it stores)
// beside pushing the same MoveItemCommand straight onto the undo stack.
#include "support/bench_slide.h"

#include "core/input/keyboard_router.h"
#include "core/input/shortcut_manager.h"
#include "core/selection/selection_manager.h"
#include "core/undo/move_item_command.h"
#include "core/undo/undo_manager.h"

#include <QKeyEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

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
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->drawRect(bounding_rect());
    }
};

struct Rig
{
    Rig() : slide(50, {QStringLiteral("Rectangle")}), selection(slide.matrix.get())
    {
        QStringList ids;
        for (Box* item : slide.items) {
            all << item;
            objects << item;
            ids << item->object_id();
        }
        selection.register_items(all);
        selection.sync_from_matrix(ids);
        shortcuts.set_selection_manager(&selection);
        shortcuts.set_undo_manager(&UndoManager::get_instance());
        router.set_shortcut_manager(&shortcuts);
    }
    // Commands are cleared before the items they hold go.
    ~Rig() { UndoManager::get_instance().clear(); }

    BenchSlide<Box> slide;
    SelectionManager selection;
    ShortcutManager shortcuts;
    KeyboardRouter router;
    QList<CanvasObjectItem*> all;
    QList<QGraphicsObject*> objects;
};

} // namespace

static void BM_ArrowNudge50(benchmark::State& state)
{
    Rig rig;
    int step = 0;
    for (auto _ : state) {
        // Right then Left, so the items stay where the grid put them.
        QKeyEvent press(QEvent::KeyPress, ++step % 2 ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
        benchmark::DoNotOptimize(rig.router.handle_event(nullptr, &press));
    }
    state.counters["steps"] = UndoManager::get_instance().stack()->count();
}
BENCHMARK(BM_ArrowNudge50)->Unit(benchmark::kMicrosecond);

static void BM_MoveItemCommand50Direct(benchmark::State& state)
{
    Rig rig;
    int step = 0;
    for (auto _ : state) {
        const QPointF delta(++step % 2 ? 1.0 : -1.0, 0);
        QList<QPointF> before, after;
        for (QGraphicsObject* item : std::as_const(rig.objects)) {
            before << item->pos();
            after << item->pos() + delta;
        }
        UndoManager::get_instance().push(new MoveItemCommand(rig.objects, before, after, QStringLiteral("Nudge")));
    }
    state.counters["steps"] = UndoManager::get_instance().stack()->count();
}
BENCHMARK(BM_MoveItemCommand50Direct)->Unit(benchmark::kMicrosecond);
