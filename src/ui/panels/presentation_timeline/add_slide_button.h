#pragma once

#include "ui/panels/presentation_timeline/slide_glyph_button.h"

// "Add slide": a plus in a rounded square.
class AddSlideButton : public SlideGlyphButton
{
    Q_OBJECT
public:
    explicit AddSlideButton(QWidget* parent = nullptr);
};
