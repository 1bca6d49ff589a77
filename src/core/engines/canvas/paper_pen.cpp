#include "core/engines/canvas/paper_pen.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

namespace paper_pen {

bool paints_on_paper(const QPainter* painter)
{
    if (!painter || !painter->isActive())
        return false;
    // QPdfWriter names no device type of its own; its engine is the PDF one,
    // as is the engine of a printer that prints to a file.
    const QPaintDevice* device = painter->device();
    const QPaintEngine* engine = painter->paintEngine();
    return (device && device->devType() == QInternal::Printer) || (engine && engine->type() == QPaintEngine::Pdf);
}

QPen for_device(const QPainter* painter, const QPen& pen)
{
    if (!pen.isCosmetic() || !paints_on_paper(painter))
        return pen;
    QPen scaled = pen;
    scaled.setCosmetic(false);
    return scaled;
}

} // namespace paper_pen
