/*
 * Converts a choice of sources between sets of keys and 1-based positions in a key list, and
 * filters lists by such sets, without keeping any state.
 */
#include "core/engines/printing/selection.h"

#include <algorithm>

namespace qh::printing {

QStringList included(const QStringList& keys, const QSet<QString>& excluded)
{
    QStringList out;
    for (const QString& key : keys) {
        if (!excluded.contains(key))
            out.append(key);
    }
    return out;
}

QSet<QString> excluded_from(const QStringList& all_keys, const QSet<QString>& kept)
{
    QSet<QString> out;
    for (const QString& key : all_keys) {
        if (!kept.contains(key))
            out.insert(key);
    }
    return out;
}

bool is_included(const QString& key, const QSet<QString>& excluded) { return !excluded.contains(key); }

QStringList keys_for_pages(const QStringList& all_keys, const QList<int>& pages)
{
    QList<int> positions = pages;
    std::sort(positions.begin(), positions.end());
    // unique drops only neighbouring repeats, hence the sort before it: pages 3, 1, 3, 9 over four
    // keys give the first and the third key.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    QStringList out;
    for (int page : positions) {
        if (page >= 1 && page <= all_keys.size())
            out.append(all_keys[page - 1]);
    }
    return out;
}

QList<int> pages_for_keys(const QStringList& all_keys, const QSet<QString>& kept)
{
    QList<int> out;
    for (qsizetype i = 0; i < all_keys.size(); ++i) {
        // A key that stands twice yields both its positions.
        if (kept.contains(all_keys[i]))
            out.append(int(i + 1));
    }
    return out;
}

} // namespace qh::printing
