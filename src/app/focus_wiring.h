#pragma once

#include <QPointer>

class AppMainWindow;
class FocusModeController;
class FocusModeManager;
class FocusStampActions;

// Focus mode in the main window: the canvas view's focus controller, the
// focus bars and navigators, the focus mode manager (published in its
// slot) and every connection between them and the PDF, selection, colour
// and recognition services.
namespace focus_wiring {

struct FocusFeatures
{
    QPointer<FocusModeManager> manager;
    QPointer<FocusModeController> controller;
};

FocusFeatures build(AppMainWindow* window);
// The stamp area's actions for the bars' stamp entries (Add Exhibit
// Sticker); without them those entries do nothing.
void set_stamp_actions(AppMainWindow* window, FocusStampActions* actions);

} // namespace focus_wiring
