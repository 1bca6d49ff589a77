#pragma once

// Subtractive editing of a transcript layer: what survives the cuts plays
// back to back. Whole ms on the source's clock; never fails on bad input.

#include <QList>
#include <QVariantList>

#include <optional>
#include <utility>

namespace qh::video_editor::spans {

using Span = std::pair<qint64, qint64>;
using SpanList = QList<Span>;

// Ordered, disjoint, non-touching spans of positive length. Items that are
// not two numbers are skipped; reversed pairs are swapped.
SpanList normalize(const SpanList& spans);
SpanList normalize(const QVariantList& items);
SpanList subtract_range(const SpanList& spans, qint64 cut_start, qint64 cut_end);
// Nothing stored: the whole source plays.
SpanList surviving_spans(qint64 full_ms, const SpanList& stored);
SpanList materialize_cut(qint64 full_ms, const SpanList& stored, qint64 cut_start, qint64 cut_end);
std::optional<int> next_span_index(const SpanList& spans, int current);

} // namespace qh::video_editor::spans
