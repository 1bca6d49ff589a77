#include "core/stamps/stamp_paint.h"

#include "core/engines/color/color_math.h"

namespace stamp_paint {

QString drawn_text(const QString& text)
{
    QString out = text.left(MAX_DRAWN_CHARS);
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return out;
}

bool paints(const QBrush& brush) { return brush.style() != Qt::NoBrush && brush.color().alpha() > 0; }

QColor readable_text_color(const QColor& wanted, const QColor& background)
{
    if (!background.isValid() || background.alpha() == 0)
        return wanted;
    if (qh::color::get_contrast_ratio(wanted, background) >= MIN_CONTRAST)
        return wanted;
    return qh::color::get_contrast_color(background);
}

} // namespace stamp_paint
