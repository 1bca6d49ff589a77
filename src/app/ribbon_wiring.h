#pragma once

#include "app/window_parts.h"

#include <QString>

struct WindowParts;
class FocusModeColorPick;
class RibbonController;
class PaletteContentSwitcher;

class MatrixSlideObjects;
class SelectionManager;

// The contextual ribbon and the top bar on the real window.
namespace ribbon_wiring {

using Ribbon = RibbonParts;

// After the canvas, its tool menu, the palettes and the keys exist: the
// pages go into the contextual palette's switcher above the canvas.
Ribbon build_ribbon(WindowParts* parts);

// A contextual page's Line and Fill pair: its picks go where the window
// routes every picked colour, its open request shows the Color Picker; with
// `follow_item` it follows the colours of what is picked.
void connect_swatches(WindowParts* parts, FocusModeColorPick* pair, bool follow_item);

// The page follows the canvas window that takes focus; after the stages.
void follow_stage_focus(WindowParts* parts);

// The top bar's receivers: case switches, preferences, theme, print and
// snapshots; after every area has added its menu entries.
// `selection` and `matrix` (the active slide's stack) decide which Edit
// entries can act as the menu opens.
void wire_top_bar(WindowParts* parts, SelectionManager* selection, MatrixSlideObjects* matrix);

// Save As of the open case to the file the user chose: the whole case into
// a new folder, then a switch to the copy. Refusals are told; a failed copy
// leaves nothing behind. False when nothing was started.
bool save_case_as(WindowParts* parts, const QString& chosen);

} // namespace ribbon_wiring
