/*
 * Computes where a picture and its caption band go, and paints the blend between two frames.
 * letterbox_rect() answers relative to the origin of its bounds, so draw_layer() and paint_frame()
 * shift the result to the area's corner. picture_rect() subtracts the height caption_band_rect()
 * returns, so picture and band meet exactly when both get the same arguments.
 */
#include "core/engines/presentation/frame_geometry.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace frame_geometry {

namespace {

// Rounds down where C++ division truncates towards zero: -3 by 2 gives -2, not -1.
int floor_div(int a, int b)
{
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

void draw_layer(QPainter& painter, const QRect& area, const QImage& image, double opacity)
{
    if (image.isNull() || opacity <= 0.0)
        return;
    const QRect target = letterbox_rect(image.size(), area.size());
    if (target.isEmpty())
        return;
    painter.setOpacity(std::min(opacity, 1.0));
    painter.drawImage(target.translated(area.topLeft()), image);
}

} // namespace

QRect letterbox_rect(const QSize& content, const QSize& bounds)
{
    if (content.width() <= 0 || content.height() <= 0 || bounds.width() <= 0 || bounds.height() <= 0)
        return QRect(0, 0, 0, 0);
    // The smaller ratio wins so that both sides fit: 1000x500 into 800x600 scales by 0.8 to
    // 800x400, placed at (0, 100).
    const double scale = std::min(double(bounds.width()) / content.width(), double(bounds.height()) / content.height());
    // Halves to even under the default rounding mode.
    const int w = int(std::nearbyint(content.width() * scale));
    // Very thin content can round to 0 on one side, such as 1x5000 into 100x100, which is why the
    // painting code tests the target for emptiness.
    const int h = int(std::nearbyint(content.height() * scale));
    return QRect(floor_div(bounds.width() - w, 2), floor_div(bounds.height() - h, 2), w, h);
}

QRect caption_band_rect(const QRect& full, bool has_caption, double band_fraction)
{
    if (!has_caption || full.height() <= 0)
        return QRect(0, 0, 0, 0);
    const int h = int(full.height() * band_fraction);
    if (h <= 0)
        return QRect(0, 0, 0, 0);
    // QRect::bottom() is top + height - 1, hence the + 1. For a full height of 1080 from 0 and h =
    // 237 the band starts at 843 and ends on the last row.
    return QRect(full.left(), full.bottom() - h + 1, full.width(), h);
}

QRect picture_rect(const QRect& full, bool has_caption, double band_fraction)
{
    const QRect band = caption_band_rect(full, has_caption, band_fraction);
    return QRect(full.left(), full.top(), full.width(), full.height() - band.height());
}

QRectF grown_union(const QList<QRectF>& rects, double margin)
{
    QRectF united;
    for (const QRectF& r : rects) {
        if (r.isEmpty())
            continue;
        united = united.isNull() ? r : united.united(r);
    }
    if (united.isNull() || united.isEmpty())
        return {};
    // The longer side sets the pad for both directions: 100x50 with a margin of 0.02 grows by 2 on
    // every side to 104x54.
    const double pad = margin * std::max(united.width(), united.height());
    return united.adjusted(-pad, -pad, pad, pad);
}

void paint_frame(QPainter& painter, const QRect& area, const QImage& frame, const QImage& previous, double progress)
{
    painter.save();
    painter.fillRect(area, Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const bool has_frame = !frame.isNull() && progress > 0.0;
    if (!has_frame) {
        // Nothing to fade to: the old picture goes to black.
        draw_layer(painter, area, previous, 1.0 - progress);
        painter.restore();
        return;
    }
    // A cross-dissolve, old * (1 - p) + new * p: the old picture whole, the
    // new one (with its own black bars) over it at p. Both at partial
    // opacity over black would darken what the two frames share.
    if (progress < 1.0)
        draw_layer(painter, area, previous, 1.0);
    const QRect target = letterbox_rect(frame.size(), area.size()).translated(area.topLeft());
    painter.setOpacity(std::min(progress, 1.0));
    // The bars take the same opacity as the new picture. Without them, a wide old picture would
    // stay at full strength beside a narrow new one until the fade ended.
    for (const QRect& bar : QRegion(area).subtracted(QRegion(target)))
        painter.fillRect(bar, Qt::black);
    if (!target.isEmpty())
        painter.drawImage(target, frame);
    painter.restore();
}

QImage blank_frame(const QSize& size, const QColor& background)
{
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so the fill must come before anything is drawn on it.
    image.fill(background);
    return image;
}

} // namespace frame_geometry
