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
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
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

// Seven pairs, program then anchor, each a whole process; the counters are
// the medians and the pair-by-pair ratios.
void measure_pairs(benchmark::State& state, const std::function<fresh_process::Run()>& program,
                   const std::function<fresh_process::Run()>& anchor_run)
{
    std::vector<double> real, anchor, ratios, real_rss, anchor_rss, real_cpu, anchor_cpu, cpu_ratios;
    for (auto _ : state) {
        const fresh_process::Run r = program();
        state.PauseTiming();
        const fresh_process::Run a = anchor_run();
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

bool built(benchmark::State& state, const QString& program, const QString& bare)
{
    if (QFileInfo(program).isExecutable() && QFileInfo(bare).isExecutable())
        return true;
    state.SkipWithError("build quillharbor and bare_main_window first");
    return false;
}

// A first start: every run has a home of its own, so the program makes its
// per-user database and settings each time.
void BM_SmokeExitStart(benchmark::State& state)
{
    const QString program = beside(QStringLiteral("../quillharbor"));
    const QString bare = beside(QStringLiteral("bare_main_window"));
    if (!built(state, program, bare))
        return;
    measure_pairs(
        state, [&] { return fresh_process::run(program, {QStringLiteral("--smoke-exit")}); },
        [&] { return fresh_process::run(bare, {}); });
}
BENCHMARK(BM_SmokeExitStart)->Iterations(7)->Unit(benchmark::kMillisecond);

// A later start, as a user's every day is: one home kept across the runs
// (one start made first), so the per-user database and settings exist. Both
// sides start through `sh -c 'HOME=… exec …'`, the same shell on each.
void BM_SmokeExitLaterStart(benchmark::State& state)
{
    const QString program = beside(QStringLiteral("../quillharbor"));
    const QString bare = beside(QStringLiteral("bare_main_window"));
    if (!built(state, program, bare))
        return;
    QTemporaryDir home;
    const auto through_shell = [&home](const QString& exe, const QString& args) {
        return fresh_process::run(QStringLiteral("/bin/sh"),
                                  {QStringLiteral("-c"),
                                   QStringLiteral("HOME='%1' exec '%2' %3").arg(home.path(), exe, args)});
    };
    if (!home.isValid() || !through_shell(program, QStringLiteral("--smoke-exit")).ok) {
        state.SkipWithError("the first start failed");
        return;
    }
    measure_pairs(
        state, [&] { return through_shell(program, QStringLiteral("--smoke-exit")); },
        [&] { return through_shell(bare, {}); });
}
BENCHMARK(BM_SmokeExitLaterStart)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace
