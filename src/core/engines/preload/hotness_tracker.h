#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Which documents the user keeps coming back to: one decayed counter per
// document (each access adds 1.0, every score halves every half-life), so no
// access history is kept. Times are seconds on whatever clock the caller
// passes; the tracker reads no clock. Bounded to the most-tracked limit on
// every write and on seeding; the coldest, not the oldest, is evicted.
class HotnessTracker
{
public:
    static constexpr double DEFAULT_HALF_LIFE_S = 1200.0;
    static constexpr double DEFAULT_HOT_THRESHOLD = 1.5;
    static constexpr int MAX_TRACKED = 64;

    // Throws std::invalid_argument("half_life_s must be positive") for a
    // half-life of 0 or less.
    explicit HotnessTracker(double half_life_s = DEFAULT_HALF_LIFE_S, double hot_threshold = DEFAULT_HOT_THRESHOLD,
                            int max_tracked = MAX_TRACKED);

    // One real access; returns the new score (0 and nothing stored for an empty id).
    double record(const QString& doc_id, double now);
    // Read only: does not count as an access.
    double score(const QString& doc_id, double now) const;
    bool is_hot(const QString& doc_id, double now) const;
    // Hot ids, highest score first, ties by id ascending, cut to the limit.
    QStringList hottest(double now, std::optional<int> limit = std::nullopt) const;
    void forget(const QString& doc_id);
    void clear();
    // Every score brought to one instant: the live clock means nothing in
    // another process, so times are not kept.
    QHash<QString, double> snapshot(double now) const;
    // Replaces the whole map; scores aged by aged_by_s (negative counts as 0),
    // those below the threshold dropped, the rest stamped with now.
    void seed(const QHash<QString, double>& scores, double now, double aged_by_s = 0.0);

    int size() const { return static_cast<int>(m_entries.size()); }
    double half_life_s() const { return m_half_life_s; }
    double hot_threshold() const { return m_hot_threshold; }

private:
    struct Entry
    {
        double score = 0.0;
        double last = 0.0;
    };
    double decayed(const Entry& entry, double now) const;
    void evict_coldest(double now);

    double m_half_life_s;
    double m_hot_threshold;
    int m_max_tracked;
    QHash<QString, Entry> m_entries;
};
