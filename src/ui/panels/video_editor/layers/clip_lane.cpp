/*
 * Draws one row of time bands and turns mouse gestures into signals and, when editable, into
 * in-place changes of the borrowed clip list. Conversions between pixels and milliseconds go
 * through ms_to_x and x_to_ms, which use the shared axis while it has a positive total and the
 * lane's own scale otherwise. A press has one outcome: a cut with the blade armed, a click (plus a
 * drag when editable) on a band, or a marquee. Move and release then look at m_marquee before
 * m_drag. The list and the axis are raw pointers, so their owner must keep them alive or replace
 * them through the setters.
 */
#include "ui/panels/video_editor/layers/clip_lane.h"

#include "ui/panels/video_editor/layers/lane_relay.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using qh::video_editor::Clip;

namespace {

const QColor BAND_FILL(70, 140, 210, 130);
const QColor BAND_DIMMED(120, 120, 120, 90);
const QColor BAND_BORDER(150, 195, 240);
const QColor HANDLE(120, 215, 140);
const QColor GRIP(40, 90, 55);
const QColor LABEL(0xe8, 0xe8, 0xe8);
// The fourth value is the alpha: both washes are painted over the bands and must let them show
// through.
const QColor SELECTION_WASH(90, 170, 245, 30);
const QColor MARQUEE_FILL(90, 170, 245, 45);
const QColor MARQUEE_EDGE(140, 200, 255, 190);

} // namespace

ClipLane::ClipLane(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(ROW_HEIGHT);
    setMinimumWidth(MIN_WIDTH);
    setMouseTracking(true); // the hover cursor follows bands and edges
}

void ClipLane::set_clips(QList<Clip>* clips, qint64 span_ms, bool dimmed)
{
    m_clips = clips;
    // A negative span counts as 0, which makes scale() measure by the clips instead.
    m_span_ms = std::max<qint64>(0, span_ms);
    m_dimmed = dimmed;
    // A drag holds an index into the previous list and times read from it, so it must not carry
    // over. A drag ended this way sends neither clip_preview_ended nor clip_edited.
    m_drag.reset();
    update();
}

void ClipLane::set_viewport(const LaneTimeAxis* axis)
{
    m_axis = axis;
    update();
}

void ClipLane::set_editable(bool on)
{
    m_editable = on;
    if (!on)
        m_drag.reset();
    update();
}

void ClipLane::connect_relay(LaneRelay& relay, bool marquee)
{
    if (marquee) {
        connect(this, &ClipLane::marquee_changed, &relay, &LaneRelay::on_marquee_changed);
        connect(this, &ClipLane::marquee_committed, &relay, &LaneRelay::on_marquee_committed);
        connect(this, &ClipLane::marquee_cleared, &relay, &LaneRelay::on_marquee_cleared);
    }
    connect(this, &ClipLane::blade_cut, &relay, &LaneRelay::on_blade_cut);
}

void ClipLane::set_blade(bool armed)
{
    m_blade = armed;
    // A gesture begun under one tool never finishes under another.
    m_marquee.reset();
    m_drag.reset();
    setCursor(armed ? Qt::SplitHCursor : Qt::ArrowCursor);
    update();
}

void ClipLane::set_selection(std::optional<std::pair<qint64, qint64>> span)
{
    m_selection = span;
    update();
}

// Pixels per millisecond when no axis applies. Without a span the latest clip end stands in: 600
// px and a last end of 12000 ms give 0.05. The result is 0 when neither gives a length, and
// callers must treat that as having no mapping.
double ClipLane::scale() const
{
    qint64 span = m_span_ms;
    if (span <= 0 && m_clips)
        for (const Clip& c : *m_clips)
            span = std::max(span, c.out_ms);
    return span > 0 ? double(width()) / double(span) : 0.0;
}

// The upper limit for drags; 0 means unlimited. Unlike scale() it does not fall back on the clip
// ends, so a band can be dragged past the last one when no span is known.
qint64 ClipLane::total_ms() const
{
    if (m_axis && m_axis->total_ms() > 0)
        return m_axis->total_ms();
    return m_span_ms;
}

double ClipLane::ms_to_x(qint64 ms) const
{
    if (m_axis && m_axis->total_ms() > 0)
        return m_axis->ms_to_x(ms, width());
    // Cut down to a whole pixel: at 0.05 px per ms, 1010 ms gives 50.5 and lands on 50.
    return std::trunc(double(ms) * scale());
}

qint64 ClipLane::x_to_ms(double x) const
{
    if (m_axis && m_axis->total_ms() > 0)
        return m_axis->x_to_ms(x, width());
    const double s = scale();
    return s > 0 ? qint64(x / s) : 0;
}

