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

} // namespace video_editor
