/*
 * Combines, cuts and compares page:line ranges that carry owners and trims. merge and
 * find_overlaps first group by source, so ranges of different sources never meet, and
 * find_overlaps passes its raw hits through merge to make them disjoint. subtract works on bare
 * ranges and steps over page ends with position_before and position_after. All functions take
 * their input by const reference and return new lists.
 */
#include "core/engines/designation/intervals.h"

#include <QMap>

#include <algorithm>
#include <limits>

namespace qh::designation::intervals {

namespace {

bool by_span(const OwnedRange& a, const OwnedRange& b)
{
    if (a.rng.start != b.rng.start)
        return a.rng.start < b.rng.start;
    return a.rng.end < b.rng.end;
}

bool by_source_span(const OwnedRange& a, const OwnedRange& b)
{
    if (a.src != b.src)
        return a.src < b.src;
    return by_span(a, b);
}

bool adjacent(const Pos& end, const Pos& next_start)
{
    // Widened to 64 bits so that the largest int line does not overflow on + 1. A page break never
    // counts as adjacent: 35:25 and 36:1 stay apart.
    return next_start.page == end.page && qint64(next_start.line) == qint64(end.line) + 1;
}

} // namespace

Pos position_before(const Pos& p, int lines_per_page)
{
    // With 25 lines a page, 36:2 gives 36:1 and 36:1 gives 35:25.
    if (p.line > 1)
        return {p.page, p.line - 1};
    if (p.page == std::numeric_limits<int>::min()) // absurd input: stay put rather than wrap
        return {p.page, std::min(p.line, 0)};
    return {p.page - 1, lines_per_page};
}

Pos position_after(const Pos& p, int lines_per_page)
{
    // 35:24 gives 35:25 and 35:25 gives 36:1; a line number past the page length also moves on to
    // the next page.
    if (p.line < lines_per_page)
        return {p.page, p.line + 1};
    if (p.page == std::numeric_limits<int>::max()) // absurd input: stay put rather than wrap
        return {p.page, p.line == std::numeric_limits<int>::max() ? p.line : p.line + 1};
    return {p.page + 1, 1};
}

QList<OwnedRange> merge(const QList<OwnedRange>& ranges)
{
    // Grouped by source in a map; the final sort orders sources by text.
    QMap<QString, QList<OwnedRange>> groups;
    for (const OwnedRange& r : ranges)
        groups[r.src].append(r);

    QList<OwnedRange> out;
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        QList<OwnedRange>& group = it.value();
        // The sweep below relies on this order: next never starts before cur, so only the end of
        // cur can grow.
        std::stable_sort(group.begin(), group.end(), by_span);
        OwnedRange cur = group.first();
        for (qsizetype i = 1; i < group.size(); ++i) {
            const OwnedRange& next = group[i];
            const bool overlaps = next.rng.start <= cur.rng.end;
            // Trims block a join only where ranges merely touch. 10:1-10:5 and 10:6-10:9 join when
            // untrimmed, but stay separate if either side of the seam is trimmed; real overlaps
            // join regardless.
            const bool trimmed_seam = !overlaps && (cur.end_trim_ms != 0 || next.start_trim_ms != 0);
            if ((overlaps || adjacent(cur.rng.end, next.rng.start)) && !trimmed_seam) {
                // On a shared edge the smaller trim wins, so the union cuts off no more than its
                // most generous member.
                if (next.rng.start == cur.rng.start)
                    cur.start_trim_ms = std::min(cur.start_trim_ms, next.start_trim_ms);
                // The end trim belongs to whichever range reaches further. This must run before
                // cur.rng.end is extended below, or the comparison would be lost.
                if (cur.rng.end < next.rng.end)
                    cur.end_trim_ms = next.end_trim_ms;
                else if (next.rng.end == cur.rng.end)
                    cur.end_trim_ms = std::min(cur.end_trim_ms, next.end_trim_ms);
                cur.rng.end = std::max(cur.rng.end, next.rng.end);
                cur.owners.insert(next.owners.begin(), next.owners.end());
            } else {
                out.append(cur);
                cur = next;
            }
        }
        out.append(cur);
    }
    std::stable_sort(out.begin(), out.end(), by_source_span);
    return out;
}

QList<Range> subtract(const Range& range, const std::optional<Range>& hole)
{
    if (!hole)
        return {range};
    // lo to hi is the part of the hole inside the range; hi before lo means they do not touch.
    const Pos lo = std::max(range.start, hole->start);
    const Pos hi = std::min(range.end, hole->end);
    if (hi < lo)
        return {range};
    QList<Range> out;
    // Cutting 10:5-10:8 out of 10:1-10:20 leaves 10:1-10:4 and 10:9-10:20. A hole that reaches an
    // edge leaves nothing on that side.
    const Pos left_end = position_before(lo);
    if (range.start <= left_end)
        out.append({range.start, left_end});
    const Pos right_start = position_after(hi);
    if (right_start <= range.end)
        out.append({right_start, range.end});
    return out;
}

QList<OwnedRange> interleave(const QList<OwnedRange>& affirmatives, const QList<OwnedRange>& completeness)
{
    QList<OwnedRange> out = affirmatives;
    out.append(completeness);
    // Affirmatives were put in first, and a stable sort keeps them first on equal spans.
    std::stable_sort(out.begin(), out.end(), by_source_span);
    return out;
}

QList<OwnedRange> find_overlaps(const QList<OwnedRange>& ranges)
{
    QMap<QString, QList<OwnedRange>> groups;
    for (const OwnedRange& r : ranges)
        groups[r.src].append(r);

    QList<OwnedRange> found;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QList<OwnedRange>& group = it.value();
        for (qsizetype i = 0; i < group.size(); ++i) {
            for (qsizetype j = i + 1; j < group.size(); ++j) {
                std::set<QString> owners = group[i].owners;
                owners.insert(group[j].owners.begin(), group[j].owners.end());
                // Owners are pooled per pair, so two ranges of the same single party do not count
                // as an overlap.
                if (owners.size() < 2)
                    continue;
                const Pos lo = std::max(group[i].rng.start, group[j].rng.start);
                const Pos hi = std::min(group[i].rng.end, group[j].rng.end);
                if (hi < lo)
                    continue;
                found.append({{lo, hi}, owners, it.key(), 0, 0});
            }
        }
    }
    if (found.isEmpty())
        return {};
    // Three parties on the same lines give three pairwise hits, which merge turns into one span
    // with all three owners.
    return merge(found);
}

} // namespace qh::designation::intervals
