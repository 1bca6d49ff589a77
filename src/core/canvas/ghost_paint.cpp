#include "core/canvas/ghost_paint.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QList>
#include <QVariant>

namespace ghost_paint {

namespace {

// Kept on the scene, so it lives and dies with it; only this file names it.
constexpr const char* FLAG = "is_thumbnail_render";
// The item data key of an editor's role.
constexpr int EDITOR_ROLE = 0x51480E01;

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

void set_editor_role(QGraphicsItem* item, EditorRole role)
{
    if (item)
        item->setData(EDITOR_ROLE, role == EditorRole::None ? QVariant() : QVariant(int(role)));
}

std::function<void()> show_as_stored(QGraphicsScene* scene)
{
    if (!scene)
        return {};
    QList<QGraphicsItem*> shown;
    QList<QGraphicsItem*> hidden;
    // Unsorted: showing and hiding need no stacking order.
    for (QGraphicsItem* item : scene->items(Qt::SortOrder(-1))) {
        const QVariant role = item->data(EDITOR_ROLE);
        if (!role.isValid())
            continue;
        if (role.toInt() == int(EditorRole::Hidden) && !item->isVisible())
            shown.append(item);
        else if (role.toInt() == int(EditorRole::Backdrop) && item->isVisible())
            hidden.append(item);
    }
    if (shown.isEmpty() && hidden.isEmpty())
        return {};
    // The plain setter, as the editor's own: a canvas object's stores the
    // change.
    for (QGraphicsItem* item : std::as_const(shown))
        item->QGraphicsItem::setVisible(true);
    for (QGraphicsItem* item : std::as_const(hidden))
        item->QGraphicsItem::setVisible(false);
    // The render runs before anything can remove these items.
    return [shown, hidden] {
        for (QGraphicsItem* item : shown)
            item->QGraphicsItem::setVisible(false);
        for (QGraphicsItem* item : hidden)
            item->QGraphicsItem::setVisible(true);
    };
}

} // namespace ghost_paint
