#pragma once

#include "core/engines/video_editor/gestures.h"

#include <QStringList>
#include <QWidget>

#include <optional>

namespace qh::video_editor {
class TimelineViewport;
}

namespace video_editor {

// What the rich lanes share: the mapping through the timeline's zoom
// window (unclamped, so a band that starts before the window shows its
// tail), one gesture state for the razor and the marquee, and the
// selection wash the stack tells them to paint.
class Lane : public QWidget
{
    Q_OBJECT

public:
    explicit Lane(QWidget* parent = nullptr);

    void set_viewport(qh::video_editor::TimelineViewport* viewport);
    void set_blade(bool on);
    bool blade_armed() const { return m_gestures.blade_armed(); }
    bool is_marqueeing() const { return m_gestures.marquee_px().has_value(); }
    void set_selection(std::optional<qint64> in, std::optional<qint64> out);
    std::optional<qh::video_editor::MsSpan> selection() const { return m_gestures.selection(); }
    virtual QStringList clip_ids_within(qint64 in, qint64 out) const;

    // The lane's own span when no zoom window is set.
    virtual qint64 lane_duration() const = 0;
    int ms_to_x(qint64 ms) const;
    qint64 x_to_ms(double x) const;

signals:
    void marquee_changed(qint64 lo, qint64 hi);
    void marquee_committed(qint64 lo, qint64 hi, const QStringList& ids);
    void marquee_cleared();
    void blade_cut(qint64 ms);

protected:
    // Razor first, then the marquee; true when the press was taken.
    bool press_razor_or_marquee(double x);
    bool move_marquee(double x);
    bool release_marquee(double x);
    void paint_selection(class QPainter& p) const;
    // The two halves of paint_selection, for lanes that paint between them.
    void paint_settled_selection(class QPainter& p) const;
    void paint_live_marquee(class QPainter& p) const;

    qh::video_editor::TimelineViewport* m_viewport = nullptr;
    qh::video_editor::BandGestures m_gestures;
};

} // namespace video_editor
