#include "ui/stages/window_system.h"

#include <QWidget>
#include <QWindow>

namespace window_system {

namespace {
bool real_move(QWidget* window)
{
    QWindow* handle = window ? window->windowHandle() : nullptr;
    return handle && handle->startSystemMove();
}

bool real_resize(QWidget* window, Qt::Edges edges)
{
    QWindow* handle = window ? window->windowHandle() : nullptr;
    return handle && handle->startSystemResize(edges);
}

MoveCall move_call = &real_move;
ResizeCall resize_call = &real_resize;
} // namespace

bool start_move(QWidget* window) { return move_call(window); }
bool start_resize(QWidget* window, Qt::Edges edges) { return resize_call(window, edges); }

void set_calls_for_tests(MoveCall move, ResizeCall resize)
{
    move_call = move ? move : &real_move;
    resize_call = resize ? resize : &real_resize;
}

} // namespace window_system
