#pragma once

// What the journeys through the EXPORT page share: the page, and the way a
// user reaches it for a case.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "ui/panels/case_pages/export_case_page.h"
#include "ui/panels/start_screen/case_list_page.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/main_stage_window.h"

#include <QAbstractButton>

namespace user {

inline ExportCasePage* export_page(AppMainWindow* w)
{
    return w->parts().main_stage
        ? qobject_cast<ExportCasePage*>(w->parts().main_stage->built_page(QStringLiteral("__export__")))
        : nullptr;
}

// From the start screen: EXPORT, then the case's row in the list, as a
// user picks a case to export; true once the export tab shows.
inline bool open_export_for(AppMainWindow* w, const QString& case_name)
{
    if (w->is_canvas_surface_visible() && !go_to_start_screen(w))
        return false;
    QAbstractButton* tile = button(w, QStringLiteral("EXPORT"));
    if (!tile)
        return false;
    click(tile);
    // The EXPORT page's own list, not the welcome page's behind it. A row
    // double-clicked before the list is laid out is clicked again.
    QWidget* list_page = w->parts().dashboard->export_page();
    const auto shown = [&] {
        ExportCasePage* page = export_page(w);
        return page && page->isVisible() && w->parts().main_stage->tab_bar->current() == QStringLiteral("__export__");
    };
    return wait_for([&] {
        if (!shown() && list_page->isVisible() && !w->parts().dashboard->is_panning())
            double_click_list_row(list_page, case_name);
        return shown();
    });
}

} // namespace user
