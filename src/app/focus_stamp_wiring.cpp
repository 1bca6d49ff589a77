// The focus bars' stamp controls, connected to the Bates manager: the bars
// are built by focus mode, the stamps by the stamp area, and neither sees
// the other.
#include "app/focus_stamp_wiring.h"

#include "app/window_parts.h"
#include "app/focus_wiring.h"
#include "app/stamp_wiring.h"
#include "config/env_switches.h"
#include "core/stamps/bates_manager.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/panels/focus_bars/focus_mode_manager.h"
#include "ui/panels/focus_bars/text_properties_panel.h"
#include "ui/panels/stamps/bates_text_box_widget.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QLayout>
#include <QPointer>

namespace {

// One per manager, its child: the bars hold it as long as the window does.
class StickerActions final : public QObject, public FocusStampActions
{
public:
    explicit StickerActions(BatesManager* manager) : QObject(manager), m_manager(manager) {}
    void add_exhibit_sticker(CanvasObjectItem* target) override
    {
        if (m_manager)
            m_manager->add_exhibit_sticker(target);
    }

private:
    QPointer<BatesManager> m_manager;
};

} // namespace

namespace focus_stamp_wiring {

namespace {

// A bar's Bates entries, switches and run-settings row, wired to the manager and shown.
// `shown`: whether the controls are up from the start; the stage's PDF bar
// shows them only while a stamp is chosen (its selection rule).
void wire_bates_controls(BatesManager* manager, const BatesControls& b, bool shown)
{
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
    stamp_wiring::wire_bar(manager, controls);
    b.set_visible(shown);
}

StickerActions* sticker_actions(BatesManager* manager)
{
    for (QObject* child : manager->children())
        if (auto* actions = dynamic_cast<StickerActions*>(child))
            return actions;
    return new StickerActions(manager);
}

void wire_built_bars(WindowParts* parts)
{
    auto* focus = parts->core.focus_mode_manager.data();
    BatesManager* manager = parts->core.bates_manager;
    if (!parts || !focus || !manager)
        return;
    focus_wiring::set_stamp_actions(parts, sticker_actions(manager));
    // The stamp in focus: its switches and its text style.
    if (auto* bates = qobject_cast<BatesFocusModeBar*>(focus->bar(QStringLiteral("Bates")))) {
        wire_bates_controls(manager, bates->bates, true);
        if (bates->text_properties)
            QObject::connect(bates->text_properties, &TextPropertiesPanel::properties_changed, manager,
                             &BatesManager::on_bates_text_properties_changed, Qt::UniqueConnection);
    }
    // With the ribbon on, a page in focus keeps its PDF bar off the stage
    // and the ribbon's page and the Bates menu stamp it instead.
    if (env_switches::ribbon_enabled())
        return;
    if (PDFFocusModeBar* pdf = focus->pdf_bar())
        wire_bates_controls(manager, pdf->bates, false);
}

} // namespace

void connect_ribbon_pdf_bar(PDFFocusModeBar* bar, BatesManager* manager)
{
    if (!bar || !manager)
        return;
    bar->set_stamp_actions(sticker_actions(manager));
    wire_bates_controls(manager, bar->bates, true);
}

void connect_bars(WindowParts* parts)
{
    auto* focus = parts->core.focus_mode_manager.data();
    if (!parts || !focus || !parts->core.bates_manager)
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
