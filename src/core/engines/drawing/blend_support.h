#pragma once

#include <QColor>

class QPainter;

// Highlights tint what they cover. Only raster and recorded-picture devices
// really multiply; every other device (PDF, printer) would fill opaquely even
// when it claims blend support, so highlights there get a fixed alpha instead.
namespace blend_support {

inline constexpr int HIGHLIGHT_FALLBACK_ALPHA = 128;

// True exactly when the painter has a Raster or Picture paint engine.
bool supports_multiply(const QPainter* painter);

// The fill colour for a highlight; on a multiplying device also switches the
// painter to multiply. Call between the caller's save() and restore().
QColor begin_highlight(QPainter* painter, const QColor& color);

} // namespace blend_support

using blend_support::begin_highlight;
using blend_support::supports_multiply;
