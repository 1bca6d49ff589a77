// Filing a tree of 200 files (about 500 MB, or 2 GB; or many small ones) into a case, beside `cp -r` of the
// same tree on the same disk in the same run, and beside `cp -r` followed by a
// sync of its copies (intake returns with its copies on the disk); prints at
// the end the medians and the median and range of the rounds' ratios.
#include "core/case/case_layout.h"
#include "core/services/intake/intake.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Neither copy pays for the write-back of what came before it (the tree just
// written, the copy just removed): whichever ran second would otherwise meet
// the disk still busy with the first. Outside the timed part.
void settle_disk()
{
#ifdef Q_OS_UNIX
    ::sync();
#endif
}

// 200 x 2.5 MiB ~ 500 MB; BENCH_INTAKE_FILE_KIB=10240 gives the 2 GB tree,
// BENCH_INTAKE_FILES=2000 BENCH_INTAKE_FILE_KIB=8 a drop of many small files.
const int FILES = qEnvironmentVariableIntValue("BENCH_INTAKE_FILES") > 0
    ? qEnvironmentVariableIntValue("BENCH_INTAKE_FILES")
    : 200;
const qint64 FILE_BYTES = qEnvironmentVariableIntValue("BENCH_INTAKE_FILE_KIB") > 0
    ? qEnvironmentVariableIntValue("BENCH_INTAKE_FILE_KIB") * 1024LL
    : 2500LL * 1024;

struct Tree
{
    QTemporaryDir dir;
    QString source;

    Tree()
    {
        source = dir.filePath("drop");
        QByteArray block(FILE_BYTES, Qt::Uninitialized);
        for (int i = 0; i < FILES; ++i) {
            for (qint64 j = 0; j < block.size(); j += 4096)
                block[j] = static_cast<char>(i + j);
            const QString folder = QDir(source).filePath(QStringLiteral("sub%1").arg(i % 10));
            QDir().mkpath(folder);
            const char* ext = i % 3 == 0 ? "pdf" : (i % 3 == 1 ? "png" : "mp4");
            QFile f(QDir(folder).filePath(QStringLiteral("file_%1.%2").arg(i).arg(QLatin1String(ext))));
            f.open(QIODevice::WriteOnly);
            f.write(block);
        }
    }
};

// Made on first use, removed (with its copies' folder) before the program ends.
Tree* g_tree = nullptr;

Tree& tree()
{
    if (!g_tree)
        g_tree = new Tree;
    return *g_tree;
}

// Seconds of each timed copy, and the ratios of each round.
std::vector<double> g_intake_s;
std::vector<double> g_cp_s;
std::vector<double> g_cp_synced_s;
std::vector<double> g_ratios;
std::vector<double> g_synced_ratios;

double mean_of(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / double(v.size()); }

double median_of(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double seconds_since(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }

bool run_tool(const QString& program, const QStringList& args)
{
    QProcess tool;
    tool.start(program, args);
    tool.waitForFinished(-1);
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// One intake into a fresh case folder, timed from the call to its return (the
// copied files are on the disk by then); the case is removed afterwards.
double timed_intake(Tree& t, int run, benchmark::State& state)
{
    const QString case_folder = t.dir.filePath(QStringLiteral("case_%1").arg(run));
    case_layout::ensure_case_tree(case_folder);
    settle_disk();
    QElapsedTimer timer;
    timer.start();
    const intake::IntakeResult result = intake::intake_files({t.source}, case_folder);
    const double s = seconds_since(timer);
    benchmark::DoNotOptimize(result.written.size());
    if (!result.ok() || result.undoable().size() != FILES)
        state.SkipWithError("intake did not copy every file");
    QDir(case_folder).removeRecursively();
    return s;
}

// `cp -r`, and with `synced` then `sync -d` of every copy and folder it made
// (what a careful hand would type to have the copies on the disk).
double timed_cp(Tree& t, int run, bool synced, benchmark::State& state)
{
    const QString target = t.dir.filePath(QStringLiteral("cp_%1").arg(run));
    settle_disk();
    QElapsedTimer timer;
    timer.start();
    bool ok = run_tool(QStringLiteral("cp"), {QStringLiteral("-r"), t.source, target});
    if (ok && synced) {
        QStringList paths{QStringLiteral("-d"), target};
        QDirIterator it(target, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        ok = run_tool(QStringLiteral("sync"), paths);
    }
    const double s = seconds_since(timer);
    if (!ok)
        state.SkipWithError("cp or sync failed");
    QDir(target).removeRecursively();
    return s;
}

// Each iteration is a round: intake, `cp -r`, and `cp -r` with the copies
// synced, of the same tree one after another, the disk settled before each,
// the order turning every round so that none always meets another's freed
// blocks or a drift of the shared disk. The reported time is intake's;
// `ratio` and `ratio_synced` are the means of the rounds' ratios to the two
// anchors.
void BM_IntakeBesideCpR(benchmark::State& state)
{
    Tree& t = tree();
    int run = 0;
    for (auto _ : state) {
        double seconds[3] = {};
        for (int step = 0; step < 3; ++step) {
            const int which = (run + step) % 3;
            seconds[which] = which == 0 ? timed_intake(t, run, state) : timed_cp(t, run, which == 2, state);
        }
        ++run;
        state.SetIterationTime(seconds[0]);
        g_intake_s.push_back(seconds[0]);
        g_cp_s.push_back(seconds[1]);
        g_cp_synced_s.push_back(seconds[2]);
        g_ratios.push_back(seconds[0] / seconds[1]);
        g_synced_ratios.push_back(seconds[0] / seconds[2]);
    }
    const auto last = [&state](const std::vector<double>& v) {
        return mean_of(std::vector<double>(v.end() - state.iterations(), v.end()));
    };
    state.counters["cp_ms"] = 1e3 * last(g_cp_s);
    state.counters["cp_synced_ms"] = 1e3 * last(g_cp_synced_s);
    state.counters["ratio"] = last(g_ratios);
    state.counters["ratio_synced"] = last(g_synced_ratios);
    state.SetBytesProcessed(state.iterations() * FILES * FILE_BYTES);
}

BENCHMARK(BM_IntakeBesideCpR)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_tree;
    if (!g_ratios.empty()) {
        std::printf("medians of %zu rounds: intake %.1f ms, cp -r %.1f ms, cp -r and sync %.1f ms\n", g_ratios.size(),
                    median_of(g_intake_s) * 1e3, median_of(g_cp_s) * 1e3, median_of(g_cp_synced_s) * 1e3);
        std::printf("ratio to cp -r: median %.2f, range %.2f-%.2f; to cp -r and sync: median %.2f, range %.2f-%.2f\n",
                    median_of(g_ratios), *std::min_element(g_ratios.begin(), g_ratios.end()),
                    *std::max_element(g_ratios.begin(), g_ratios.end()), median_of(g_synced_ratios),
                    *std::min_element(g_synced_ratios.begin(), g_synced_ratios.end()),
                    *std::max_element(g_synced_ratios.begin(), g_synced_ratios.end()));
    }
    return 0;
}
