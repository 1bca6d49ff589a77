#pragma once

#include <QVariantMap>

// The camera of a flag timeline: maps content x (days) to a horizontal
// position measured from the left edge of the timeline's frame and back.
// It neither bounds the scale nor clamps the pan by itself; the timeline
// does both after every change.
class TimelineViewport
{
public:
    static constexpr double DEFAULT_CONTENT_SCALE = 40.0;

    TimelineViewport(double frame_width, double content_scale, double pan_offset = 0.0, double left_margin = 0.0);

    // Width of the dated area: the frame's width less the left margin.
    double frame_width() const { return m_frame_width; }
    // Pixels per day.
    double content_scale() const { return m_content_scale; }
    // The content x shown at the left edge of the dated area.
    double pan_offset() const { return m_pan_offset; }
    double left_margin() const { return m_left_margin; }

    void set_frame_width(double width) { m_frame_width = width; }
    void set_content_scale(double scale) { m_content_scale = scale; }
    void set_pan_offset(double days) { m_pan_offset = days; }

    double content_to_local_x(double content_x) const;
    // The pan offset for every x while the scale is 0.
    double local_to_content_x(double local_x) const;
    // Days the dated area shows; never negative, so a frame narrower than
    // its margin shows nothing rather than a negative span.
    double visible_span_days() const;
    double max_pan(double total_days) const;
    void clamp_pan(double total_days);

    // {"content_scale", "pan_offset", "left_margin"}; the frame width is
    // always derived from the frame.
    QVariantMap to_dict() const;
    // Missing or unusable values take 40 px per day, no pan and no margin.
    static TimelineViewport from_dict(const QVariantMap& record, double frame_width);

    bool operator==(const TimelineViewport& other) const = default;

private:
    double m_frame_width;
    double m_content_scale;
    double m_pan_offset;
    double m_left_margin;
};
