#include "core/runtime/turn_clock.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QThread>

namespace turn_clock {

namespace {

struct State
{
    QElapsedTimer clock;
    qint64 pass_began = 0;
    QThread* thread = nullptr;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

void follow()
{
    State& s = state();
    if (s.thread)
        return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    s.thread = QThread::currentThread();
    s.clock.start();
    // A pass begins with one of the two: `aboutToBlock` when the loop may
    // wait, `awake` when it may not (and after a wait).
    const auto began = [] { state().pass_began = state().clock.elapsed(); };
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, began, Qt::DirectConnection);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, began, Qt::DirectConnection);
    QObject::connect(dispatcher, &QObject::destroyed, [] { state().thread = nullptr; });
}

qint64 spent_ms()
{
    const State& s = state();
    if (!s.thread || s.thread != QThread::currentThread())
        return -1;
    return s.clock.elapsed() - s.pass_began;
}

} // namespace turn_clock
