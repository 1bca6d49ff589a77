/*
 * Gives the timeline lanes one mapping between time and pixels and one set of razor and marquee
 * gestures. A derived lane passes its mouse positions in; BandGestures keeps the gesture state,
 * and the results leave as signals. With a viewport that has a length, its zoom window sets the
 * mapping; otherwise the lane's whole duration fills the width.
 */
#include "ui/panels/video_editor/lane.h"

#include "core/engines/video_editor/viewport.h"

#include <QPainter>

#include <algorithm>

namespace video_editor {

// The lambda looks up the viewport and duration when called, so it follows later changes to them.
Lane::Lane(QWidget* parent) : QWidget(parent), m_gestures([this](double x) { return x_to_ms(x); }) {}

void Lane::set_viewport(qh::video_editor::TimelineViewport* viewport)
{
    m_viewport = viewport;
    update();
}

void Lane::set_blade(bool on)
{
    m_gestures.set_blade(on);
    setCursor(on ? Qt::SplitHCursor : Qt::ArrowCursor);
    update();
}

void Lane::set_selection(std::optional<qint64> in, std::optional<qint64> out)
{
    m_gestures.set_selection(in, out);
    update();
}

// A plain lane names no clips; a lane that has them overrides this for the committed signal.
QStringList Lane::clip_ids_within(qint64, qint64) const { return {}; }

int Lane::ms_to_x(qint64 ms) const
{
    if (m_viewport && m_viewport->total_ms > 0)
        return m_viewport->ms_to_x(static_cast<double>(ms), width());
    const qint64 d = lane_duration();
    // Without a duration no time has a place, and -1 lies left of the view.
    if (d <= 0)
        return -1;
    // At a width of 500, 5000 ms of 20000 ms lands on x = 125.
    return static_cast<int>(width() * std::clamp(static_cast<double>(ms) / static_cast<double>(d), 0.0, 1.0));
}

qint64 Lane::x_to_ms(double x) const
{
    if (m_viewport && m_viewport->total_ms > 0)
        return m_viewport->x_to_ms(x, width());
    return static_cast<qint64>(static_cast<double>(lane_duration()) * std::clamp(x / std::max(1, width()), 0.0, 1.0));
}

bool Lane::press_razor_or_marquee(double x)
{
    // The cut is sent on the press itself and no marquee is begun.
    if (m_gestures.blade_armed()) {
        emit blade_cut(x_to_ms(x));
        return true;
    }
    m_gestures.press(x);
    return true;
}

bool Lane::move_marquee(double x)
{
    const auto span = m_gestures.move(x);
    // False tells the caller that no marquee took the movement, so it may pass the event on.
    if (!span)
        return false;
    update();
    emit marquee_changed(span->first, span->second);
    return true;
}

bool Lane::release_marquee(double x)
{
    const auto r = m_gestures.release(x);
    if (!r)
        return false;
    update();
    // Clear carries no range; any other outcome commits one, along with the clips inside it.
    if (r->outcome == qh::video_editor::BandGestures::Outcome::Clear)
        emit marquee_cleared();
    else
        emit marquee_committed(r->lo, r->hi, clip_ids_within(r->lo, r->hi));
    return true;
}

void Lane::paint_selection(QPainter& p) const
{
    paint_settled_selection(p);
    paint_live_marquee(p);
}

void Lane::paint_settled_selection(QPainter& p) const
{
    if (const auto sel = m_gestures.selection()) {
        const int x1 = ms_to_x(sel->first);
        const int x2 = ms_to_x(sel->second);
        // A selection that is empty on screen draws nothing, while the live marquee below keeps at
        // least one pixel.
        if (x2 > x1)
            p.fillRect(x1, 0, x2 - x1, height(), QColor(90, 170, 245, 30));
    }
}

void Lane::paint_live_marquee(QPainter& p) const
{
    if (const auto px = m_gestures.marquee_px()) {
        const QRect band(px->first, 0, std::max(1, px->second - px->first), height());
        p.fillRect(band, QColor(90, 170, 245, 45));
        p.setPen(QPen(QColor(140, 200, 255, 190), 1));
        p.setBrush(Qt::NoBrush);
        // A one pixel outline reaches one pixel past the rectangle's right and bottom, so it is
        // shrunk to stay inside the band.
        p.drawRect(band.adjusted(0, 0, -1, -1));
    }
}

} // namespace video_editor
