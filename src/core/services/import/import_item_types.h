#pragma once

class Hydrator;
class UndoManager;

// Registers the picture item type ("Image") with the rebuild table, so that
// imported pictures come back when a case is reopened, and with the paste
// factory. Safe to call more than once. A picture's crop is one step of
// `undo`.
void register_import_item_types(Hydrator& types, UndoManager* undo = nullptr);
