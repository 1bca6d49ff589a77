#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <optional>

// Samples a decoder's frames for its surfaces: keeps only the newest frame
// and hands it out on a timer at a capped rate (33 ms at 30 frames per
// second), or on arrival in immediate mode. The timer runs only while there
// are sinks and immediate mode is off; a paused video costs one flag test
// per tick. GUI thread only.
class FrameThrottle : public QObject
{
    Q_OBJECT

public:
    explicit FrameThrottle(int fps = 30, QObject* parent = nullptr);

    // 1000 / max(1, fps), truncated to whole milliseconds.
    static int period_ms(int fps);

    void add_sink(QVideoSink* sink);
    void remove_sink(QVideoSink* sink);
    void clear();
    QList<QVideoSink*> sinks() const;
    void set_fps(int fps);
    void set_immediate(bool on);
    bool is_immediate() const { return immediate; }
    bool timer_running() const { return timer.isActive(); }
    int interval_ms() const { return timer.interval(); }

public slots:
    void submit(const QVideoFrame& frame);
    void flush();

private:
    void deliver(const QVideoFrame& frame);
    void recheck_timer();

    QList<QPointer<QVideoSink>> sink_list;
    std::optional<QVideoFrame> latest;
    bool dirty = false;
    bool immediate = false;
    QTimer timer;
};
