// Video engine speed beside anchors run alongside: a seek to one frame with
// the decoder against a bare `ffmpeg -ss t -i f -frames:v 1 -f null -`, one
// 1080p frame decoded and converted for surfaces (a QImage copy of that size
// beside it for scale), a one-minute waveform against bare ffmpeg decoding
// to s16le. Measured together in one benchmark each, with the ratio as a
// counter: the projector relay per decoded 1080p frame against a QImage copy
// of that frame, how far past a designation's end the decoder stands when it
// stops against one frame period, and a one-hour waveform against bare
// ffmpeg with the peak memory of each.
#include "support/paint_count.h"
#include "support/fresh_process.h"

#include "core/presentation_projector/projector_video_relay.h"
#include "core/video/audio_wave_service.h"
#include "core/video/libav_reader.h"
#include "core/video/process_runner.h"
#include "core/video/video_decoder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsVideoItem>
#include <QGraphicsView>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Clips
{
    QTemporaryDir dir;
    QString minute; // 60 s, 640 x 360, key frame every 2 s, with sound
    QString hd; // 5 s at 1920 x 1080

    Clips()
    {
        minute = make(dir.filePath("minute.mp4"), "testsrc2=s=640x360:r=30:d=60", 60);
        hd = make(dir.filePath("hd.mp4"), "testsrc2=s=1920x1080:r=30:d=5", 5);
    }
    static QString make(const QString& path, const char* source, int seconds)
    {
        QProcess ff;
        ff.start("ffmpeg",
                 {"-v", "error", "-y", "-f", "lavfi", "-i", source, "-f", "lavfi", "-i",
                  QStringLiteral("sine=f=440:d=%1").arg(seconds), "-c:v", "libx264", "-g", "60", "-c:a", "aac",
                  "-shortest", path});
        ff.waitForFinished(300000);
        return path;
    }
};

// Destroyed at exit, so the clips do not stay behind in /tmp.
Clips& clips()
{
    static Clips made;
    return made;
}

void BM_DecoderSeek(benchmark::State& state)
{
    LibavReader reader;
    reader.open(clips().minute);
    qint64 t = 1000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.seek(t));
        t = (t + 7919) % 59000;
    }
}
BENCHMARK(BM_DecoderSeek)->Unit(benchmark::kMillisecond);

void BM_AnchorFfmpegSeek(benchmark::State& state)
{
    qint64 t = 1000;
    for (auto _ : state) {
        QProcess ff;
        ff.start("ffmpeg",
                 {"-v", "error", "-ss", QString::number(t / 1000.0, 'f', 3), "-i", clips().minute, "-frames:v", "1",
                  "-f", "null", "-"});
        ff.waitForFinished(60000);
        t = (t + 7919) % 59000;
    }
}
BENCHMARK(BM_AnchorFfmpegSeek)->Unit(benchmark::kMillisecond);

