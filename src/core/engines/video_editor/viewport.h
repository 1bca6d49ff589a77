#pragma once

#include <QtGlobal>

namespace qh::video_editor {

// The one horizontal zoom and pan window of the editor's timeline: a visible
// stretch of the source's clock mapped onto 0..1 and onto lane x. Every lane
// of one timeline reads the same instance, so one moment lies at one x
// everywhere. Unzoomed it is exactly ms / total. Integers truncate toward
// zero. Writers of the public fields run clamp() afterwards.
class TimelineViewport
{
public:
    static constexpr double MAX_ZOOM = 50.0;

    explicit TimelineViewport(qint64 total = 0);

    qint64 total_ms = 0;
    qint64 visible_span_ms = 0;
    qint64 pan_offset_ms = 0;

    // A new total keeps an existing zoom window, clamped.
    void set_total(qint64 ms);
    void reset();
    qint64 min_span() const;
    void clamp();

    double ms_to_frac(double ms) const;
    qint64 frac_to_ms(double frac) const;
    bool is_zoomed() const;
    // Unclamped: content off either edge maps outside 0..width.
    int ms_to_x(double ms, int width) const;
    // Clamped to 0..total.
    qint64 x_to_ms(double x, int width) const;

    void pan_by_ms(double delta);
    // One wheel notch pans the same share of the screen at every zoom.
    void pan_by_fraction(double fraction);
    // factor > 1 zooms in about the anchor (a fraction of the window).
    void zoom(double factor, double anchor_frac = 0.5);

    // The panner geometry's view of a viewport (its content unit is the day).
    double visible_span_days() const { return static_cast<double>(visible_span_ms); }
    double pan_offset() const { return static_cast<double>(pan_offset_ms); }
    double max_pan(double content_days = 0.0) const;
};

} // namespace qh::video_editor
