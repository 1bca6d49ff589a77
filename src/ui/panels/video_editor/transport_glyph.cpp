/*
 * Recolours a standard style icon into two flat tints, one for normal and one for disabled
 * buttons, at three sizes each.
 */
#include "ui/panels/video_editor/transport_glyph.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

#include <utility>

namespace video_editor {

QIcon light_glyph(const QStyle* style, QStyle::StandardPixmap which)
{
    const QIcon base = style->standardIcon(which);
    QIcon glyph;
    for (const auto& [mode, colour] :
         {std::pair{QIcon::Normal, QColor(226, 232, 240)}, std::pair{QIcon::Disabled, QColor(96, 102, 110)}})
        for (const int side : {16, 24, 32}) {
            QPixmap pixmap = base.pixmap(side, side);
            // A size the style cannot supply is skipped, because a painter cannot open on a null
            // pixmap.
            if (pixmap.isNull())
                continue;
            QPainter painter(&pixmap);
            // SourceIn keeps the pixmap's alpha and replaces its colour, so the fill takes the
            // glyph's shape.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(pixmap.rect(), colour);
            painter.end();
            glyph.addPixmap(pixmap, mode);
        }
    return glyph;
}

} // namespace video_editor
