#pragma once

#include <QString>

class QCheckBox;
class QWidget;

// The dark set-up checkbox of the start screens and the print panel. The
// caller passes translated text.
QCheckBox* setup_check(const QString& text, bool checked = false, QWidget* parent = nullptr);
// The same box on a page that is dark or light with the theme in force (the
// Print tab): its words and empty box turn dark on the light theme's page,
// and follow each change of theme.
QCheckBox* themed_setup_check(const QString& text, bool checked = false, QWidget* parent = nullptr);

// The style-sheet rule that draws the white tick into a checked indicator:
// an indicator given a background in a style sheet loses the style's own tick.
QString check_tick_rule();
