// The focus bars' stamp controls, connected to the Bates manager: the bars
// are built by focus mode, the stamps by the stamp area, and neither sees
// the other.
#include "app/focus_stamp_wiring.h"

#include "app/window_parts.h"
#include "app/focus_wiring.h"
#include "app/stamp_wiring.h"
#include "core/runtime/app_context.h"
#include "core/stamps/bates_manager.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/panels/focus_bars/focus_mode_manager.h"
#include "ui/panels/stamps/bates_text_box_widget.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QLayout>
#include <QPointer>

namespace {

class StickerActions final : public FocusStampActions
{
public:
    void add_exhibit_sticker(CanvasObjectItem* target) override
    {
        if (BatesManager* manager = context().bates_manager)
            manager->add_exhibit_sticker(target);
    }
};

} // namespace

namespace focus_stamp_wiring {

namespace {

void wire_built_bars(WindowParts* parts)
{
    auto* focus = context().focus_mode_manager.data();
    if (!parts || !focus || !context().bates_manager)
        return;
    static StickerActions actions;
    focus_wiring::set_stamp_actions(parts, &actions);
    PDFFocusModeBar* pdf = focus->pdf_bar();
    if (!pdf)
        return;
    const BatesControls& b = pdf->bates;
    auto* settings = new BatesTextBoxWidget(b.batch_properties);
    if (b.batch_properties && b.batch_properties->layout())
        b.batch_properties->layout()->addWidget(settings);
    stamp_wiring::BarControls controls;
    controls.apply = b.apply_action;
    controls.remove = b.remove_action;
    controls.reset = b.reset_action;
    controls.batch_apply = b.batch_apply_action;
    controls.lock_switch = b.lock_switch;
    controls.hide_switch = b.hide_switch;
    controls.run_settings = settings;
    stamp_wiring::wire_bar(controls);
    pdf->set_bates_controls_visible(true);
}

} // namespace

void connect_bars(WindowParts* parts)
{
    auto* focus = context().focus_mode_manager.data();
    if (!parts || !focus || !context().bates_manager)
        return;
    if (focus->are_bars_built()) {
        wire_built_bars(parts);
        return;
    }
    // The bars are built on first use: their stamp controls are wired then.
    WindowPartsRef guard(parts);
    QObject::connect(focus, &FocusModeManager::bars_built, parts->frame, [guard] {
        if (guard)
            wire_built_bars(guard);
    });
}

} // namespace focus_stamp_wiring
