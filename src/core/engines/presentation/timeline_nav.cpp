/*
 * Answers timeline navigation questions from counts and positions alone, with no state kept
 * between calls. next_index() steps within one row and next_nonempty_row() searches for another,
 * while entry_index() and landing_index() each give a position inside a row.
 */
#include "core/engines/presentation/timeline_nav.h"

#include <algorithm>
#include <set>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace timeline_nav {

std::optional<int> next_index(int current, const QString& key, int count)
{
    // The key is checked before the count, so an unknown key throws even when there are no items.
    const bool known = key == QLatin1String("next") || key == QLatin1String("prev") || key == QLatin1String("first");
    if (!known)
        throw std::invalid_argument((u"unknown key: '"_s + key + u"'"_s).toStdString());
    if (count <= 0)
        return std::nullopt;
    if (key == QLatin1String("first"))
        return 0;
    // From a current of -1, "next" gives 0 and "prev" gives nothing.
    if (key == QLatin1String("next"))
        return current < count - 1 ? std::optional<int>(current + 1) : std::nullopt;
    return current > 0 ? std::optional<int>(current - 1) : std::nullopt;
}

std::optional<int> next_nonempty_row(const QList<int>& row_counts, int start, bool forward)
{
    if (forward) {
        // A start outside the list is allowed: -1 going forward begins at row 0.
        for (int r = std::max(start + 1, 0); r < row_counts.size(); ++r)
            if (row_counts.at(r) > 0)
                return r;
    } else {
        for (int r = std::min(start - 1, int(row_counts.size()) - 1); r >= 0; --r)
            if (row_counts.at(r) > 0)
                return r;
    }
    return std::nullopt;
}

int entry_index(int row_count, bool forward) { return forward ? 0 : std::max(row_count - 1, 0); }

// Position 5 in a row of 3 lands on 2; an empty row yields -1, which the outer max raises to 0.
int landing_index(int current, int target_count) { return std::max(0, std::min(current, target_count - 1)); }

QStringList selected_slide_ids(const QList<int>& indexes, const QStringList& model_ids)
{
    // The set both sorts and removes duplicates: 3, 1, 3 is visited as 1, 3.
    const std::set<int> distinct(indexes.begin(), indexes.end());
    QStringList ids;
    for (int position : distinct) {
        if (position < 0 || position >= model_ids.size())
            continue;
        if (!model_ids.at(position).isEmpty())
            ids.append(model_ids.at(position));
    }
    return ids;
}

bool placeholder_visible(int row_count, bool header_expanded) { return row_count <= 0 && header_expanded; }

} // namespace timeline_nav
