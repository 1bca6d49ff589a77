/*
 * Maps days to pixels and back with a scale, a pan and a left margin; the two conversions are
 * inverses while the scale is not 0. The pan limit follows from the visible span, so it moves
 * whenever the frame width or the scale changes. The stored pan is not adjusted until clamp_pan is
 * called with the length of the range.
 */
#include "core/engines/flag_timeline/timeline_viewport.h"

#include <algorithm>
#include <cmath>

namespace {

double finite_or(const QVariant& value, double fallback)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    // A missing key fails the conversion, and text such as "nan" can pass it, so both tests are
    // needed.
    return ok && std::isfinite(v) ? v : fallback;
}

} // namespace

TimelineViewport::TimelineViewport(double frame_width, double content_scale, double pan_offset, double left_margin)
    : m_frame_width(frame_width), m_content_scale(content_scale), m_pan_offset(pan_offset), m_left_margin(left_margin)
{
}

double TimelineViewport::content_to_local_x(double content_x) const
{
    // With margin 10, pan 2 and scale 40, day 5 lands at 10 + 3 * 40 = 130.
    return m_left_margin + (content_x - m_pan_offset) * m_content_scale;
}

double TimelineViewport::local_to_content_x(double local_x) const
{
    if (m_content_scale == 0.0)
        return m_pan_offset;
    return (local_x - m_left_margin) / m_content_scale + m_pan_offset;
}

double TimelineViewport::visible_span_days() const
{
    if (m_content_scale == 0.0)
        return 0.0;
    return std::max(0.0, m_frame_width / m_content_scale);
}

double TimelineViewport::max_pan(double total_days) const { return std::max(0.0, total_days - visible_span_days()); }

void TimelineViewport::clamp_pan(double total_days)
{
    // max_pan is never negative, so the result lies in 0..max_pan; when the whole range fits, the
    // pan becomes 0.
    m_pan_offset = std::min(std::max(0.0, m_pan_offset), max_pan(total_days));
}

QVariantMap TimelineViewport::to_dict() const
{
    return {{QStringLiteral("content_scale"), m_content_scale},
            {QStringLiteral("pan_offset"), m_pan_offset},
            {QStringLiteral("left_margin"), m_left_margin}};
}

TimelineViewport TimelineViewport::from_dict(const QVariantMap& record, double frame_width)
{
    // Only finiteness is checked: a stored pan beyond the range is kept until clamp_pan runs.
    return TimelineViewport(frame_width,
                            finite_or(record.value(QStringLiteral("content_scale")), DEFAULT_CONTENT_SCALE),
                            finite_or(record.value(QStringLiteral("pan_offset")), 0.0),
                            finite_or(record.value(QStringLiteral("left_margin")), 0.0));
}
