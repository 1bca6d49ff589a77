/*
 * Splits a highlighted text document into coloured boxes and a copy without highlights. The boxes
 * come from walking blocks, then character fragments, then the layout lines each fragment touches.
 * The copy repeats the settings that shape the layout, so that its glyphs line up with boxes
 * measured on the source document.
 */
#include "core/engines/drawing/text_highlight_bands.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace text_highlight_bands {

QList<Band> highlight_bands(const QTextDocument* document)
{
    QList<Band> bands;
    if (!document)
        return bands;
    (void)document->size(); // lays the document out
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0)
            continue;
        // Lines and glyph runs are measured from the block's own layout; this offset takes them to
        // document coordinates.
        const QPointF origin = layout->position();
        const int block_start = block.position();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QBrush background = fragment.charFormat().background();
            if (background.style() == Qt::NoBrush)
                continue;
            // Fragment positions count from the start of the document, line positions from the
            // start of the block. In a block at 100, a fragment at 105 of length 4 covers 5 to 9.
            const int start = fragment.position() - block_start;
            const int end = start + fragment.length();
            for (int n = layout->lineForTextPosition(start).lineNumber(); n >= 0 && n < layout->lineCount(); ++n) {
                const QTextLine line = layout->lineAt(n);
                const int line_start = line.textStart();
                const int line_end = line_start + line.textLength();
                // Clips the fragment to this line. If the first line ends at 7, the range 5 to 9
                // gives 5 to 7 here and 7 to 9 on the next.
                const int from = std::max(start, line_start);
                const int to = std::min(end, line_end);
                if (to > from) {
                    // One range can yield several runs, for instance when fonts or writing
                    // directions mix, and each gets its own box.
                    for (const QGlyphRun& run : line.glyphRuns(from, to - from)) {
                        const QRectF glyphs = run.boundingRect();
                        if (glyphs.width() <= 0)
                            continue;
                        const QRectF band(glyphs.x(), line.y(), glyphs.width(), line.height());
                        bands.append({band.translated(origin), background.color()});
                    }
                }
                if (line_end >= end)
                    break;
            }
        }
    }
    return bands;
}

QTextDocument* strip_backgrounds(const QTextDocument* document)
{
    if (!document)
        return nullptr;
    QTextDocument* copy = document->clone();
    // A clone does not carry the margin; without it every glyph would shift.
    copy->setDocumentMargin(document->documentMargin());
    copy->setDefaultTextOption(document->defaultTextOption());
    copy->setDefaultFont(document->defaultFont());
    copy->setTextWidth(document->textWidth());
    QTextCursor cursor(copy);
    cursor.select(QTextCursor::Document);
    QTextCharFormat plain;
    // A merge changes only properties the format holds, so the empty brush must be set explicitly.
    // Fonts, colours and other attributes stay.
    plain.setBackground(QBrush());
    cursor.mergeCharFormat(plain);
    return copy;
}

} // namespace text_highlight_bands
