// Filing a tree of 200 files (about 500 MB, or 2 GB) into a case, beside `cp -r` of the
// same tree on the same disk in the same run; prints the ratio at the end (of
// the means and of the medians of single runs). With
// --benchmark_enable_random_interleaving=true the repetitions of the two take
// turns, so a drift of the shared disk lands on both alike.
#include "core/case/case_layout.h"
#include "core/services/intake/intake.h"

#include <QCoreApplication>
#include <QDir>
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

constexpr int FILES = 200;
// 200 x 2.5 MiB ~ 500 MB; BENCH_INTAKE_FILE_KIB=10240 gives the 2 GB tree.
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

std::vector<double> g_intake_s;
std::vector<double> g_cp_s;

double mean_of(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / double(v.size()); }

double median_of(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_Intake(benchmark::State& state)
{
    Tree& t = tree();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString case_folder = t.dir.filePath(QStringLiteral("case_%1").arg(run++));
        case_layout::ensure_case_tree(case_folder);
        settle_disk();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const intake::IntakeResult result = intake::intake_files({t.source}, case_folder);
        g_intake_s.push_back(timer.nsecsElapsed() / 1e9);
        benchmark::DoNotOptimize(result.written.size());
        state.PauseTiming();
        if (!result.ok() || result.undoable().size() != FILES)
            state.SkipWithError("intake did not copy every file");
        QDir(case_folder).removeRecursively();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * FILES * FILE_BYTES);
}

void BM_CpR(benchmark::State& state)
{
    Tree& t = tree();
    int run = 0;
    for (auto _ : state) {
        const QString target = t.dir.filePath(QStringLiteral("cp_%1").arg(run++));
        state.PauseTiming();
        settle_disk();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        QProcess cp;
        cp.start("cp", {"-r", t.source, target});
        cp.waitForFinished(-1);
        g_cp_s.push_back(timer.nsecsElapsed() / 1e9);
        state.PauseTiming();
        if (cp.exitCode() != 0)
            state.SkipWithError("cp failed");
        QDir(target).removeRecursively();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * FILES * FILE_BYTES);
}

BENCHMARK(BM_CpR)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Intake)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_tree;
    if (!g_intake_s.empty() && !g_cp_s.empty()) {
        const double intake_mean = mean_of(g_intake_s);
        const double cp_mean = mean_of(g_cp_s);
        const double intake_median = median_of(g_intake_s);
        const double cp_median = median_of(g_cp_s);
        std::printf("intake %.1f ms, cp -r %.1f ms, ratio %.2f (medians %.1f / %.1f ms, ratio %.2f)\n",
                    intake_mean * 1e3, cp_mean * 1e3, intake_mean / cp_mean, intake_median * 1e3, cp_median * 1e3,
                    intake_median / cp_median);
    }
    return 0;
}
