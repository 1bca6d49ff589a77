#pragma once

class UiRegistry;
struct WindowParts;

// The Feedback tab: its page class for the main stage, the masked capture
// the shell takes before the tab comes in front, and the previous-case mark
// on its screenshots after another case opens.
namespace feedback_wiring {

// Before the main stage is built: it makes the page from this.
// `ui` holds the session colours its page paints with.
void register_surface_class(UiRegistry* ui);
void wire(WindowParts* parts);

} // namespace feedback_wiring
