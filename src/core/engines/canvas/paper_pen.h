#pragma once

#include <QPen>

class QPainter;

// Canvas outlines use cosmetic pens: their width and dashes are in device
// pixels, which keeps an outline as drawn at every zoom on screen. On paper
// a device pixel is a printer dot, so an 8 px dashed outline printed as a
// hairline. There the same pen strokes in item units instead, and width and
// dashes scale with the slide onto the sheet.
namespace paper_pen {

// Whether the painter paints on a printer or into a PDF.
bool paints_on_paper(const QPainter* painter);
// `pen` as the painter's device strokes it: on paper without the cosmetic
// flag, elsewhere unchanged.
QPen for_device(const QPainter* painter, const QPen& pen);

} // namespace paper_pen
