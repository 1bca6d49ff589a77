// A case export with its SHA-256 manifest, as the export page runs it: the
// plan made from the case's files and the user's choices, then the export's
// worker thread, timed until its result reaches the window's event loop.
// Beside it, in the same run and alternating with it, the anchor: a fresh
// `cp -r` of the same files followed by `openssl dgst -sha256` over the
// copies. Beside both, the disk's own bound: the same `cp -r` made durable
// by one `sync -f` of the file system (which also writes whatever else is
// pending on it), as the export must make its copies durable before it names
// them. 200 files of 1.5 GB in all by default; QH_BENCH_EXPORT_MIB and
// QH_BENCH_EXPORT_FILES scale it (a disk short of three times the total).
#include "support/fresh_process.h"

#include "core/case/case_export/export_run.h"
#include "core/case/export_plan.h"
#include "core/services/case_export/case_export_worker.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using namespace case_export;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct ExportCase
{
    QTemporaryDir dir;
    CaseSnapshot snapshot;
    qint64 bytes = 0;

    ExportCase(int files, qint64 total)
    {
        snapshot.case_dir = dir.filePath(QStringLiteral("Marsh"));
        snapshot.case_name = QStringLiteral("Marsh");
        QDir().mkpath(snapshot.case_dir + QStringLiteral("/exhibits"));
        QFile project(snapshot.case_dir + QStringLiteral("/Marsh.qhproj"));
        project.open(QIODevice::WriteOnly);
        project.close();
        // Bytes that do not compress, so no layer below gets an easy ride.
        const qint64 each = total / files;
        QByteArray block(int(std::min<qint64>(each, 1 << 20)), Qt::Uninitialized);
        std::uint64_t x = 0x9E3779B97F4A7C15ull;
        for (int f = 0; f < files; ++f) {
            const QString path = snapshot.case_dir +
                QStringLiteral("/exhibits/exhibit_%1.bin").arg(f, 3, 10, QChar('0'));
            QFile out(path);
            out.open(QIODevice::WriteOnly);
            for (qint64 left = each; left > 0;) {
                auto* words = reinterpret_cast<std::uint64_t*>(block.data());
                for (qsizetype i = 0; i < block.size() / 8; ++i) {
                    x ^= x << 13;
                    x ^= x >> 7;
                    x ^= x << 17;
                    words[i] = x;
                }
                const qint64 n = std::min<qint64>(left, block.size());
                out.write(block.constData(), n);
                left -= n;
            }
            out.close();
            snapshot.documents.append({path, ExportClass::EXHIBITS, QStringLiteral("EX-%1").arg(f), false});
            bytes += each;
        }
    }
};

// The plan and the worker as the export page starts them, until the
// worker's result is delivered to this thread's event loop.
double program_export(const ExportCase& c, const QString& destination, bool& ok)
{
    QElapsedTimer clock;
    clock.start();
    ExportOptions options;
    options.destination_root = destination;
    CaseExportWorker worker(plan_export(c.snapshot, options), {});
    QEventLoop loop;
    ok = false;
    QObject::connect(&worker, &CaseExportWorker::completed, &loop, [&](const ExportResult& result) {
        ok = result.ok() && result.written.size() == c.snapshot.documents.size();
        loop.quit();
    });
    QObject::connect(&worker, &CaseExportWorker::failed, &loop, &QEventLoop::quit);
    worker.start();
    loop.exec();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    worker.wait();
    return ms;
}

void BM_CaseExportBesideCpAndOpenssl(benchmark::State& state)
{
    const auto setting = [](const char* name, int fallback) {
        bool given = false;
        const int value = qEnvironmentVariableIntValue(name, &given);
        return given && value > 0 ? value : fallback;
    };
    const int files = setting("QH_BENCH_EXPORT_FILES", 200);
    const qint64 mib = setting("QH_BENCH_EXPORT_MIB", 1536);
    const ExportCase c(files, mib << 20);
    QTemporaryDir out;
    const QString script = QStringLiteral(
        "cp -r \"$1\" \"$2\" && openssl dgst -sha256 \"$2\"/exhibits/* > \"$2.sha256\"");
    const QString durable = QStringLiteral("cp -r \"$1\" \"$2\" && sync -f \"$2\"");
    std::vector<double> real, anchor, ratios, synced, synced_ratios;
    int n = 0;
    for (auto _ : state) {
        const QString mine = out.filePath(QStringLiteral("program_%1").arg(n));
        const QString theirs = out.filePath(QStringLiteral("anchor_%1").arg(n));
        ++n;
        QDir().mkpath(mine);
        bool ok = false;
        const double r = program_export(c, mine, ok);
        state.PauseTiming();
        const fresh_process::Run a = fresh_process::run(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), script, QStringLiteral("sh"), c.snapshot.case_dir, theirs}, 600000);
        // Neither copy stays: the disk holds the source and one of each at most.
        QDir(mine).removeRecursively();
        QDir(theirs).removeRecursively();
        QFile::remove(theirs + QStringLiteral(".sha256"));
        const fresh_process::Run d = fresh_process::run(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), durable, QStringLiteral("sh"), c.snapshot.case_dir, theirs}, 600000);
        QDir(theirs).removeRecursively();
        state.ResumeTiming();
        if (d.ok) {
            synced.push_back(d.wall_ms);
            synced_ratios.push_back(r / std::max(1e-3, d.wall_ms));
        }
        if (!ok || !a.ok) {
            state.SkipWithError(!ok ? "the export did not complete" : "cp or openssl failed");
            return;
        }
        real.push_back(r);
        anchor.push_back(a.wall_ms);
        ratios.push_back(r / std::max(1e-3, a.wall_ms));
    }
    state.counters["files"] = files;
    state.counters["mib"] = double(c.bytes) / (1 << 20);
    state.counters["export_ms"] = median(real);
    state.counters["cp_openssl_ms"] = median(anchor);
    state.counters["ratio"] = median(ratios);
    state.counters["cp_syncfs_ms"] = median(synced);
    state.counters["ratio_to_cp_syncfs"] = median(synced_ratios);
    state.counters["export_mib_per_s"] = double(c.bytes) / (1 << 20) / (median(real) / 1e3);
    // Where the time goes: the hash the export uses over bytes in memory,
    // beside openssl hashing the case's files (a process, files in the page cache).
    QByteArray block(64 << 20, 'x');
    QElapsedTimer clock;
    clock.start();
    benchmark::DoNotOptimize(QCryptographicHash::hash(block, QCryptographicHash::Sha256));
    state.counters["qt_sha256_mib_per_s"] = 64.0 / (double(clock.nsecsElapsed()) / 1e9);
    const fresh_process::Run hashed = fresh_process::run(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("openssl dgst -sha256 \"$1\"/exhibits/* > /dev/null"),
         QStringLiteral("sh"), c.snapshot.case_dir},
        600000);
    if (hashed.ok)
        state.counters["openssl_sha256_mib_per_s"] = double(c.bytes) / (1 << 20) / (hashed.wall_ms / 1e3);
}
BENCHMARK(BM_CaseExportBesideCpAndOpenssl)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
