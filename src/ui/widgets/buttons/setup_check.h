#pragma once

#include <QString>

class QCheckBox;
class QWidget;

// The set-up checkbox of the start screens and the print panel, drawn for the
// theme in force and following it when it changes. The caller passes
// translated text.
QCheckBox* setup_check(const QString& text, bool checked = false, QWidget* parent = nullptr);

// The style-sheet rule that draws the white tick into a checked indicator:
// an indicator given a background in a style sheet loses the style's own tick.
QString check_tick_rule();
