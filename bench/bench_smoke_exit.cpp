// Start-up: the program started with --smoke-exit (its whole first screen
// built and shown, then quit at the first turn of the event loop) beside a
// bare Qt program that shows an empty QMainWindow the same way. Each run is
// a fresh process with a private HOME, on the offscreen platform, timed from
// just before its spawn to its reap; its peak resident memory is the
// kernel's account of the finished child, and the CPU it used (user and
// system, all its threads), which a busy machine moves less than the wall
// time. Runs alternate: program, bare...
#include "support/fresh_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

QString beside(const QString& relative)
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(relative);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_SmokeExitStart(benchmark::State& state)
{
    const QString program = beside(QStringLiteral("../quillharbor"));
    const QString bare = beside(QStringLiteral("bare_main_window"));
    if (!QFileInfo(program).isExecutable() || !QFileInfo(bare).isExecutable()) {
        state.SkipWithError("build quillharbor and bare_main_window first");
        return;
    }
    std::vector<double> real, anchor, ratios, real_rss, anchor_rss, real_cpu, anchor_cpu, cpu_ratios;
    for (auto _ : state) {
        const fresh_process::Run r = fresh_process::run(program, {QStringLiteral("--smoke-exit")});
        state.PauseTiming();
        const fresh_process::Run a = fresh_process::run(bare, {});
        state.ResumeTiming();
        if (!r.ok || !a.ok) {
            state.SkipWithError("a start failed");
            return;
        }
        real.push_back(r.wall_ms);
        anchor.push_back(a.wall_ms);
        ratios.push_back(r.wall_ms / std::max(1e-3, a.wall_ms));
        real_rss.push_back(double(r.peak_rss_kib) / 1024.0);
        anchor_rss.push_back(double(a.peak_rss_kib) / 1024.0);
        real_cpu.push_back(r.cpu_ms);
        anchor_cpu.push_back(a.cpu_ms);
        cpu_ratios.push_back(r.cpu_ms / std::max(1e-3, a.cpu_ms));
    }
    state.counters["real_ms"] = median(real);
    state.counters["bare_ms"] = median(anchor);
    // Pair by pair, so a drift of the machine's speed moves both sides.
    state.counters["ratio"] = median(ratios);
    state.counters["peak_rss_mib"] = median(real_rss);
    state.counters["bare_peak_rss_mib"] = median(anchor_rss);
    state.counters["rss_ratio"] = median(real_rss) / std::max(1e-3, median(anchor_rss));
    state.counters["cpu_ms"] = median(real_cpu);
    state.counters["bare_cpu_ms"] = median(anchor_cpu);
    state.counters["cpu_ratio"] = median(cpu_ratios);
}
BENCHMARK(BM_SmokeExitStart)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace
