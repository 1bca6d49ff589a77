/*
 * Connects the main window's existing services to one another: followed slide links to slide
 * switching, canvas and stage-mode changes to scene and thumbnail updates, and the selection
 * manager to the canvas stage. run() drives the steps in a fixed order on the window kept in app,
 * and the steps look their services up through context(). A step that finds a service it needs
 * missing returns quietly and is not retried here, so the services have to be in the context
 * before run() is called.
 */
#include "core/runtime/app_initializer.h"

#include "app/app_main_window.h"
#include "core/modes/mode_stage_manager.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/presentation_service/slide_link_navigator.h"
#include "core/runtime/app_context.h"
#include "ui/panels/canvas_stage/global_stage_canvas.h"
#include "core/selection/selection_manager.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"

AppInitializer::AppInitializer(AppMainWindow* window) : app(window) {}

// Call it once per window: existing connections are not checked for, so after a second run one
// zoom change would trigger two thumbnail updates.
void AppInitializer::run()
{
    if (!app)
        return;
    _wire_cache_lifecycle();
    _wire_feedback_case_switch();
    _wire_batch_rename();
    _wire_presentation_signals();
    _wire_preload();
    _wire_slide_link_navigator();
    _wire_canvas_signals();
    _wire_selection_observers();
    _wire_designations();
    _bootstrap_initial_slide();
    _wire_canvas_tabs();
    _wire_canvas_compare();
    _wire_transcript_link_refresh();
    _wire_video_overlays();
    _wire_transcript_pick();
    _wire_transcript_singletons();
    _wire_mcp_server();
    _wire_ocr();
    _wire_flag_timeline_dock();
    _wire_printing();
    _wire_snapshot();
    _wire_case_export();
    _wire_usage_analytics();
}

void AppInitializer::_wire_cache_lifecycle()
{
}

void AppInitializer::_wire_feedback_case_switch()
{
}

void AppInitializer::_wire_batch_rename()
{
}

void AppInitializer::_wire_presentation_signals()
{
}

void AppInitializer::_wire_preload()
{
}

void AppInitializer::_wire_slide_link_navigator()
{
    PresentationManager* manager = context().presentation_manager;
    if (!manager)
        return;
    // The callback captures a QPointer rather than a raw pointer, so a link followed after the
    // service is destroyed does nothing.
    QPointer<PresentationService> service = context().presentation_service;
    auto* navigator = new SlideLinkNavigator(
        manager,
        [service](const QVariant& slide) {
            if (service)
                service->request_slide_switch(slide);
        },
        app);
    // Stored even when there is no canvas; only the attachment below depends on one.
    context().slide_link_navigator = navigator;
    if (app->pdf_canvas)
        app->pdf_canvas->attach_slide_link_navigator(navigator);
}

void AppInitializer::_wire_canvas_signals()
{
    PresentationService* service = context().presentation_service;
    GlobalStageCanvas* canvas = app->pdf_canvas;
    if (!service || !canvas)
        return;
    QObject::connect(canvas, &GlobalStageCanvas::scene_changed, service, &PresentationService::_reconnect_scene_signals);
    // A scene set before the connection was made would not be announced again, so it is handed
    // over directly.
    if (canvas->scene())
        service->_reconnect_scene_signals(canvas->scene());
    // With service as the context object, Qt drops the connection when it is destroyed, so the
    // captured raw pointer is not used afterwards.
    QObject::connect(canvas, &GlobalStageCanvas::zoom_changed, service, [service] { service->_trigger_thumbnail_update(); });
    // Optional: without a stage manager the canvas connections above still stand.
    if (ModeStageManager* stages = context().mode_stage_manager)
        QObject::connect(stages, &ModeStageManager::mode_changed, service,
                         [service] { service->_trigger_thumbnail_update(); });
}

void AppInitializer::_wire_selection_observers()
{
    SelectionManager* selection = context().selection_manager;
    if (!selection || !app->canvas_stage)
        return;
    app->canvas_stage->connect_to_manager(selection);
}

void AppInitializer::_wire_designations()
{
}

void AppInitializer::_bootstrap_initial_slide()
{
}

void AppInitializer::_wire_canvas_tabs()
{
}

void AppInitializer::_wire_canvas_compare()
{
}

void AppInitializer::_wire_transcript_link_refresh()
{
}

void AppInitializer::_wire_video_overlays()
{
}

void AppInitializer::_wire_transcript_pick()
{
}

void AppInitializer::_wire_transcript_singletons()
{
}

void AppInitializer::_wire_mcp_server()
{
}

void AppInitializer::_wire_ocr()
{
}

void AppInitializer::_wire_flag_timeline_dock()
{
}

void AppInitializer::_wire_printing()
{
}

void AppInitializer::_wire_snapshot()
{
}

void AppInitializer::_wire_case_export()
{
}

void AppInitializer::_wire_usage_analytics()
{
}
