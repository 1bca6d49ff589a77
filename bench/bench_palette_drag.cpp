// The drop-target search a palette drag runs on every move, with two stage
// windows open, beside a bare QApplication::widgetAt walk up to the window
// for the same pointer positions.
#include "ui/palettes/canvas_region.h"
#include "ui/palettes/palette_drag.h"
#include "ui/palettes/tool_palette_dock.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The dock is returned without a parent; adding it to a region with addDockWidget gives it an
// owner.
ToolPaletteDock* palette(const QString& name)
{
    auto* dock = new ToolPaletteDock(name, name);
    dock->host(new QLabel(name));
    return dock;
}

// Both benchmarks build the same windows and pointer path, so their times can be compared. The
// window takes ownership of the region, and the region of its docks.
struct Rig
{
    QMainWindow window;
    CanvasRegion* region = new CanvasRegion;
    ToolPaletteDock* dragged = palette(QStringLiteral("dragged"));
    std::vector<std::unique_ptr<QMainWindow>> stages;
    QList<QMainWindow*> stage_regions;
    QList<QPoint> path;

    Rig()
    {
        region->set_canvas_widget(new QLabel(QStringLiteral("canvas")));
        window.setCentralWidget(region);
        region->addDockWidget(Qt::TopDockWidgetArea, palette(QStringLiteral("top")));
        region->addDockWidget(Qt::LeftDockWidgetArea, palette(QStringLiteral("left")));
        region->addDockWidget(Qt::LeftDockWidgetArea, dragged);
        dragged->set_home_host(region);
        window.setGeometry(0, 0, 1400, 900);
        window.show();
        for (int i = 0; i < 2; ++i) {
            auto stage = std::make_unique<QMainWindow>();
            auto* stage_region = new CanvasRegion;
            stage_region->set_canvas_widget(new QLabel(QStringLiteral("stage")));
            stage->setCentralWidget(stage_region);
            stage_region->addDockWidget(Qt::TopDockWidgetArea, palette(QStringLiteral("stage_palette_%1").arg(i)));
            // The stages stand at x = 1420 and 1680, right of the 1400-wide main window and clear
            // of each other.
            stage->setGeometry(1420 + 260 * i, 0, 250, 400);
            stage->show();
            stage_regions.append(stage_region);
            stages.push_back(std::move(stage));
        }
        QList<QMainWindow*> regions = stage_regions;
        // The callback holds its own copy of the list, so it does not depend on this local
        // variable.
        palette_drag::set_stage_regions([regions] { return regions; });
        dragged->setFloating(true);
        // Handles the pending show, float and layout events before anything is timed.
        QApplication::processEvents();
        for (int i = 0; i < 64; ++i)
            path.append(QPoint(20 + (i * 97) % 1360, 20 + (i * 53) % 860));
    }
    // Runs before the members are destroyed, so the callback is gone before the region pointers it
    // holds become invalid.
    ~Rig() { palette_drag::set_stage_regions({}); }
};

} // namespace

static void BM_PaletteDropSearch(benchmark::State& state)
{
    Rig rig;
    // Kept across iterations, so each search gets the state left by the previous one, as
    // successive moves do.
    palette_drag::Memory memory;
    int i = 0;
    for (auto _ : state) {
        // Cycles through the 64 positions, which lie within x 20 to 1379 and y 20 to 879, inside
        // the main window's requested geometry.
        auto target = palette_drag::resolve(rig.dragged, rig.path.at(i++ % rig.path.size()), memory);
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(BM_PaletteDropSearch)->Unit(benchmark::kMicrosecond);

static void BM_WidgetAtWalk(benchmark::State& state)
{
    Rig rig;
    int i = 0;
    for (auto _ : state) {
        int depth = 0;
        // A position with no widget ends the walk at once with depth 0.
        for (QWidget* w = QApplication::widgetAt(rig.path.at(i++ % rig.path.size())); w; w = w->parentWidget())
            ++depth;
        benchmark::DoNotOptimize(depth);
    }
}
BENCHMARK(BM_WidgetAtWalk)->Unit(benchmark::kMicrosecond);
