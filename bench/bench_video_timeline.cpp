// The video editor's timeline beside anchors run alongside: a full repaint
// (1 h source, 500 bands, 24 thumbnails, 100 pages, the waveform, 10 layers
// of three bands in the Layers section) against a
// bare QWidget painting the same rectangles and pictures; the first
// thumbnail of a strip against one bare `ffmpeg -ss t -i f -frames:v 1`; and
// the longest stall of the GUI thread while a strip streams into the
// timeline, against a 16 ms frame. Compare the pairs' times (and the
// stall counter), not absolute numbers.
#include "core/video/filmstrip_service.h"
#include "core/engines/video_editor/layer_model.h"
#include "ui/panels/video_editor/audio_wave_view.h"
#include "ui/panels/video_editor/layers/layer_stack_widget.h"
#include "ui/panels/video_editor/filmstrip_view.h"
#include "ui/panels/video_editor/ruler_scrubber.h"
#include "ui/panels/video_editor/sync_bands_widget.h"
#include "ui/panels/video_editor/video_timeline_widget.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>

using namespace video_editor;

namespace {

constexpr qint64 HOUR = 3600000;
constexpr int WIDTH = 1600;
constexpr int HEIGHT = 900;
constexpr int LAYERS = 10;

QByteArray thumbnail()
{
    QImage img(82, 46, QImage::Format_RGB32);
    img.fill(QColor(120, 60, 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

WaveformData waveform()
{
    WaveformData w;
    w.columns = 1400;
    w.duration_ms = HOUR;
    for (int i = 0; i < w.columns; ++i)
        w.peaks << qMakePair(-0.3 - 0.002 * (i % 100), 0.3 + 0.002 * (i % 100));
    return w;
}

// The same content painted by hand: what any widget would have to draw.
class BarePainting : public QWidget
{
public:
    BarePainting()
    {
        const QImage img = QImage::fromData(thumbnail());
        for (int i = 0; i < 24; ++i)
            thumbs << img;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(30, 30, 30));
        for (int i = 0; i < 500; ++i)
            p.fillRect(i * WIDTH / 500, 40, 2, 40, QColor(200, 80, 80, 110));
        for (int i = 0; i < 24; ++i)
            p.drawImage(QRect(i * WIDTH / 24, 90, WIDTH / 24, 46), thumbs.at(i));
        for (int i = 0; i < 100; ++i)
            p.fillRect(i * WIDTH / 100, 200, WIDTH / 100, 24, i % 2 ? QColor(58, 65, 74) : QColor(74, 82, 92));
        for (int x = 0; x < WIDTH; ++x)
            p.drawLine(x, 260, x, 320);
        // The layer rows: a named rail and three labelled bands each.
        for (int l = 0; l < LAYERS; ++l) {
            const int y = 340 + l * 28;
            p.fillRect(0, y, 150, 26, QColor(35, 40, 46));
            p.setPen(QColor(170, 170, 170));
            p.drawText(QRect(24, y, 120, 26), Qt::AlignVCenter, QStringLiteral("Annotation %1").arg(l + 1));
            for (int b = 0; b < 3; ++b) {
                const QRect band(154 + b * 480, y + 3, 400, 20);
                p.fillRect(band, QColor(90, 120, 170));
                p.setPen(QColor(140, 170, 220));
                p.drawRect(band.adjusted(0, 0, -1, -1));
                p.drawText(band.adjusted(8, 0, -8, 0), Qt::AlignVCenter, QStringLiteral("band"));
            }
        }
    }
    QList<QImage> thumbs;
};

void BM_TimelineRepaint(benchmark::State& state)
{
    VideoTimelineWidget t;
    t.resize(WIDTH, HEIGHT);
    t.set_duration(HOUR);
    QList<RulerScrubber::Region> bands;
    for (int i = 0; i < 500; ++i)
        bands << RulerScrubber::Region{i * HOUR / 500, i * HOUR / 500 + 4000, QColor(200, 80, 80, 110),
                                       QString::number(i)};
    t.ruler->set_regions(bands);
    t.set_filmstrip(QList<std::optional<QByteArray>>(24, thumbnail()));
    QList<qh::transcript::PageBand> pages;
    for (int i = 0; i < 100; ++i)
        pages << qh::transcript::PageBand{i + 1, i * HOUR / 100, (i + 1) * HOUR / 100};
    t.page_bands->set_bands(pages, HOUR);
    t.set_waveform(waveform(), QString());
    auto stack = std::make_shared<qh::video_editor::LayerStack>();
    for (int l = 0; l < LAYERS; ++l) {
        auto layer = qh::video_editor::Layer::make(QStringLiteral("ann:%1").arg(l), qh::video_editor::KIND_ANNOTATION,
                                                   QStringLiteral("Annotation %1").arg(l + 1));
        for (int b = 0; b < 3; ++b)
            layer->add_clip(qh::video_editor::Clip::make(b * HOUR / 3, b * HOUR / 3 + HOUR / 4, 1.0,
                                                         QStringLiteral("c%1-%2").arg(l).arg(b),
                                                         QStringLiteral("band")));
        stack->add(layer);
    }
    t.layer_stack->set_stack(stack, HOUR);
    t.show();
    if (state.range(0) == 0) {
        for (auto _ : state)
            benchmark::DoNotOptimize(t.grab());
        return;
    }
    // The lanes alone, without the transport, cue strip and link chrome.
    const QList<QWidget*> lanes{t.ruler, t.filmstrip, t.page_bands, t.audio_view};
    for (auto _ : state)
        for (QWidget* lane : lanes)
            benchmark::DoNotOptimize(lane->grab());
}
BENCHMARK(BM_TimelineRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BareWidgetRepaint(benchmark::State& state)
{
    BarePainting w;
    w.resize(WIDTH, HEIGHT);
    w.show();
    for (auto _ : state)
        benchmark::DoNotOptimize(w.grab());
}
BENCHMARK(BM_BareWidgetRepaint)->Unit(benchmark::kMillisecond);

struct Clip
{
    QTemporaryDir dir;
    QString path;
    Clip()
    {
        path = dir.filePath("minute.mp4");
        QProcess ff;
        ff.start("ffmpeg",
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=s=640x360:r=30:d=60", "-c:v", "libx264", "-g",
                  "60", path});
        ff.waitForFinished(300000);
    }
};

Clip& clip()
{
    static auto* c = new Clip;
    return *c;
}

// The strip as the loader runs it, until its first thumbnail lands.
void BM_FirstThumbnail(benchmark::State& state)
{
    const FilmstripService::Segments segments{{clip().path, 0, 60000, false}};
    for (auto _ : state) {
        std::atomic_bool first = false;
        FilmstripService::generate(
            segments, 24, 46, [&](int, const QByteArray&) { first = true; }, [&] { return first.load(); },
            [] { return std::optional<qint64>(30000); });
    }
}
BENCHMARK(BM_FirstThumbnail)->Unit(benchmark::kMillisecond);

void BM_BareFfmpegFrame(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess ff;
        ff.start("ffmpeg",
                 {"-v", "error", "-ss", "31.250", "-i", clip().path, "-frames:v", "1", "-f", "image2", "-c:v", "png",
                  "-"});
        ff.waitForFinished(60000);
        benchmark::DoNotOptimize(ff.readAllStandardOutput());
    }
}
BENCHMARK(BM_BareFfmpegFrame)->Unit(benchmark::kMillisecond);

// Thumbnails decoded on a worker arrive as queued calls on the GUI thread
// while a 1 ms timer measures the longest gap between its ticks.
void BM_GuiStallWhileStreaming(benchmark::State& state)
{
    const FilmstripService::Segments segments{{clip().path, 0, 60000, false}};
    double worst = 0;
    for (auto _ : state) {
        VideoTimelineWidget t;
        t.resize(WIDTH, HEIGHT);
        t.set_duration(60000);
        t.set_filmstrip_slots(24);
        t.show();
        benchmark::DoNotOptimize(t.grab()); // the first paint lays out and loads fonts
        QPointer<VideoTimelineWidget> guard(&t);
        std::atomic_bool done = false;
        QThreadPool::globalInstance()->start([&] {
            FilmstripService::generate(segments, 24, 46, [&](int slot, const QByteArray& png) {
                QMetaObject::invokeMethod(
                    &t,
                    [guard, slot, png] {
                        if (guard)
                            guard->append_filmstrip_frame(slot, png);
                    },
                    Qt::QueuedConnection);
            });
            done = true;
        });
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longest = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        tick.start();
        while (!done || t.filmstrip->filled_slots().size() < 24) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (clock.elapsed() > 120000)
                break;
        }
        worst = std::max(worst, static_cast<double>(longest));
    }
    state.counters["longest_stall_ms"] = worst;
    state.counters["stall_vs_16ms"] = worst / 16.0;
}
BENCHMARK(BM_GuiStallWhileStreaming)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
