#pragma once

#include "core/input/context_menu_service.h"

struct WindowParts;
class BatesManager;
class BatesTextBoxWidget;
class QAbstractButton;
class QAction;

// Bates numbers and exhibit stickers in the main window: the Bates manager
// (the `bates_manager` slot) and its stored types, the one record of run
// settings seeded from each opened case, the top bar's "Bates" menu, the
// Bates Settings (a plain dock built when its menu entry is first chosen) and
// Exhibit Sticker Viewer docks (plain docks until the dock system exists), fills from the Color Picker, and the canvas
// menu's stamp entries.
//
// The focus bars reach the same operations through the manager's slots
// (apply_bates, remove_bates, reset_bates, batch_apply_bates,
// add_exhibit_sticker_to_active, on_bates_*), and show the shared run
// settings by binding their own BatesTextBoxWidget (bind_run_settings).
namespace stamp_wiring {

// The sticker viewer's class, for the dock system to build it in its group.
void register_panel_classes();

// Right after the panel docks, before the canvas is built.
void build(WindowParts* parts);
// The canvas menu's stamp entries over `manager` (registered after the
// arrange entries).
MenuProvider menu_provider(BatesManager* manager);
// Makes a bar's settings row show and edit the one shared record.
void bind_run_settings(BatesTextBoxWidget* widget, BatesManager* manager);

// A focus bar's Bates controls; any may be missing.
struct BarControls
{
    QAction* apply = nullptr;
    QAction* remove = nullptr;
    QAction* reset = nullptr;
    QAction* batch_apply = nullptr;
    QAction* add_exhibit_sticker = nullptr;
    QAbstractButton* lock_switch = nullptr;
    QAbstractButton* hide_switch = nullptr;
    BatesTextBoxWidget* run_settings = nullptr;
};
// Connects a bar's controls to the Bates manager (once each, however often
// it is called): the actions to Apply, Remove, Reset, Batch Apply and Add
// Exhibit Sticker, the switches to the focused stamp's lock and Hide, the
// settings row to the shared record.
void wire_bar(BatesManager* manager, const BarControls& controls);

} // namespace stamp_wiring
