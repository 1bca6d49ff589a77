/*
 * Draws transcript pages as bars on the time axis and lets the user drag the line between two of
 * them. A press looks the line up with boundary_at, moves pass through clamp_boundary, and the
 * release announces the result as boundary_moved. Until then the new time lives in m_drag_ms while
 * m_bands stays untouched, and painting lays the one over the other. Presses that start no drag go
 * to the blade or the marquee.
 */
#include "ui/panels/video_editor/sync_bands_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStaticText>

#include <algorithm>

namespace video_editor {

namespace {
const QColor SHADE_A(74, 82, 92);
const QColor SHADE_B(58, 65, 74);
const QColor EDGE(38, 43, 50);
const QColor LABEL(200, 212, 224);
const QColor PLAYHEAD(232, 168, 74);
const QColor SPARSE_HATCH(150, 165, 185, 70);
} // namespace

SyncBandsWidget::SyncBandsWidget(QWidget* parent) : Lane(parent)
{
    setFixedHeight(LANE_HEIGHT);
    // Without tracking, move events come only while a button is held, and the split cursor would
    // not show on hover.
    setMouseTracking(true);
}

void SyncBandsWidget::set_bands(const QList<qh::transcript::PageBand>& bands, qint64 duration_ms)
{
    m_bands = bands;
    m_duration = std::max<qint64>(0, duration_ms);
    // A new list ends a drag in progress, as the held page may be gone or lie elsewhere; the
    // release then emits no boundary_moved.
    m_dragged_page.reset();
    update();
}

void SyncBandsWidget::set_playhead(qint64 ms)
{
    m_playhead = ms;
    update();
}

void SyncBandsWidget::set_sparse_gap_ms(qint64 ms)
{
    m_sparse_gap_ms = std::max<qint64>(0, ms);
    update();
}

QList<int> SyncBandsWidget::sparse_pages() const
{
    QList<int> pages;
    // A gap equal to the limit counts as sparse, the same test paintEvent hatches by.
    for (const auto& b : m_bands)
        if (b.max_gap_ms >= m_sparse_gap_ms)
            pages << b.page;
    return pages;
}

std::optional<int> SyncBandsWidget::boundary_at(double x) const
{
    // Starts at 1 because the first page shares no line with an earlier one. If two boundaries lie
    // within HANDLE_PX of x, the earlier in the list wins.
    for (int i = 1; i < m_bands.size(); ++i)
        if (std::abs(x - ms_to_x(m_bands.at(i).start_ms)) <= HANDLE_PX)
            return m_bands.at(i).page;
    return std::nullopt;
}

qint64 SyncBandsWidget::clamp_boundary(int page, qint64 ms) const
{
    for (int i = 0; i < m_bands.size(); ++i) {
        if (m_bands.at(i).page != page)
            continue;
        if (i == 0)
            return ms;
        // Keeps both pages at least 1 ms long: with the previous start at 10000 and this end at
        // 30000, 5000 becomes 10001 and 40000 becomes 29999. The inner max keeps the upper bound
        // from falling below the lower, which std::clamp requires.
        return std::clamp(ms, m_bands.at(i - 1).start_ms + 1,
                          std::max(m_bands.at(i - 1).start_ms + 1, m_bands.at(i).end_ms - 1));
    }
    return ms;
}

void SyncBandsWidget::mousePressEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    // The blade comes before the button test and the boundary lookup, so while it is armed a press
    // cuts, even on a boundary.
    if (m_gestures.blade_armed()) {
        emit blade_cut(x_to_ms(x));
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (const auto page = boundary_at(x)) {
        m_dragged_page = page;
        m_drag_ms = clamp_boundary(*page, x_to_ms(x));
        update();
        return;
    }
    m_gestures.press(x);
}

void SyncBandsWidget::mouseMoveEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    if (m_dragged_page) {
        m_drag_ms = clamp_boundary(*m_dragged_page, x_to_ms(x));
        update();
        return;
    }
    if (move_marquee(x))
        return;
    if (m_gestures.blade_armed())
        return;
    setCursor(boundary_at(x) ? Qt::SplitHCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void SyncBandsWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragged_page && event->button() == Qt::LeftButton) {
        const int page = *m_dragged_page;
        // Cleared before the signal, so a slot that runs at once finds no drag in progress.
        m_dragged_page.reset();
        emit boundary_moved(page, m_drag_ms);
        return;
    }
    if (!release_marquee(event->position().x()))
        QWidget::mouseReleaseEvent(event);
}

void SyncBandsWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int h = height();
    for (int i = 0; i < m_bands.size(); ++i) {
        const auto& b = m_bands.at(i);
        // The dragged line is the start of one bar and the end of the bar before it, so both take
        // m_drag_ms and no gap opens between them.
        const qint64 start = m_dragged_page && b.page == *m_dragged_page ? m_drag_ms : b.start_ms;
        const qint64 end = m_dragged_page && i + 1 < m_bands.size() && m_bands.at(i + 1).page == *m_dragged_page
            ? m_drag_ms
            : b.end_ms;
        const int x1 = ms_to_x(start);
        const int x2 = ms_to_x(end);
        if (x2 <= x1)
            continue;
        const QRect r(x1, 0, x2 - x1, h);
        p.fillRect(r, i % 2 == 0 ? SHADE_A : SHADE_B);
        if (b.max_gap_ms >= m_sparse_gap_ms) {
            p.save();
            p.setClipRect(r);
            p.setPen(QPen(SPARSE_HATCH, 1));
            // Starts one height left of the bar so the slanted lines also fill its corner; the
            // clip cuts off what spills over.
            for (int x = x1 - h; x < x2 + h; x += HATCH_STEP)
                p.drawLine(x, h, x + h, 0);
            p.restore();
        }
        p.setPen(EDGE);
        p.drawLine(x1, 0, x1, h);
        p.setPen(LABEL);
        // Laid out once per page number: a hundred labels per repaint.
        auto label = m_labels.find(b.page);
        if (label == m_labels.end()) {
            label = m_labels.insert(b.page, QStaticText(QString::number(b.page)));
            label->prepare(QTransform(), font());
        }
        const QSizeF size = label->size();
        if (size.width() <= r.width())
            p.drawStaticText(QPointF(r.center().x() - size.width() / 2.0, (h - size.height()) / 2.0), *label);
    }
    if (m_duration > 0)
        paint_selection(p);
    if (m_duration > 0) {
        const int x = ms_to_x(m_playhead);
        p.setPen(PLAYHEAD);
        p.drawLine(x, 0, x, h);
    }
}

} // namespace video_editor
