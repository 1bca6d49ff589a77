#pragma once

class AppMainWindow;

namespace focus_stamp_wiring {

// The PDF and picture bars' "Add Exhibit Sticker", and the PDF bar's Bates
// menu, switches and run settings, act through the Bates manager.
void connect_bars(AppMainWindow* window);

} // namespace focus_stamp_wiring
