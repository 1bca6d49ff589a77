// Hot paths of the widget kit: icon requests (tool menus rebuild all their
// icons on every colour change), the wordmark frame (every 20 ms while
// shown), flow height-for-width and the palette allocation pass.
#include "core/engines/palette/palette_allocation.h"
#include "core/settings/app_settings.h"
#include "ui/widgets/effects/glow_watermark.h"
#include "ui/widgets/icons/dynamic_icon_generator.h"
#include "ui/widgets/layouts/flow_layout.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A single triangle that glyph_dir writes out as tri.svg, which is why both icon benchmarks ask
// for "tri".
const char* GLYPH = R"(<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" width="64" height="64">
<path d="M8 8 L56 8 L32 56 Z" fill="#ffffff"/></svg>)";

// The caller must keep dir alive while the returned path is in use, because QTemporaryDir deletes
// its folder on destruction. The file closes on return, so the glyph is flushed before a generator
// gets the path.
QString glyph_dir(QTemporaryDir& dir)
{
    QFile file(dir.filePath("tri.svg"));
    if (file.open(QIODevice::WriteOnly))
        file.write(GLYPH);
    return dir.path();
}

} // namespace

static void BM_ToolIconCached(benchmark::State& state)
{
    QTemporaryDir dir;
    DynamicIconGenerator generator(glyph_dir(dir));
    // Requested once before timing, so first-time work for this name and colour stays out of the
    // loop.
    generator.get_tool_icon("tri", QColor(10, 20, 30));
    for (auto _ : state)
        benchmark::DoNotOptimize(generator.get_tool_icon("tri", QColor(10, 20, 30)));
}
BENCHMARK(BM_ToolIconCached);

static void BM_ToolIconRendered(benchmark::State& state)
{
    QTemporaryDir dir;
    DynamicIconGenerator generator(glyph_dir(dir));
    unsigned int n = 0;
    for (auto _ : state) {
        // A new colour each pass, starting at 0x000001, keeps requests from repeating until the
        // 24-bit mask wraps after 16,777,216 passes.
        ++n;
        benchmark::DoNotOptimize(
            generator.get_tool_icon("tri", QColor::fromRgb(n & 0xffffff), {}, "CENTER_FILL", {}, {}, "tri"));
    }
}
BENCHMARK(BM_ToolIconRendered)->Unit(benchmark::kMicrosecond);

static void BM_WatermarkFrame(benchmark::State& state)
{
    GlowWatermark mark;
    mark.resize(900, 220);
    QImage image(mark.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // DrawChildren alone leaves out the window background, so without this clear each frame
        // would blend over the last.
        image.fill(Qt::transparent);
        mark.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_WatermarkFrame)->Unit(benchmark::kMillisecond);

static void BM_FlowHeightForWidth(benchmark::State& state)
{
    QWidget host;
    auto* flow = new FlowLayout(&host, 10, 3);
    for (int i = 0; i < state.range(0); ++i) {
        auto* tile = new QWidget(&host);
        tile->setFixedSize(80, 40);
        flow->addWidget(tile);
    }
    int width = 200;
    for (auto _ : state) {
        // Widths run 207, 214 and so on to 900, then restart at 200, so consecutive calls never
        // ask for the same width.
        width = width >= 900 ? 200 : width + 7;
        benchmark::DoNotOptimize(flow->heightForWidth(width));
    }
}
BENCHMARK(BM_FlowHeightForWidth)->Arg(12)->Arg(60);

static void BM_PaletteAllocate(benchmark::State& state)
{
    using namespace palette_allocation;
    QList<DockInput> docks;
    for (int i = 0; i < 6; ++i) {
        DockInput d;
        d.id = QStringLiteral("palette_%1").arg(i);
        d.orientation = i % 2 ? STRIP : BAR;
        d.fill_height = d.band_match = true;
        d.content_min_w = 60 + i * 10;
        // Keeps the area near 40000, so a narrower dock is taller: 100 wide gives 400 high, 60
        // gives 666. The max avoids dividing by zero.
        d.height_for_width = [](int w) { return 40000 / std::max(1, w); };
        docks.append(d);
    }
    const HostInput host{1400, 900, 1080};
    for (auto _ : state)
        benchmark::DoNotOptimize(allocate(host, docks));
}
BENCHMARK(BM_PaletteAllocate);
