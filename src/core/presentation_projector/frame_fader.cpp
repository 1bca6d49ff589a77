#include "core/presentation_projector/frame_fader.h"

#include "core/animations/animation_manager.h"
#include "core/engines/presentation/frame_geometry.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QWidget>

FrameFader::FrameFader(QWidget* target, int duration_ms) : QObject(target), target(target), duration_ms(duration_ms) {}

FrameFader::~FrameFader() { stop_animation(); }

void FrameFader::stop_animation()
{
    if (!animation)
        return;
    QPropertyAnimation* running = animation;
    animation = nullptr;
    running->stop();
    AnimationManager::get_instance().unregister(running);
    running->deleteLater();
}

void FrameFader::set_frame(const QImage& image, bool immediate)
{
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
    auto* fade = new QPropertyAnimation(this, "progress", this);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(duration_ms);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    animation = fade;
    connect(fade, &QAbstractAnimation::finished, this, [this, fade] {
        if (animation == fade)
            animation = nullptr;
        fade->deleteLater();
    });
    AnimationManager::get_instance().register_animation(fade);
    fade->start();
    if (target)
        target->update();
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
    frame_geometry::paint_frame(painter, rect, shown, previous, fade_progress);
}
