/*
 * Reduces time spans to a sorted, merged form and cuts ranges out of them. Stored pairs are parsed
 * and normalised, surviving_spans() fits them to the source's length, and materialize_cut()
 * subtracts one more range from that result. The functions return new lists and keep no state.
 */
#include "core/engines/video_editor/playback_spans.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

namespace qh::video_editor::spans {

namespace {

std::optional<qint64> whole(const QVariant& v)
{
    // A bool would convert to 0 or 1, so it is refused as a time.
    if (!v.isValid() || v.isNull() || v.typeId() == QMetaType::Bool)
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Up to this size a double holds each whole ms exactly, and the cast to qint64 stays in range.
    if (!ok || !std::isfinite(d) || std::fabs(d) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(d));
}

} // namespace

SpanList normalize(const SpanList& spans)
{
    SpanList pairs;
    for (auto [s, e] : spans) {
        if (e < s)
            std::swap(s, e);
        if (s != e)
            pairs.append({s, e});
    }
    // The merge compares with the last span only, so starts must ascend. Touching spans join:
    // 0-100 and 100-200 become 0-200.
    std::sort(pairs.begin(), pairs.end());
    SpanList merged;
    for (const Span& p : pairs) {
        if (!merged.isEmpty() && p.first <= merged.last().second)
            merged.last().second = std::max(merged.last().second, p.second);
        else
            merged.append(p);
    }
    return merged;
}

SpanList normalize(const QVariantList& items)
{
    SpanList pairs;
    for (const QVariant& item : items) {
        const QVariantList entries = item.toList();
        if (entries.size() < 2)
            continue;
        const auto s = whole(entries.at(0));
        const auto e = whole(entries.at(1));
        if (s && e)
            pairs.append({*s, *e});
    }
    return normalize(pairs);
}

SpanList subtract_range(const SpanList& spans, qint64 cut_start, qint64 cut_end)
{
    const qint64 a = std::min(cut_start, cut_end);
    const qint64 b = std::max(cut_start, cut_end);
    SpanList out;
    for (const auto& [s, e] : normalize(spans)) {
        if (e <= a || s >= b) {
            out.append({s, e});
            continue;
        }
        if (s < a)
            out.append({s, a});
        if (e > b)
            out.append({b, e});
    }
    // Cutting 300-500 out of 0-1000 leaves 0-300 and 500-1000. A zero-length cut splits a span at
    // one point, and this call joins it again.
    return normalize(out);
}

SpanList surviving_spans(qint64 full_ms, const SpanList& stored)
{
    const qint64 end = std::max<qint64>(0, full_ms);
    if (stored.isEmpty())
        return end > 0 ? SpanList{{0, end}} : SpanList{};
    // Only an empty list means the whole source; stored spans that all lie outside it give an
    // empty result.
    SpanList clamped;
    for (const auto& [s, e] : stored) {
        const qint64 cs = std::clamp<qint64>(std::min(s, e), 0, end);
        const qint64 ce = std::clamp<qint64>(std::max(s, e), 0, end);
        if (ce > cs)
            clamped.append({cs, ce});
    }
    return normalize(clamped);
}

SpanList materialize_cut(qint64 full_ms, const SpanList& stored, qint64 cut_start, qint64 cut_end)
{
    return subtract_range(surviving_spans(full_ms, stored), cut_start, cut_end);
}

std::optional<int> next_span_index(const SpanList& spans, int current)
{
    // Widened first, so INT_MAX + 1 cannot overflow; -1 leads to index 0.
    const qint64 next = static_cast<qint64>(current) + 1;
    if (next >= 0 && next < spans.size())
        return static_cast<int>(next);
    return std::nullopt;
}

} // namespace qh::video_editor::spans
