/*
 * Draws a volume's used, incoming and free shares as flat blocks. The setters store the figures
 * and schedule a repaint; painting and overflows() both go through segments(), so they agree on
 * the geometry. Until figures are known, only an outline appears.
 */
#include "ui/widgets/start_screen/capacity_bar.h"

#include "ui/widgets/start_screen/start_screen_look.h"

#include <QPainter>

namespace start_screen {

CapacityBar::CapacityBar(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(HEIGHT);
    repaint_on_theme(this);
}

void CapacityBar::set_volume(qint64 total, qint64 used, qint64 incoming)
{
    m_capacity = total;
    m_used = used;
    m_incoming = incoming;
    m_known = true;
    update();
}

// The old figures stay stored and readable; only the known flag drops, which makes segments() all
// zero and overflows() false.
void CapacityBar::set_unknown()
{
    m_known = false;
    update();
}

Segments CapacityBar::segments(int width) const
{
    if (!m_known)
        return {};
    return segment_widths(m_capacity, m_used, m_incoming, width < 0 ? this->width() : width, MIN_SEGMENT_PX);
}

bool CapacityBar::overflows() const { return segments().overflows; }

QSize CapacityBar::sizeHint() const { return {240, HEIGHT}; }

void CapacityBar::paintEvent(QPaintEvent*)
{
    const bool light = light_faces();
    const QColor bg = light ? LIGHT_BG : BG;
    QPainter p(this);
    p.fillRect(rect(), bg);
    if (!m_known) {
        p.setPen(light ? LIGHT_OUTLINE : OUTLINE);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    const Segments s = segments();
    const int h = height();
    int x = 0;
    if (s.used > 0)
        p.fillRect(QRect(x, 0, s.used, h), light ? LIGHT_USED : USED);
    x += s.used;
    if (s.incoming > 0)
        p.fillRect(QRect(x, 0, s.incoming, h),
                   s.overflows ? (light ? LIGHT_OVER_CAPACITY : OVER_CAPACITY) : (light ? LIGHT_INCOMING : INCOMING));
    x += s.incoming;
    if (s.free > 0)
        p.fillRect(QRect(x, 0, s.free, h), light ? LIGHT_FREE : FREE);
    // Separators cover the last pixel of the block to their left instead of adding width. With
    // used 100 and incoming 40 they sit at x = 99 and x = 139, and only where another block
    // follows.
    if (s.used > 0 && (s.incoming > 0 || s.free > 0))
        p.fillRect(QRect(s.used - 1, 0, SEPARATOR_PX, h), bg);
    if (s.incoming > 0 && s.free > 0)
        p.fillRect(QRect(s.used + s.incoming - 1, 0, SEPARATOR_PX, h), bg);
}

} // namespace start_screen
