#pragma once

#include "ui/widgets/buttons/default_button.h"

// "Timeline" with a plus glyph: adds a deck row.
class AddTimelineButton : public DefaultButton
{
    Q_OBJECT
public:
    explicit AddTimelineButton(QWidget* parent = nullptr);
};
