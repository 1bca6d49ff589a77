#pragma once

#include "ui/panels/presentation_timeline/slide_glyph_button.h"

// "Delete selected slide": a minus in a rounded square.
class DeleteSlideButton : public SlideGlyphButton
{
    Q_OBJECT
public:
    explicit DeleteSlideButton(QWidget* parent = nullptr);
};
