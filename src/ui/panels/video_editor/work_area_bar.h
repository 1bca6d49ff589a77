#pragma once

#include "core/engines/video_editor/gestures.h"

#include <QWidget>

#include <optional>

namespace qh::video_editor {
class TimelineViewport;
}

namespace video_editor {

// The work area: the span the range actions act on, as one bar with a
// grip at each end and a draggable middle. Unmarked it covers the whole
// clip; has_explicit_range tells a marked span from that.
class WorkAreaBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int GRIP_PX = 7;

    explicit WorkAreaBar(qh::video_editor::TimelineViewport* viewport = nullptr, QWidget* parent = nullptr);
    void set_viewport(qh::video_editor::TimelineViewport* viewport);
    qint64 total_ms() const;
    qh::video_editor::MsSpan range() const;
    bool has_explicit_range() const { return m_in && m_out; }
    // The owner telling the bar; emits nothing.
    void set_range(std::optional<qint64> in, std::optional<qint64> out);

signals:
    void range_changed(qint64 in, qint64 out);
    void range_committed(qint64 in, qint64 out);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Drag
    {
        qh::video_editor::clip_drag::Part mode;
        qint64 press_ms;
        qh::video_editor::MsSpan at_press;
    };
    int ms_to_x(qint64 ms) const;
    qint64 x_to_ms(double x) const;

    qh::video_editor::TimelineViewport* m_viewport = nullptr;
    std::optional<qint64> m_in;
    std::optional<qint64> m_out;
    std::optional<Drag> m_drag;
};

// The work area's two edges drawn straight down over every lane. Mouse
// transparent: the lanes beneath keep their gestures. It covers its parent
// from `left_inset` on (the rails stay clear) and follows its size.
class TrackGuides : public QWidget
{
    Q_OBJECT

public:
    explicit TrackGuides(qh::video_editor::TimelineViewport* viewport, QWidget* parent, int left_inset = 0);
    void set_viewport(qh::video_editor::TimelineViewport* viewport);
    // Either end none: nothing to draw.
    void set_range(std::optional<qint64> in, std::optional<qint64> out);
    std::optional<qh::video_editor::MsSpan> range() const { return m_range; }
    // None when there is nothing to draw (no range, no total, or the whole clip).
    std::optional<std::pair<int, int>> edges_x() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow_parent();

    qh::video_editor::TimelineViewport* m_viewport = nullptr;
    std::optional<qh::video_editor::MsSpan> m_range;
    int m_left_inset = 0;
};

} // namespace video_editor
