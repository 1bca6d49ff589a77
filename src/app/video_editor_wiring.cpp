#include "app/video_editor_wiring.h"

#include "app/app_main_window.h"
#include "core/registries/panel_spec.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "ui/panels/video_editor/video_editor_dock_panel.h"

#include <QBoxLayout>

void build_video_editor(AppMainWindow& window)
{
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
}
