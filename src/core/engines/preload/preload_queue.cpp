/*
 * Keeps pending work in a heap while a hash from unit to band decides which heap entries still
 * count. submit() and promote() update the hash and push entries; take() pops until an entry
 * agrees with the hash, then moves that unit in flight for done() or fail() to settle. The
 * per-document page sets mirror the hash's keys, so both must change together.
 */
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
    // Overwrites the band of a unit that is already pending; its older heap entry stays behind and
    // is recognised by its outdated band.
    m_bands.insert(unit, band);
    m_pending_pages[unit.doc_id].insert(unit.page);
    m_heap.push_back(Entry{band_value(band), m_sequence++, unit});
    std::push_heap(m_heap.begin(), m_heap.end(), later);
}

void PreloadQueue::forget_pending(const Unit& unit)
{
    m_bands.remove(unit);
    auto it = m_pending_pages.find(unit.doc_id);
    if (it != m_pending_pages.end()) {
        it->remove(unit.page);
        if (it->isEmpty())
            m_pending_pages.erase(it);
    }
}

bool PreloadQueue::submit(const Unit& unit, Band band)
{
    if (m_done.contains(unit) || m_failed.contains(unit) || m_in_flight.contains(unit))
        return false;
    const auto it = m_bands.constFind(unit);
    if (it != m_bands.constEnd() && !band_better(band, *it))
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
    const auto pages = m_pending_pages.constFind(doc_id);
    if (pages == m_pending_pages.constEnd())
        return 0;
    // Ascending pages keep the structure step and the front of the document
    // first within the new band.
    QList<int> ordered(pages->cbegin(), pages->cend());
    // STRUCTURE is -1, so the sort puts it ahead of page 0.
    std::sort(ordered.begin(), ordered.end());
    const size_t heap_before = m_heap.size();
    int moved = 0;
    for (const int page : ordered) {
        Unit unit{doc_id, page};
        const auto it = m_bands.find(unit);
        if (it == m_bands.end() || !band_better(band, *it))
            continue;
        *it = band;
        m_heap.push_back(Entry{band_value(band), m_sequence++, std::move(unit)});
        ++moved;
    }
    if (moved == 0)
        return 0;
    // Sifting costs a logarithm per moved entry, a rebuild is linear in the whole heap. With 100
    // entries before the move, 12 moved units (96) are sifted in and 13 (104) cause a rebuild.
    if (size_t(moved) * 8 < heap_before) {
        // The new entries were appended without sifting, and push_heap needs everything before its
        // last element to be a heap already, so the range grows by one each round.
        for (size_t i = heap_before; i < m_heap.size(); ++i)
            std::push_heap(m_heap.begin(), m_heap.begin() + qsizetype(i) + 1, later);
    } else {
        // A large move: drop the entries it left stale and rebuild in linear time.
        std::erase_if(m_heap, [this](const Entry& e) {
            const auto it = m_bands.constFind(e.unit);
            return it == m_bands.constEnd() || band_value(*it) != e.band;
        });
        std::make_heap(m_heap.begin(), m_heap.end(), later);
    }
    return moved;
}

std::optional<Unit> PreloadQueue::take()
{
    while (!m_heap.empty()) {
        std::pop_heap(m_heap.begin(), m_heap.end(), later);
        Entry entry = std::move(m_heap.back());
        m_heap.pop_back();
        const auto it = m_bands.constFind(entry.unit);
        // A unit submitted in one band and then promoted has two entries. Bands only improve while
        // it is pending, so just one entry matches the hash, and once the unit is taken none does.
        if (it == m_bands.constEnd() || band_value(*it) != entry.band)
            continue; // left behind by a promotion or a take
        forget_pending(entry.unit);
        m_in_flight.insert(entry.unit);
        return entry.unit;
    }
    return std::nullopt;
}

void PreloadQueue::done(const Unit& unit)
{
    if (m_in_flight.remove(unit))
        m_done.insert(unit);
}

void PreloadQueue::fail(const Unit& unit)
{
    if (m_in_flight.remove(unit))
        m_failed.insert(unit);
}

void PreloadQueue::clear()
{
    m_heap.clear();
    m_bands.clear();
    m_pending_pages.clear();
    m_in_flight.clear();
    m_done.clear();
    m_failed.clear();
}

std::optional<Band> PreloadQueue::band_of(const Unit& unit) const
{
    const auto it = m_bands.constFind(unit);
    if (it == m_bands.constEnd())
        return std::nullopt;
    return *it;
}
