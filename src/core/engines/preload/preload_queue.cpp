#include "core/engines/preload/preload_queue.h"

#include <algorithm>

bool PreloadQueue::later(const Entry& a, const Entry& b)
{
    // std heap functions keep the "largest" on top; invert for a min-heap.
    if (a.band != b.band)
        return a.band > b.band;
    return a.sequence > b.sequence;
}

void PreloadQueue::push(const Unit& unit, Band band)
{
    _bands.insert(unit, band);
    _pending_pages[unit.doc_id].insert(unit.page);
    _heap.push_back(Entry{band_value(band), _sequence++, unit});
    std::push_heap(_heap.begin(), _heap.end(), later);
}

void PreloadQueue::forget_pending(const Unit& unit)
{
    _bands.remove(unit);
    auto it = _pending_pages.find(unit.doc_id);
    if (it != _pending_pages.end()) {
        it->remove(unit.page);
        if (it->isEmpty())
            _pending_pages.erase(it);
    }
}

bool PreloadQueue::submit(const Unit& unit, Band band)
{
    if (_done.contains(unit) || _failed.contains(unit) || _in_flight.contains(unit))
        return false;
    const auto it = _bands.constFind(unit);
    if (it != _bands.constEnd() && !band_better(band, *it))
        return false;
    push(unit, band);
    return true;
}

int PreloadQueue::submit_document(const QString& doc_id, int page_count, Band band)
{
    int added = submit(Unit{doc_id, Unit::STRUCTURE}, band) ? 1 : 0;
    for (int page = 0; page < page_count; ++page)
        added += submit(Unit{doc_id, page}, band) ? 1 : 0;
    return added;
}

int PreloadQueue::promote(const QString& doc_id, Band band)
{
    const auto pages = _pending_pages.constFind(doc_id);
    if (pages == _pending_pages.constEnd())
        return 0;
    // Ascending pages keep the structure step and the front of the document
    // first within the new band.
    QList<int> ordered(pages->cbegin(), pages->cend());
    std::sort(ordered.begin(), ordered.end());
    const size_t heap_before = _heap.size();
    int moved = 0;
    for (const int page : ordered) {
        Unit unit{doc_id, page};
        const auto it = _bands.find(unit);
        if (it == _bands.end() || !band_better(band, *it))
            continue;
        *it = band;
        _heap.push_back(Entry{band_value(band), _sequence++, std::move(unit)});
        ++moved;
    }
    if (moved == 0)
        return 0;
    if (size_t(moved) * 8 < heap_before) {
        for (size_t i = heap_before; i < _heap.size(); ++i)
            std::push_heap(_heap.begin(), _heap.begin() + qsizetype(i) + 1, later);
    } else {
        // A large move: drop the entries it left stale and rebuild in linear time.
        std::erase_if(_heap, [this](const Entry& e) {
            const auto it = _bands.constFind(e.unit);
            return it == _bands.constEnd() || band_value(*it) != e.band;
        });
        std::make_heap(_heap.begin(), _heap.end(), later);
    }
    return moved;
}

std::optional<Unit> PreloadQueue::take()
{
    while (!_heap.empty()) {
        std::pop_heap(_heap.begin(), _heap.end(), later);
        Entry entry = std::move(_heap.back());
        _heap.pop_back();
        const auto it = _bands.constFind(entry.unit);
        if (it == _bands.constEnd() || band_value(*it) != entry.band)
            continue; // left behind by a promotion or a take
        forget_pending(entry.unit);
        _in_flight.insert(entry.unit);
        return entry.unit;
    }
    return std::nullopt;
}

void PreloadQueue::done(const Unit& unit)
{
    if (_in_flight.remove(unit))
        _done.insert(unit);
}

void PreloadQueue::fail(const Unit& unit)
{
    if (_in_flight.remove(unit))
        _failed.insert(unit);
}

void PreloadQueue::clear()
{
    _heap.clear();
    _bands.clear();
    _pending_pages.clear();
    _in_flight.clear();
    _done.clear();
    _failed.clear();
}

std::optional<Band> PreloadQueue::band_of(const Unit& unit) const
{
    const auto it = _bands.constFind(unit);
    if (it == _bands.constEnd())
        return std::nullopt;
    return *it;
}
