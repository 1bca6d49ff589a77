#include "core/selection/resize_scale_manager.h"

ResizeScaleManager& ResizeScaleManager::get_instance(MatrixSlideObjects* registry, SelectionManager* selection)
{
    static ResizeScaleManager* instance = new ResizeScaleManager(registry, selection);
    return *instance;
}

ResizeScaleManager::ResizeScaleManager(MatrixSlideObjects* registry, SelectionManager* selection)
    : QObject(nullptr), m_handler(std::make_unique<ResizeHandler>(registry, selection))
{
}
