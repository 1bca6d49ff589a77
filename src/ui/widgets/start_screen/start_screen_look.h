#pragma once

#include <QColor>
#include <QString>

class QWidget;

// The start screen and its pages under the theme in force. Their sheets and
// paint are written in the dark colours of start_screen_palette.h; under the
// light theme each of those colours is drawn as its light counterpart, so a
// page follows Window Tools' theme without a second copy of its sheets.
namespace start_screen {

// Whether the light faces are in force.
bool light_faces();
// `dark` (a palette colour, "#rrggbb") as the theme in force draws it; a
// colour without a counterpart is drawn as written.
QColor face(const char* dark);
// `dark_sheet` with every palette colour as the theme in force draws it.
QString face_sheet(const QString& dark_sheet);
// Gives `widget` the sheet in the theme's colours now and again at every
// change of theme, for as long as the widget lives.
void set_sheet(QWidget* widget, const QString& dark_sheet);
// The sheet `widget` was given in the dark colours (its own sheet when it
// follows none), to build on: its styleSheet() holds the face in force.
QString dark_sheet(const QWidget* widget);
// Repaints `widget` at every change of theme (faces drawn in paintEvent).
void repaint_on_theme(QWidget* widget);

} // namespace start_screen
