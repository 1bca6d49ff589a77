#pragma once

#include <QChar>
#include <QString>

#include <utility>

namespace qh::transcript {

// Word-snapping drag selection inside one line of text: exact to the
// character while the drag stays in the unit where it began, snapped to
// whole words once it leaves. Offsets are UTF-16 positions, as in Qt's
// text cursors; spans are [start, end).
namespace word_select {

using Span = std::pair<qsizetype, qsizetype>;

// Letters, digits and the joiners ' (U+0027), ’ (U+2019) and - (U+002D).
bool is_word_char(QChar c);
Span word_at(const QString& text, qsizetype offset, bool prefer_left = true);
Span selection_bounds(const QString& text, qsizetype anchor, qsizetype current);

} // namespace word_select
} // namespace qh::transcript
