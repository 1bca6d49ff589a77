/*
 * Creates the ResizeHandler that the inline methods of the class forward to.
 */
#include "core/selection/resize_scale_manager.h"

ResizeScaleManager::ResizeScaleManager(MatrixSlideObjects* registry, SelectionManager* selection, UndoManager* undo)
    : QObject(nullptr), m_handler(std::make_unique<ResizeHandler>(registry, selection, undo))
{
}
