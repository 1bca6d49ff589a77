#include "app/resource_wiring.h"

#include "app/app_main_window.h"
#include "app/colour_wiring.h"
#include "core/lifecycle/preload_controller.h"
#include "core/registries/panel_spec.h"
#include "core/runtime/app_context.h"
#include "core/services/import/import_service.h"
#include "core/services/pdf/document_key.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_service.h"
#include "core/services/resources/workspace_controller.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/panels/selection_properties/selection_properties.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>

namespace resource_wiring {

namespace {

const QString RESOURCE_MANAGER = QStringLiteral("Resource Manager");

UIResourceManager* panel_of(AppMainWindow* window)
{
    auto* dock = window->findChild<QDockWidget*>(RESOURCE_MANAGER, Qt::FindDirectChildrenOnly);
    return dock ? qobject_cast<UIResourceManager*>(dock->widget()) : nullptr;
}

} // namespace

void install_workspace() { context().workspace_controller = WorkspaceController::get_instance(); }

void build_panel(AppMainWindow* window)
{
    register_panel_class(QStringLiteral("UIResourceManager"), [](const WidgetDeps& deps) {
        return new UIResourceManager(qobject_cast<PDFManager*>(deps.value(QStringLiteral("pdf_manager"))));
    });
    const PanelSpec* spec = panel_spec(RESOURCE_MANAGER);
    if (!spec)
        return;
    QWidget* panel = build_panel(*spec, {{QStringLiteral("pdf_manager"), context().pdf_manager.data()}});
    if (!panel)
        return;
    auto* dock = new QDockWidget(panel_title(RESOURCE_MANAGER), window);
    dock->setObjectName(RESOURCE_MANAGER);
    dock->setWidget(panel);
    window->addDockWidget(spec->area, dock);
    // Closed at start, so the canvas keeps its width until the user asks.
    dock->hide();
    if (MenuDockTabs* tabs = window->menu_dock_tabs)
        if (QMenu* menu = tabs->window_tools_menu()) {
            QAction* action = menu->addAction(panel_title(RESOURCE_MANAGER));
            action->setObjectName(QStringLiteral("action_show_Resource_Manager"));
            QObject::connect(action, &QAction::triggered, window, [window, dock] {
                colour_wiring::show_dock(window, RESOURCE_MANAGER);
                // Beside other docks of its side it takes most of the height.
                window->resizeDocks({dock}, {window->height() * 2 / 3}, Qt::Vertical);
                window->resizeDocks({dock}, {360}, Qt::Horizontal);
            });
        }
}

void wire(AppMainWindow* window)
{
    UIResourceManager* panel = panel_of(window);
    if (!panel)
        return;
    QPointer<UIResourceManager> guard(panel);
    window->refresh_resource_views = [guard] {
        if (guard)
            guard->refresh_views();
    };
    if (ImportService* import = context().import_service)
        QObject::connect(panel, &UIResourceManager::file_requested, import, &ImportService::handle_file_import);
    if (PDFManager* pdf = context().pdf_manager) {
        panel->set_pdf_manager(pdf);
        QObject::connect(panel, &UIResourceManager::document_requested, pdf, [pdf](const QString& path) {
            PDFService* service = pdf->pdf_service();
            const QString loaded = service ? service->pdf_file_path() : QString();
            if (loaded.isEmpty() || document_key::key_for(loaded) != document_key::key_for(path))
                pdf->load_pdf(path);
        });
        QObject::connect(panel, &UIResourceManager::page_requested, pdf, [pdf](int page) { pdf->set_page(page); });
    }
    // The inspector shows the facts of the file last picked in the tree.
    if (SelectionProperties* inspector = window->selection_properties)
        QObject::connect(panel, &UIResourceManager::selection_changed, inspector,
                         &SelectionProperties::on_files_selected);
    if (PreloadController* preload = context().preload_controller)
        QObject::connect(panel, &UIResourceManager::visibleRowsChanged, preload,
                         &PreloadController::on_visible_rows_changed);
}

} // namespace resource_wiring
