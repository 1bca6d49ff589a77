#pragma once

struct WindowParts;

// The Feedback tab: its page class for the main stage, the masked capture
// the shell takes before the tab comes in front, and the previous-case mark
// on its screenshots after another case opens.
namespace feedback_wiring {

// Before the main stage is built: it makes the page from this.
void register_surface_class();
void wire(WindowParts* parts);

} // namespace feedback_wiring
