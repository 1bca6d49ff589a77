/*
 * Maps the whole clip onto the strip's width and edits a shared TimelineViewport, held by raw
 * pointer and not owned, through the mouse and wheel. A press on the thumb starts a drag of its
 * body or one of its ends, and a press elsewhere jumps there. Each change writes to the viewport,
 * repaints and emits viewport_changed so that other views can follow. The handlers check
 * has_content() before they touch the viewport, as it may be null or empty.
 */
#include "ui/panels/video_editor/panner_strip.h"

#include "core/engines/video_editor/panner.h"
#include "core/engines/video_editor/viewport.h"
#include "core/runtime/translation.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace video_editor {

using qh::video_editor::clip_drag::Part;
namespace panner = qh::video_editor::panner;

PannerStrip::PannerStrip(qh::video_editor::TimelineViewport* viewport, QWidget* parent)
    : QWidget(parent), m_viewport(viewport)
{
    setFixedHeight(static_cast<int>(panner::STRIP_HEIGHT));
    setMouseTracking(true);
    setToolTip(qh::tr("Drag to pan · drag the ends to zoom · scroll to zoom"));
}

void PannerStrip::set_viewport(qh::video_editor::TimelineViewport* viewport)
{
    m_viewport = viewport;
    update();
}

bool PannerStrip::has_content() const { return m_viewport && m_viewport->total_ms > 0; }

std::optional<std::pair<double, double>> PannerStrip::thumb() const
{
    if (!has_content())
        return std::nullopt;
    return panner::thumb_x_range(0.0, width(), *m_viewport, static_cast<double>(m_viewport->total_ms));
}

// Reads the viewport unguarded, so callers must check has_content() first. Positions outside the
// strip, as happen in a drag, are held to 0 and the total.
qint64 PannerStrip::strip_x_to_ms(double x) const
{
    const double total = static_cast<double>(m_viewport->total_ms);
    return static_cast<qint64>(std::clamp(x / std::max(1, width()) * total, 0.0, total));
}

void PannerStrip::wheelEvent(QWheelEvent* event)
{
    if (!has_content())
        return;
    // The factors are reciprocals (1.25 × 0.8 = 1), so a step up and a step down cancel out as
    // long as no zoom limit is reached.
    const double factor = event->angleDelta().y() > 0 ? 1.25 : 0.8;
    m_viewport->zoom(factor, event->position().x() / std::max(1, width()));
    update();
    emit viewport_changed();
}

void PannerStrip::mousePressEvent(QMouseEvent* event)
{
    if (!has_content())
        return;
    const double x = event->position().x();
    const auto t = thumb();
    // thumb() cannot be empty here, since it fails only without content and that was checked
    // above.
    if (const auto part = qh::video_editor::clip_drag::hit_test(x, t->first, t->second, GRIP_PX)) {
        m_drag = std::pair{*part, x};
        return;
    }
    const double f = x / std::max(1, width());
    // Puts the clicked time in the middle of the window. On a 500 px strip over 100000 ms with
    // 20000 ms visible, x = 250 gives 50000 - 10000 = 40000. Near the left end the result is
    // negative, which is why clamp() follows.
    m_viewport->pan_offset_ms = static_cast<qint64>(f * static_cast<double>(m_viewport->total_ms) -
                                                    static_cast<double>(m_viewport->visible_span_ms) / 2.0);
    m_viewport->clamp();
    update();
    emit viewport_changed();
}

void PannerStrip::mouseMoveEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    // With no drag the move only picks the cursor, using the same hit test and grip width as the
    // press so that the two agree.
    if (!m_drag) {
        const auto t = thumb();
        const auto part = t ? qh::video_editor::clip_drag::hit_test(x, t->first, t->second, GRIP_PX) : std::nullopt;
        setCursor(!part ? Qt::ArrowCursor : *part == Part::Body ? Qt::SizeAllCursor : Qt::SizeHorCursor);
        return;
    }
    // Content can vanish while the button is held, for instance through set_viewport(nullptr).
    if (!has_content())
        return;
    auto& vp = *m_viewport;
    if (m_drag->first == Part::Body) {
        vp.pan_offset_ms = static_cast<qint64>(
            panner::pan_from_thumb_delta(x - m_drag->second, width(), vp, static_cast<double>(vp.total_ms)));
    } else {
        const qint64 ms = strip_x_to_ms(x);
        qint64 left = vp.pan_offset_ms;
        qint64 right = vp.pan_offset_ms + vp.visible_span_ms;
        // At least 1 ms, so the window can never be dragged down to an empty span.
        const qint64 minimum = std::max<qint64>(1, vp.min_span());
        // One end moves and the other stays put. In a window from 20000 to 60000, dragging the
        // left grip to 30000 leaves the right end alone and shrinks the span to 30000. With a
        // minimum of 1000, the left end could go no further than 59000.
        if (m_drag->first == Part::In)
            left = std::max<qint64>(0, std::min(ms, right - minimum));
        else
            right = std::min(vp.total_ms, std::max(ms, left + minimum));
        vp.pan_offset_ms = left;
        vp.visible_span_ms = right - left;
    }
    vp.clamp();
    // Body drags work on the distance since the previous move, not since the press, so the
    // reference has to be renewed each time.
    m_drag->second = x;
    update();
    emit viewport_changed();
}

void PannerStrip::mouseReleaseEvent(QMouseEvent*) { m_drag.reset(); }

void PannerStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int h = height();
    p.fillRect(rect(), QColor(22, 22, 26));
    const auto t = thumb();
    if (!t)
        return;
    const int x0 = static_cast<int>(t->first);
    const int x1 = static_cast<int>(t->second);
    // Two grips and 2 px between them make 14 px, so the grips never overlap however small the
    // window; thumb() still returns the true ends.
    const int w = std::max(2 * GRIP_PX + 2, x1 - x0);
    const QRect r(x0, 3, w, h - 6);
    p.fillRect(r, QColor(78, 92, 120));
    p.setPen(QColor(120, 140, 175));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    for (int gx : {x0, x0 + w - GRIP_PX}) {
        p.fillRect(gx, 3, GRIP_PX, h - 6, QColor(150, 190, 240));
        p.setPen(QColor(60, 84, 116));
        p.drawLine(gx + 3, 6, gx + 3, h - 7);
    }
}

} // namespace video_editor
