#pragma once

#include <QPushButton>

// The panel header's small square buttons: a rounded square with a plus or
// a minus drawn over the styled background, white while hovered and at rest
// in the contrast of the header's face.
class SlideGlyphButton : public QPushButton
{
    Q_OBJECT
public:
    static constexpr double GLYPH_SIDE = 13.0;

    SlideGlyphButton(bool vertical_stroke, const QString& hover_bg, const QString& pressed_bg, QWidget* parent);

    QColor glyph_color() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_vertical_stroke;
};
