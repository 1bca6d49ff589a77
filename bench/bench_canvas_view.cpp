// The canvas view with a busy slide: a full repaint of the viewport (every
// scroll, zoom and drag frame) and the fits (slide switches, imports).
#include "core/settings/app_settings.h"
#include "core/stage/global_stage_canvas.h"

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Used both to fill the slide and to report items processed, so the rate stays right if the number
// changes.
constexpr int ITEM_COUNT = 500;

// Members are destroyed in reverse order, so the scene goes before the canvas. The scene owns the
// graphics items, and the list only points to them.
struct BusySlide
{
    GlobalStageCanvas canvas;
    QGraphicsScene scene;
    QList<QGraphicsItem*> items;

    BusySlide()
    {
        canvas.resize(1280, 800);
        canvas.show();
        canvas.set_scene(&scene);
        for (int i = 0; i < ITEM_COUNT; ++i) {
            QGraphicsItem* item = nullptr;
            if (i % 2 == 0) {
                item = scene.addRect(QRectF(0, 0, 120, 80), QPen(QColor(0, 90, 200), 3),
                                     QBrush(QColor(255, 240, 0, 90)));
            } else {
                item = scene.addSimpleText(QStringLiteral("Exhibit %1").arg(i));
            }
            // The two remainders scatter the items over 1800 x 1000 in a repeatable way: item 49
            // gets x = 1813 % 1800 = 13.
            item->setPos((i * 37) % 1800, (i * 53) % 1000);
            item->setRotation(i % 7 == 0 ? 12 : 0);
            items.append(item);
        }
        canvas.fit_canvas_in_view();
        // Handles the pending show and layout events now, so they do not fall into the first
        // measured iteration.
        QApplication::processEvents();
    }
    // Moves the canvas back to its own start-up scene before the member scene is destroyed.
    ~BusySlide() { canvas.setScene(canvas.startup_scene()); }
};

} // namespace

static void BM_FullViewportRepaint(benchmark::State& state)
{
    BusySlide slide;
    // repaint() paints at once, whereas update() would only schedule a paint and leave little to
    // measure.
    for (auto _ : state)
        slide.canvas.viewport()->repaint();
    state.SetItemsProcessed(state.iterations() * ITEM_COUNT);
}
BENCHMARK(BM_FullViewportRepaint)->Unit(benchmark::kMillisecond);

static void BM_ZoomToFitItems(benchmark::State& state)
{
    BusySlide slide;
    for (auto _ : state) {
        // Resets the zoom so that each fit starts from the same scale; the reset itself is part of
        // the measured time.
        slide.canvas.set_zoom(1.0);
        slide.canvas.zoom_to_items(slide.items);
    }
}
BENCHMARK(BM_ZoomToFitItems)->Unit(benchmark::kMicrosecond);

static void BM_FitCanvasInView(benchmark::State& state)
{
    BusySlide slide;
    for (auto _ : state) {
        slide.canvas.set_zoom(1.0);
        slide.canvas.fit_canvas_in_view();
    }
}
BENCHMARK(BM_FitCanvasInView)->Unit(benchmark::kMicrosecond);
