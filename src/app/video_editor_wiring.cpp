#include "app/video_editor_wiring.h"

#include "app/app_main_window.h"
#include "core/registries/dock_facade.h"
#include "core/registries/panel_spec.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/services/designation/designation_manager.h"
#include "core/services/designation/designation_service.h"
#include "ui/panels/video_editor/video_editor_dock_panel.h"
#include "ui/panels/video_editor/video_page.h"
#include "ui/panels/video_editor/video_timeline_widget.h"

#include <QBoxLayout>
#include <QVBoxLayout>

void register_video_editor_panel()
{
    // The dock system builds its groups before the video engine exists: the
    // catalogue gets a host, which the editor fills once the engine is there.
    register_panel_class(QStringLiteral("VideoEditorDockPanel"), [](const WidgetDeps&) -> QWidget* {
        auto* host = new QWidget;
        host->setObjectName(QStringLiteral("video_editor_host"));
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        return host;
    });
}

namespace {

// The transcript editor's From/To draft shows as the ruler's pending span
// ("Check Seams" plays around its ends); a missing end takes the other. A
// designation band double-clicked selects that designation.
void follow_designation_draft(AppMainWindow& window, video_editor::VideoEditorDockPanel* panel)
{
    DesignationManager* manager = window.transcripts.designation_manager;
    if (!manager || !panel || !panel->video_page())
        return;
    QPointer<video_editor::VideoTimelineWidget> timeline(panel->video_page()->timeline());
    // A designation band double-clicked becomes the authoring selection.
    timeline->set_designation_manager(manager);
    QObject::connect(manager, &DesignationManager::draft_changed, timeline, [manager, timeline] {
        if (!timeline)
            return;
        const DesignationManager::Draft& draft = manager->draft();
        const auto from = draft.from ? draft.from : draft.to;
        const auto to = draft.to ? draft.to : draft.from;
        DesignationService* designations = manager->service();
        std::optional<DesignationService::Span> span;
        if (from && to && designations && !draft.source_id.isEmpty())
            span = designations->span_ms(draft.source_id, std::min(from->page, to->page),
                                         from->page <= to->page ? from->line : to->line, std::max(from->page, to->page),
                                         from->page <= to->page ? to->line : from->line);
        if (span)
            timeline->show_pending_designation(span->first, span->second, draft.source_id);
        else
            timeline->show_pending_designation(std::nullopt, std::nullopt);
    });
}

} // namespace

void build_video_editor(AppMainWindow& window)
{
    // Under the dock system the editor is a tab of its catalogue group.
    DockFacade* docks = dock_facade();
    QWidget* host = docks ? docks->get_dock(QStringLiteral("Video Editor")) : nullptr;
    if (host && host->objectName() == QLatin1String("video_editor_host") && host->layout()) {
        auto* docked = new video_editor::VideoEditorDockPanel(context().selection_manager, host);
        docked->setObjectName(QStringLiteral("video_editor_panel"));
        host->layout()->addWidget(docked);
        window.video_editor_panel = docked;
        window.show_dock = [](const QString& name) {
            if (DockFacade* d = dock_facade())
                d->show_dock(name);
        };
        docked->set_show_dock([&window](const QString& name) {
            if (window.show_dock)
                window.show_dock(name);
        });
        follow_designation_draft(window, docked);
        return;
    }
    register_panel_class(QStringLiteral("VideoEditorDockPanel"), [](const WidgetDeps&) -> QWidget* {
        return new video_editor::VideoEditorDockPanel(context().selection_manager);
    });
    const PanelSpec* spec = panel_spec(QStringLiteral("Video Editor"));
    QWidget* surface = window.canvas_surface;
    auto* column = surface ? qobject_cast<QBoxLayout*>(surface->layout()) : nullptr;
    if (!spec || !column)
        return;
    auto* panel = qobject_cast<video_editor::VideoEditorDockPanel*>(build_panel(*spec, {}));
    if (!panel)
        return;
    panel->setObjectName(QStringLiteral("video_editor_panel"));
    panel->setParent(surface);
    panel->setMaximumHeight(420);
    // Until a video is selected the column shows the presentation timeline only.
    panel->hide();
    column->addWidget(panel);
    window.video_editor_panel = panel;
    window.show_dock = [panel = QPointer<video_editor::VideoEditorDockPanel>(panel)](const QString& name) {
        if (!panel)
            return;
        if (name == QLatin1String("Video Editor"))
            panel->show();
        else if (name == QLatin1String("Presentation Timeline"))
            panel->hide();
    };
    panel->set_show_dock([&window](const QString& name) {
        if (window.show_dock)
            window.show_dock(name);
    });
    follow_designation_draft(window, panel);
}