void BM_Decode1080pFrame(benchmark::State& state)
{
    LibavReader reader;
    reader.open(clips().hd);
    reader.seek(0);
    for (auto _ : state) {
        auto f = reader.next();
        if (!f) {
            state.PauseTiming();
            reader.seek(0);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_Decode1080pFrame)->Unit(benchmark::kMillisecond);

void BM_AnchorQImageCopy1080p(benchmark::State& state)
{
    QImage image(1920, 1080, QImage::Format_ARGB32);
    image.fill(Qt::red);
    for (auto _ : state)
        benchmark::DoNotOptimize(image.copy());
}
BENCHMARK(BM_AnchorQImageCopy1080p)->Unit(benchmark::kMillisecond);

void BM_WaveformMinute(benchmark::State& state)
{
    for (auto _ : state) {
        AudioWaveService service;
        benchmark::DoNotOptimize(service.get_waveform("s", {{clips().minute, 60000}}));
    }
}
BENCHMARK(BM_WaveformMinute)->Unit(benchmark::kMillisecond);

void BM_AnchorFfmpegS16le(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess ff;
        ff.start("ffmpeg", {"-v", "error", "-i", clips().minute, "-vn", "-ac", "1", "-ar", "4000", "-f", "s16le", "-"});
        ff.waitForFinished(60000);
        benchmark::DoNotOptimize(ff.readAllStandardOutput());
    }
}
BENCHMARK(BM_AnchorFfmpegS16le)->Unit(benchmark::kMillisecond);

// A detached copy of a decoded frame: a frame keeps the image it was
// converted to, so the relay must see a fresh one each time.
QVideoFrame fresh_copy(const QVideoFrame& decoded)
{
    QVideoFrame source(decoded);
    QVideoFrame copy(source.surfaceFormat());
    if (source.map(QVideoFrame::ReadOnly)) {
        if (copy.map(QVideoFrame::WriteOnly)) {
            for (int p = 0; p < source.planeCount(); ++p)
                std::memcpy(copy.bits(p), source.bits(p), size_t(std::min(source.mappedBytes(p), copy.mappedBytes(p))));
            copy.unmap();
        }
        source.unmap();
    }
    return copy;
}

// The projector relay against QImage::copy of the same decoded 1080p frame.
void BM_RelayPer1080pFrameVsQImageCopy(benchmark::State& state)
{
    LibavReader reader;
    reader.open(clips().hd);
    const auto decoded = reader.seek(1000);
    if (!decoded) {
        state.SkipWithError("no 1080p frame decoded");
        return;
    }
    const QImage picture = fresh_copy(decoded->frame).toImage();
    qint64 delivered = 0;
    ProjectorVideoRelay relay([&](const QImage& image) { delivered += image.constBits()[0] + image.width(); });
    std::vector<double> relayed, copied;
    for (auto _ : state) {
        const QVideoFrame frame = fresh_copy(decoded->frame);
        QElapsedTimer clock;
        clock.start();
        relay.setVideoFrame(frame);
        const qint64 relay_ns = clock.nsecsElapsed();
        clock.restart();
        const QImage copy = picture.copy();
        benchmark::DoNotOptimize(copy.constBits());
        const qint64 copy_ns = clock.nsecsElapsed();
        relayed.push_back(relay_ns / 1e6);
        copied.push_back(copy_ns / 1e6);
        state.SetIterationTime(relay_ns / 1e9);
    }
    benchmark::DoNotOptimize(delivered);
    state.counters["relay_ms"] = median(relayed);
    state.counters["qimage_copy_ms"] = median(copied);
    state.counters["ratio"] = median(relayed) / std::max(1e-6, median(copied));
}
BENCHMARK(BM_RelayPer1080pFrameVsQImageCopy)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// Runs the event loop (blocked in its wait, not spinning) until `done` or
// the time runs out.
bool run_until(const std::function<bool()>& done, int timeout_ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    QObject::connect(&check, &QTimer::timeout, &loop, [&]() {
        if (done())
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// A 1080p clip long enough for seeks far apart: 20 s, a key frame every 2 s.
const QString& hd_long()
{
    static const QString path = Clips::make(clips().dir.filePath("hd_long.mp4"), "testsrc2=s=1920x1080:r=30:d=20", 20);
    return path;
}

// A seek of a placed 1080p video as the user waits for it: the decoder a
// slide's video object plays through, its frames going to a video item in a
// shown view, from seek_global until the sink holds the frame at the target
// and the view has painted since; through the running event loop. Beside it,
// alternating, the same seek as a whole `ffmpeg -ss T -i f -frames:v 1 -f
// null -` process, and the in-process libav seek alone (LibavReader::seek)
// on the same file.
void BM_PlacedSeek1080pBesideFfmpeg(benchmark::State& state)
{
    const QString& file = hd_long();
    VideoDecoder decoder(QStringLiteral("bench"), 30);
    decoder.load(QString(), {{1, file, 0, 20000}});
    QGraphicsScene scene;
    auto* item = new QGraphicsVideoItem;
    item->setSize(QSizeF(960, 540));
    scene.addItem(item);
    QGraphicsView view(&scene);
    view.resize(1000, 580);
    view.show();
    PaintCount painted;
    view.viewport()->installEventFilter(&painted);
    decoder.add_surface(item->videoSink());
    if (!run_until([&] { return view.windowHandle() && view.windowHandle()->isExposed(); }, 5000)) {
        state.SkipWithError("the view was never shown");
        return;
    }
    LibavReader reader;
    reader.open(file);
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    // A frame's own times in microseconds; the frame shown at `ms` covers it.
    const auto shows = [](const QVideoFrame& f, qint64 ms) {
        return f.isValid() && f.startTime() <= ms * 1000 + 1000 && (f.endTime() < 0 || ms * 1000 < f.endTime());
    };
    decoder.seek_global(500);
    run_until([&] { return shows(item->videoSink()->videoFrame(), 500); }, 10000);
    std::vector<double> placed, process, libav, ratios;
    qint64 t = 1000;
    for (auto _ : state) {
        // The paints counted are those after the target frame reached the sink.
        int paints_at_landing = -1;
        const QMetaObject::Connection landing = QObject::connect(item->videoSink(), &QVideoSink::videoFrameChanged,
                                                                 &view, [&](const QVideoFrame& f) {
                                                                     if (paints_at_landing < 0 && shows(f, t))
                                                                         paints_at_landing = painted.paints;
                                                                 });
        QElapsedTimer clock;
        clock.start();
        decoder.seek_global(t);
        const bool landed = run_until([&] { return paints_at_landing >= 0 && painted.paints > paints_at_landing; },
                                      10000);
        QObject::disconnect(landing);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        const fresh_process::Run ff = fresh_process::run(ffmpeg,
                                                         {"-v", "error", "-ss", QString::number(t / 1000.0, 'f', 3),
                                                          "-i", file, "-frames:v", "1", "-f", "null", "-"});
        clock.restart();
        benchmark::DoNotOptimize(reader.seek(t));
        libav.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.ResumeTiming();
        if (!landed || !ff.ok) {
            state.SkipWithError(!landed ? "the seek's frame never reached the view" : "ffmpeg failed");
            return;
        }
        placed.push_back(ms);
        process.push_back(ff.wall_ms);
        ratios.push_back(ms / std::max(1e-3, ff.wall_ms));
        // Far apart and off the key frames, as a jump in a transcript is.
        t = 1000 + (t + 7919) % 18000;
    }
    state.counters["placed_seek_ms"] = median(placed);
    state.counters["ffmpeg_process_ms"] = median(process);
    state.counters["libav_seek_ms"] = median(libav);
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_to_libav"] = median(placed) / std::max(1e-3, median(libav));
}
BENCHMARK(BM_PlacedSeek1080pBesideFfmpeg)->Iterations(11)->Unit(benchmark::kMillisecond);

// A designation played on a real 30 fps file: how far past the
// designation's end the decoder's position (the last frame shown) is once it
// has stopped and a frame already on its way has landed, against one frame
// period. Negative figures are stops short of the end, on the frame that
// covers it.
void BM_DesignationOvershootVsFramePeriod(benchmark::State& state)
{
    constexpr int fps = 30;
    VideoDecoder decoder(QStringLiteral("bench"), fps);
    decoder.load(QString(), {{1, clips().minute, 0, 60000}});
    std::vector<double> at_stop, settled;
    qint64 start = 2000;
    for (auto _ : state) {
        // Ends that fall between frames as well as on them.
        const qint64 end = start + 1517;
        decoder.play_designation(start, end);
        if (!run_until([&]() { return decoder.is_playing(); }, 10000) ||
            !run_until([&]() { return !decoder.is_playing(); }, 20000)) {
            state.SkipWithError("the designation did not play and stop");
            return;
        }
        at_stop.push_back(double(decoder.position_global() - end));
        run_until([]() { return false; }, 150);
        settled.push_back(double(decoder.position_global() - end));
        start = 2000 + (start + 6131) % 50000;
    }
    const double frame_ms = 1000.0 / fps;
    const double worst = *std::max_element(settled.begin(), settled.end());
    state.counters["overshoot_at_stop_ms"] = median(at_stop);
    state.counters["overshoot_ms"] = median(settled);
    state.counters["overshoot_worst_ms"] = worst;
    state.counters["frame_ms"] = frame_ms;
    // The worst stop counts: a position short of the end is no overshoot.
    state.counters["ratio"] = std::max(0.0, worst) / frame_ms;
}
BENCHMARK(BM_DesignationOvershootVsFramePeriod)->Iterations(10)->Unit(benchmark::kMillisecond);

qint64 status_kib(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Resets this process's peak resident size to what it holds now.
void reset_peak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Both arms run ffmpeg through the same wrapper, which records the child's
// peak resident size (GNU time), so neither pays more than the other.
struct HourFixture
{
    QTemporaryDir dir;
    QString audio;
    QString wrapper;
    QString rss_log;
    int minutes = 60;

    HourFixture()
    {
        if (qEnvironmentVariableIsSet("QH_BENCH_WAVE_MINUTES"))
            minutes = qEnvironmentVariableIntValue("QH_BENCH_WAVE_MINUTES");
        audio = dir.filePath("hour.mp4");
        QProcess ff;
        ff.start("ffmpeg",
                 {"-v", "error", "-y", "-f", "lavfi", "-i",
                  QStringLiteral("sine=f=440:sample_rate=44100:d=%1").arg(minutes * 60), "-ac", "1", "-c:a", "aac",
                  "-b:a", "64k", audio});
        ff.waitForFinished(-1);
        rss_log = dir.filePath("ffmpeg.rss");
        wrapper = dir.filePath("ffmpeg");
        QFile script(wrapper);
        script.open(QIODevice::WriteOnly);
        script.write(QStringLiteral("#!/bin/sh\nexec /usr/bin/time -f %M -o '%1' '%2' \"$@\"\n")
                         .arg(rss_log, QStandardPaths::findExecutable("ffmpeg"))
                         .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    qint64 child_peak_kib() const
    {
        QFile log(rss_log);
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        // GNU time puts a line about a failed exit first; the figure is last.
        return log.readAll().trimmed().split('\n').last().toLongLong();
    }
};

// The one-hour waveform (ffmpeg to 4000 Hz mono, then peaks) against bare
// `ffmpeg -i f -vn -ac 1 -ar 4000 -f s16le -` with its output drained,
// alternating; memory is ffmpeg's peak plus what the waveform adds to this
// process. The fixture is made in a temporary folder removed afterwards.
void BM_Waveform1HourVsFfmpegS16le(benchmark::State& state)
{
    HourFixture hour;
    if (QFileInfo(hour.audio).size() == 0 || !QFile::exists("/usr/bin/time")) {
        state.SkipWithError("no fixture or no /usr/bin/time");
        return;
    }
    ffmpeg_locator::set_path_for_tests(hour.wrapper);
    const qint64 duration_ms = qint64(hour.minutes) * 60000;
    std::vector<double> wave_ms, bare_ms;
    qint64 wave_child = 0, wave_growth = 0, bare_child = 0;
    bool complete = true;
    for (auto _ : state) {
        reset_peak();
        const qint64 base = status_kib("VmRSS:");
        QElapsedTimer clock;
        clock.start();
        {
            AudioWaveService service;
            const WaveformData w = service.get_waveform("s", {{hour.audio, duration_ms}});
            complete = complete && w.duration_ms > 0;
            benchmark::DoNotOptimize(w);
        }
        wave_ms.push_back(double(clock.elapsed()));
        wave_growth = std::max(wave_growth, status_kib("VmHWM:") - base);
        wave_child = std::max(wave_child, hour.child_peak_kib());

        clock.restart();
        QProcess ff;
        ff.start(hour.wrapper,
                 {"-v", "error", "-nostdin", "-i", hour.audio, "-vn", "-ac", "1", "-ar", "4000", "-f", "s16le", "-"});
        qint64 bytes = 0;
        while (ff.state() != QProcess::NotRunning || ff.bytesAvailable() > 0) {
            ff.waitForReadyRead(1000);
            bytes += ff.readAllStandardOutput().size();
        }
        ff.waitForFinished(-1);
        bare_ms.push_back(double(clock.elapsed()));
        bare_child = std::max(bare_child, hour.child_peak_kib());
        benchmark::DoNotOptimize(bytes);
    }
    ffmpeg_locator::set_path_for_tests({});
    if (!complete)
        state.SkipWithError("the waveform came back empty");
    const double wave_peak_mib = double(wave_child + wave_growth) / 1024.0;
    state.counters["minutes"] = hour.minutes;
    state.counters["waveform_ms"] = median(wave_ms);
    state.counters["ffmpeg_ms"] = median(bare_ms);
    state.counters["ratio"] = median(wave_ms) / std::max(1.0, median(bare_ms));
    state.counters["waveform_ffmpeg_peak_MiB"] = double(wave_child) / 1024.0;
    state.counters["waveform_process_growth_MiB"] = double(wave_growth) / 1024.0;
    state.counters["waveform_peak_MiB"] = wave_peak_mib;
    state.counters["bare_ffmpeg_peak_MiB"] = double(bare_child) / 1024.0;
    state.counters["rss_ratio"] = wave_peak_mib / std::max(1.0, double(bare_child) / 1024.0);
}
BENCHMARK(BM_Waveform1HourVsFfmpegS16le)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
