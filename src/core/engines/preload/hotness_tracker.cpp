/*
 * Keeps a score per document that grows by one with each recorded use and halves every half-life.
 * A score is stored with the time it was valid at and is decayed only when read, so no timer is
 * needed and callers pass the current time in. Recording and seeding both end by evicting the
 * coldest entries above the size limit; the read methods change nothing.
 */
#include "core/engines/preload/hotness_tracker.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

HotnessTracker::HotnessTracker(double half_life_s, double hot_threshold, int max_tracked)
    : m_half_life_s(half_life_s), m_hot_threshold(hot_threshold), m_max_tracked(std::max(0, max_tracked))
{
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(half_life_s > 0.0))
        throw std::invalid_argument("half_life_s must be positive");
}

double HotnessTracker::decayed(const Entry& entry, double now) const
{
    // A time equal to or before the stored one leaves the score as it is, so it never grows by
    // decay.
    if (!(now > entry.last))
        return entry.score;
    // With a half-life of 60 s, a score of 4 read 120 s later is 4 * 2^-2 = 1.
    return entry.score * std::exp2(-(now - entry.last) / m_half_life_s);
}

double HotnessTracker::record(const QString& doc_id, double now)
{
    if (doc_id.isEmpty())
        return 0.0;
    const auto it = m_entries.constFind(doc_id);
    // The old score is brought to now before the new use is added, since the entry is stored with
    // now as its time.
    const double score = (it == m_entries.constEnd() ? 0.0 : decayed(*it, now)) + 1.0;
    m_entries.insert(doc_id, Entry{score, now});
    // The new entry can itself be the coldest and go at once, as it does with a limit of 0; its
    // score is still returned.
    evict_coldest(now);
    return score;
}

double HotnessTracker::score(const QString& doc_id, double now) const
{
    const auto it = m_entries.constFind(doc_id);
    return it == m_entries.constEnd() ? 0.0 : decayed(*it, now);
}

bool HotnessTracker::is_hot(const QString& doc_id, double now) const
{
    // An unknown document scores 0, which would pass a threshold of 0 or less without the
    // contains() test.
    return m_entries.contains(doc_id) && score(doc_id, now) >= m_hot_threshold;
}

QStringList HotnessTracker::hottest(double now, std::optional<int> limit) const
{
    std::vector<std::pair<double, QString>> hot;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        const double s = decayed(it.value(), now);
        if (s >= m_hot_threshold)
            hot.emplace_back(s, it.key());
    }
    // Hottest first; ties go by id, so the order does not depend on the hash's iteration order.
    std::sort(hot.begin(), hot.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return a.second < b.second;
    });
    QStringList ids;
    // A negative limit counts as 0 and gives an empty list.
    const qsizetype cut = limit ? std::max(0, *limit) : qsizetype(hot.size());
    for (const auto& [s, id] : hot) {
        if (ids.size() >= cut)
            break;
        ids.append(id);
    }
    return ids;
}

void HotnessTracker::forget(const QString& doc_id) { m_entries.remove(doc_id); }

void HotnessTracker::clear() { m_entries.clear(); }

QHash<QString, double> HotnessTracker::snapshot(double now) const
{
    QHash<QString, double> out;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        out.insert(it.key(), decayed(it.value(), now));
    return out;
}

void HotnessTracker::seed(const QHash<QString, double>& scores, double now, double aged_by_s)
{
    m_entries.clear();
    // The scores age by the time passed since they were taken: with a half-life of 60 s and an age
    // of 60 s, each is halved. A negative age counts as 0.
    const double factor = std::exp2(-std::max(0.0, aged_by_s) / m_half_life_s);
    for (auto it = scores.cbegin(); it != scores.cend(); ++it) {
        const double aged = it.value() * factor;
        if (aged >= m_hot_threshold) // NaN is dropped too
            m_entries.insert(it.key(), Entry{aged, now});
    }
    evict_coldest(now);
}

void HotnessTracker::evict_coldest(double now)
{
    const qsizetype excess = m_entries.size() - m_max_tracked;
    if (excess <= 0)
        return;
    // Sorting once is the same as removing the coldest one at a time.
    std::vector<std::pair<double, QString>> all;
    all.reserve(m_entries.size());
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        all.emplace_back(decayed(it.value(), now), it.key());
    // Coldest first; among equal scores the smaller id is removed first, so the outcome is
    // repeatable.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second < b.second;
    });
    for (qsizetype i = 0; i < excess; ++i)
        m_entries.remove(all[size_t(i)].second);
}
