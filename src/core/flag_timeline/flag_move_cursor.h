#pragma once

#include <QColor>
#include <QCursor>
#include <QPixmap>

// The four-way arrow every flag shows under the pointer: drawn once per size
// and colour and shared by all flags.
inline const QColor FLAG_MOVE_CURSOR_COLOR{90, 160, 230, 170};
inline constexpr int FLAG_MOVE_CURSOR_PX = 30;

QPixmap make_move_pixmap(int size = FLAG_MOVE_CURSOR_PX, const QColor& color = FLAG_MOVE_CURSOR_COLOR);
// Its hot spot is the pixmap's centre.
QCursor make_move_cursor(int size = FLAG_MOVE_CURSOR_PX, const QColor& color = FLAG_MOVE_CURSOR_COLOR);