QRect ClipLane::band_rect(int index) const
{
    if (!m_clips || index < 0 || index >= m_clips->size())
        return {};
    // With no mapping every time would fall on x 0, so the band counts as absent instead.
    if (!(m_axis && m_axis->total_ms() > 0) && scale() <= 0)
        return {};
    const Clip& c = m_clips->at(index);
    const int x0 = int(ms_to_x(c.in_ms));
    // Even a very short clip, or one squeezed by the zoom, stays 2 px wide and visible.
    const int x1 = std::max(x0 + 2, int(ms_to_x(c.out_ms)));
    // QRect takes inclusive corners, hence the -1 on both: x0 50 and x1 80 cover pixels 50 to 79.
    // With a height of 26 and an inset of 3 the rows run from 3 to 22.
    return QRect(QPoint(x0, BAND_INSET), QPoint(x1 - 1, height() - BAND_INSET - 1));
}

// The first band in list order wins, and its edges are tried before its body, up to HANDLE_PX on
// either side. For a band from 50 to 80, x 45 takes the in edge, 60 the body and 74 the out edge;
// a tie goes to the in edge. A band of 13 px or less has no body left to grab.
ClipLane::Hit ClipLane::hit_test(const QPoint& pos) const
{
    if (!m_clips)
        return {};
    for (int i = 0; i < m_clips->size(); ++i) {
        const QRect r = band_rect(i);
        // Across the whole lane's height: the inset is only drawn.
        if (r.isEmpty())
            continue;
        const int left = r.left();
        const int right = r.right() + 1;
        const int dl = std::abs(pos.x() - left);
        const int dr = std::abs(pos.x() - right);
        if (dl <= HANDLE_PX || dr <= HANDLE_PX)
            return {i, dl <= dr ? Part::InEdge : Part::OutEdge};
        if (pos.x() > left && pos.x() < right)
            return {i, Part::Body};
    }
    return {};
}

// Stricter than hit_test: the point must lie inside the drawn rectangle, and clips without an id
// are passed over because press() dereferences the id.
int ClipLane::band_under(const QPoint& pos) const
{
    if (!m_clips)
        return -1;
    for (int i = 0; i < m_clips->size(); ++i) {
        const QRect r = band_rect(i);
        if (!r.isEmpty() && r.contains(pos) && m_clips->at(i).clip_id)
            return i;
    }
    return -1;
}

std::optional<std::pair<qint64, qint64>> ClipLane::clip_span(const QString& clip_id) const
{
    if (m_clips)
        for (const Clip& c : *m_clips)
            if (c.clip_id && *c.clip_id == clip_id)
                return std::make_pair(c.in_ms, c.out_ms);
    return std::nullopt;
}

QStringList ClipLane::clip_ids_within(qint64 in_ms, qint64 out_ms) const
{
    QStringList ids;
    if (!m_clips)
        return ids;
    // The bounds may come in either order. Touching is not overlapping: a clip from 1000 to 2000
    // is left out of the range 2000 to 3000.
    const qint64 lo = std::min(in_ms, out_ms);
    const qint64 hi = std::max(in_ms, out_ms);
    for (const Clip& c : *m_clips)
        if (c.clip_id && c.in_ms < hi && c.out_ms > lo)
            ids.append(*c.clip_id);
    return ids;
}

// Needs a marquee in progress. The ends are kept in pixels and ordered here, so a marquee pulled
// to the left still gives low before high.
std::pair<qint64, qint64> ClipLane::marquee_span() const
{
    const qint64 a = x_to_ms(m_marquee->first);
    const qint64 b = x_to_ms(m_marquee->second);
    return {std::min(a, b), std::max(a, b)};
}

