#include "core/services/pdf/document_ledger.h"

#include <stdexcept>

DocumentLedger::DocumentLedger(int max_idle) : _max_idle(max_idle)
{
    if (max_idle < 0)
        throw std::invalid_argument("max_idle cannot be negative");
}

int DocumentLedger::acquire(const QString& key)
{
    _idle.removeAll(key);
    return ++_counts[key];
}

int DocumentLedger::release(const QString& key)
{
    auto it = _counts.find(key);
    if (it == _counts.end())
        return 0;
    const int remaining = --it.value();
    if (remaining <= 0) {
        _counts.erase(it);
        _idle.removeAll(key);
        _idle.append(key);
        return 0;
    }
    return remaining;
}

QStringList DocumentLedger::to_evict() const
{
    const qsizetype excess = _idle.size() - _max_idle;
    return excess > 0 ? _idle.mid(0, excess) : QStringList();
}

void DocumentLedger::drop(const QString& key)
{
    _counts.remove(key);
    _idle.removeAll(key);
}

QStringList DocumentLedger::all_keys() const { return live_keys() + _idle; }

void DocumentLedger::clear()
{
    _counts.clear();
    _idle.clear();
}
