// Row_writers reports the qualified recommit_transforms call, not the declaration.
void Panel::hide() { matrix->set_visible(id, false); }
void Panel::nudge() { item_command_steps::recommit_transforms(items); }
void recommit_transforms(const ItemRefs& items);
