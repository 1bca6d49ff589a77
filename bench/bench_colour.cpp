// Colour hot paths beside their anchors: painting the 130 x 130 hue wheel
// against a bare conical-gradient ring of the same size, and 10,000 reads of
// a tool colour (through ui_registry and the per-case store) against as many
// QHash lookups, and the eyedropper's start against `import -window root`.
#include "core/registries/ui_registry.h"
#include "core/services/tool_colors/tool_colors.h"
#include "core/storage/database_manager.h"
#include "ui/widgets/color_picker/color_pallet_wheel.h"
#include "ui/widgets/color_picker/screen_pipette.h"

#include <QConicalGradient>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

static void BM_WheelPaint(benchmark::State& state)
{
    ColorPalletWheel wheel;
    wheel.setFixedSize(130, 130);
    wheel.set_color(QColor(0, 153, 255));
    QImage target(130, 130, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        wheel.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_WheelPaint)->Unit(benchmark::kMicrosecond);

// Anchor: the ring alone, one conical gradient of 361 stops.
static void BM_ConicalRingAnchor(benchmark::State& state)
{
    QImage target(130, 130, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::transparent);
        QPainter p(&target);
        p.setRenderHint(QPainter::Antialiasing);
        QConicalGradient hues(QPointF(65, 65), 90);
        for (int i = 0; i <= 360; ++i)
            hues.setColorAt(i / 360.0, QColor::fromHsv((360 - i) % 360, 255, 255));
        QPainterPath ring;
        ring.addEllipse(QPointF(65, 65), 65, 65);
        ring.addEllipse(QPointF(65, 65), 45, 45);
        p.fillPath(ring, hues);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_ConicalRingAnchor)->Unit(benchmark::kMicrosecond);

static void BM_ToolColourReads(benchmark::State& state)
{
    // A real case, open, with the channel set on it.
    QTemporaryDir dir;
    DatabaseManager db(dir.filePath(QStringLiteral("state")));
    db.open_project(db.create_case_project(QStringLiteral("Bench"), dir.path()));
    ToolColorsStore store(&db);
    store.set_color(QStringLiteral("highlight.box"), QStringLiteral("#0099ff"));
    UiRegistry registry;
    registry.set_tool_color_store(&store);
    const QString key = QStringLiteral("highlight.box");
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
            benchmark::DoNotOptimize(registry.tool_color(key));
    db.close_all();
}
BENCHMARK(BM_ToolColourReads)->Unit(benchmark::kMicrosecond);

// Anchor: as many lookups of a colour in a hash.
static void BM_HashLookupAnchor(benchmark::State& state)
{
    const QHash<QString, QColor> colours{{QStringLiteral("highlight.box"), QColor(255, 255, 0)},
                                         {QStringLiteral("highlight.text"), QColor(255, 255, 0)}};
    const QString key = QStringLiteral("highlight.box");
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
            benchmark::DoNotOptimize(colours.value(key));
}
BENCHMARK(BM_HashLookupAnchor)->Unit(benchmark::kMicrosecond);

// Starting the eyedropper: freezing every screen and its first paint,
// against `import -window root` capturing the same X display, in one run.
// It needs a real display (QT_QPA_PLATFORM=xcb with DISPLAY set); headless
// it is skipped. The anchor writes raw pixels, so no image encoding is timed.
static void BM_EyedropperStart(benchmark::State& state)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || qEnvironmentVariable("DISPLAY").isEmpty()) {
        state.SkipWithError("needs an X display: QT_QPA_PLATFORM=xcb with DISPLAY set");
        return;
    }
    std::vector<double> ours, anchor;
    QRect desktop;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        ScreenPipetteOverlay overlay;
        if (!overlay.start()) {
            state.SkipWithError("the screens could not be grabbed");
            return;
        }
        overlay.repaint();
        ours.push_back(double(clock.nsecsElapsed()) / 1e6);
        desktop = overlay.desktop_rect();
        state.PauseTiming();
        overlay.close();
        QCoreApplication::processEvents();
        clock.restart();
        QProcess import;
        import.start(QStringLiteral("import"),
                     {QStringLiteral("-silent"), QStringLiteral("-window"), QStringLiteral("root"),
                      QStringLiteral("rgb:/dev/null")});
        import.waitForFinished(60000);
        anchor.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.ResumeTiming();
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["screens"] = double(QGuiApplication::screens().size());
    state.counters["desktop_w"] = desktop.width();
    state.counters["start_ms"] = median(ours);
    state.counters["import_ms"] = median(anchor);
    state.counters["ratio"] = median(ours) / std::max(1e-3, median(anchor));
}
BENCHMARK(BM_EyedropperStart)->Iterations(10)->Unit(benchmark::kMillisecond);
