// Shredding 1 GB beside `shred -n1 -u`, and scrubbing 500 JPEGs beside
// `exiftool -all= -overwrite_original`, on the same disk in the same run.
// Each case times the program's service and its anchor on fresh copies and
// reports the ratio. BENCH_SHRED_MIB sets the shred size (default 1024).
#include "core/services/file_tools/scrub_service.h"
#include "core/services/file_tools/shred_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <functional>

#include <unistd.h>

namespace {

// An unset, non-numeric, zero or negative variable falls back to 1024. The LL suffix makes the
// product 64-bit; in plain int it would overflow from 2048 MiB on.
const qint64 SHRED_BYTES =
    (qEnvironmentVariableIntValue("BENCH_SHRED_MIB") > 0 ? qEnvironmentVariableIntValue("BENCH_SHRED_MIB") : 1024) *
    1048576LL;
constexpr int JPEGS = 500;

// On the disk the case folders live on, not a RAM-backed /tmp.
QString bench_root()
{
    const QString home = QDir::homePath() + QStringLiteral("/.cache");
    QDir().mkpath(home);
    return home;
}

// Writes one pseudo-random 1 MiB block over and over, so the size is rounded up to a whole MiB.
// Returns false on a failed open, a short write or a failed sync.
bool write_file(const QString& path, qint64 bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    QRandomGenerator rng(7);
    for (qsizetype i = 0; i < block.size(); i += 4)
        *reinterpret_cast<quint32*>(block.data() + i) = rng.generate();
    for (qint64 done = 0; done < bytes; done += block.size())
        if (f.write(block) != block.size())
            return false;
    f.flush();
    // flush only hands Qt's buffer to the system; fsync waits until the data is on the disk, so
    // that this writing does not spill over into the timed shred.
    return f.handle() >= 0 && ::fsync(f.handle()) == 0;
}

// Returns the wall-clock seconds of one run and passes its success out through ok, which callers
// check before going on.
double seconds_of(const std::function<bool()>& run, bool* ok)
{
    QElapsedTimer timer;
    timer.start();
    *ok = run();
    return timer.nsecsElapsed() / 1e9;
}

void BM_ShredVsShredN1U(benchmark::State& state)
{
    QTemporaryDir dir(bench_root() + QStringLiteral("/qh-bench-shred-XXXXXX"));
    const QString ours = dir.filePath(QStringLiteral("ours.bin"));
    const QString theirs = dir.filePath(QStringLiteral("theirs.bin"));
    double ours_s = 0, theirs_s = 0;
    for (auto _ : state) {
        // Writing the files stays out of the benchmark's own time. That time still covers both
        // tools together; the separate figures come from seconds_of.
        state.PauseTiming();
        if (!write_file(ours, SHRED_BYTES) || !write_file(theirs, SHRED_BYTES)) {
            state.SkipWithError("could not write the files");
            return;
        }
        state.ResumeTiming();
        bool ok = false;
        ShredService service;
        // One random pass and an unlink, as `shred -n1 -u` does.
        ours_s += seconds_of(
            [&] {
                const QList<ShredResult> results = service.shred_files({ours}, 1, false, true);
                return results.size() == 1 && results.first().ok;
            },
            &ok);
        // A reported success is not enough: the file must really be gone, or the unlink was not
        // part of what was measured.
        if (!ok || QFile::exists(ours)) {
            state.SkipWithError("the shred failed");
            return;
        }
        theirs_s += seconds_of(
            [&] {
                QProcess shred;
                shred.start(QStringLiteral("shred"), {QStringLiteral("-n1"), QStringLiteral("-u"), theirs});
                // The -1 lifts the default limit of 30 seconds, which a large file could exceed.
                // The time includes starting the process.
                return shred.waitForFinished(-1) && shred.exitCode() == 0;
            },
            &ok);
        if (!ok) {
            state.SkipWithError("shred -n1 -u failed");
            return;
        }
    }
    const double n = double(state.iterations());
    state.counters["ours_s"] = ours_s / n;
    state.counters["shred_s"] = theirs_s / n;
    // Below 1 the service is faster than the command. Dividing the totals gives the same value as
    // dividing the two means.
    state.counters["ratio"] = ours_s / theirs_s;
    state.counters["mib"] = double(SHRED_BYTES >> 20);
}

void tag(const QString& path)
{
    // Plants Exif, GPS, XMP and comment data so that both tools have something to remove. The
    // latitude is three fractions for degrees, minutes and seconds, here 51° 30' 0". The setters
    // change only memory until writeMetadata stores them in the file.
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    exif["Exif.Image.Artist"] = "Ann Counsel";
    exif["Exif.Image.Software"] = "Camera 1.0";
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    exif["Exif.GPSInfo.GPSLatitude"] = "51/1 30/1 0/1";
    image->xmpData()["Xmp.dc.creator"] = "Ann Counsel";
    image->setComment("privileged");
    image->writeMetadata();
}

QStringList copies(const QString& master, const QString& folder)
{
    QDir().mkpath(folder);
    QStringList out;
    for (int i = 0; i < JPEGS; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("photo_%1.jpg").arg(i));
        // QFile::copy does not overwrite, so without this the second pass would keep the files
        // already scrubbed by the first.
        QFile::remove(path);
        QFile::copy(master, path);
        out << path;
    }
    return out;
}

void BM_ScrubVsExiftool(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty()) {
        state.SkipWithError("exiftool is not installed");
        return;
    }
    QTemporaryDir dir(bench_root() + QStringLiteral("/qh-bench-scrub-XXXXXX"));
    const QString master = dir.filePath(QStringLiteral("master.jpg"));
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.save(master, "JPEG", 90);
    // The master is tagged once, and both folders are filled from it, so the two tools get
    // identical input.
    tag(master);
    double ours_s = 0, theirs_s = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList ours = copies(master, dir.filePath(QStringLiteral("ours")));
        const QStringList theirs = copies(master, dir.filePath(QStringLiteral("theirs")));
        state.ResumeTiming();
        bool ok = false;
        ScrubService service;
        ours_s += seconds_of(
            [&] {
                const QList<ScrubResult> results = service.scrub_files(ours, false, false, true);
                // The count is checked as well because all_of is true for an empty list.
                return results.size() == JPEGS &&
                    std::all_of(results.cbegin(), results.cend(), [](const ScrubResult& r) { return r.ok; });
            },
            &ok);
        if (!ok) {
            state.SkipWithError("the scrub failed");
            return;
        }
        theirs_s += seconds_of(
            [&] {
                QProcess exiftool;
                // All 500 paths go to a single process, so exiftool's start-up is paid once per
                // pass and not once per photo.
                exiftool.start(QStringLiteral("exiftool"),
                               QStringList{QStringLiteral("-q"), QStringLiteral("-all="),
                                           QStringLiteral("-overwrite_original")} +
                                   theirs);
                return exiftool.waitForFinished(-1) && exiftool.exitCode() == 0;
            },
            &ok);
        if (!ok) {
            state.SkipWithError("exiftool failed");
            return;
        }
    }
    const double n = double(state.iterations());
    state.counters["ours_s"] = ours_s / n;
    state.counters["exiftool_s"] = theirs_s / n;
    state.counters["ratio"] = ours_s / theirs_s;
}

// Real time is needed because the commands run as child processes, whose work does not show in
// this process's CPU time. Three fixed iterations keep the library from choosing its own count for
// such slow cases.
BENCHMARK(BM_ShredVsShredN1U)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ScrubVsExiftool)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
