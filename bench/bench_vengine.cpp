// Video engine jobs beside anchors run alongside: a 24-slot filmstrip
// against 24 bare ffmpeg frame extractions, a clip export joined from three
// files against the same length from one file, a background media copy
// against cp (alone and followed by sync), and a decoder's resident memory against the
// 250 MiB the pool budgets per decoder.
#include "core/video/clip_export.h"
#include "core/video/filmstrip_service.h"
#include "core/video/libav_reader.h"
#include "core/video/media_copy_manager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <unistd.h>

namespace {

QString make(const QString& path, const QString& source, int seconds)
{
    QProcess ff;
    ff.start("ffmpeg",
             {"-v", "error", "-y", "-f", "lavfi", "-i", source, "-f", "lavfi", "-i",
              QStringLiteral("sine=f=440:d=%1").arg(seconds), "-c:v", "libx264", "-g", "50", "-c:a", "aac", "-shortest",
              path});
    ff.waitForFinished(300000);
    return path;
}

struct Fixtures
{
    QTemporaryDir dir;
    QString minute;
    QString red, green, blue, whole;
    QString hd;
    QString big;

    Fixtures()
    {
        minute = make(dir.filePath("minute.mp4"), "testsrc2=s=640x360:r=25:d=60", 60);
        red = make(dir.filePath("red.mp4"), "color=c=red:s=320x180:r=25:d=10", 10);
        green = make(dir.filePath("green.mp4"), "color=c=green:s=320x180:r=25:d=10", 10);
        blue = make(dir.filePath("blue.mp4"), "color=c=blue:s=320x180:r=25:d=10", 10);
        whole = make(dir.filePath("whole.mp4"), "color=c=red:s=320x180:r=25:d=30", 30);
        hd = make(dir.filePath("hd.mp4"), "testsrc2=s=1920x1080:r=30:d=5", 5);
    }

