#pragma once

struct WindowParts;
class UiRegistry;
class ActionManager;
class ClipboardService;
class CanvasToolMenu;
class CanvasContextMenu;
class UndoManager;
class ShortcutManager;

// The drawing tools' hooks into the window: the current line and fill
// colours new objects take, and the restyle entries of the canvas menu.
namespace annotation_wiring {

// Before the canvas tools are built.
void install(WindowParts* parts);

// Stroke width, line style, arrow ends and shape type of the clicked object
// or the selection, each one undo step: the same commands the ribbon's
// shape page pushes.
void add_style_entries(CanvasContextMenu& menu, UndoManager* undo);

// The tool menu's Erase entries: white made transparent on the selected
// pictures, stored as a derivative and undoable.
void install_erase(ActionManager& actions, WindowParts* parts);

// Ctrl+C, Ctrl+V and the tool menu's Paste and Special Copy entries all run
// through the clipboard service.
void install_clipboard(ShortcutManager& shortcuts, ActionManager& actions, ClipboardService& service);

// The tool menu's Highlight button on a text box editor's selection:
// highlights it in the text highlight colour, recolours a range in another
// colour (from `ui`), and clears a range already in that colour; one undo
// step each.
void install_range_highlighter(CanvasToolMenu& menu, UiRegistry* ui);

} // namespace annotation_wiring
