#pragma once

struct WindowParts;
class PDFFocusModeBar;

namespace focus_stamp_wiring {

// The PDF and picture bars' "Add Exhibit Sticker", and the PDF bar's Bates
// menu, switches and run settings, act through the Bates manager.
void connect_bars(WindowParts* parts);
// The same for the ribbon's own PDF bar.
void connect_ribbon_pdf_bar(PDFFocusModeBar* bar);

} // namespace focus_stamp_wiring
