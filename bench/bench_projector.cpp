// The projector's per-frame work beside its bare anchors: the snapshot render
// of a slide (a page raster and 20 highlights) against a bare scene render,
// the crossfade paint against two plain draws, and the video relay's frame
// conversion against a copy of the picture.
#include "core/engines/presentation/frame_geometry.h"
#include "core/presentation_projector/projector_render.h"
#include "core/presentation_projector/projector_video_relay.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// A letter page as rendered at the canvas's resolution, centred on the
// 1920 x 1080 stage, with 20 translucent highlights on it.
struct Slide
{
    QGraphicsScene scene{0, 0, 1920, 1080};
    Slide()
    {
        scene.addRect(0, 0, 1920, 1080, Qt::NoPen, Qt::white);
        // 816 x 1056 is 8.5 x 11 inches at 96 dpi.
        QImage page(816, 1056, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter ink(&page);
        for (int y = 60; y < 1000; y += 24)
            ink.fillRect(80, y, 640, 10, QColor(40, 40, 40));
        ink.end();
        auto* item = scene.addPixmap(QPixmap::fromImage(page));
        // Centring: (1920 - 816) / 2 = 552 and (1080 - 1056) / 2 = 12.
        item->setPos(552, 12);
        for (int i = 0; i < 20; ++i) {
            // Being a child of the page item, the box is placed in page coordinates and deleted
            // with the page. The first lands at scene (622, 62); the last ends at page y 50 + 19 *
            // 48 + 18 = 980, still on the page.
            auto* box = new QGraphicsRectItem(0, 0, 300, 18, item);
            box->setPos(70, 50 + i * 48);
            // Alpha 110 of 255 lets about 43% of the yellow through, so each box has to be blended
            // with the page under it.
            box->setBrush(QColor(255, 255, 0, 110));
            box->setPen(Qt::NoPen);
        }
    }
};

QImage picture(const QColor& colour)
{
    // The same format and size as the targets below, so drawing needs neither conversion nor
    // scaling.
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

void BM_SnapshotRender(benchmark::State& state)
{
    Slide slide;
    for (auto _ : state) {
        QImage frame = projector_render::render_scene_snapshot(&slide.scene, {0, 0, 1920, 1080}, {1920, 1080},
                                                               Qt::black);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_SnapshotRender)->Unit(benchmark::kMillisecond);

void BM_BareSceneRender(benchmark::State& state)
{
    Slide slide;
    for (auto _ : state) {
        // Allocated and filled inside the loop, because the snapshot call also hands back an image
        // per iteration.
        QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::black);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Source and target rectangles are equal, so the scene is drawn at 1:1.
        slide.scene.render(&painter, QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080));
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_BareSceneRender)->Unit(benchmark::kMillisecond);

void BM_CrossfadePaint(benchmark::State& state)
{
    const QImage before = picture(Qt::red);
    const QImage after = picture(Qt::blue);
    // Made once and painted over in each iteration, which keeps its allocation out of the timing.
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        frame_geometry::paint_frame(painter, target.rect(), after, before, 0.5);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_CrossfadePaint)->Unit(benchmark::kMillisecond);

void BM_TwoPlainDraws(benchmark::State& state)
{
    const QImage before = picture(Qt::red);
    const QImage after = picture(Qt::blue);
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        // Holds for both draws, so each is a full-size blend. The result is a quarter old target,
        // a quarter red and half blue: a measure of cost, not the crossfade's picture.
        painter.setOpacity(0.5);
        painter.drawImage(0, 0, before);
        painter.drawImage(0, 0, after);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_TwoPlainDraws)->Unit(benchmark::kMillisecond);

QVideoFrame video_frame_1080p()
{
    QVideoFrame frame(QVideoFrameFormat(QSize(1920, 1080), QVideoFrameFormat::Format_BGRX8888));
    // The pixels can be reached only while the frame is mapped; if mapping fails, the frame is
    // returned unfilled.
    if (frame.map(QVideoFrame::WriteOnly)) {
        // Uses the frame's own line length, since lines may be padded beyond 1920 * 4 = 7680
        // bytes.
        std::memset(frame.bits(0), 0x80, size_t(frame.bytesPerLine(0)) * 1080);
        frame.unmap();
    }
    return frame;
}

void BM_RelayConversion(benchmark::State& state)
{
    // The relay's callback holds this by reference, so it is declared first and outlives the
    // relay.
    qint64 delivered = 0;
    ProjectorVideoRelay relay([&](const QImage& image) { delivered += image.width(); });
    for (auto _ : state) {
        // A fresh frame each time: a frame keeps its converted image.
        state.PauseTiming();
        const QVideoFrame frame = video_frame_1080p();
        state.ResumeTiming();
        relay.setVideoFrame(frame);
    }
    benchmark::DoNotOptimize(delivered);
}
BENCHMARK(BM_RelayConversion)->Unit(benchmark::kMillisecond);

void BM_PictureCopy(benchmark::State& state)
{
    const QImage source = picture(Qt::gray);
    for (auto _ : state) {
        // copy() duplicates the pixels; plain assignment would only share them and leave nothing
        // to measure.
        QImage copy = source.copy();
        benchmark::DoNotOptimize(copy.constBits());
    }
}
BENCHMARK(BM_PictureCopy)->Unit(benchmark::kMillisecond);

} // namespace
