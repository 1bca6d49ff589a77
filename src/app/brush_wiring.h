#pragma once

struct WindowParts;
class ModeManager;
class PaintbrushControls;
class QObject;

// The paintbrush: the shared brush controls and the Paintbrushes panel
// built by the dock system from them.
namespace brush_wiring {

// Builds the controls under `owner` (after the selection and resize
// managers), following `modes`; the window keeps them.
PaintbrushControls* install(QObject* owner, ModeManager* modes);
void register_panel_class();
// A fill colour picked while paintbrush mode is active becomes the brush
// colour. Runs once the dock system has built the Color Picker.
void wire_colour(WindowParts* parts);

} // namespace brush_wiring
