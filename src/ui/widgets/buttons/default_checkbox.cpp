/*
 * Gives a plain checkbox a fixed light style sheet at construction, ending with the tick rule that
 * the set-up checkboxes use too.
 */
#include "ui/widgets/buttons/default_checkbox.h"

#include "ui/widgets/buttons/setup_check.h"

DefaultCheckbox::DefaultCheckbox(const QString& text, QWidget* parent) : QCheckBox(text, parent) { apply_style(); }

void DefaultCheckbox::apply_style()
{
    // The tick rule sets only an image, so it joins the checked colours instead of replacing them.
    // The disabled rule follows the checked ones, so a disabled box is pale even when checked.
    setStyleSheet(QStringLiteral(
                      "QCheckBox { color: white; font-size: 12px; spacing: 5px; }"
                      "QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid #B0BEC5; border-radius: 2px;"
                      " background-color: #CFD8DC; }"
                      "QCheckBox::indicator:unchecked:hover { background-color: #B0BEC5; }"
                      "QCheckBox::indicator:checked { background-color: #1976D2; border: 1px solid #1976D2; }"
                      "QCheckBox::indicator:checked:hover { background-color: #1565C0; }"
                      "QCheckBox::indicator:disabled { background-color: #ECEFF1; border: 1px solid #B0BEC5; }") +
                  check_tick_rule());
}
