// Video engine speed beside anchors run alongside: a seek to one frame with
// the decoder against a bare `ffmpeg -ss t -i f -frames:v 1 -f null -`, one
// 1080p frame decoded and converted for surfaces (a QImage copy of that size
// beside it for scale), and a one-minute waveform against bare ffmpeg
// decoding to s16le.
#include "core/video/audio_wave_service.h"
#include "core/video/libav_reader.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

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

Clips& clips()
{
    static Clips* made = new Clips;
    return *made;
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

} // namespace
