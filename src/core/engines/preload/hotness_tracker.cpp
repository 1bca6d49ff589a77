#include "core/engines/preload/hotness_tracker.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

HotnessTracker::HotnessTracker(double half_life_s, double hot_threshold, int max_tracked)
    : _half_life_s(half_life_s), _hot_threshold(hot_threshold), _max_tracked(std::max(0, max_tracked))
{
    if (!(half_life_s > 0.0))
        throw std::invalid_argument("half_life_s must be positive");
}

double HotnessTracker::decayed(const Entry& entry, double now) const
{
    if (!(now > entry.last))
        return entry.score;
    return entry.score * std::exp2(-(now - entry.last) / _half_life_s);
}

double HotnessTracker::record(const QString& doc_id, double now)
{
    if (doc_id.isEmpty())
        return 0.0;
    const auto it = _entries.constFind(doc_id);
    const double score = (it == _entries.constEnd() ? 0.0 : decayed(*it, now)) + 1.0;
    _entries.insert(doc_id, Entry{score, now});
    evict_coldest(now);
    return score;
}

double HotnessTracker::score(const QString& doc_id, double now) const
{
    const auto it = _entries.constFind(doc_id);
    return it == _entries.constEnd() ? 0.0 : decayed(*it, now);
}

bool HotnessTracker::is_hot(const QString& doc_id, double now) const
{
    return _entries.contains(doc_id) && score(doc_id, now) >= _hot_threshold;
}

QStringList HotnessTracker::hottest(double now, std::optional<int> limit) const
{
    std::vector<std::pair<double, QString>> hot;
    for (auto it = _entries.cbegin(); it != _entries.cend(); ++it) {
        const double s = decayed(it.value(), now);
        if (s >= _hot_threshold)
            hot.emplace_back(s, it.key());
    }
    std::sort(hot.begin(), hot.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return a.second < b.second;
    });
    QStringList ids;
    const qsizetype cut = limit ? std::max(0, *limit) : qsizetype(hot.size());
    for (const auto& [s, id] : hot) {
        if (ids.size() >= cut)
            break;
        ids.append(id);
    }
    return ids;
}

void HotnessTracker::forget(const QString& doc_id) { _entries.remove(doc_id); }

void HotnessTracker::clear() { _entries.clear(); }

QHash<QString, double> HotnessTracker::snapshot(double now) const
{
    QHash<QString, double> out;
    for (auto it = _entries.cbegin(); it != _entries.cend(); ++it)
        out.insert(it.key(), decayed(it.value(), now));
    return out;
}

void HotnessTracker::seed(const QHash<QString, double>& scores, double now, double aged_by_s)
{
    _entries.clear();
    const double factor = std::exp2(-std::max(0.0, aged_by_s) / _half_life_s);
    for (auto it = scores.cbegin(); it != scores.cend(); ++it) {
        const double aged = it.value() * factor;
        if (aged >= _hot_threshold) // NaN is dropped too
            _entries.insert(it.key(), Entry{aged, now});
    }
    evict_coldest(now);
}

void HotnessTracker::evict_coldest(double now)
{
    const qsizetype excess = _entries.size() - _max_tracked;
    if (excess <= 0)
        return;
    // Sorting once is the same as removing the coldest one at a time.
    std::vector<std::pair<double, QString>> all;
    all.reserve(_entries.size());
    for (auto it = _entries.cbegin(); it != _entries.cend(); ++it)
        all.emplace_back(decayed(it.value(), now), it.key());
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second < b.second;
    });
    for (qsizetype i = 0; i < excess; ++i)
        _entries.remove(all[size_t(i)].second);
}
