#pragma once

// Watches the event loop of a child process from inside it, the way a user
// sees it: a 1 ms timer ticks on every turn, so the longest wait between two
// ticks is the longest the window did not answer, and a tick after which no
// other event arrived means the loop had nothing left to do. Paints of one
// widget are noted, so "painted" means a paint event of it that ran to its end.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class LoopWatch : public QObject
{
public:
    LoopWatch();
    ~LoopWatch() override;

    // The widget whose paint counts, and when a paint of it counts (asked as
    // the paint starts: a paint of what was there before is not the one).
    void watch_paint(QWidget* widget, std::function<bool()> counts);
    // Starts the clock and the stall count; runs `step` in the next turn of
    // the loop, as a click would run, then turns the loop until a paint that
    // counts has ended, `done` holds and a whole tick went by with no other
    // event. Returns the milliseconds from the step's start to the end of the
    // last work before that idle tick (negative: `timeout_ms` passed).
    double time_step(const std::function<void()>& step, const std::function<bool()>& done, int timeout_ms = 60000);
    // Milliseconds since the running time_step's step started.
    double since_step_ms() const { return double(m_clock.nsecsElapsed() - m_step_start) / 1e6; }
    // Longest wait between two turns during the last time_step (or drain).
    double longest_stall_ms() const { return double(m_longest_ns) / 1e6; }
    // Turns the loop for `ms` and returns how long of it the loop was busy
    // with work other than the ticks (what a step left queued for later).
    double drain(int ms);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();

    QTimer m_probe;
    QElapsedTimer m_clock;
    qint64 m_last_tick = 0;
    qint64 m_longest_ns = 0;
    qint64 m_busy_ns = 0;
    bool m_other_since_tick = false;
    qint64 m_work_end = 0;
    qint64 m_step_start = 0;
    QPointer<QWidget> m_widget;
    std::function<bool()> m_counts;
    bool m_paint_running = false;
    bool m_painted = false;
    std::function<void(bool idle)> m_on_tick;
};
