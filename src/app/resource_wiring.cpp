#include "app/resource_wiring.h"

#include "app/app_main_window.h"
#include "app/colour_wiring.h"
#include "app/dock_wiring.h"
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
#include <QMenu>

namespace resource_wiring {

namespace {

const QString RESOURCE_MANAGER = QStringLiteral("Resource Manager");

UIResourceManager* panel_of(AppMainWindow* window)
{
    Q_UNUSED(window);
    return qobject_cast<UIResourceManager*>(dock_wiring::panel(RESOURCE_MANAGER));
}

} // namespace

void install_workspace() { context().workspace_controller = WorkspaceController::get_instance(); }

void register_panel_class()
{
    ::register_panel_class(QStringLiteral("UIResourceManager"), [](const WidgetDeps& deps) {
        return new UIResourceManager(qobject_cast<PDFManager*>(deps.value(QStringLiteral("pdf_manager"))));
    });
}

void build_panel(AppMainWindow* window)
{
    if (MenuDockTabs* tabs = window->menu_dock_tabs)
        dock_wiring::add_panel_entry(window, tabs->window_tools_menu(), RESOURCE_MANAGER);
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
