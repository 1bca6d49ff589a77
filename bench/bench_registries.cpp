// Progress fan-out of the task registry and the preload queue's hot paths.
#include "core/engines/preload/preload_queue.h"
#include "core/registries/task_registry.h"
#include "core/settings/app_settings.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>

// One report about a document shown by 1 000 bound surfaces: the fan-out of
// update_progress, then the throttled batch that emits every id.
static void BM_TaskFanOutReport(benchmark::State& state)
{
    TaskRegistry registry;
    const QString doc = QStringLiteral("/cases/bench/doc.pdf");
    for (int i = 0; i < state.range(0); ++i)
        registry.bind_surface(doc, QStringLiteral("pdf_page_%1").arg(i, 12, 16, QLatin1Char('0')));
    const QString task = QStringLiteral("preload:") + doc;
    double value = 1.0;
    for (auto _ : state) {
        registry.update_progress(task, value);
        value = value >= 98.0 ? 1.0 : value + 1.5;
    }
    registry.shutdown();
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
}
BENCHMARK(BM_TaskFanOutReport)->Arg(1000);

static void BM_TaskFanOutReportAndEmit(benchmark::State& state)
{
    TaskRegistry registry;
    qint64 received = 0;
    QObject::connect(&registry, &TaskRegistry::task_progress_updated, &registry,
                     [&](const QString&, double, const QString&) { ++received; });
    const QString doc = QStringLiteral("/cases/bench/doc.pdf");
    for (int i = 0; i < state.range(0); ++i)
        registry.bind_surface(doc, QStringLiteral("pdf_page_%1").arg(i, 12, 16, QLatin1Char('0')));
    const QString task = QStringLiteral("preload:") + doc;
    double value = 1.0;
    for (auto _ : state) {
        registry.update_progress(task, value);
        registry.flush_now();
        value = value >= 98.0 ? 1.0 : value + 1.5;
    }
    benchmark::DoNotOptimize(received);
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
}
BENCHMARK(BM_TaskFanOutReportAndEmit)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A queue of n pending units in 100 documents at BULK.
static void fill(PreloadQueue& q, int n)
{
    const int per_doc = n / 100;
    for (int d = 0; d < 100; ++d)
        q.submit_document(QStringLiteral("/cases/bench/doc_%1.pdf").arg(d), per_doc - 1, Band::BULK);
}

// The worst focus change: one document holding every pending unit moves
// from BULK to FOCUSED.
static void BM_PreloadPromoteWholeQueue(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::optional<PreloadQueue> queue;
    for (auto _ : state) {
        state.PauseTiming();
        queue.reset(); // destroyed and rebuilt outside the timed region
        queue.emplace();
        queue->submit_document(QStringLiteral("/cases/bench/big.pdf"), n - 1, Band::BULK);
        state.ResumeTiming();
        benchmark::DoNotOptimize(queue->promote(QStringLiteral("/cases/bench/big.pdf"), Band::FOCUSED));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PreloadPromoteWholeQueue)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A usual focus change: one of 100 documents moves up while n units wait.
static void BM_PreloadPromoteOneDocument(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::optional<PreloadQueue> queue;
    for (auto _ : state) {
        state.PauseTiming();
        queue.reset();
        queue.emplace();
        fill(*queue, n);
        state.ResumeTiming();
        benchmark::DoNotOptimize(queue->promote(QStringLiteral("/cases/bench/doc_42.pdf"), Band::FOCUSED));
    }
}
BENCHMARK(BM_PreloadPromoteOneDocument)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Draining n units after half of the documents were promoted, so take also
// skips the stale heap entries left behind.
static void BM_PreloadTakeAll(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::optional<PreloadQueue> queue;
    for (auto _ : state) {
        state.PauseTiming();
        queue.reset();
        queue.emplace();
        fill(*queue, n);
        for (int d = 0; d < 100; d += 2)
            queue->promote(QStringLiteral("/cases/bench/doc_%1.pdf").arg(d), Band::VISIBLE);
        state.ResumeTiming();
        int taken = 0;
        while (queue->take())
            ++taken;
        benchmark::DoNotOptimize(taken);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PreloadTakeAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
