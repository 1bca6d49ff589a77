#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QWidget;

// Which face the window's centre column shows: the case title bar, the top
// bar's row, the palettes' grips and the presentation timeline round its
// tiles, the canvas tab strips and the surround of the slide. They carry
// sheets or paint of their own (an application sheet cannot reach past a
// widget's own), drawn dark under the dark theme and Qt's own look and light
// under the light theme, like the panels beside them.
namespace centre_look {

// Whether the light face is in force: the stored theme until the window
// reports one, then the theme last applied. Kept on the application object.
bool light();
// The theme just applied; owners follow when the face changes with it.
void set_theme(const QString& theme);
// The face itself; every follower hears a change.
void set_light(bool light);
// Calls `apply` with the face in force now, then each time it changes, for
// as long as `owner` lives.
void follow(QWidget* owner, const std::function<void(bool light)>& apply);
// Calls `apply` each time the face changes, for as long as `owner` lives.
void on_change(QWidget* owner, const std::function<void(bool light)>& apply);

// The ground round a slide's white stage (the canvas, the stage windows)
// under the light face: dark enough that the page's edge shows.
inline QColor light_surround() { return {0xd5, 0xd8, 0xdd}; }

} // namespace centre_look
