#pragma once

// A job's sources are print source keys in print order (a key may repeat);
// what the user unticked is a set of keys, never of sheet or page numbers,
// because paper and pages per sheet change how sources pack onto sheets.
// Excluding filters before packing: the rest close up.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace qh::printing {

// `keys` in order without every copy of an excluded key.
QStringList included(const QStringList& keys, const QSet<QString>& excluded = {});
// The keys among `all_keys` that are not kept.
QSet<QString> excluded_from(const QStringList& all_keys, const QSet<QString>& kept = {});
bool is_included(const QString& key, const QSet<QString>& excluded = {});
// The keys at the given 1-based positions, each position once, ascending;
// positions outside the list are skipped (a stored range may be stale).
QStringList keys_for_pages(const QStringList& all_keys, const QList<int>& pages);
// The 1-based positions of every entry whose key is kept, ascending.
QList<int> pages_for_keys(const QStringList& all_keys, const QSet<QString>& kept);

} // namespace qh::printing
