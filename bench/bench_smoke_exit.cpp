// Start-up: the program started with --smoke-exit (its whole first screen
// built and shown, then quit at the first turn of the event loop) beside a
// bare Qt program that shows an empty QMainWindow the same way. Each run is
// a fresh process with a private HOME, on the offscreen platform.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

QString beside(const QString& relative)
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(relative);
}

double run_ms(const QString& program, const QStringList& args)
{
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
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
    std::vector<double> real, anchor;
    for (auto _ : state) {
        const double r = run_ms(program, {QStringLiteral("--smoke-exit")});
        state.PauseTiming();
        const double a = run_ms(bare, {});
        state.ResumeTiming();
        if (r < 0 || a < 0) {
            state.SkipWithError("a start failed");
            return;
        }
        real.push_back(r);
        anchor.push_back(a);
    }
    state.counters["real_ms"] = median(real);
    state.counters["bare_ms"] = median(anchor);
    state.counters["ratio"] = median(real) / std::max(1e-3, median(anchor));
}
BENCHMARK(BM_SmokeExitStart)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace
