#pragma once

#include "core/engines/video_editor/gestures.h"

#include <QWidget>

#include <optional>

namespace qh::video_editor {
class TimelineViewport;
}

namespace video_editor {

// The navigator: a map of the whole clip with a thumb over the visible
// window. The body pans, a grip zooms toward the other end, a click on the
// track centres the window there, the wheel zooms about the pointer.
class PannerStrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int GRIP_PX = 6;

    explicit PannerStrip(qh::video_editor::TimelineViewport* viewport = nullptr, QWidget* parent = nullptr);
    void set_viewport(qh::video_editor::TimelineViewport* viewport);
    // The thumb's true ends, or none without content.
    std::optional<std::pair<double, double>> thumb() const;

signals:
    void viewport_changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    qint64 strip_x_to_ms(double x) const;
    bool has_content() const;

    qh::video_editor::TimelineViewport* m_viewport = nullptr;
    std::optional<std::pair<qh::video_editor::clip_drag::Part, double>> m_drag;
};

} // namespace video_editor
