#pragma once

#include <QPushButton>

// The kit's flat push button for dark tool surfaces; its look is fixed in
// code, whatever the theme's style sheet says.
class DefaultButton : public QPushButton
{
    Q_OBJECT
public:
    explicit DefaultButton(const QString& text = {}, QWidget* parent = nullptr);

    void apply_style();
    // Sets the icon at 24 x 24 px.
    void setIcon(const QIcon& icon);
    // Sets a non-empty icon at 20 x 20 px; a caption of two characters or
    // fewer (a placeholder) gives way to an icon-only button.
    void set_icon(const QIcon& icon);
};
