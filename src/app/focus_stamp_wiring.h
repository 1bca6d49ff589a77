#pragma once

struct WindowParts;

namespace focus_stamp_wiring {

// The PDF and picture bars' "Add Exhibit Sticker", and the PDF bar's Bates
// menu, switches and run settings, act through the Bates manager.
void connect_bars(WindowParts* parts);

} // namespace focus_stamp_wiring
