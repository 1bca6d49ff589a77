// registry()->update_node_pos(id, pos) is only a comment here.
#include "core/canvas/item.h"

void Item::moved()
{
    // Repeated below, yet row_writers reports a file and name once, because it gathers findings in
    // a set.
    registry()->update_node_pos(object_id(), pos());
    registry()->update_node_pos(object_id(), pos());
    const char* text = "rows->upsert_placement(";
    stored_metadata::write(*registry(), object_id(), section, data, this);
}

// The leading return type marks this as a definition.
bool stored_metadata::write(ObjectRegistry& registry, const QString& id)
{
    return registry.update_metadata(id, section, data);
}
