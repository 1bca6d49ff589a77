#pragma once

class DatabaseManager;
class MainStageWindow;
class UiRegistry;

// The Feedback tab: its page class for the main stage, the masked capture
// the shell takes before the tab comes in front, and the previous-case mark
// on its screenshots after another case opens.
namespace feedback_wiring {

// Before the main stage is built: it makes the page from this.
// `ui` holds the session colours its page paints with.
void register_surface_class(UiRegistry* ui);
// The stage's masked capture, and the stale mark at each case open of `database`.
void wire(MainStageWindow* stage, DatabaseManager* database);

} // namespace feedback_wiring
