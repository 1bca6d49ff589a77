#pragma once

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QPainter;
class QWidget;

// The crossfade the projector window and the panel preview share: a settled
// frame fades in, a video frame replaces the picture at once.
//
// The fade keeps its own frame clock (a 16 ms precise timer, as Qt's
// animation driver ticks) instead of a QPropertyAnimation: an animation
// started in a slide switch is armed through two queued calls of Qt's
// animation timers, and the second one ran a turn of the loop after the
// switch's paint, on every switch.
class FrameFader : public QObject
{
    Q_OBJECT
public:
    static constexpr int DEFAULT_DURATION_MS = 220;
    static constexpr int FRAME_INTERVAL_MS = 16;

    // Repaints `target` at every step; owned by it.
    explicit FrameFader(QWidget* target, int duration_ms = DEFAULT_DURATION_MS);
    ~FrameFader() override;

    void set_frame(const QImage& image, bool immediate = false);
    // Stops a running fade where it stands (the program is closing).
    void stop() { stop_animation(); }
    void paint(QPainter& painter, const QRect& rect) const;

    double progress() const { return fade_progress; }
    void set_progress(double value);
    const QImage& frame() const { return shown; }
    const QImage& previous_frame() const { return previous; }
    bool is_fading() const { return m_ticks.isActive(); }

private:
    struct FittedCopy
    {
        qint64 key = 0;
        QSize size;
        QImage image;
    };
    // The frame at the size it is drawn, when that is much smaller.
    const QImage& fitted(const QImage& image, const QSize& area, FittedCopy& copy) const;
    void stop_animation() { m_ticks.stop(); }
    void step();

    QPointer<QWidget> target;
    int duration_ms;
    QImage shown;
    QImage previous;
    double fade_progress = 1.0;
    QTimer m_ticks;
    QElapsedTimer m_since;
    QEasingCurve m_curve{QEasingCurve::InOutQuad};
    mutable FittedCopy m_shown_fit;
    mutable FittedCopy m_previous_fit;
};
