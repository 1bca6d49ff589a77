/*
 * Hands interactive moves and resizes to the platform through the widget's QWindow; a null widget,
 * no window handle or a refusal gives false.
 */
#include "ui/stages/window_system.h"

#include <QWidget>
#include <QWindow>

namespace window_system {

bool start_move(QWidget* window)
{
    QWindow* handle = window ? window->windowHandle() : nullptr;
    return handle && handle->startSystemMove();
}

bool start_resize(QWidget* window, Qt::Edges edges)
{
    QWindow* handle = window ? window->windowHandle() : nullptr;
    return handle && handle->startSystemResize(edges);
}

} // namespace window_system
