#pragma once

#include <QColor>
#include <QPen>
#include <QRectF>

class QPainter;

// The two stateless overlays every canvas object may paint on live views: the
// progress band along its top edge and the drop-target rim.
namespace overlay_paint {

// Shared with the resource rows' thin progress bar.
inline constexpr double BAR_HEIGHT_PX = 2.0;
inline constexpr int DONE_HOLD_MS = 400;
inline const QColor BLUE{0x34, 0x98, 0xdb};
inline const QColor GREEN{0x2e, 0xcc, 0x71};

inline const QColor DROP_TARGET_RGB{0, 150, 255};
inline constexpr double RIM_CORNER_RADIUS = 4.0;
inline constexpr double RIM_INSET = 1.5;

// The filled rectangle of the band, empty when nothing is painted.
QRectF progress_band_rect(const QRectF& rect, double value, double device_scale = 1.0, bool done = false);
void paint_progress_band(QPainter* painter, const QRectF& rect, double value, double device_scale = 1.0,
                         bool done = false);

QPen rim_pen(double opacity);
QRectF rim_rect(const QRectF& bounds, double inset = RIM_INSET);

} // namespace overlay_paint
