#include "core/stage/piecewise_paint.h"

#include <algorithm>
#include <cmath>

QRegion PiecewisePaint::take(const QRegion& exposed, int items, const QRect& dense)
{
    const QRegion dirty = exposed | m_owed;
    const QRect bounds = dirty.boundingRect();
    const QRect crowded = dense.intersected(bounds).isEmpty() ? bounds : dense.intersected(bounds);
    if (m_band_height == 0) {
        if (items < WHOLE_PAINT_ITEMS) {
            m_owed -= exposed;
            return exposed;
        }
        const double bands = std::ceil(double(items) / ITEMS_PER_BAND);
        m_band_height = std::max(MIN_BAND_HEIGHT, int(std::ceil(crowded.height() / bands)));
    }
    // Only the exposed region can be painted in this event; the topmost
    // band of what is dirty in it goes first.
    const QRegion paintable = dirty & exposed;
    QRegion now;
    if (!paintable.isEmpty()) {
        const QRect top = paintable.boundingRect();
        const int band_top = top.top();
        int band_bottom = std::max(band_top, crowded.top()) + m_band_height;
        if (band_bottom >= crowded.bottom())
            band_bottom = std::max(band_bottom, top.bottom() + 1);
        now = paintable & QRect(top.left(), band_top, top.width(), band_bottom - band_top);
    }
    m_owed = dirty - now;
    if (m_owed.isEmpty())
        m_band_height = 0;
    return now;
}

void PiecewisePaint::painted(double ms)
{
    if (m_band_height == 0 || ms <= 0)
        return;
    // Bands that took too long shrink, quick ones grow, by at most half per band so one slow turn (another process)
    // does not swing it.
    const double factor = std::clamp(BAND_BUDGET_MS / ms, 0.5, 1.5);
    m_band_height = std::max(MIN_BAND_HEIGHT, int(m_band_height * factor));
}

void PiecewisePaint::clear()
{
    m_owed = QRegion();
    m_band_height = 0;
}

void PiecewisePaint::keep_within(const QRect& area)
{
    m_owed &= area;
    if (m_owed.isEmpty())
        m_band_height = 0;
}
