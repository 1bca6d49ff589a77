#include "app/colour_wiring.h"

#include "app/window_parts.h"
#include "app/window_shell.h"
#include "app/dock_panels.h"
#include "app/shell_services.h"
#include "core/registries/dock_facade.h"
#include "core/managers/color_picker_manager.h"
#include "core/modes/mode_manager.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/registries/panel_spec.h"
#include "core/registries/ui_registry.h"
#include "core/selection/selection_manager.h"
#include "core/services/tool_colors/tool_colors.h"
#include "core/engines/resources/case_index.h"
#include "core/storage/database_manager.h"
#include "core/undo/undo_manager.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/widgets/color_picker/screen_pipette.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QUndoStack>

#include <memory>
#include <utility>

namespace colour_wiring {

namespace {

const QString COLOR_PICKER = QStringLiteral("Color Picker");
const QString SELECTION_PROPERTIES = QStringLiteral("Selection Properties");

} // namespace

void register_panel_classes()
{
    register_panel_class(QStringLiteral("UI_ColorPicker"), [](const WidgetDeps& deps) {
        return new UI_ColorPicker(QColor(255, 255, 0), panel_parent(deps));
    });
    register_panel_class(QStringLiteral("SelectionProperties"),
                         [](const WidgetDeps& deps) { return new SelectionProperties(panel_parent(deps)); });
}

void install_tool_color_store(UiRegistry& ui, DatabaseManager* database)
{
    ui.set_tool_color_store(new ToolColorsStore(database, &ui));
}

void build_panels(WindowParts* parts)
{
    auto* picker = qobject_cast<UI_ColorPicker*>(dock_panels::panel(COLOR_PICKER));
    auto* inspector = qobject_cast<SelectionProperties*>(dock_panels::panel(SELECTION_PROPERTIES));
    parts->color_picker = picker;
    parts->selection_properties = inspector;
    if (inspector)
        inspector->set_undo_manager(parts->services->undo);
    QPointer<UiRegistry> ui = parts->core.ui_registry;

    // The window's routing is the first receiver of every picked colour.
    if (picker) {
        QObject::connect(picker, &UI_ColorPicker::colorChanged, parts->frame,
                         [parts](const QColor& color, const QString& channel) {
                             parts->shell->on_picker_color_changed(color, colour_channel_of(channel));
                         });
        picker->set_ui_registry(ui);
        if (ui)
            ui->set_current_color(picker->fill_color());
    }

    ModeManager* modes = parts->core.mode_manager;
    auto* manager = new ColorPickerManager(modes, parts->core.selection_manager, parts->frame);
    parts->color_picker_manager = manager;
    manager->set_panel(picker);
    manager->set_inspector(inspector);
    WindowPartsRef guard(parts);
    manager->set_current_colors([guard, ui]() -> ColorPickerManager::ItemColors {
        if (!guard)
            return {};
        // An armed tool with a colour of its own shows that colour as the fill.
        const auto key = guard->shell->armed_tool_color_key();
        return {guard->shell->current_line_color(),
                key && ui ? ui->tool_color(*key) : guard->shell->current_fill_color()};
    });
    // After the manager's own synchronisation, so the armed tool's colour wins.
    if (modes)
        QObject::connect(modes, &ModeManager::mode_changed, parts->frame,
                         [parts] { parts->shell->reflect_tool_color_into_picker(); });

    // The inspector's swatch clicks open the picker through the focus
    // colour routing (focus_wiring), which knows the edited object.

    if (MenuDockTabs* tabs = parts->menu_dock_tabs)
        if (QMenu* menu = tabs->window_tools_menu())
            for (const QString& id : {COLOR_PICKER, SELECTION_PROPERTIES})
                dock_panels::add_panel_entry(menu, id);
    // Another case brings its own tool colours: every swatch of them is
    // redrawn, in a turn of its own (restyling the tool buttons is slow and
    // the case open already holds the event loop).
    if (DatabaseManager* db = parts->core.database_manager)
        QObject::connect(
            db, &DatabaseManager::project_opened, parts->frame,
            [parts, ui] {
                if (ui)
                    ui->announce_tool_colors({QString::fromLatin1(tool_colors::KEY_HIGHLIGHT_BOX),
                                              QString::fromLatin1(tool_colors::KEY_HIGHLIGHT_TEXT)});
                parts->shell->reflect_tool_color_into_picker();
            },
            Qt::QueuedConnection);
    manager->sync_with_item(nullptr);
    // The eyedropper leaves the courtroom screen live and uncovered while the projector shows.
    screen_pipette::set_projector_screen_provider([parts]() -> QScreen* {
        ProjectorManager* projector = parts->core.projector_manager;
        return projector && projector->is_showing() ? projector->target_screen() : nullptr;
    });
}

void wire_selection(WindowParts* parts)
{
    SelectionManager* selection = parts->core.selection_manager;
    if (!selection)
        return;
    if (parts->selection_properties)
        parts->selection_properties->connect_to_manager(selection);
    if (ColorPickerManager* manager = parts->color_picker_manager)
        QObject::connect(selection, &SelectionManager::selection_changed, manager,
                         [manager](const QList<CanvasObjectItem*>& items) {
                             manager->sync_with_item(items.isEmpty() ? nullptr : items.last());
                         });
    // An undo or a redo gives the selected object back the colours its case
    // row holds: the surfaces show them again (a new step already showed its
    // own colour where it was picked).
    UndoManager* undo = parts->services ? parts->services->undo.data() : nullptr;
    QUndoStack* history = undo ? undo->stack() : nullptr;
    ColorPickerManager* manager = parts->color_picker_manager;
    if (!history || !manager)
        return;
    auto seen = std::make_shared<std::pair<int, int>>(history->index(), history->count());
    QPointer<SelectionManager> chosen(selection);
    QObject::connect(history, &QUndoStack::indexChanged, manager, [manager, history, seen, chosen](int index) {
        const bool walked = history->count() == seen->second && index != seen->first;
        *seen = {index, history->count()};
        if (!walked)
            return;
        // After the turn, when every item has taken its row back.
        QMetaObject::invokeMethod(
            manager,
            [manager, chosen] {
                if (chosen)
                    manager->sync_with_item(chosen->get_last_selected());
            },
            Qt::QueuedConnection);
    });
}

void show_picked_files(SelectionProperties* inspector, ResourceFileExplorer* tree, const QStringList& paths)
{
    if (!inspector)
        return;
    if (paths.isEmpty() && tree) {
        const QList<QTreeWidgetItem*> picked = tree->selectedItems();
        // The last picked row only: a folder or a root picked last shows no facts.
        QTreeWidgetItem* last = picked.isEmpty() ? nullptr : picked.last();
        const QString file = last && last != tree->case_root() && last != tree->desktop_root()
            ? case_index::file_part(last->data(0, ResourceFileExplorer::KEY_ROLE).toString())
            : QString();
        if (!file.isEmpty() && !QFileInfo::exists(file)) {
            inspector->on_files_selected({file});
            return;
        }
    }
    inspector->on_files_selected(paths);
}

void show_dock(const QString& id)
{
    if (DockFacade* docks = dock_facade())
        docks->show_dock(id);
}

} // namespace colour_wiring
