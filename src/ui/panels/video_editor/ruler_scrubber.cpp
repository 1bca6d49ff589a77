/*
 * Paints the timeline ruler with its bands, cut gaps, clip brackets, pending range and playhead,
 * and turns mouse input into seeks, marks, cuts and edits. A press chooses one action in a fixed
 * order: blade, scissors, bracket, pending edge, Shift-drag of a band, and last a plain seek.
 * Moves update the local copy of what was grabbed, and the release emits the final values. Times
 * and pixels are converted through the viewport when it has content and otherwise over the full
 * duration, so everything drawn or hit goes through the same few conversion methods.
 */
#include "ui/panels/video_editor/ruler_scrubber.h"

#include "core/engines/video_editor/viewport.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace video_editor {

using qh::video_editor::clip_drag::Part;

// The gesture object is given a converter that calls back into this widget, so it follows the
// viewport and duration in force at the time of the call.
RulerScrubber::RulerScrubber(QWidget* parent) : QWidget(parent), m_gestures([this](double x) { return x_to_ms(x); })
{
    setMinimumHeight(40);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void RulerScrubber::set_viewport(qh::video_editor::TimelineViewport* viewport)
{
    m_viewport = viewport;
    update();
}

void RulerScrubber::set_duration(qint64 ms)
{
    m_duration = std::max<qint64>(0, ms);
    update();
}

void RulerScrubber::set_playhead(qint64 ms)
{
    m_playhead = std::max<qint64>(0, ms);
    update();
}

void RulerScrubber::set_regions(const QList<Region>& regions)
{
    m_regions = regions;
    // The drag knows its band by id, so it survives a new list as long as the id is still in it,
    // even at another index.
    if (m_region_drag && region_index(m_region_drag->designation_id) < 0)
        m_region_drag.reset(); // its designation is gone: nothing to write
    update();
}

void RulerScrubber::set_in_out(std::optional<qint64> in, std::optional<qint64> out)
{
    m_in = in;
    m_out = out;
    update();
}

void RulerScrubber::set_scissors(bool on)
{
    m_scissors = on;
    // Switching off removes both marks and tells listeners so. Switching on leaves existing marks
    // as they are and emits nothing.
    if (!on) {
        m_in.reset();
        m_out.reset();
        update();
        emit in_out_changed(std::nullopt, std::nullopt);
    }
}

void RulerScrubber::set_pending(std::optional<qint64> start, std::optional<qint64> end)
{
    // Half a range counts as none. A complete one may come in either order: 5000 and 2000 are
    // stored as 2000 to 5000, and the edge drags and the painting rely on that order.
    if (!start || !end)
        m_pending.reset();
    else
        m_pending = std::minmax(*start, *end);
    update();
}

void RulerScrubber::set_waveform(const std::optional<WaveformData>& peaks, const QString& source_id)
{
    m_waveform = peaks;
    m_waveform_source = source_id;
    update();
}

void RulerScrubber::flash_playhead()
{
    // Restarts the fade from full strength, even in the middle of an earlier flash.
    m_flash = 1.0;
    if (!m_flash_timer) {
        m_flash_timer = new QTimer(this);
        m_flash_timer->setInterval(30);
        connect(m_flash_timer, &QTimer::timeout, this, [this] {
            // Drops by a fifth every 30 ms, so the flash lasts under a fifth of a second. The
            // timer then stops itself, so an idle ruler does not keep repainting.
            m_flash -= 0.2;
            if (m_flash <= 0) {
                m_flash = 0;
                m_flash_timer->stop();
            }
            update();
        });
    }
    m_flash_timer->start();
    update();
}

void RulerScrubber::set_blade(bool on)
{
    m_gestures.set_blade(on);
    setCursor(on ? Qt::SplitHCursor : Qt::ArrowCursor);
    update();
}

void RulerScrubber::set_selection(std::optional<qint64> in, std::optional<qint64> out)
{
    m_gestures.set_selection(in, out);
    update();
}

QStringList RulerScrubber::clip_ids_within(qint64 in, qint64 out) const
{
    QList<qh::video_editor::BandGestures::ClipRef> refs;
    for (const Region& r : m_regions)
        refs << qh::video_editor::BandGestures::ClipRef{r.designation_id, r.start_ms, r.end_ms};
    return qh::video_editor::BandGestures::clip_ids_within(refs, in, out);
}

qint64 RulerScrubber::x_to_ms(double x) const
{
    // A width of at least 1 avoids dividing by zero before the widget has been laid out.
    const int w = std::max(1, width());
    if (m_viewport && m_viewport->total_ms > 0)
        return std::clamp<qint64>(m_viewport->frac_to_ms(x / w), 0, m_viewport->total_ms);
    // Without a viewport the width stands for the whole duration: at 600 px and 60000 ms, x = 150
    // is 15000.
    return static_cast<qint64>(static_cast<double>(m_duration) * std::clamp(x / w, 0.0, 1.0));
}

int RulerScrubber::ms_to_x(qint64 ms) const
{
    const int w = width();
    // Times outside the visible window are pinned to the nearest border, which suits painting. It
    // also hides whether the time is visible at all; ms_to_x_unclamped is for that.
    if (m_viewport && m_viewport->total_ms > 0)
        return std::clamp(static_cast<int>(w * m_viewport->ms_to_frac(static_cast<double>(ms))), 0, w);
    if (m_duration <= 0)
        return 0;
    return static_cast<int>(w * std::clamp(static_cast<double>(ms) / static_cast<double>(m_duration), 0.0, 1.0));
}

// Lets a position fall below 0 or beyond the width. With 10000 to 20000 in view, a bracket at 5000
// gets a negative x here but 0 from ms_to_x, where it would seem grabbable at the left border.
double RulerScrubber::ms_to_x_unclamped(qint64 ms) const
{
    if (m_viewport && m_viewport->total_ms > 0)
        return m_viewport->ms_to_x(static_cast<double>(ms), width());
    if (m_duration <= 0)
        return 0;
    return static_cast<double>(width()) * static_cast<double>(ms) / static_cast<double>(m_duration);
}

int RulerScrubber::region_index(const QString& id) const
{
    for (int i = 0; i < m_regions.size(); ++i)
        if (m_regions.at(i).designation_id == id)
            return i;
    return -1;
}

// Bands without an id are passed over, because a drag finds its band again by id. The first
// matching band wins, and its start edge is tested before its end and body.
std::optional<std::pair<int, Part>> RulerScrubber::region_under(double x) const
{
    for (int i = 0; i < m_regions.size(); ++i) {
        const Region& r = m_regions.at(i);
        if (r.designation_id.isEmpty())
            continue;
        const int left = ms_to_x(r.start_ms);
        const int right = ms_to_x(r.end_ms);
        if (std::abs(x - left) <= REGION_HANDLE_PX)
            return std::pair{i, Part::In};
        if (std::abs(x - right) <= REGION_HANDLE_PX)
            return std::pair{i, Part::Out};
        if (left < x && x < right)
            return std::pair{i, Part::Body};
    }
    return std::nullopt;
}

void RulerScrubber::mousePressEvent(QMouseEvent* event)
{
    if (m_duration <= 0)
        return;
    const double x = event->position().x();
    const qint64 ms = x_to_ms(x);
    if (m_gestures.blade_armed()) {
        emit blade_cut(ms);
        return;
    }
    if (m_scissors) {
        // The first click sets one mark, the second completes the range in time order, and a third
        // starts afresh. Clicks at 4000 and 1500 give 1500 to 4000; a click at 7000 then leaves a
        // lone mark there. Listeners hear of every step, including the half-finished one.
        if (!m_in || m_out) {
            m_in = ms;
            m_out.reset();
        } else {
            const qint64 first = *m_in;
            m_in = std::min(first, ms);
            m_out = std::max(first, ms);
        }
        update();
        emit in_out_changed(m_in, m_out);
        return;
    }
    // An edge scrolled out of view cannot be grabbed, hence the unclamped position and the check
    // against the width.
    const auto near = [&](std::optional<qint64> at) {
        if (!at)
            return false;
        const double ux = ms_to_x_unclamped(*at);
        return ux >= 0 && ux <= width() && std::abs(x - ux) <= HANDLE_PX;
    };
    // Brackets are tried before the pending range, so where the two coincide the bracket is taken.
    // A lone mark is not draggable.
    if (m_in && m_out) {
        if (near(m_in)) {
            m_bracket_drag = QStringLiteral("in");
            return;
        }
        if (near(m_out)) {
            m_bracket_drag = QStringLiteral("out");
            return;
        }
    }
    if (m_pending) {
        if (near(m_pending->first)) {
            m_pending_drag = QStringLiteral("start");
            return;
        }
        if (near(m_pending->second)) {
            m_pending_drag = QStringLiteral("end");
            return;
        }
    }
    // Bands move only with Shift held, so a plain click on a band still seeks.
    if (event->modifiers() & Qt::ShiftModifier) {
        if (const auto hit = region_under(x)) {
            const Region& r = m_regions.at(hit->first);
            // Keeps the times as they were at the press; the moves compute from them and the
            // release compares against them.
            m_region_drag = RegionDrag{r.designation_id, ms, r.start_ms, r.end_ms, x, hit->second};
            return;
        }
    }
    emit seek_requested(ms);
}

void RulerScrubber::mouseMoveEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    if (m_region_drag) {
        // Looked up again on each move, since the list may have been replaced and the index may
        // have changed.
        const int index = region_index(m_region_drag->designation_id);
        if (index < 0) {
            m_region_drag.reset();
            return;
        }
        // Small jitters are ignored, so a click that trembles a little leaves the band alone and
        // is treated as a click on release.
        if (std::abs(x - m_region_drag->press_x) < DRAG_SLOP_PX)
            return;
        // Measured from the press, so a band list replaced mid-drag loses
        // nothing of the gesture.
        const qint64 delta = x_to_ms(x) - m_region_drag->press_ms;
        qint64 start = m_region_drag->start_at_press;
        qint64 end = m_region_drag->end_at_press;
        switch (m_region_drag->mode) {
        case Part::Body: {
            // A shift past zero is cut to land exactly on it, which keeps the length: 1000 to 4000
            // moved by -1500 becomes 0 to 3000.
            const qint64 d = start + delta < 0 ? -start : delta;
            start += d;
            end += d;
            break;
        }
        case Part::In:
            // A resized edge stops BAND_EDGE_MIN_MS short of the opposite one, so the band can be
            // neither emptied nor turned inside out.
            start = std::min(std::max<qint64>(0, start + delta), end - BAND_EDGE_MIN_MS);
            break;
        case Part::Out:
            end = std::max(end + delta, start + BAND_EDGE_MIN_MS);
            break;
        }
        m_regions[index].start_ms = start;
        m_regions[index].end_ms = end;
        update();
        return;
    }
    if (m_pending_drag) {
        // The range may have been cleared during the drag; the move is then swallowed without
        // effect.
        if (m_pending) {
            const qint64 ms = x_to_ms(x);
            const auto [lo, hi] = *m_pending;
            // The dragged edge stops at the other instead of crossing it: in 2000 to 5000, pulling
            // the start to 6000 gives 5000 to 5000.
            m_pending = *m_pending_drag == QLatin1String("start") ? qh::video_editor::MsSpan{std::min(ms, hi), hi}
                                                                  : qh::video_editor::MsSpan{lo, std::max(ms, lo)};
            update();
        }
        return;
    }
    if (m_bracket_drag && m_in && m_out) {
        const qint64 ms = x_to_ms(x);
        // Brackets stay at least 1 ms apart: with the out mark at 5000, pulling the in mark to
        // 6000 gives 4999.
        if (*m_bracket_drag == QLatin1String("in"))
            m_in = std::min(ms, *m_out - 1);
        else
            m_out = std::max(ms, *m_in + 1);
        update();
        // Sent on every move for live feedback; in_out_committed follows once on release.
        emit in_out_changed(m_in, m_out);
        return;
    }
    if (m_scissors || m_gestures.blade_armed())
        return;
    // The same test as for the press, so the resize cursor appears exactly where a bracket or
    // pending edge can be grabbed.
    const auto grabbable = [&](std::optional<qint64> at) {
        if (!at)
            return false;
        const double ux = ms_to_x_unclamped(*at);
        return ux >= 0 && ux <= width() && std::abs(x - ux) <= HANDLE_PX;
    };
    const bool edge = (m_in && m_out && (grabbable(m_in) || grabbable(m_out))) ||
        (m_pending && (grabbable(m_pending->first) || grabbable(m_pending->second)));
    setCursor(edge ? Qt::SizeHorCursor : Qt::PointingHandCursor);
    // A move with the left button down and nothing grabbed scrubs, sending a seek for each move.
    if (m_duration > 0 && (event->buttons() & Qt::LeftButton))
        emit seek_requested(x_to_ms(x));
}

