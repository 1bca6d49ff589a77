/*
 * Counts holds per key and queues the keys whose count fell to zero. The owner asks to_evict()
 * which of them to close and confirms each with drop().
 */
#include "core/services/pdf/document_ledger.h"

#include <stdexcept>

DocumentLedger::DocumentLedger(int max_idle) : m_max_idle(max_idle)
{
    if (max_idle < 0)
        throw std::invalid_argument("max_idle cannot be negative");
}

int DocumentLedger::acquire(const QString& key)
{
    // A held key must leave the idle queue, or it could be evicted while in use.
    m_idle.removeAll(key);
    return ++m_counts[key];
}

int DocumentLedger::release(const QString& key)
{
    auto it = m_counts.find(key);
    if (it == m_counts.end())
        return 0;
    // With two holds, the first release returns 1; the second erases the count and queues the key
    // as the newest.
    const int remaining = --it.value();
    if (remaining <= 0) {
        m_counts.erase(it);
        m_idle.removeAll(key);
        m_idle.append(key);
        return 0;
    }
    return remaining;
}

QStringList DocumentLedger::to_evict() const
{
    // With a cap of 2 and idle keys a, b, c the excess is 1 and a is returned, still queued until
    // drop().
    const qsizetype excess = m_idle.size() - m_max_idle;
    return excess > 0 ? m_idle.mid(0, excess) : QStringList();
}

void DocumentLedger::drop(const QString& key)
{
    m_counts.remove(key);
    m_idle.removeAll(key);
}

QStringList DocumentLedger::all_keys() const { return live_keys() + m_idle; }

void DocumentLedger::clear()
{
    m_counts.clear();
    m_idle.clear();
}
