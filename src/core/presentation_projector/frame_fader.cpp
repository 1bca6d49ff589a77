#include "core/presentation_projector/frame_fader.h"

#include "core/engines/presentation/frame_geometry.h"

#include <QPainter>
#include <QWidget>

#include <utility>

FrameFader::FrameFader(QWidget* target, int duration_ms) : QObject(target), target(target), duration_ms(duration_ms)
{
    m_ticks.setTimerType(Qt::PreciseTimer);
    m_ticks.setInterval(FRAME_INTERVAL_MS);
    connect(&m_ticks, &QTimer::timeout, this, &FrameFader::step);
}

FrameFader::~FrameFader() = default;

void FrameFader::set_frame(const QImage& image, bool immediate)
{
    // What is on screen now: a settled frame, or a mix of two mid-fade.
    const bool settled = !is_fading() && fade_progress >= 1.0;
    stop_animation();
    if (immediate || shown.isNull()) {
        shown = image;
        previous = QImage();
        fade_progress = 1.0;
        if (target)
            target->update();
        return;
    }
    // A fade restarted mid-way starts from the frame that was fading in.
    previous = shown;
    shown = image;
    fade_progress = 0.0;
    m_since.start();
    m_ticks.start();
    // At its start a fade shows the frame it fades from alone: from a settled
    // frame that is the picture painted already, and the fade's first step
    // paints the next one (a slide switch painted the preview twice).
    if (target && !settled)
        target->update();
}

void FrameFader::step()
{
    const double elapsed = duration_ms > 0 ? double(m_since.elapsed()) / duration_ms : 1.0;
    if (elapsed >= 1.0) {
        stop_animation();
        set_progress(1.0);
        return;
    }
    set_progress(m_curve.valueForProgress(elapsed));
}

void FrameFader::set_progress(double value)
{
    fade_progress = value;
    if (fade_progress >= 1.0)
        previous = QImage();
    if (target)
        target->update();
}

void FrameFader::paint(QPainter& painter, const QRect& rect) const
{
    // A frame passes from one slot to the other as the next one fades in
    // (and comes back when a slide is switched back to): its scaled copy
    // goes with it.
    if ((m_shown_fit.key != shown.cacheKey() && m_previous_fit.key == shown.cacheKey()) ||
        (m_previous_fit.key != previous.cacheKey() && m_shown_fit.key == previous.cacheKey()))
        std::swap(m_shown_fit, m_previous_fit);
    frame_geometry::paint_frame(painter, rect, fitted(shown, rect.size(), m_shown_fit),
                                fitted(previous, rect.size(), m_previous_fit), fade_progress);
}

const QImage& FrameFader::fitted(const QImage& image, const QSize& area, FittedCopy& copy) const
{
    if (image.isNull())
        return image;
    const QSize target = frame_geometry::letterbox_rect(image.size(), area).size();
    // Sampling a frame several times larger while painting drops thin lines
    // (a rectangle's outline lost whole sides in the panel preview); a copy
    // scaled once with averaging keeps them, and the fade's steps reuse it.
    if (target.isEmpty() || target.width() * 2 > image.width())
        return image;
    if (copy.key != image.cacheKey() || copy.size != target)
        copy = {image.cacheKey(), target, image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)};
    return copy.image;
}
