/*
 * Holds the files a run has still to process, the head of the list being next, plus the one in
 * flight. take_next moves the head into flight, finish_current or an empty take clears it, and
 * promote reorders only what is still queued. The move into flight happens under one lock, so no
 * other call sees a file between the two places.
 */
#include "core/engines/intake/intake_queue.h"

#include <QMutexLocker>

namespace intake {

IntakeQueue::IntakeQueue(QList<PlannedFile> files) : m_queued(std::move(files)) {}

qsizetype IntakeQueue::remaining() const
{
    QMutexLocker lock(&m_mutex);
    return m_queued.size();
}

std::optional<PlannedFile> IntakeQueue::take_next()
{
    QMutexLocker lock(&m_mutex);
    if (m_queued.isEmpty()) {
        m_in_flight.reset();
        return std::nullopt;
    }
    m_in_flight = m_queued.takeFirst();
    return m_in_flight;
}

void IntakeQueue::finish_current()
{
    QMutexLocker lock(&m_mutex);
    m_in_flight.reset();
}

bool IntakeQueue::promote(const QString& dest)
{
    if (dest.isEmpty())
        return false;
    QMutexLocker lock(&m_mutex);
    if (m_in_flight && m_in_flight->dest == dest)
        return false;
    for (qsizetype i = 0; i < m_queued.size(); ++i) {
        if (m_queued.at(i).dest == dest) {
            // Already next: false means nothing moved, not that the file is unknown.
            if (i == 0)
                return false;
            m_queued.move(i, 0);
            return true;
        }
    }
    return false;
}

std::optional<qsizetype> IntakeQueue::files_ahead_of(const QString& dest) const
{
    if (dest.isEmpty())
        return std::nullopt;
    QMutexLocker lock(&m_mutex);
    if (m_in_flight && m_in_flight->dest == dest)
        return 0;
    for (qsizetype i = 0; i < m_queued.size(); ++i) {
        // The file in flight counts as one ahead: index 2 gives 3 while there is one, otherwise 2.
        if (m_queued.at(i).dest == dest)
            return m_in_flight ? i + 1 : i;
    }
    return std::nullopt;
}

QList<PlannedFile> IntakeQueue::drain()
{
    QMutexLocker lock(&m_mutex);
    QList<PlannedFile> out;
    // Takes only the waiting files; the one in flight stays marked.
    out.swap(m_queued);
    return out;
}

} // namespace intake
