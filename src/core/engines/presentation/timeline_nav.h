#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The presentation timeline's navigation decisions over plain positions. The
// panel reads its views, asks here what comes next and applies the answer.
namespace timeline_nav {

// `key` is "next", "prev" or "first"; nothing means no move. Any other key
// throws std::invalid_argument("unknown key: '<key>'").
std::optional<int> next_index(int current, const QString& key, int count);

// The nearest deck row after (forward) or before `start` that holds a slide.
std::optional<int> next_nonempty_row(const QList<int>& row_counts, int start, bool forward);

// First slide going forward, last going back.
int entry_index(int row_count, bool forward);

// The same position clamped into the adjacent row; 0 for an empty row.
int landing_index(int current, int target_count);

// Distinct in-range positions in ascending order, mapped to their non-empty ids.
QStringList selected_slide_ids(const QList<int>& indexes, const QStringList& model_ids);

// The "add slide" tile shows only in an empty, expanded deck row.
bool placeholder_visible(int row_count, bool header_expanded);

} // namespace timeline_nav
