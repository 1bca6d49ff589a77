#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace start_screen {

// The icon keys of the start screen's actions.
inline constexpr const char* ICON_NEW = "new";
inline constexpr const char* ICON_IMPORT = "import";
inline constexpr const char* ICON_SYNC = "sync";
inline constexpr const char* ICON_OPEN = "open";
inline constexpr const char* ICON_EXPORT = "export";
inline constexpr const char* ICON_PURGE = "purge";
inline constexpr const char* ICON_CANVAS = "canvas";

// Pen width of an icon drawn `width` pixels wide: never thinner than 1.8.
double icon_pen_width(double width);

// Draws the line icon of `key` into `rect`; an unknown key draws nothing.
// The painter's state is saved and restored.
void draw_icon(QPainter& painter, const QString& key, const QRectF& rect, const QColor& color);

} // namespace start_screen
