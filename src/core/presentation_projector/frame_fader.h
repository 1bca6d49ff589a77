#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QPropertyAnimation>

class AnimationManager;
class QPainter;
class QWidget;

// The crossfade the projector window and the panel preview share: a settled
// frame fades in, a video frame replaces the picture at once.
class FrameFader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double progress READ progress WRITE set_progress)
public:
    static constexpr int DEFAULT_DURATION_MS = 220;

    // Repaints `target` at every step; owned by it.
    explicit FrameFader(QWidget* target, int duration_ms = DEFAULT_DURATION_MS);
    ~FrameFader() override;

    // Where running fades are registered, so a close can stop them; none:
    // a fade is only stopped by the next frame or this fader's end.
    void set_animations(AnimationManager* animations);

    void set_frame(const QImage& image, bool immediate = false);
    // Stops a running fade where it stands (the program is closing).
    void stop() { stop_animation(); }
    void paint(QPainter& painter, const QRect& rect) const;

    double progress() const { return fade_progress; }
    void set_progress(double value);
    const QImage& frame() const { return shown; }
    const QImage& previous_frame() const { return previous; }
    bool is_fading() const { return animation != nullptr; }

private:
    struct FittedCopy
    {
        qint64 key = 0;
        QSize size;
        QImage image;
    };
    // The frame at the size it is drawn, when that is much smaller.
    const QImage& fitted(const QImage& image, const QSize& area, FittedCopy& copy) const;
    void stop_animation();

    QPointer<QWidget> target;
    int duration_ms;
    QImage shown;
    QImage previous;
    double fade_progress = 1.0;
    QPointer<QPropertyAnimation> animation;
    QPointer<AnimationManager> m_animations;
    mutable FittedCopy m_shown_fit;
    mutable FittedCopy m_previous_fit;
};
