#include "ui/widgets/buttons/default_button.h"

#include "ui/widgets/buttons/button_palette.h"

DefaultButton::DefaultButton(const QString& text, QWidget* parent) : QPushButton(text, parent) { apply_style(); }

void DefaultButton::apply_style()
{
    using namespace button_palette;
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: %2; border-radius: 4px; padding: 2px;"
                                 " font-size: 12px; color: %3; }"
                                 "QPushButton:hover { background-color: %4; }"
                                 "QPushButton:pressed { background-color: %5; }"
                                 "QPushButton:checked { background-color: %6; }"
                                 "QPushButton:disabled { color: %7; }")
                      .arg(BACKGROUND, BORDER, TEXT, HOVER, PRESSED, CHECKED, DISABLED_TEXT));
}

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
    setIconSize(QSize(20, 20));
    if (text().size() <= 2)
        setText(QString());
}
