#include "core/engines/intake/intake_queue.h"

#include <QMutexLocker>

namespace intake {

IntakeQueue::IntakeQueue(QList<PlannedFile> files) : _queued(std::move(files)) {}

qsizetype IntakeQueue::remaining() const
{
    QMutexLocker lock(&_mutex);
    return _queued.size();
}

std::optional<PlannedFile> IntakeQueue::take_next()
{
    QMutexLocker lock(&_mutex);
    if (_queued.isEmpty()) {
        _in_flight.reset();
        return std::nullopt;
    }
    _in_flight = _queued.takeFirst();
    return _in_flight;
}

void IntakeQueue::finish_current()
{
    QMutexLocker lock(&_mutex);
    _in_flight.reset();
}

bool IntakeQueue::promote(const QString& dest)
{
    if (dest.isEmpty())
        return false;
    QMutexLocker lock(&_mutex);
    if (_in_flight && _in_flight->dest == dest)
        return false;
    for (qsizetype i = 0; i < _queued.size(); ++i) {
        if (_queued.at(i).dest == dest) {
            if (i == 0)
                return false;
            _queued.move(i, 0);
            return true;
        }
    }
    return false;
}

std::optional<qsizetype> IntakeQueue::files_ahead_of(const QString& dest) const
{
    if (dest.isEmpty())
        return std::nullopt;
    QMutexLocker lock(&_mutex);
    if (_in_flight && _in_flight->dest == dest)
        return 0;
    for (qsizetype i = 0; i < _queued.size(); ++i) {
        if (_queued.at(i).dest == dest)
            return _in_flight ? i + 1 : i;
    }
    return std::nullopt;
}

QList<PlannedFile> IntakeQueue::drain()
{
    QMutexLocker lock(&_mutex);
    QList<PlannedFile> out;
    out.swap(_queued);
    return out;
}

} // namespace intake
