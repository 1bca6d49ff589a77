#pragma once

#include <QColor>
#include <QList>
#include <QRectF>

class QTextDocument;

// Where the highlighted character runs of a text document lie, so a text box
// can tint them with multiply in one pass and draw its glyphs in another.
namespace text_highlight_bands {

struct Band
{
    QRectF rect; // document coordinates: glyph extent across, line box down
    QColor color;
};

// One band per visual run per line, in document order; none for no document.
QList<Band> highlight_bands(const QTextDocument* document);

// A copy with every character background removed, laid out exactly like the
// original (margin, text option, font and width carried over). Caller owns it.
QTextDocument* strip_backgrounds(const QTextDocument* document);

} // namespace text_highlight_bands

using text_highlight_bands::highlight_bands;
using text_highlight_bands::strip_backgrounds;
