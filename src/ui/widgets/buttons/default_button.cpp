/*
 * Styles a push button from the shared palette at construction and offers two ways to set its
 * icon, at different sizes.
 */
#include "ui/widgets/buttons/default_button.h"

#include "ui/widgets/buttons/button_palette.h"

DefaultButton::DefaultButton(const QString& text, QWidget* parent) : QPushButton(text, parent) { apply_style(); }

// Rules of equal weight are settled by their order, so checked beats hover and pressed; disabled
// changes the words alone.
void DefaultButton::apply_style()
{
    using namespace button_palette;
    // No text colour: the words take the theme's, over whatever lies behind.
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: %2; border-radius: 4px; padding: 2px;"
                                 " font-size: 12px; }"
                                 "QPushButton:hover { background-color: %3; }"
                                 "QPushButton:pressed { background-color: %4; }"
                                 "QPushButton:checked { background-color: %5; }"
                                 "QPushButton:focus { border: 1px solid #3a8eea; }"
                                 "QPushButton:disabled { color: %6; }")
                      .arg(BACKGROUND, BORDER, HOVER, PRESSED, CHECKED, DISABLED_TEXT));
}

// Hides the base class's non-virtual setter, so a call through a QPushButton pointer leaves the
// icon size alone.
void DefaultButton::setIcon(const QIcon& icon)
{
    QPushButton::setIcon(icon);
    setIconSize(QSize(24, 24));
}

void DefaultButton::set_icon(const QIcon& icon)
{
    if (icon.isNull())
        return;
    setIcon(icon);
    // Must follow setIcon, which has just set 24 x 24.
    setIconSize(QSize(20, 20));
    if (text().size() <= 2)
        setText(QString());
}
