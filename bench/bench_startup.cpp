// Start-up and shared text paths.
#include "app/app_main_window.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/translation.h"
#include "core/settings/app_settings.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The window is a local of the loop body, so its destruction is timed along with building, showing
// and one round of event processing.
static void BM_MainWindowConstruction(benchmark::State& state)
{
    for (auto _ : state) {
        AppMainWindow window;
        window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(BM_MainWindowConstruction)->Unit(benchmark::kMillisecond);

static void BM_TrFields(benchmark::State& state)
{
    // The field list is built inside the loop, so its cost is part of the figure.
    for (auto _ : state)
        benchmark::DoNotOptimize(qh::tr("Slide {n} of {total}", {{"n", 3}, {"total", 12}}));
}
BENCHMARK(BM_TrFields);

static void BM_TrnPlural(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(qh::trn("Exported %n file(s)", nullptr, 7));
}
BENCHMARK(BM_TrnPlural);

static void BM_RedactText(benchmark::State& state)
{
    // One message holds a POSIX path and a Windows path, both with spaces in folder names; it is
    // built once, outside the timing.
    const QString text = QStringLiteral(
        "[Errno 2] No such file or directory: '/home/ana/Cases/Doe v Roe/Exhibits/PX-0012 deposition.pdf' "
        "while copying C:\\Users\\ana\\Cases\\Doe v Roe\\Videos\\clip.mp4");
    for (auto _ : state)
        benchmark::DoNotOptimize(redact_text(text));
}
BENCHMARK(BM_RedactText);
