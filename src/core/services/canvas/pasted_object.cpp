/*
 * Ends the holder's claim on a pasted object: assignment and destruction discard one that has
 * neither scene nor parent and leave a placed one alone.
 */
#include "core/services/canvas/pasted_object.h"

#include "core/canvas/canvas_object_item.h"
#include "core/undo/item_removal.h"

PastedObject& PastedObject::operator=(PastedObject&& other) noexcept
{
    if (this != &other) {
        if (m_item && !m_item->scene() && !m_item->parentItem())
            discard();
        m_item = other.m_item;
        other.m_item = nullptr;
    }
    return *this;
}

PastedObject::~PastedObject()
{
    if (m_item && !m_item->scene() && !m_item->parentItem())
        discard();
}

void PastedObject::discard()
{
    CanvasObjectItem* item = m_item.data();
    // Cleared first, so the holder is already empty while the removal runs.
    m_item = nullptr;
    if (!item)
        return;
    ItemRemoval removal;
    removal.remove(ItemRemoval::entries_for({item}));
    delete item;
    removal.release_detached_descendants();
}

CanvasObjectItem* PastedObject::release()
{
    CanvasObjectItem* item = m_item.data();
    m_item = nullptr;
    return item;
}
