#include "app/feedback_wiring.h"

#include "app/app_main_window.h"
#include "core/registries/surface_spec.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"
#include "ui/panels/feedback/feedback_panel.h"
#include "ui/panels/feedback/masked_capture.h"
#include "ui/stages/main_stage_window.h"

#include <QPointer>

namespace feedback_wiring {

void register_surface_class()
{
    surfaces::register_surface_class(QStringLiteral("FeedbackSurface"),
                                     [](const QString&, QWidget* parent) -> QWidget* {
                                         return new FeedbackSurface(parent);
                                     });
}

void wire(AppMainWindow* window)
{
    MainStageWindow* stage = window ? window->main_stage.data() : nullptr;
    if (!stage)
        return;
    stage->capture_windows = [] { return masked_capture::capture_all(); };
    DatabaseManager* db = context().database_manager;
    if (!db)
        return;
    QPointer<MainStageWindow> guard(stage);
    // Looked up each time: the page may be lent to a stage window.
    QObject::connect(db, &DatabaseManager::project_opened, stage, [guard](const QString&) {
        if (!guard)
            return;
        if (auto* page = qobject_cast<FeedbackSurface*>(guard->built_page(surface_ids::FEEDBACK)))
            page->mark_screenshots_stale();
    });
}

} // namespace feedback_wiring
