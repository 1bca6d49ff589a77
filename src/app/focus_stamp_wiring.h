#pragma once

struct WindowParts;
class BatesManager;
class PDFFocusModeBar;

namespace focus_stamp_wiring {

// The PDF and picture bars' "Add Exhibit Sticker", and the PDF bar's Bates
// menu, switches and run settings, act through the Bates manager.
void connect_bars(WindowParts* parts);
// The same for the ribbon's own PDF bar, through `manager`.
void connect_ribbon_pdf_bar(PDFFocusModeBar* bar, BatesManager* manager);

} // namespace focus_stamp_wiring