void RulerScrubber::mouseReleaseEvent(QMouseEvent*)
{
    if (m_pending_drag) {
        // The drag ends even if the range was cleared meanwhile, but then there is nothing to
        // report.
        m_pending_drag.reset();
        if (m_pending)
            emit pending_edited(m_pending->first, m_pending->second);
        return;
    }
    if (m_region_drag) {
        const RegionDrag drag = *m_region_drag;
        m_region_drag.reset();
        const int index = region_index(drag.designation_id);
        if (index < 0)
            return;
        const Region& r = m_regions.at(index);
        // A band left where it was means the gesture was a click, so it seeks to the point of the
        // press, just as a plain click would.
        if (r.start_ms == drag.start_at_press && r.end_ms == drag.end_at_press)
            emit seek_requested(x_to_ms(drag.press_x));
        else
            emit region_committed(r.designation_id, r.start_ms, r.end_ms);
        return;
    }
    if (m_bracket_drag) {
        m_bracket_drag.reset();
        // The marks may have been cleared mid-drag, in which case nothing is committed.
        if (m_in && m_out)
            emit in_out_committed(*m_in, *m_out);
    }
}

void RulerScrubber::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second razor click is one click, never a third mark.
    if (m_scissors || m_gestures.blade_armed())
        return;
    const double x = event->position().x();
    for (const Region& r : std::as_const(m_regions)) {
        if (r.designation_id.isEmpty())
            continue;
        if (ms_to_x(r.start_ms) < x && x < ms_to_x(r.end_ms)) {
            // Drops any grab in progress, so the release that follows the double click does not
            // commit a drag as well.
            m_bracket_drag.reset();
            m_region_drag.reset();
            emit region_activated(r.designation_id);
            return;
        }
    }
    // Qt's default handler calls mousePressEvent, so a double click outside the bands acts as a
    // second press.
    QWidget::mouseDoubleClickEvent(event);
}

