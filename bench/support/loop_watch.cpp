/*
 * Combines an application-wide event filter with a 1 ms timer to tell work from idleness. The
 * filter marks that something other than the probe ran and follows the watched widget's paints;
 * tick() turns those marks into stall, busy and end-of-work figures, then clears them. time_step()
 * and drain() each run a nested loop with the probe on and share these fields, so they must not
 * overlap.
 */
#include "support/loop_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

LoopWatch::LoopWatch()
{
    m_probe.setTimerType(Qt::PreciseTimer);
    m_probe.setInterval(1);
    connect(&m_probe, &QTimer::timeout, this, [this] { tick(); });
    m_clock.start();
    QCoreApplication::instance()->installEventFilter(this);
}

LoopWatch::~LoopWatch() { QCoreApplication::instance()->removeEventFilter(this); }

void LoopWatch::watch_paint(QWidget* widget, std::function<bool()> counts)
{
    m_widget = widget;
    m_counts = std::move(counts);
}

bool LoopWatch::eventFilter(QObject* watched, QEvent* event)
{
    // The probe's own timer events must not count as work, or no tick would be idle.
    if (watched == &m_probe)
        return false;
    // Whatever ran before this event has ended by now.
    if (m_paint_running) {
        m_paint_running = false;
        m_painted = true;
    }
    m_other_since_tick = true;
    if (event->type() == QEvent::Paint && watched == m_widget && m_counts && m_counts())
        m_paint_running = true;
    return false;
}

// A gap of 4 ms with another event in it adds 3 ms to the busy time, the normal 1 ms tick being
// taken off. An idle tick leaves m_work_end alone, so it still marks the tick that followed the
// last work.
void LoopWatch::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    if (m_paint_running) {
        m_paint_running = false;
        m_painted = true;
    }
    const qint64 gap = now - m_last_tick;
    m_longest_ns = std::max(m_longest_ns, gap);
    // A turn that took more than a tick and a half did other work.
    if (m_other_since_tick && gap > 1'500'000)
        m_busy_ns += gap - 1'000'000;
    if (m_other_since_tick)
        m_work_end = now;
    m_last_tick = now;
    const bool idle = !m_other_since_tick;
    m_other_since_tick = false;
    if (m_on_tick)
        m_on_tick(idle);
}

double LoopWatch::time_step(const std::function<void()>& step, const std::function<bool()>& done, int timeout_ms)
{
    QEventLoop loop;
    m_painted = false;
    m_paint_running = false;
    const qint64 start = m_clock.nsecsElapsed();
    m_step_start = start;
    m_last_tick = start;
    m_longest_ns = 0;
    m_work_end = start;
    bool started = false;
    double result = -1;
    QTimer::singleShot(0, this, [&] {
        started = true;
        // Discards a paint that ended before the step ran.
        m_painted = false;
        step();
    });
    m_on_tick = [&](bool idle) {
        if (!started)
            return;
        if (idle && (m_painted || !m_widget) && done()) {
            result = double(m_work_end - start) / 1e6;
            loop.quit();
        } else if (m_clock.nsecsElapsed() - start > qint64(timeout_ms) * 1'000'000) {
            loop.quit();
        }
    };
    m_probe.start();
    loop.exec();
    m_probe.stop();
    // The callback refers to locals of this call, so it must be gone before they are. It also
    // leaves tick() with nothing to call during drain().
    m_on_tick = nullptr;
    return result;
}

double LoopWatch::drain(int ms)
{
    QEventLoop loop;
    m_busy_ns = 0;
    m_longest_ns = 0;
    m_last_tick = m_clock.nsecsElapsed();
    m_other_since_tick = false;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    m_probe.start();
    loop.exec();
    m_probe.stop();
    return double(m_busy_ns) / 1e6;
}
