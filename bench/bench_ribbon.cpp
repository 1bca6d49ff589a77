// The contextual ribbon on a selection change over 300 rectangles: the
// tab choice and the shape page's fill, beside the bare selection_changed
// selection change that drives it (the registry's ids taken over, items
// marked, selection_changed emitted). During a press-drag batch the same page is not
// filled again ("refills" stays 0).
#include "support/bench_slide.h"

#include "core/image_tools/selectable_rect_item.h"
#include "core/modes/mode_manager.h"
#include "core/ribbon/ribbon_controller.h"
#include "core/ribbon/ribbon_tabs.h"
#include "core/selection/selection_manager.h"
#include "ui/widgets/ribbon/pages/shape_line_page.h"
#include "ui/palettes/tool_palettes.h"

#include <benchmark/benchmark.h>

namespace {

class Rect : public SelectableRectItem
{
public:
    explicit Rect(CanvasItemOptions options) : SelectableRectItem(QRectF(0, 0, 60, 40), std::move(options)) {}
};

// The contextual palette's switcher, counting the fills it passes on.
class CountingHost : public RibbonPalette
{
public:
    void set_available_tabs(const QStringList& keys) override { host.set_available_tabs(keys); }
    void set_active_tab(const QString& key) override { host.set_active_tab(key); }
    void set_tab_switching_enabled(bool enabled) override { host.set_tab_switching_enabled(enabled); }
    void set_watermark_override(const std::optional<QString>& text) override { host.set_watermark_override(text); }
    QString current_tab_key() const override { return host.current_tab_key(); }
    void populate_page(const QString& key, const QList<CanvasObjectItem*>& items) override
    {
        ++fills;
        host.populate_page(key, items);
    }
    PaletteContentSwitcher host;
    int fills = 0;
};

struct Rig
{
    explicit Rig(int objects) : slide(objects, {QStringLiteral("Rectangle")}), selection(slide.matrix.get())
    {
        for (Rect* item : slide.items) {
            all << item;
            ids << item->object_id();
        }
        selection.register_items(all);
        fewer = ids.mid(1);
    }
    void wire_ribbon()
    {
        palette.host.replace_page(ribbon_tabs::SHAPE_LINE, new ShapeLinePage({}, nullptr, nullptr, nullptr, &modes));
        controller = std::make_unique<RibbonController>(&palette, &selection, &modes, slide.matrix.get());
    }
    // Two different selections in turn, taken from the registry as a click
    // or a marquee hands them over, so each is a change and emits once.
    void change(int step) { selection.sync_from_matrix(step % 2 ? ids : fewer); }

    BenchSlide<Rect> slide;
    SelectionManager selection;
    ModeManager modes;
    CountingHost palette;
    std::unique_ptr<RibbonController> controller;
    QList<CanvasObjectItem*> all;
    QStringList ids;
    QStringList fewer;
};

} // namespace

static void BM_SelectionChangeBare(benchmark::State& state)
{
    Rig rig(static_cast<int>(state.range(0)));
    int step = 0;
    for (auto _ : state)
        rig.change(++step);
}
BENCHMARK(BM_SelectionChangeBare)->Arg(300)->Unit(benchmark::kMicrosecond);

static void BM_SelectionChangeRibbon(benchmark::State& state)
{
    Rig rig(static_cast<int>(state.range(0)));
    rig.wire_ribbon();
    int step = 0;
    for (auto _ : state)
        rig.change(++step);
    state.counters["fills"] = rig.palette.fills;
}
BENCHMARK(BM_SelectionChangeRibbon)->Arg(300)->Unit(benchmark::kMicrosecond);

static void BM_SelectionChangeDuringDrag(benchmark::State& state)
{
    Rig rig(static_cast<int>(state.range(0)));
    rig.wire_ribbon();
    rig.change(0); // the page is up before the press
    const int before = rig.palette.fills;
    rig.slide.matrix->set_is_batch_updating(true);
    int step = 0;
    for (auto _ : state)
        rig.change(++step);
    rig.slide.matrix->set_is_batch_updating(false);
    state.counters["refills"] = rig.palette.fills - before;
}
BENCHMARK(BM_SelectionChangeDuringDrag)->Arg(300)->Unit(benchmark::kMicrosecond);

// The drag's own anchor: the same changes inside a batch, no ribbon.
static void BM_SelectionChangeBareDuringDrag(benchmark::State& state)
{
    Rig rig(static_cast<int>(state.range(0)));
    rig.slide.matrix->set_is_batch_updating(true);
    int step = 0;
    for (auto _ : state)
        rig.change(++step);
    rig.slide.matrix->set_is_batch_updating(false);
}
BENCHMARK(BM_SelectionChangeBareDuringDrag)->Arg(300)->Unit(benchmark::kMicrosecond);
