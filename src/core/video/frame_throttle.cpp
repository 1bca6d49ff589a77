/*
 * Passes video frames from submit to the registered sinks. Normally submit only stores the frame
 * and sets a flag, and the timer calls flush, which sends the stored frame once; in immediate mode
 * submit delivers at once. Each change to the sinks or the mode ends in recheck_timer, which
 * starts or stops the timer to match.
 */
#include "core/video/frame_throttle.h"

#include <algorithm>

FrameThrottle::FrameThrottle(int fps, QObject* parent) : QObject(parent), timer(this)
{
    timer.setInterval(period_ms(fps));
    connect(&timer, &QTimer::timeout, this, &FrameThrottle::flush);
}

int FrameThrottle::period_ms(int fps) { return static_cast<int>(1000.0 / std::max(1, fps)); }

void FrameThrottle::add_sink(QVideoSink* sink)
{
    if (!sink)
        return;
    if (std::none_of(sink_list.cbegin(), sink_list.cend(), [sink](const auto& s) { return s == sink; }))
        sink_list.append(sink);
    recheck_timer();
}

void FrameThrottle::remove_sink(QVideoSink* sink)
{
    // Also clears out entries whose sink has been destroyed, which QPointer has set to null.
    sink_list.removeIf([sink](const QPointer<QVideoSink>& s) { return s == sink || !s; });
    recheck_timer();
}

void FrameThrottle::clear()
{
    sink_list.clear();
    recheck_timer();
}

QList<QVideoSink*> FrameThrottle::sinks() const
{
    QList<QVideoSink*> out;
    for (const auto& s : sink_list)
        if (s)
            out << s.data();
    return out;
}

void FrameThrottle::set_fps(int fps) { timer.setInterval(period_ms(fps)); }

void FrameThrottle::set_immediate(bool on)
{
    immediate = on;
    recheck_timer();
}

void FrameThrottle::submit(const QVideoFrame& frame)
{
    if (immediate) {
        deliver(frame);
        return;
    }
    latest = frame;
    dirty = true;
}

void FrameThrottle::flush()
{
    if (!dirty || !latest)
        return;
    // Cleared before the delivery, so a frame submitted from a sink's slot sets it again and goes
    // out at the next tick.
    dirty = false;
    deliver(*latest);
}

void FrameThrottle::deliver(const QVideoFrame& frame)
{
    // A copy: a sink's slot may add or remove sinks.
    const QList<QPointer<QVideoSink>> targets = sink_list;
    for (const auto& sink : targets) {
        if (!sink)
            continue;
        try {
            sink->setVideoFrame(frame);
        } catch (...) {
            // One failing surface never starves the others.
        }
    }
}

void FrameThrottle::recheck_timer()
{
    const bool want = !sink_list.isEmpty() && !immediate;
    if (want && !timer.isActive())
        timer.start();
    else if (!want && timer.isActive())
        timer.stop();
}
