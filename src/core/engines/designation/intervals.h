#pragma once

#include "core/engines/designation/page_line.h"

#include <QList>
#include <QString>

#include <optional>
#include <set>

// Arithmetic over owner-tagged page:line ranges: union with owner sets,
// removal of sub-spans, transcript-order interleaving and cross-party
// overlaps. Trims stay attached to the range ends they belong to.
namespace qh::designation {

struct OwnedRange
{
    Range rng;
    std::set<QString> owners; // party keys; ordered so "first owner" is text order
    QString src; // ranges of different sources never combine
    qint64 start_trim_ms = 0;
    qint64 end_trim_ms = 0;

    bool is_trimmed() const { return start_trim_ms != 0 || end_trim_ms != 0; }
    bool operator==(const OwnedRange&) const = default;
};

namespace intervals {

inline constexpr int LINES_PER_PAGE = 25;

Pos position_before(const Pos& p, int lines_per_page = LINES_PER_PAGE);
Pos position_after(const Pos& p, int lines_per_page = LINES_PER_PAGE);

// Disjoint union per source, sorted by (source, start, end). Adjacent ranges
// (same page, next line) join unless a trim sits on the seam.
QList<OwnedRange> merge(const QList<OwnedRange>& ranges);

// The range minus the hole: zero, one or two ranges. An edge made by the
// hole keeps the range's trims as they were; callers drop them as needed.
QList<Range> subtract(const Range& range, const std::optional<Range>& hole);

// Both lists in (source, start, end) order, affirmatives first on ties.
QList<OwnedRange> interleave(const QList<OwnedRange>& affirmatives, const QList<OwnedRange>& completeness);

// Spans designated by at least two parties, merged.
QList<OwnedRange> find_overlaps(const QList<OwnedRange>& ranges);

} // namespace intervals
} // namespace qh::designation
