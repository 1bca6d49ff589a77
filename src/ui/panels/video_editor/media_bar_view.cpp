/*
 * Draws the overlay blocks of a timeline lane and lets the user slide or resize them with the
 * mouse. A press asks hit() which block and part lie under the pointer; moves then change the
 * view's own copy of that block, and the release sends the result out as overlay_committed.
 * Presses that miss every block go to the gesture object of the Lane base, which runs the marquee.
 * With a zero duration presses are ignored and only the background is painted.
 */
#include "ui/panels/video_editor/media_bar_view.h"

#include "core/engines/video_editor/gestures.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace video_editor {

using qh::video_editor::MIN_DURATION_MS;

MediaBarView::MediaBarView(QWidget* parent) : Lane(parent)
{
    setMinimumHeight(28);
    // Lets moves arrive with no button held, which the hover cursor depends on.
    setMouseTracking(true);
}

void MediaBarView::set_duration(qint64 ms)
{
    m_duration = std::max<qint64>(0, ms);
    update();
}

void MediaBarView::set_overlays(const QList<Block>& blocks)
{
    m_blocks = blocks;
    // A drag refers to its block by index, which could point at a different block in the new list,
    // so the drag is dropped.
    m_drag.reset();
    update();
}

QStringList MediaBarView::clip_ids_within(qint64 in, qint64 out) const
{
    QStringList ids;
    // Both comparisons are strict, so blocks that merely touch the range are left out: a block
    // from 1000 to 2000 is not within 2000 to 3000. Blocks without an id are skipped, as they
    // could not be named in the result.
    for (const Block& b : m_blocks)
        if (!b.overlay_id.isEmpty() && b.start_ms < out && b.end_ms > in)
            ids << b.overlay_id;
    return ids;
}

std::optional<std::pair<int, MediaBarView::Mode>> MediaBarView::hit(double x) const
{
    // The first block in the list that matches wins. Within a block the start edge is tried first,
    // then the end, then the body, so on a very narrow block the start handle takes the press.
    for (int i = 0; i < m_blocks.size(); ++i) {
        const int x1 = ms_to_x(m_blocks.at(i).start_ms);
        const int x2 = ms_to_x(m_blocks.at(i).end_ms);
        if (std::abs(x - x1) <= HANDLE_PX)
            return std::pair{i, Mode::Start};
        if (std::abs(x - x2) <= HANDLE_PX)
            return std::pair{i, Mode::End};
        if (x1 < x && x < x2)
            return std::pair{i, Mode::Move};
    }
    return std::nullopt;
}

void MediaBarView::mousePressEvent(QMouseEvent* event)
{
    if (m_duration <= 0)
        return;
    const double x = event->position().x();
    // The blade comes before the hit test, so a cut can be made on top of a block without starting
    // a drag.
    if (m_gestures.blade_armed()) {
        emit blade_cut(x_to_ms(x));
        return;
    }
    if (const auto h = hit(x)) {
        m_drag = Drag{h->first, h->second, x_to_ms(x)};
        return;
    }
    m_gestures.press(x);
}

void MediaBarView::mouseMoveEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    if (m_drag && m_drag->index < m_blocks.size()) {
        const qint64 ms = x_to_ms(x);
        Block& b = m_blocks[m_drag->index];
        const qint64 limit = m_duration;
        switch (m_drag->mode) {
        case Mode::Start:
            // The start stops 100 ms short of the end: with an end at 5000 it reaches 4900 at
            // most. The inner max keeps the upper bound from falling below 0, since std::clamp
            // needs its bounds in order.
            b.start_ms = std::clamp<qint64>(ms, 0, std::max<qint64>(0, b.end_ms - MIN_DURATION_MS));
            break;
        case Mode::End:
            // The upper bound is raised to the shortest allowed end when the media finishes
            // sooner, again to keep the bounds in order.
            b.end_ms = std::clamp<qint64>(ms, b.start_ms + MIN_DURATION_MS,
                                          std::max(limit, b.start_ms + MIN_DURATION_MS));
            break;
        case Mode::Move: {
            // Slid against either end the window keeps its width: no
            // negative time is ever stored, nothing lies past the media.
            const qint64 width = b.end_ms - b.start_ms;
            // In 10000 ms of media, a window from 8000 to 9500 pushed by 1000 asks for 9000, is
            // held at 10000 - 1500 = 8500 and ends at 10000.
            const qint64 start = std::clamp<qint64>(b.start_ms + (ms - m_drag->grab_ms), 0,
                                                    std::max<qint64>(0, limit - width));
            b.start_ms = start;
            b.end_ms = start + width;
            // The shift is added to the block's current start, so the reference point must advance
            // with each move or the same distance would be counted twice.
            m_drag->grab_ms = ms;
            break;
        }
        }
        update();
        return;
    }
    // The marquee gets the move first; the hover cursor is set only if it does not use it, no
    // blade is armed and there is media.
    if (move_marquee(x) || m_gestures.blade_armed() || m_duration <= 0)
        return;
    const auto h = hit(x);
    setCursor(!h ? Qt::ArrowCursor : h->second == Mode::Move ? Qt::SizeAllCursor : Qt::SizeHorCursor);
}

void MediaBarView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_drag) {
        const Drag drag = *m_drag;
        // Cleared before the signal goes out, so a listener that replaces the overlays finds no
        // drag in progress.
        m_drag.reset();
        if (drag.index < m_blocks.size() && !m_blocks.at(drag.index).overlay_id.isEmpty()) {
            const Block& b = m_blocks.at(drag.index);
            emit overlay_committed(b.overlay_id, b.start_ms, b.end_ms);
        }
        return;
    }
    release_marquee(event->position().x());
}

void MediaBarView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int h = height();
    p.fillRect(rect(), QColor(24, 24, 28));
    if (m_duration <= 0)
        return;
    // The settled selection lies under the blocks; a live marquee over them.
    paint_settled_selection(p);
    for (const Block& b : std::as_const(m_blocks)) {
        const int x1 = ms_to_x(b.start_ms);
        // Short blocks are widened to 28 px on screen so they stay visible; their stored times are
        // untouched.
        const QRect r(x1, 3, std::max(28, ms_to_x(b.end_ms) - x1), h - 6);
        p.fillRect(r, QColor(70, 110, 160, 190));
        p.setPen(QColor(110, 150, 200));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(QColor(235, 235, 235));
        p.drawText(r.adjusted(4, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, b.label);
    }
    paint_live_marquee(p);
}

} // namespace video_editor
