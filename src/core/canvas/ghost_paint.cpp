#include "core/canvas/ghost_paint.h"

#include <QGraphicsScene>
#include <QVariant>

namespace ghost_paint {

namespace {

// Kept on the scene, so it lives and dies with it; only this file names it.
constexpr const char* FLAG = "is_thumbnail_render";

} // namespace

bool active(const QGraphicsScene* scene) { return scene && scene->property(FLAG).toBool(); }

Scope::Scope(QGraphicsScene* scene) : m_scene(scene), m_before(active(scene))
{
    if (m_scene)
        m_scene->setProperty(FLAG, true);
}

Scope::~Scope()
{
    if (m_scene)
        m_scene->setProperty(FLAG, m_before);
}

} // namespace ghost_paint
