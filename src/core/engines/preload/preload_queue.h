#pragma once

#include "core/engines/preload/band.h"
#include "core/engines/preload/unit.h"

#include <QHash>
#include <QSet>

#include <optional>
#include <vector>

// What preloading runs next. A binary min-heap ordered by (band, sequence);
// the band map is authoritative and heap entries that disagree with it are
// stale, dropped lazily by take(). The sequence only ever grows (clear() does
// not reset it), so units of one band leave in the order in which they were
// last submitted or promoted. A failed unit is never retried and a done unit
// is never handed out again until clear().
class PreloadQueue
{
public:
    // Refused when the unit is done, failed, in flight, or already pending at
    // the same or a better band: re-submitting can only raise a priority.
    bool submit(const Unit& unit, Band band = Band::BULK);
    // The structure unit, then pages 0 .. page_count - 1; returns units added.
    int submit_document(const QString& doc_id, int page_count, Band band = Band::BULK);
    // Moves every pending unit of the document whose band is worse to band;
    // done and in-flight units are left alone. Returns units moved. Costs the
    // document's pending units, not the whole queue.
    int promote(const QString& doc_id, Band band);
    // The next unit, which leaves the pending set and goes in flight.
    std::optional<Unit> take();
    // Settle an in-flight unit; anything else (a unit taken before clear()) is
    // ignored so nothing of a previous case enters the done set.
    void done(const Unit& unit);
    void fail(const Unit& unit);
    // A case switch: a document id repeated across cases must not count as
    // already loaded.
    void clear();

    int pending() const { return static_cast<int>(m_bands.size()); }
    int in_flight() const { return static_cast<int>(m_in_flight.size()); }
    int completed() const { return static_cast<int>(m_done.size()); }
    int failed() const { return static_cast<int>(m_failed.size()); }
    bool is_pending(const Unit& unit) const { return m_bands.contains(unit); }
    std::optional<Band> band_of(const Unit& unit) const;
    // True exactly while something is pending; a queue whose last unit is in
    // flight is false.
    explicit operator bool() const { return !m_bands.isEmpty(); }

private:
    struct Entry
    {
        int band;
        quint64 sequence;
        Unit unit;
    };
    static bool later(const Entry& a, const Entry& b);
    void push(const Unit& unit, Band band);
    void forget_pending(const Unit& unit);

    std::vector<Entry> m_heap;
    QHash<Unit, Band> m_bands;
    QHash<QString, QSet<int>> m_pending_pages; // doc id -> pending pages, for promote
    QSet<Unit> m_in_flight;
    QSet<Unit> m_done;
    QSet<Unit> m_failed;
    quint64 m_sequence = 0;
};
