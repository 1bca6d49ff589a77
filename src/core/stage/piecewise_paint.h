#pragma once

#include <QRect>
#include <QRegion>

// Plans the repaint of a slide too large to paint in one turn of the event
// loop: the dirty region is painted a horizontal band per turn, each band
// sized to hold a few thousand items, and the viewport keeps what it showed
// where no band has been painted yet. A region holding fewer items than
// WHOLE_PAINT_ITEMS is painted whole, as any slide of normal size.
class PiecewisePaint
{
public:
    static constexpr int WHOLE_PAINT_ITEMS = 4000;
    static constexpr int ITEMS_PER_BAND = 2000;
    static constexpr double BAND_BUDGET_MS = 12.0;
    static constexpr int MIN_BAND_HEIGHT = 16;

    // The part of `exposed` (the region a paint event may touch) to paint
    // now, taking in what earlier turns left owed; the rest becomes owed.
    // `items` counts the slide's items, which lie mostly in `dense` (the
    // slide's page in viewport pixels): bands are sized to share them out,
    // and space above or below it, nearly empty, joins the nearest band.
    QRegion take(const QRegion& exposed, int items, const QRect& dense);
    // How long painting `take`'s part took: the next bands are sized by it.
    void painted(double ms);
    // The viewport's pixels moved by (dx, dy): what is owed moved with them.
    void scrolled(int dx, int dy) { m_owed.translate(dx, dy); }
    // What lies outside `area` (the viewport after a scroll or a resize) is
    // owed no more: no paint event can reach it, and a band asked for there
    // would never come.
    void keep_within(const QRect& area);
    // Nothing shown is kept (hidden, or painted whole by other means).
    void clear();

    bool owes() const { return !m_owed.isEmpty(); }
    const QRegion& owed() const { return m_owed; }
    bool in_bands() const { return m_band_height > 0; }

private:
    QRegion m_owed;
    int m_band_height = 0; // 0 while no region is painted in bands
};