    // 512 MiB of incompressible bytes (not sparse), made once.
    const QString& big_file()
    {
        if (big.isEmpty()) {
            big = dir.filePath("big.bin");
            QFile f(big);
            f.open(QIODevice::WriteOnly);
            QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
            auto* words = reinterpret_cast<quint32*>(block.data());
            QRandomGenerator::global()->fillRange(words, block.size() / 4);
            for (int i = 0; i < 128; ++i)
                f.write(block);
            // On the disk before either arm runs, so neither pays its writeback.
            f.flush();
            ::fsync(f.handle());
        }
        return big;
    }
};

// Destroyed at exit, so the half gigabyte does not stay behind in /tmp.
Fixtures& fixtures()
{
    static Fixtures made;
    return made;
}

void BM_Filmstrip24(benchmark::State& state)
{
    const FilmstripService::Segments segments{{fixtures().minute, 0, 60000}};
    for (auto _ : state)
        benchmark::DoNotOptimize(FilmstripService::generate(segments));
}
BENCHMARK(BM_Filmstrip24)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AnchorFfmpeg24Frames(benchmark::State& state)
{
    for (auto _ : state)
        for (int i = 0; i < 24; ++i) {
            QProcess ff;
            ff.start("ffmpeg",
                     {"-v", "error", "-ss", QString::number(60.0 * (i + 0.5) / 24, 'f', 3), "-i", fixtures().minute,
                      "-frames:v", "1", "-vf", "scale=-2:46", "-f", "image2", "-c:v", "png", "-"});
            ff.waitForFinished(60000);
            benchmark::DoNotOptimize(ff.readAllStandardOutput());
        }
}
BENCHMARK(BM_AnchorFfmpeg24Frames)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportThreeSlices(benchmark::State& state)
{
    Fixtures& f = fixtures();
    const QList<clip_export::Segment> segments{
        {f.red, 0, 10000, true}, {f.green, 10000, 10000, true}, {f.blue, 20000, 10000, true}};
    const QString out = f.dir.filePath("multi.webm");
    for (auto _ : state) {
        QFile::remove(out);
        benchmark::DoNotOptimize(clip_export::export_clip(segments, 5000, 25000, out, "webm_vp8"));
    }
}
BENCHMARK(BM_ExportThreeSlices)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AnchorExportOneSlice(benchmark::State& state)
{
    Fixtures& f = fixtures();
    const QList<clip_export::Segment> segments{{f.whole, 0, 30000, true}};
    const QString out = f.dir.filePath("single.webm");
    for (auto _ : state) {
        QFile::remove(out);
        benchmark::DoNotOptimize(clip_export::export_clip(segments, 5000, 25000, out, "webm_vp8"));
    }
}
BENCHMARK(BM_AnchorExportOneSlice)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MediaCopy512MiB(benchmark::State& state)
{
    const QString source = fixtures().big_file();
    const QString folder = fixtures().dir.filePath("copies");
    for (auto _ : state) {
        QDir(folder).removeRecursively();
        benchmark::DoNotOptimize(media_copy::copy_with_progress(source, folder, [](int) {}));
    }
    QDir(folder).removeRecursively();
    state.SetBytesProcessed(state.iterations() * QFileInfo(source).size());
}
BENCHMARK(BM_MediaCopy512MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

// cp, then sync of the copy: the copy manager syncs before it renames.
void BM_AnchorCpAndSync512MiB(benchmark::State& state)
{
    const QString source = fixtures().big_file();
    const QString target = fixtures().dir.filePath("cp.bin");
    for (auto _ : state) {
        QFile::remove(target);
        QProcess::execute("cp", {source, target});
        QProcess::execute("sync", {target});
    }
    QFile::remove(target);
    state.SetBytesProcessed(state.iterations() * QFileInfo(source).size());
}
BENCHMARK(BM_AnchorCpAndSync512MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

// cp alone: its copy may still sit in the page cache when it returns.
void BM_AnchorCp512MiB(benchmark::State& state)
{
    const QString source = fixtures().big_file();
    const QString target = fixtures().dir.filePath("cp.bin");
    for (auto _ : state) {
        QFile::remove(target);
        QProcess::execute("cp", {source, target});
    }
    QFile::remove(target);
    state.SetBytesProcessed(state.iterations() * QFileInfo(source).size());
}
BENCHMARK(BM_AnchorCp512MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

// The copy and `cp` + `sync` alternating, round after round, so a burst of
// another program's disk traffic lands on both arms alike; the ratio is of
// the medians. QH_BENCH_COPY_MIB sets the size (512 by default; 2048 for
// the two-gigabyte figure). Each copy is removed before the next arm runs.
void BM_MediaCopyVsCpAndSyncAlternating(benchmark::State& state)
{
    const qint64 mib = qEnvironmentVariableIsSet("QH_BENCH_COPY_MIB")
        ? qEnvironmentVariableIntValue("QH_BENCH_COPY_MIB")
        : 512;
    const QString source = fixtures().dir.filePath("alternating.bin");
    {
        QFile f(source);
        f.open(QIODevice::WriteOnly);
        QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
        auto* words = reinterpret_cast<quint32*>(block.data());
        QRandomGenerator::global()->fillRange(words, block.size() / 4);
        for (qint64 i = 0; i < mib / 4; ++i)
            f.write(block);
        f.flush();
        ::fsync(f.handle());
    }
    const QString folder = fixtures().dir.filePath("alternating");
    const QString target = fixtures().dir.filePath("alternating.cp");
    std::vector<double> copy_ms, cp_ms;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(media_copy::copy_with_progress(source, folder, [](int) {}));
        copy_ms.push_back(double(clock.elapsed()));
        QDir(folder).removeRecursively();
        clock.restart();
        QProcess::execute("cp", {source, target});
        QProcess::execute("sync", {target});
        cp_ms.push_back(double(clock.elapsed()));
        QFile::remove(target);
    }
    QFile::remove(source);
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["MiB"] = double(mib);
    state.counters["copy_ms"] = median(copy_ms);
    state.counters["cp_sync_ms"] = median(cp_ms);
    state.counters["ratio"] = median(copy_ms) / std::max(1.0, median(cp_ms));
}
BENCHMARK(BM_MediaCopyVsCpAndSyncAlternating)->Unit(benchmark::kMillisecond)->Iterations(7);

qint64 rss_kib()
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// One 1080p decoder open, seeking and stepping: what it adds to the
// process, beside the 250 MiB the pool reckons with per decoder.
void BM_DecoderRss1080p(benchmark::State& state)
{
    qint64 worst = 0;
    for (auto _ : state) {
        const qint64 before = rss_kib();
        LibavReader reader;
        reader.open(fixtures().hd);
        for (qint64 t : {0, 2500, 1200, 4000}) {
            benchmark::DoNotOptimize(reader.seek(t));
            for (int i = 0; i < 10; ++i)
                benchmark::DoNotOptimize(reader.next());
        }
        worst = std::max(worst, rss_kib() - before);
    }
    state.counters["decoder_MiB"] = double(worst) / 1024.0;
    state.counters["budget_MiB"] = 250.0;
}
BENCHMARK(BM_DecoderRss1080p)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
