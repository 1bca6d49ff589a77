#include "core/engines/drawing/blend_support.h"

#include <QPaintEngine>
#include <QPainter>

namespace blend_support {

bool supports_multiply(const QPainter* painter)
{
    if (!painter)
        return false;
    const QPaintEngine* engine = painter->paintEngine();
    if (!engine)
        return false;
    // The engine type decides, never its feature flags: the PDF engine
    // reports blend modes it then ignores.
    return engine->type() == QPaintEngine::Raster || engine->type() == QPaintEngine::Picture;
}

QColor begin_highlight(QPainter* painter, const QColor& color)
{
    QColor fill = color;
    if (supports_multiply(painter)) {
        painter->setCompositionMode(QPainter::CompositionMode_Multiply);
        return fill;
    }
    fill.setAlpha(HIGHLIGHT_FALLBACK_ALPHA);
    return fill;
}

} // namespace blend_support
