#include "app/feedback_wiring.h"

#include "core/registries/surface_spec.h"
#include "core/registries/ui_registry.h"
#include "core/storage/database_manager.h"
#include "ui/panels/feedback/feedback_panel.h"
#include "ui/panels/feedback/masked_capture.h"
#include "ui/stages/main_stage_window.h"

#include "ui/stages/canvas_tab_bar.h"

#include <QPointer>

namespace feedback_wiring {

namespace {

// The slide tabs, titled by the user, are boxed one by one; the rest of the
// strip and the surface tabs stay, so the picture still shows the window's
// shape. The case's name, its path, the notices and the recent cases mark
// themselves as case content and are boxed wherever they are captured.
QList<masked_capture::MaskedRegion> case_text_regions(QWidget* window)
{
    const QString label = QStringLiteral("Content");
    QList<masked_capture::MaskedRegion> regions;
    for (CanvasTabBar* strip : window->findChildren<CanvasTabBar*>()) {
        if (!masked_capture::widget_region(strip, window, label))
            continue;
        const QStringList ids = strip->ids();
        const QPoint at = strip->mapTo(window, QPoint(0, 0));
        for (const auto& [index, rect] : strip->layout_for(strip->width()).tabs)
            if (index >= 0 && index < ids.size() && !surfaces::surface(ids.at(index)))
                regions.append({QPolygon(rect.translated(at)), label});
    }
    return regions;
}

} // namespace

void register_surface_class(UiRegistry* ui)
{
    surfaces::register_surface_class(QStringLiteral("FeedbackSurface"),
                                     [ui = QPointer<UiRegistry>(ui)](const QString&, QWidget* parent) -> QWidget* {
                                         return new FeedbackSurface(parent, ui);
                                     });
}

void wire(MainStageWindow* stage, DatabaseManager* database)
{
    if (!stage)
        return;
    stage->capture_windows = [] {
        return masked_capture::capture_all(masked_capture::render_clipped, case_text_regions);
    };
    DatabaseManager* db = database;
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
