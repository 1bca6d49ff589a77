/*
 * Turns character offsets in one line into the spans of a drag selection: word_at grows a span
 * over neighbours of one kind, word characters or the gap between them, and selection_bounds joins
 * the spans at both drag ends once the drag leaves its first unit.
 */
#include "core/engines/transcript/word_select.h"

#include <algorithm>

namespace qh::transcript::word_select {

bool is_word_char(QChar c) { return c.isLetterOrNumber() || c == u'\'' || c == u'\u2019' || c == u'-'; }

Span word_at(const QString& text, qsizetype offset, bool prefer_left)
{
    const qsizetype n = text.size();
    if (n == 0)
        return {0, 0};
    qsizetype i = std::clamp<qsizetype>(offset, 0, n);
    // An offset on a gap, or at the end of the text, may step back onto the word it touches. In
    // "to be", offset 2 gives [0, 2) with prefer_left and the gap [2, 3) without.
    if (i == n || !is_word_char(text[i])) {
        const bool word_before = i > 0 && is_word_char(text[i - 1]);
        if ((prefer_left && word_before) || (i == n && word_before))
            --i;
    }
    if (i < n && is_word_char(text[i])) {
        qsizetype start = i, end = i + 1;
        while (start > 0 && is_word_char(text[start - 1]))
            --start;
        while (end < n && is_word_char(text[end]))
            ++end;
        return {start, end};
    }
    if (i == n)
        return {n, n};
    qsizetype start = i, end = i + 1;
    while (start > 0 && !is_word_char(text[start - 1]))
        --start;
    while (end < n && !is_word_char(text[end]))
        ++end;
    return {start, end};
}

Span selection_bounds(const QString& text, qsizetype anchor, qsizetype current)
{
    const qsizetype n = text.size();
    anchor = std::clamp<qsizetype>(anchor, 0, n);
    current = std::clamp<qsizetype>(current, 0, n);
    const Span unit = word_at(text, anchor, false);
    // The unit's end counts as inside. In "one two", anchor 1 and current 3 select [1, 3), while
    // current 5 selects [0, 7).
    if (current >= unit.first && current <= unit.second)
        return {std::min(anchor, current), std::max(anchor, current)};
    const Span reach = word_at(text, current, true);
    return {std::min(unit.first, reach.first), std::max(unit.second, reach.second)};
}

} // namespace qh::transcript::word_select
