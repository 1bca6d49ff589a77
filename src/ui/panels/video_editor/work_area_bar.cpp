/*
 * Draws and edits an in/out range over a zoomable timeline, and shades a range across the lanes
 * below it. Both widgets hold a plain pointer to a viewport, which maps milliseconds to pixels,
 * and treat a null one as having nothing to show. In the bar, a press records the grabbed part and
 * the starting range, moves recompute the range from that record and announce it live, and the
 * release announces the final result once. The guides take no mouse input and follow their
 * parent's size through an event filter. Neither widget calls the other here, so whoever owns them
 * passes the range along.
 */
#include "ui/panels/video_editor/work_area_bar.h"

#include "core/engines/video_editor/viewport.h"
#include "core/runtime/translation.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace video_editor {

using qh::video_editor::clip_drag::Part;

WorkAreaBar::WorkAreaBar(qh::video_editor::TimelineViewport* viewport, QWidget* parent)
    : QWidget(parent), m_viewport(viewport)
{
    setFixedHeight(15);
    // Without tracking, moves arrive only while a button is held, and the hover cursor would not
    // change.
    setMouseTracking(true);
    setToolTip(qh::tr("Work area — drag the ends to trim, the middle to move"));
}

void WorkAreaBar::set_viewport(qh::video_editor::TimelineViewport* viewport)
{
    m_viewport = viewport;
    update();
}

// A null viewport reads as zero length, so testing this for a positive value also guards every
// dereference below.
qint64 WorkAreaBar::total_ms() const { return m_viewport ? m_viewport->total_ms : 0; }

qh::video_editor::MsSpan WorkAreaBar::range() const
{
    const qint64 total = total_ms();
    if (total <= 0)
        return {0, 0};
    // An unset end stands for the edge of the timeline, and stored ends are clamped only on
    // reading. With a total of 60000, an unset in and an out of 90000 give 0 to 60000.
    return {std::clamp<qint64>(m_in.value_or(0), 0, total), std::clamp<qint64>(m_out.value_or(total), 0, total)};
}

// Emits no signal, so a slot of range_changed may call it without looping.
void WorkAreaBar::set_range(std::optional<qint64> in, std::optional<qint64> out)
{
    m_in = in;
    m_out = out;
    update();
}

int WorkAreaBar::ms_to_x(qint64 ms) const
{
    return total_ms() > 0 ? m_viewport->ms_to_x(static_cast<double>(ms), width()) : 0;
}

qint64 WorkAreaBar::x_to_ms(double x) const { return total_ms() > 0 ? m_viewport->x_to_ms(x, width()) : 0; }

void WorkAreaBar::mousePressEvent(QMouseEvent* event)
{
    if (total_ms() <= 0)
        return;
    const double x = event->position().x();
    const auto r = range();
    const auto part = qh::video_editor::clip_drag::hit_test(x, ms_to_x(r.first), ms_to_x(r.second), GRIP_PX);
    if (part)
        m_drag = Drag{*part, x_to_ms(x), r};
}

void WorkAreaBar::mouseMoveEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    if (!m_drag) {
        if (total_ms() <= 0)
            return;
        const auto r = range();
        const auto part = qh::video_editor::clip_drag::hit_test(x, ms_to_x(r.first), ms_to_x(r.second), GRIP_PX);
        setCursor(!part ? Qt::ArrowCursor : *part == Part::Body ? Qt::SizeAllCursor : Qt::SizeHorCursor);
        return;
    }
    if (total_ms() <= 0) {
        m_drag.reset();
        return;
    }
    // The offset is taken from the press, not from the previous move, so pixel rounding does not
    // add up during a drag.
    const auto moved = qh::video_editor::clip_drag::apply_drag(m_drag->at_press.first, m_drag->at_press.second,
                                                               m_drag->mode,
                                                               static_cast<double>(x_to_ms(x) - m_drag->press_ms),
                                                               total_ms());
    if (moved == m_drag->at_press)
        return; // a press that does not move never marks an unmarked bar
    // Both ends become explicit here, even if only one was dragged, so an unset out no longer
    // follows the total.
    m_in = moved.first;
    m_out = moved.second;
    update();
    emit range_changed(moved.first, moved.second);
}

