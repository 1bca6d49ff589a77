#include "core/services/canvas/pasted_object.h"

#include "core/canvas/canvas_object_item.h"
#include "core/undo/item_removal.h"

PastedObject& PastedObject::operator=(PastedObject&& other) noexcept
{
    if (this != &other) {
        if (_item && !_item->scene() && !_item->parentItem())
            discard();
        _item = other._item;
        other._item = nullptr;
    }
    return *this;
}

PastedObject::~PastedObject()
{
    if (_item && !_item->scene() && !_item->parentItem())
        discard();
}

void PastedObject::discard()
{
    CanvasObjectItem* item = _item.data();
    _item = nullptr;
    if (!item)
        return;
    ItemRemoval removal;
    removal.remove(ItemRemoval::entries_for({item}));
    delete item;
    removal.release_detached_descendants();
}

CanvasObjectItem* PastedObject::release()
{
    CanvasObjectItem* item = _item.data();
    _item = nullptr;
    return item;
}