void ClipLane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (m_clips) {
        for (int i = 0; i < m_clips->size(); ++i) {
            const QRect r = band_rect(i);
            if (r.isEmpty())
                continue;
            p.fillRect(r, m_dimmed ? BAND_DIMMED : BAND_FILL);
            p.setPen(BAND_BORDER);
            // A one pixel pen draws drawRect one pixel beyond the given width and height; the
            // adjustment keeps the border inside the band.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            // Below this width the two 6 px handles would leave no body between them.
            if (m_editable && r.width() >= 14) {
                for (int hx : {r.left() + 1, r.right() + 1 - HANDLE_PX}) {
                    const QRect h(hx, r.top() + 1, HANDLE_PX, r.height() - 2);
                    p.fillRect(h, HANDLE);
                    p.setPen(GRIP);
                    const int mid = h.center().x();
                    p.drawLine(mid - 1, r.top() + 4, mid - 1, r.bottom() - 4);
                    p.drawLine(mid + 1, r.top() + 4, mid + 1, r.bottom() - 4);
                }
            }
            const QString& label = m_clips->at(i).label;
            if (!label.isEmpty()) {
                p.setPen(LABEL);
                p.drawText(r.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
            }
        }
    }
    if (m_selection) {
        const int x0 = int(ms_to_x(m_selection->first));
        const int x1 = int(ms_to_x(m_selection->second));
        if (x1 > x0)
            p.fillRect(QRect(x0, 0, x1 - x0, height()), SELECTION_WASH);
    }
    if (m_marquee) {
        const int x0 = std::min(m_marquee->first, m_marquee->second);
        // A marquee that has not moved yet still shows as a one pixel line.
        const int w = std::max(1, std::abs(m_marquee->second - m_marquee->first));
        const QRect r(x0, 0, w, height());
        p.fillRect(r, MARQUEE_FILL);
        p.setPen(MARQUEE_EDGE);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void ClipLane::press(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_blade) {
        emit blade_cut(x_to_ms(pos.x()));
        event->accept();
        return;
    }
    if (m_editable) {
        const Hit hit = hit_test(pos);
        if (hit.index >= 0) {
            const Clip& c = m_clips->at(hit.index);
            if (c.clip_id)
                emit clip_clicked(*c.clip_id);
            // The press time and the clip's original times are kept, so each move is computed from
            // the start of the drag and rounding does not add up from move to move.
            m_drag = Drag{hit.index, hit.part, x_to_ms(pos.x()), c.in_ms, c.out_ms};
            event->accept();
            return;
        }
    }
    const int band = band_under(pos);
    if (band >= 0) {
        emit clip_clicked(*m_clips->at(band).clip_id);
        event->accept();
        return;
    }
    m_marquee = std::make_pair(pos.x(), pos.x());
    update();
    // The lane keeps the moves for its marquee; the row selects its layer.
    emit background_pressed(event->modifiers());
    event->accept();
}

void ClipLane::mousePressEvent(QMouseEvent* event) { press(event); }

void ClipLane::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_blade)
        return;
    if (m_marquee) {
        m_marquee->second = pos.x();
        update();
        const auto [lo, hi] = marquee_span();
        emit marquee_changed(lo, hi);
        return;
    }
    if (!m_drag) {
        if (m_editable) {
            const Part part = hit_test(pos).part;
            setCursor(part == Part::Body                                  ? Qt::SizeAllCursor
                          : part == Part::InEdge || part == Part::OutEdge ? Qt::SizeHorCursor
                                                                          : Qt::ArrowCursor);
        }
        return;
    }
    if (!m_clips || m_drag->index >= m_clips->size())
        return;
    const qint64 delta = x_to_ms(pos.x()) - m_drag->press_ms;
    const qint64 total = total_ms();
    qint64 in = m_drag->in_ms;
    qint64 out = m_drag->out_ms;
    const qint64 length = out - in;
    switch (m_drag->part) {
    case Part::Body:
        in = std::max<qint64>(0, in + delta);
        if (total > 0)
            in = std::min(in, std::max<qint64>(0, total - length));
        out = in + length;
        break;
    case Part::InEdge:
        in = std::clamp<qint64>(in + delta, 0, std::max<qint64>(0, out - MIN_DURATION_MS));
        break;
    case Part::OutEdge:
        out = std::max(in + MIN_DURATION_MS, out + delta);
        // The minimum duration outranks the total: with a total of 10000 and in at 9950, out may
        // still reach 10050.
        if (total > 0)
            out = std::min(out, std::max(total, in + MIN_DURATION_MS));
        break;
    case Part::None:
        return;
    }
    Clip& c = (*m_clips)[m_drag->index];
    c.in_ms = in;
    c.out_ms = out;
    update();
    if (c.clip_id)
        emit clip_preview(*c.clip_id, in, out);
}

void ClipLane::mouseReleaseEvent(QMouseEvent*)
{
    if (m_marquee) {
        const int travel = std::abs(m_marquee->second - m_marquee->first);
        // Must be read before the reset below, since marquee_span() dereferences m_marquee.
        const auto span = marquee_span();
        m_marquee.reset();
        update();
        // A travel of 0 to 2 px counts as a click on empty space and clears rather than selects.
        if (travel < MARQUEE_SLOP_PX)
            emit marquee_cleared();
        else
            emit marquee_committed(span.first, span.second, clip_ids_within(span.first, span.second));
        return;
    }
    if (!m_drag)
        return;
    const Drag drag = *m_drag;
    // The state is cleared before the signals go out, so a slot that calls back finds no drag
    // under way.
    m_drag.reset();
    emit clip_preview_ended();
    if (!m_clips || drag.index >= m_clips->size())
        return;
    const Clip& c = m_clips->at(drag.index);
    // A press and release without a change of times is just a click and asks for no storing.
    if (c.clip_id && (c.in_ms != drag.in_ms || c.out_ms != drag.out_ms))
        emit clip_edited(*c.clip_id, c.in_ms, c.out_ms);
}

void ClipLane::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int band = [&] {
        if (!m_clips)
            return -1;
        for (int i = 0; i < m_clips->size(); ++i)
            if (!band_rect(i).isEmpty() && band_rect(i).contains(pos))
                return i;
        return -1;
    }();
    if (band < 0) {
        // Qt sends the second press of a quick pair as a double-click, so off the bands it has to
        // be handled as an ordinary press or it would be lost.
        press(event);
        return;
    }
    // The first press of the double-click began a drag: put the band back.
    if (m_drag && m_drag->index < m_clips->size()) {
        Clip& c = (*m_clips)[m_drag->index];
        c.in_ms = m_drag->in_ms;
        c.out_ms = m_drag->out_ms;
    }
    m_drag.reset();
    update();
    const Clip& c = m_clips->at(band);
    if (c.clip_id)
        emit clip_activated(*c.clip_id, c.in_ms);
    event->accept();
}
