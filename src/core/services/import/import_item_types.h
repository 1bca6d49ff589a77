#pragma once

class Hydrator;

// Registers the picture item type ("Image") with the rebuild table, so that
// imported pictures come back when a case is reopened, and with the paste
// factory. Safe to call more than once.
void register_import_item_types(Hydrator& types);
