/*
 * Builds the shared brush controls, registers the panel that uses them and brings the colour
 * picker into step when paintbrush mode begins. The object name set in install is the same string
 * the panel factory looks up among its dependencies, so the two must change together.
 */
#include "app/brush_wiring.h"

#include "app/window_parts.h"
#include "core/image_tools/paintbrush_controls.h"
#include "core/modes/mode_manager.h"
#include "core/registries/panel_spec.h"
#include "core/modes/app_mode.h"
#include "core/registries/dock_facade.h"
#include "core/selection/selection_manager.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/panels/paintbrushes/paintbrushes_panel.h"

#include <QPointer>
#include <QTimer>

namespace brush_wiring {

PaintbrushControls* install(QObject* owner, ModeManager* modes)
{
    auto* controls = new PaintbrushControls(owner);
    controls->setObjectName(QStringLiteral("paintbrush_controls"));
    controls->watch_modes(modes);
    return controls;
}

void register_panel_class()
{
    ::register_panel_class(QStringLiteral("PaintbrushesPanel"), [](const WidgetDeps& deps) -> QWidget* {
        // A dependency of another type casts to null, and the panel is then built with null
        // controls.
        auto* controls = qobject_cast<PaintbrushControls*>(deps.value(QStringLiteral("paintbrush_controls")));
        return new PaintbrushesPanel(controls, panel_parent(deps));
    });
}

void wire_colour(WindowParts* parts)
{
    DockFacade* docks = dock_facade();
    auto* picker = qobject_cast<UI_ColorPicker*>(docks ? docks->get_dock(QStringLiteral("Color Picker")) : nullptr);
    if (!picker)
        return;
    // A fill picked in paintbrush mode reaches the brush through the
    // window's colour routing (on_picker_color_changed), as every pick does.
    // Entering paintbrush mode with nothing selected, the picker shows the
    // brush colour: after the mode's other listeners, and without writing
    // it back through the routing.
    const CoreServices* core = &parts->core;
    // The picker is the connection's context, so the link ends with it. The lambda keeps a plain
    // pointer into the parts, which must therefore outlive the picker.
    if (ModeManager* modes = core->mode_manager)
        QObject::connect(modes, &ModeManager::mode_changed, picker,
                         [guard = QPointer<UI_ColorPicker>(picker), core](ApplicationMode mode) {
                             if (mode != ApplicationMode::Paintbrush)
                                 return;
                             // A zero timer fires only once control is back in the event loop, so
                             // the managers are read again then and not captured now.
                             QTimer::singleShot(0, guard, [guard, core] {
                                 ModeManager* now = core->mode_manager;
                                 PaintbrushControls* controls = core->paintbrush_controls;
                                 SelectionManager* selection = core->selection_manager;
                                 // The mode may have changed in the meantime: entering paintbrush
                                 // mode and leaving it at once ends here, with the picker
                                 // untouched.
                                 if (!guard || !controls || !now || now->current_mode() != ApplicationMode::Paintbrush)
                                     return;
                                 // With items selected the picker keeps the colour it has, and the
                                 // brush colour is not shown.
                                 if (selection && !selection->get_selected_items().isEmpty())
                                     return;
                                 // The earlier blocking state is put back, not simply switched
                                 // off, so a picker that was already blocked stays blocked.
                                 const bool was = guard->blockSignals(true);
                                 guard->set_fill_color(QVariant(controls->color()));
                                 guard->blockSignals(was);
                             });
                         });
}

} // namespace brush_wiring
