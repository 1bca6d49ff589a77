/*
 * Paints a small header button in two layers: the style sheet supplies the hover and pressed
 * backgrounds, and paintEvent draws the outlined glyph over them. The pen colour is worked out
 * afresh at each paint, so a repaint is enough to pick up a change of hover or face.
 */
#include "ui/panels/presentation_timeline/slide_glyph_button.h"

#include "ui/widgets/theme/centre_look.h"

#include <QPainter>
#include <QPainterPath>

SlideGlyphButton::SlideGlyphButton(bool vertical_stroke, const QString& hover_bg, const QString& pressed_bg,
                                   QWidget* parent)
    : QPushButton(parent), m_vertical_stroke(vertical_stroke)
{
    setFixedSize(26, 24);
    // Has the button repainted when the mouse enters or leaves, which the white hover glyph relies
    // on.
    setAttribute(Qt::WA_Hover);
    setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; border-radius: 3px; }"
                                 " QPushButton:hover { background: %1; }"
                                 " QPushButton:pressed { background: %2; }")
                      .arg(hover_bg, pressed_bg));
    centre_look::follow(this, [this](bool) { update(); });
}

QColor SlideGlyphButton::glyph_color() const
{
    if (underMouse())
        return QColor(0xff, 0xff, 0xff); // on the hovered button's coloured face
    // At rest on the header: light on the dark header, dark on the light one.
    return centre_look::light() ? QColor(0x3a, 0x3f, 0x45) : QColor(0xcf, 0xd4, 0xd8);
}

void SlideGlyphButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(glyph_color(), 1.6);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double w = width();
    const double h = height();
    const double s = GLYPH_SIDE;
    // With the fixed 26 by 24 size and a side of 13, the square starts at (6.5, 5.5) and the
    // strokes centre on (13, 12).
    p.drawRoundedRect(QRectF((w - s) / 2, (h - s) / 2, s, s), 2.5, 2.5);
    const QPointF c(w / 2, h / 2);
    p.drawLine(QPointF(c.x() - 3.5, c.y()), QPointF(c.x() + 3.5, c.y()));
    if (m_vertical_stroke)
        p.drawLine(QPointF(c.x(), c.y() - 3.5), QPointF(c.x(), c.y() + 3.5));
}
