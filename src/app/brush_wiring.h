#pragma once

struct WindowParts;

// The paintbrush: the shared brush controls on `context` and the
// Paintbrushes panel built by the dock system from them.
namespace brush_wiring {

// Builds the controls once (after the selection and resize managers) and
// lets the tool menu's brush entries set the brush type.
void install(WindowParts* parts);
void register_panel_class();
// A fill colour picked while paintbrush mode is active becomes the brush
// colour. Runs once the dock system has built the Color Picker.
void wire_colour(WindowParts* parts);

} // namespace brush_wiring