void WorkAreaBar::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_drag)
        return;
    const Drag drag = *m_drag;
    // Cleared before the signal goes out, so slots see the drag as finished.
    m_drag.reset();
    if (total_ms() > 0 && range() != drag.at_press)
        emit range_committed(range().first, range().second);
}

void WorkAreaBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int h = height();
    p.fillRect(rect(), QColor(38, 43, 50));
    if (total_ms() <= 0)
        return;
    const auto r = range();
    const int x1 = ms_to_x(r.first);
    const int x2 = ms_to_x(r.second);
    // An empty range still gets one pixel.
    const int w = std::max(1, x2 - x1);
    p.fillRect(x1, 0, w, h, QColor(96, 132, 180, 200));
    p.setPen(QColor(150, 190, 240));
    p.drawRect(x1, 0, w - 1, h - 1);
    for (int gx : {x1, x2 - GRIP_PX}) {
        p.fillRect(gx, 0, GRIP_PX, h, QColor(226, 238, 252));
        p.setPen(QColor(60, 84, 116));
        const int mid = gx + 3;
        p.drawLine(mid - 1, 3, mid - 1, h - 4);
        p.drawLine(mid + 1, 3, mid + 1, h - 4);
    }
}

TrackGuides::TrackGuides(qh::video_editor::TimelineViewport* viewport, QWidget* parent, int left_inset)
    : QWidget(parent), m_viewport(viewport), m_left_inset(left_inset)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    if (parent) {
        parent->installEventFilter(this);
        follow_parent();
    }
}

void TrackGuides::set_viewport(qh::video_editor::TimelineViewport* viewport)
{
    m_viewport = viewport;
    update();
}

void TrackGuides::set_range(std::optional<qint64> in, std::optional<qint64> out)
{
    if (in && out)
        m_range = qh::video_editor::MsSpan{*in, *out};
    else
        m_range.reset();
    update();
}

std::optional<std::pair<int, int>> TrackGuides::edges_x() const
{
    if (!m_range || !m_viewport || m_viewport->total_ms <= 0)
        return std::nullopt;
    // The comparison is exact: with a total of 60000, 0 to 59999 still draws guides.
    if (m_range->first == 0 && m_range->second == m_viewport->total_ms)
        return std::nullopt; // guides around the whole clip would only frame the lanes
    return std::pair{m_viewport->ms_to_x(static_cast<double>(m_range->first), width()),
                     m_viewport->ms_to_x(static_cast<double>(m_range->second), width())};
}

void TrackGuides::paintEvent(QPaintEvent*)
{
    const auto edges = edges_x();
    if (!edges)
        return;
    const auto [x1, x2] = *edges;
    QPainter p(this);
    p.fillRect(x1, 0, std::max(1, x2 - x1), height(), QColor(120, 160, 220, 26));
    QPen dashed(QColor(150, 190, 240, 190), 1, Qt::DashLine);
    p.setPen(dashed);
    for (const int x : {x1, x2})
        if (x >= 0 && x <= width())
            p.drawLine(x, 0, x, height());
}

bool TrackGuides::eventFilter(QObject* watched, QEvent* event)
{
    // A newly added child is stacked on top, so the guides must be raised again, not just resized.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        follow_parent();
    return QWidget::eventFilter(watched, event);
}

void TrackGuides::follow_parent()
{
    if (QWidget* p = parentWidget()) {
        // A parent 800 wide with an inset of 120 gives a width of 680; one narrower than the inset
        // gives 0, not a negative width.
        setGeometry(m_left_inset, 0, std::max(0, p->width() - m_left_inset), p->height());
        raise();
    }
}

} // namespace video_editor
