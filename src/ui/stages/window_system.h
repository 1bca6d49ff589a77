#pragma once

#include <Qt>

class QWidget;

// The window system's interactive move and resize of a frameless window.
namespace window_system {

bool start_move(QWidget* window);
bool start_resize(QWidget* window, Qt::Edges edges);

} // namespace window_system
