#pragma once

#include <Qt>

class QWidget;

// The window system's interactive move and resize of a frameless window,
// behind one seam so tests can see the request without a real compositor.
namespace window_system {

bool start_move(QWidget* window);
bool start_resize(QWidget* window, Qt::Edges edges);

using MoveCall = bool (*)(QWidget* window);
using ResizeCall = bool (*)(QWidget* window, Qt::Edges edges);
// Replaces the calls (null puts the real ones back).
void set_calls_for_tests(MoveCall move, ResizeCall resize);

} // namespace window_system
