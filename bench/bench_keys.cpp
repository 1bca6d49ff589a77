// An arrow nudge of 50 selected objects as the canvas takes it (the key
// router, the canvas command, the move command and the rows it stores)
// beside pushing the same MoveItemCommand straight onto the undo stack.
// Keys go through the canvas key map of a registry over the case file.
#include "support/bench_slide.h"

#include "core/input/keybinding_registry.h"
#include "core/input/keyboard_router.h"
#include "core/input/shortcut_manager.h"
#include "core/selection/selection_manager.h"
#include "core/undo/move_item_command.h"
#include "core/undo/undo_manager.h"

#include <QKeyEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using Box = BenchBox;

struct Rig
{
    Rig() : slide(50, {QStringLiteral("Rectangle")}), keys(&slide.db), selection(slide.matrix.get())
    {
        context().keybinding_registry = &keys;
        QStringList ids;
        for (Box* item : slide.items) {
            all << item;
            objects << item;
            ids << item->object_id();
        }
        selection.register_items(all);
        selection.sync_from_matrix(ids);
        shortcuts.set_selection_manager(&selection);
        shortcuts.set_undo_manager(&undo);
        router.set_shortcut_manager(&shortcuts);
    }
    // Commands are cleared before the items they hold go.
    ~Rig()
    {
        undo.clear();
        context().keybinding_registry = nullptr;
    }

    BenchSlide<Box> slide;
    KeybindingRegistry keys;
    SelectionManager selection;
    UndoManager undo;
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
    state.counters["steps"] = rig.undo.stack()->count();
}
BENCHMARK(BM_ArrowNudge50)->Unit(benchmark::kMicrosecond);

// The same command pushed straight onto the stack; `batched` (argument 1)
// stores its rows in one batch as the nudge does, 0 row by row.
static void BM_MoveItemCommand50Direct(benchmark::State& state)
{
    Rig rig;
    const bool batched = state.range(0) == 1;
    int step = 0;
    for (auto _ : state) {
        const QPointF delta(++step % 2 ? 1.0 : -1.0, 0);
        QList<QPointF> before, after;
        for (QGraphicsObject* item : std::as_const(rig.objects)) {
            before << item->pos();
            after << item->pos() + delta;
        }
        if (batched)
            rig.slide.matrix->begin_batch_update();
        rig.undo.push(new MoveItemCommand(rig.objects, before, after, QStringLiteral("Nudge")));
        if (batched)
            rig.slide.matrix->end_batch_update();
    }
    state.counters["steps"] = rig.undo.stack()->count();
}
BENCHMARK(BM_MoveItemCommand50Direct)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
