#include "app/ribbon_wiring.h"

#include "app/app_main_window.h"
#include "app/colour_wiring.h"
#include "core/managers/color_picker_manager.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/ribbon/ribbon_controller.h"
#include "core/ribbon/ribbon_tabs.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/undo/undo_manager.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"
#include "ui/widgets/ribbon/pages/media_pages.h"
#include "ui/widgets/ribbon/pages/shape_line_controls.h"
#include "ui/widgets/ribbon/pages/shape_line_page.h"
#include "ui/widgets/ribbon/pages/text_page.h"
#include "ui/widgets/ribbon/ribbon_host.h"

#include <QBoxLayout>
#include <QDockWidget>

namespace ribbon_wiring {

namespace {

QList<CanvasObjectItem*> selected_items()
{
    SelectionManager* selection = context().selection_manager;
    return selection ? selection->get_selected_items() : QList<CanvasObjectItem*>{};
}

QList<CanvasObjectItem*> focused_item()
{
    ModeManager* modes = context().mode_manager;
    auto* item = modes ? qobject_cast<CanvasObjectItem*>(modes->focused_item()) : nullptr;
    return item ? QList<CanvasObjectItem*>{item} : QList<CanvasObjectItem*>{};
}

// Colour picks go where the window routes every picked colour; the open
// request shows the Color Picker on that channel. (The focus-mode colour
// routing takes these over once it exists.)
void connect_swatches(AppMainWindow* window, FocusModeColorPick* pair, bool follow_item)
{
    QPointer<AppMainWindow> guard(window);
    QObject::connect(pair, &FocusModeColorPick::fillColorSelected, window, [guard](const QColor& colour) {
        if (guard)
            guard->on_picker_color_changed(colour, QStringLiteral("fill"));
    });
    QObject::connect(pair, &FocusModeColorPick::lineColorSelected, window, [guard](const QColor& colour) {
        if (guard)
            guard->on_picker_color_changed(colour, QStringLiteral("line"));
    });
    QObject::connect(pair, &FocusModeColorPick::openPickerRequested, window, [guard](const QString& channel) {
        if (!guard)
            return;
        colour_wiring::show_dock(guard, QStringLiteral("Color Picker"));
        if (auto* picker = qobject_cast<UI_ColorPicker*>(guard->color_picker.data()))
            picker->set_edit_mode(channel);
    });
    if (follow_item && window->color_picker_manager)
        window->color_picker_manager->register_context_picker(pair);
}

} // namespace

Ribbon build_ribbon(AppMainWindow* window)
{
    Ribbon made;
    auto* column = window->canvas_surface ? qobject_cast<QBoxLayout*>(window->canvas_surface->layout()) : nullptr;
    if (!column)
        return made;
    auto* host = new RibbonHost(window->canvas_surface);
    // Under the tool menu's canvas-ops strip, over the canvas row.
    column->insertWidget(std::min(1, column->count()), host);
    made.host = host;

    UndoManager* undo = context().undo_manager;
    ModeManager* modes = context().mode_manager;

    auto* shape_pair = new FocusModeColorPick;
    connect_swatches(window, shape_pair, true);
    host->replace_page(ribbon_tabs::SHAPE_LINE,
                       new ShapeLinePage(selected_items, shape_pair, new StrokeWidthControl, undo, modes));
    auto* text = new RibbonTextPage(selected_items, undo);
    connect_swatches(window, text->swatches(), false);
    host->replace_page(ribbon_tabs::TEXT, text);
    auto* image_pair = new FocusModeColorPick;
    connect_swatches(window, image_pair, true);
    host->replace_page(ribbon_tabs::IMAGE, new ImagePage(selected_items, image_pair, modes));
    QPointer<AppMainWindow> guard(window);
    std::function<void()> show_sticker;
    if (window->findChild<QDockWidget*>(QStringLiteral("Exhibit Sticker Viewer")))
        show_sticker = [guard] {
            if (guard)
                colour_wiring::show_dock(guard, QStringLiteral("Exhibit Sticker Viewer"));
        };
    host->replace_page(ribbon_tabs::PDF, new PdfPage(focused_item, show_sticker));

    made.controller = new RibbonController(host, context().selection_manager, modes, context().matrix.data(), window);
    return made;
}

} // namespace ribbon_wiring