QColor RulerScrubber::playhead_color() const
{
    if (m_flash <= 0)
        return {255, 60, 60};
    const double k = std::clamp(m_flash, 0.0, 1.0);
    // Green and blue run from 255 at full flash down to 60, so the playhead goes from white to
    // red; at 0.6 they are 60 + 117 = 177.
    const int v = static_cast<int>(60 + 195 * k);
    return {255, v, v};
}

void RulerScrubber::set_cut_gaps(const QList<std::pair<qint64, qint64>>& gaps)
{
    m_cut_gaps = gaps;
    update();
}

void RulerScrubber::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.fillRect(rect(), QColor(30, 30, 30));
    // The layers are painted from back to front: bands, cut gaps, selection, brackets, pending
    // range, then ticks and playhead on top. Changing the order would let a fill cover the marks.
    if (m_duration > 0) {
        for (const Region& r : std::as_const(m_regions)) {
            const int x1 = ms_to_x(r.start_ms);
            // At least 2 px wide, so a very short band does not vanish when zoomed out.
            p.fillRect(x1, 0, std::max(2, ms_to_x(r.end_ms) - x1), h, r.color);
        }
        for (const auto& [a, b] : std::as_const(m_cut_gaps)) {
            const int x1 = ms_to_x(a);
            const QRect gap(x1, 0, std::max(2, ms_to_x(b) - x1), h);
            p.fillRect(gap, QColor(0, 0, 0, 150));
            p.fillRect(gap, QBrush(QColor(160, 160, 160, 90), Qt::BDiagPattern));
        }
        if (const auto sel = m_gestures.selection()) {
            const int x1 = ms_to_x(sel->first);
            const int x2 = ms_to_x(sel->second);
            if (x2 > x1)
                p.fillRect(x1, 0, x2 - x1, h, QColor(90, 170, 245, 30));
        }
        if (m_in && m_out) {
            const int xi = ms_to_x(*m_in);
            const int xo = ms_to_x(*m_out);
            // Keeps the tint clear of the bracket lines, by 6 px where there is room and less in a
            // narrow range: 100 px wide gives 6, 10 px wide gives 10 / 2 - 1 = 4.
            const int inset = std::min(6, std::max(0, (xo - xi) / 2 - 1));
            p.fillRect(xi + inset, 0, std::max(1, xo - xi - 2 * inset), h, QColor(80, 150, 255, 70));
            p.setPen(QPen(QColor(120, 180, 255), 2));
            p.drawLine(xi, 0, xi, h);
            p.drawLine(xo, 0, xo, h);
        }
        if (m_pending) {
            // The waveform appears only along with a pending range, and needs peaks to draw.
            if (m_waveform && m_waveform->columns > 0 && w > 0 && !m_waveform->peaks.isEmpty()) {
                p.setPen(QPen(QColor(120, 170, 210, 90), 1));
                const double mid = h / 2.0;
                for (int x = 0; x < w; ++x) {
                    const qint64 t = x_to_ms(x);
                    // Finds the peak column by time, so the waveform follows zoom and pan. With
                    // 1000 columns over 60000 ms, 15000 ms reads column 250.
                    const qsizetype i = static_cast<qsizetype>(static_cast<double>(m_waveform->columns) *
                                                               static_cast<double>(t) /
                                                               static_cast<double>(m_duration));
                    // Time does not fall from left to right, so once the peaks run out the rest of
                    // the width has none either.
                    if (i >= m_waveform->peaks.size())
                        break;
                    const auto [lo, hi] = m_waveform->peaks.at(i);
                    // Screen y grows downwards, so the high value gives the upper end of the line;
                    // a peak of 1 reaches the top edge.
                    double y1 = mid - hi * mid;
                    double y2 = mid - lo * mid;
                    // Near silence would leave no line at all, so it is widened to 1 px around the
                    // middle.
                    if (y2 - y1 < 1) {
                        y1 = mid - 0.5;
                        y2 = mid + 0.5;
                    }
                    p.drawLine(x, static_cast<int>(y1), x, static_cast<int>(y2));
                }
            }
            QPen dashed(QColor(255, 200, 90), 2, Qt::DashLine);
            p.setPen(dashed);
            p.setBrush(Qt::NoBrush);
            const int x1 = ms_to_x(m_pending->first);
            p.drawRect(x1, 1, std::max(1, ms_to_x(m_pending->second) - x1), h - 3);
        }
    }
    p.setPen(QPen(QColor(90, 90, 90), 1));
    // The ticks split the width into tenths. They follow the widget and not the time, so zooming
    // does not move them.
    for (int i = 0; i <= 10; ++i) {
        const int x = w * i / 10;
        p.drawLine(x, h - 8, x, h);
    }
    if (m_duration > 0) {
        const int x = ms_to_x(m_playhead);
        const QColor c = playhead_color();
        p.fillRect(x - 1, 0, 2, h, c);
        QPainterPath grip;
        grip.moveTo(x - 5, 0);
        grip.lineTo(x + 5, 0);
        grip.lineTo(x, 7);
        grip.closeSubpath();
        p.fillPath(grip, c);
    }
}

} // namespace video_editor
