/*
 * Connects the parts of a built window to each other and creates the services that need several of
 * them at once. AppInitializer::run() takes the wire steps in a fixed order; each reads its
 * collaborators from the shared WindowParts, and many store a new service in app->core for later
 * steps. publish_services() copies that record into the global context() and is called again after
 * steps that add to it, so code reading the context sees each service soon after it exists. Many
 * steps return early when a part they need is missing. Callbacks that may outlive their target
 * mostly hold it through a QPointer and give a neutral answer once it is gone.
 */
#include "app/app_initializer.h"
#include "app/shell_services.h"
#include "app/annotation_wiring.h"
#include "app/assistant_wiring.h"
#include "app/case_export_wiring.h"

#include "app/window_parts.h"
#include "core/assistant/mcp_service.h"
#include "ui/stages/main_stage_window.h"
#include "core/video/video_service.h"
#include "core/registries/task_registry.h"
#include "core/input/keybinding_registry.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "core/print_manager/print_manager.h"
#include "core/services/printing/print_service.h"
#include "app/colour_wiring.h"
#include "app/diagnostics_wiring.h"
#include "app/resource_wiring.h"
#include "app/feedback_wiring.h"
#include "app/file_tools_wiring.h"
#include "app/print_wiring.h"
#include "app/print_service_wiring.h"
#include "app/snapshot_wiring.h"
#include "app/flag_dock_wiring.h"
#include "app/flag_timeline_wiring.h"
#include "app/video_layers_wiring.h"
#include "app/stamp_wiring.h"
#include "core/modes/mode_stage_manager.h"
#include "core/presentation/presentation_manager.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/presentation_service/presentation_service.h"
#include "core/presentation_service/slide_capture.h"
#include "core/presentation_service/slide_link_navigator.h"
#include "core/presentation_service/thumbnail_pipeline.h"
#include "app/map_wiring.h"
#include "core/lifecycle/offscreen_hydration.h"
#include "core/input/mouse_router.h"
#include "core/lifecycle/preload_controller.h"
#include "core/lifecycle/preload_service.h"
#include "core/lifecycle/video_preload_verbs.h"
#include "core/lifecycle/slide_preloader.h"
#include "core/video/filmstrip_service.h"
#include "core/document/case_document.h"
#include "core/runtime/app_context.h"
#include "core/video/video_controller_item.h"
#include "core/storage/database_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/input/canvas_context_menu.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/translation.h"
#include "core/services/import/import_service.h"
#include "core/stamps/bates_manager.h"
#include "core/services/ocr/ocr_document_reader.h"
#include "core/services/ocr/ocr_engine_catalogue.h"
#include "core/services/ocr/ocr_manager.h"
#include "core/services/ocr/ocr_menu_provider.h"
#include "core/services/ocr/ocr_service.h"
#include "core/services/pdf/annotation_export_dialog.h"
#include "core/services/pdf/pdf_stack.h"
#include "core/services/pdf/pdf_document.h"
#include "core/services/pdf/pdf_service.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/selection/selection_manager.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/video/video_overlay_bridge.h"
#include "core/managers/hydrator.h"
#include "core/storage/video_store.h"
#include "core/video/video_manager.h"
#include "core/video/filmstrip_service.h"
#include "core/video/video_memory_manager.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "config/env_switches.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/case/case_layout.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/services/import/import_media_manager.h"
#include "core/services/pdf/file_loader.h"
#include "core/storage/exhibit_store.h"
#include "ui/panels/start_screen/dashboard_screen.h"

#include <QFileInfo>

namespace {

Logger& preload_log() { return get_logger(QStringLiteral("app.preload")); }

// Every landed exhibit of the open case by its absolute path, with its
// stored page count (0 when unknown). Nothing is opened to count pages.
QList<QPair<QString, int>> case_documents(DatabaseManager* db)
{
    // No database, no open project or an empty folder gives an empty list, not an error.
    QList<QPair<QString, int>> documents;
    try {
        const QString folder = db && db->has_project() ? db->get_project_dir() : QString();
        if (folder.isEmpty())
            return documents;
        // Rows without a relative path are skipped. A row without a page count still goes in,
        // because toInt() of a missing value is 0: a path with page_count 12 gives (path, 12), one
        // without gives (path, 0).
        for (const QVariant& row : db->exhibits().get_case_exhibits()) {
            const QVariantMap exhibit = row.toMap();
            const QString relative = exhibit.value(QStringLiteral("relative_path")).toString();
            if (!relative.isEmpty())
                documents.append({case_layout::from_document_ref(relative, folder),
                                  exhibit.value(QStringLiteral("page_count")).toInt()});
        }
    } catch (const std::exception& error) {
        preload_log().warning(QStringLiteral("preload: could not list case documents — %1")
                                  .arg(redact_text(QString::fromUtf8(error.what()))));
        // Drops what was gathered before the failure, so the caller gets the whole list or
        // nothing.
        return {};
    }
    return documents;
}

QStringList case_video_sources(DatabaseManager* db)
{
    QStringList sources;
    try {
        if (!db || !db->has_project())
            return sources;
        // Sources without an id are left out; the ids keep the order of the rows, and repeated
        // ones are not merged. As with the documents, a failure gives an empty list, not a partial
        // one.
        for (const QVariant& row : db->video().get_video_sources())
            if (const QString id = row.toMap().value(QStringLiteral("source_id")).toString(); !id.isEmpty())
                sources.append(id);
    } catch (const std::exception& error) {
        preload_log().warning(QStringLiteral("preload: could not list case video sources — %1")
                                  .arg(redact_text(QString::fromUtf8(error.what()))));
        return {};
    }
    return sources;
}

} // namespace

void publish_services(const WindowParts& parts)
{
    // The cast assigns the whole AppServices part at once, null members included. A service
    // written straight into the context and not into app->core would therefore be overwritten by
    // the next call.
    AppContext& published = context();
    // The window alone fills these: its record is the whole truth of them.
    static_cast<AppServices&>(published) = parts.core;
    // The rest only once built, never emptied.
    const auto publish = [](auto& slot, const auto& built) {
        // A null source leaves the slot as it was. If the canvas was published earlier and
        // parts.pdf_canvas is null now, the earlier canvas stays.
        if (!built.isNull())
            slot = built;
    };
    // The frame is wrapped in a QPointer because publish() needs a type with isNull(), which a
    // plain pointer does not have.
    publish(published.main_window, QPointer<QMainWindow>(parts.frame));
    // Without the service bundle these three slots keep their earlier values.
    if (parts.services) {
        publish(published.undo_manager, parts.services->undo);
        publish(published.task_registry, parts.services->tasks);
        publish(published.filmstrip_service, parts.services->filmstrips);
    }
    publish(published.canvas, parts.pdf_canvas);
    publish(published.designation_service, parts.transcripts.designation_service);
}

AppInitializer::AppInitializer(WindowParts* parts) : app(parts) {}

void AppInitializer::run()
{
    // Without parts nothing is wired and nothing is published.
    if (!app)
        return;
    wire_cache_lifecycle();
    wire_feedback_case_switch();
    wire_batch_rename();
    wire_presentation_signals();
    wire_preload();
    wire_slide_link_navigator();
    wire_canvas_signals();
    // Without the service bundle the map wiring gets a default-constructed MapTileServices, so the
    // call is made either way.
    map_wiring::wire({app->hydrator, app->services ? app->services->map_tile_services() : MapTileServices{},
                      app->core.projector_manager, app->pdf_canvas, app->core.mode_manager,
                      app->core.keybinding_registry, app->core.mouse_router, app->canvas_stage,
                      app->tool_palette_mount});
    wire_selection_observers();
    wire_designations();
    bootstrap_initial_slide();
    wire_canvas_tabs();
    wire_canvas_compare();
    wire_transcript_link_refresh();
    wire_video_overlays();
    wire_transcript_pick();
    wire_transcript_singletons();
    wire_mcp_server();
    // Makes the assistant service stored by the step above visible in the context before the
    // recognition and flag steps run. A new step that stores a service in app->core needs a
    // publish_services() call after it in the same way.
    publish_services(*app);
    wire_ocr();
    flag_timeline_wiring::wire(app);
    wire_flag_timeline_dock();
    wire_printing();
    publish_services(*app);
    wire_snapshot();
    publish_services(*app);
    wire_usage_analytics();
    publish_services(*app);
    resource_wiring::wire(app);
    // Stored at once because wire_case_export() reads app->core.print_service when it is called;
    // run earlier, it would pass on the value from before this line. The final publish below then
    // brings the print service into the context.
    app->core.print_service = print_service_wiring::wire(
        {app->frame, app->core.presentation_manager, app->core.print_manager, app->pdf_canvas});
    // After the print service: the export's Slides PDF prints through it.
    wire_case_export();
    publish_services(*app);
}

void AppInitializer::wire_cache_lifecycle() {}

void AppInitializer::wire_feedback_case_switch() { feedback_wiring::wire(app->main_stage, app->core.database_manager); }

void AppInitializer::wire_batch_rename()
{
    file_tools_wiring::wire({app->frame, app->menu_dock_tabs, app->main_stage, app->dashboard});
}

void AppInitializer::wire_presentation_signals()
{
    UIPresentationTimeline* timeline = app->presentation_timeline;
    PresentationService* service = app->core.presentation_service;
    if (!timeline || !service)
        return;
    // Both kinds of new-slide request end in the same slot, SlideCapture::add_slide. Deleting and
    // moving go to the service itself, not to its capture object.
    QObject::connect(timeline, &UIPresentationTimeline::new_slide_requested, &service->capture(),
                     &SlideCapture::add_slide);
    QObject::connect(timeline, &UIPresentationTimeline::capture_new_slide_requested, &service->capture(),
                     &SlideCapture::add_slide);
    QObject::connect(timeline, &UIPresentationTimeline::delete_slide_requested, service,
                     &PresentationService::request_delete_slide);
    QObject::connect(timeline, &UIPresentationTimeline::slide_moved, service, &PresentationService::on_slide_moved);
}

void AppInitializer::wire_preload()
{
    // The slide preloader comes first, because the preload service below asks it whether it still
    // has slides pending.
    auto* slides = new SlidePreloader(app->frame);
    app->slide_preloader = slides;
    // The callbacks below are kept by other objects, so they hold QPointers: once the service or
    // the router is gone they answer false, meaning not busy.
    QPointer<PresentationService> presentation = app->core.presentation_service;
    QPointer<MouseRouter> router = app->core.mouse_router;
    slides->is_switching_slide = [presentation] { return presentation && presentation->is_switching_slide(); };
    slides->is_dragging = [router] { return router && router->is_dragging(); };
    // The slide record is read from the document when the signal arrives. The document is the
    // sender and the preloader the context object, so the connection ends with either and the raw
    // pointers in the lambda stay valid.
    if (CaseDocument* document = app->document)
        QObject::connect(document, &CaseDocument::active_slide_changed, slides,
                         [slides, document] { slides->on_slide_changed(document->active_slide_record()); });

    // Video units draw their frames through the filmstrip service.
    auto* service = new PreloadService(app->frame, video_preload::verbs(app->services->filmstrips));
    // Stored and published before the controller is built, so the context already holds the
    // service while the rest of this method runs.
    app->core.preload_service = service;
    publish_services(*app);
    if (ImportService* import = app->core.import_service) {
        // initialize() takes the full set of collaborators. The current set is copied and one
        // field changed, so the others stay as they were; a fresh set would blank them.
        ImportService::Collaborators with = import->collaborators();
        with.preload_service = service;
        import->initialize(with);
    }
    // When the preloader is cleared, the filmstrip requests still waiting are dropped as well.
    if (FilmstripService* filmstrips = app->services->filmstrips)
        QObject::connect(service, &PreloadService::cleared, filmstrips,
                         [filmstrips] { filmstrips->discard_pending(); });
    // Four separate reasons to count as busy: slides still pending, a slide switch, a drag, and a
    // live projector. In the first three a vanished object counts as not busy.
    service->add_busy_check([s = QPointer<SlidePreloader>(slides)] { return s && s->has_pending(); });
    service->add_busy_check([presentation] { return presentation && presentation->is_switching_slide(); });
    service->add_busy_check([router] { return router && router->is_dragging(); });
    service->add_busy_check([] { return offscreen_hydration::projector_is_live(); });

    QPointer<DatabaseManager> database = app->core.database_manager;
    // The controller gets functions, not lists: each call reads the database as it is then, so a
    // case opened later is found too. A database manager that is gone reaches them as null and
    // gives an empty list.
    auto* controller = new PreloadController(
        service, app->frame, [database] { return case_documents(database); },
        [database] { return case_video_sources(database); });
    // The switch is read once here, so a later change of the environment does not reach this
    // controller through this call.
    controller->set_video_preload_enabled(env_switches::preload_video());
    app->core.preload_controller = controller;
    publish_services(*app);
    // Cases the start screen brings in seed the preloader.
    if (app->dashboard)
        app->dashboard->set_preload_seeder(
            [guard = QPointer<PreloadController>(controller)](const QStringList& documents) {
                // The start screen keeps this function, so it checks that the controller still
                // exists before passing on the new documents.
                if (guard)
                    guard->on_documents_added(documents);
            });
    // Every document the user really opens counts towards its hotness.
    if (ImportMediaManager* media = app->core.import_media_manager; media && media->file_loader()) {
        FileLoader* loader = media->file_loader();
        // A video's PDF overlay shows the document's first page.
        VideoControllerItem::set_overlay_page_renderer([guard = QPointer<FileLoader>(loader)](const QString& pdf) {
            // The renderer is set on the class, not on one object, so it can outlive this loader;
            // the guard then yields a null image. Pages count from 0, so 0 is the first.
            return guard ? guard->render_pdf_page_image(pdf, 0) : QImage();
        });
        // The path is asked for when the signal arrives, and an empty one is not counted. The try
        // block keeps an exception inside the slot, so a failure to record the opening costs a
        // warning and not the opening itself.
        QObject::connect(loader, &FileLoader::file_loaded, controller, [controller, loader] {
            try {
                if (const QString path = loader->get_current_path(); !path.isEmpty())
                    controller->on_document_opened(path);
            } catch (const std::exception& error) {
                preload_log().warning(QStringLiteral("preload: could not record a document open — %1")
                                          .arg(redact_text(QString::fromUtf8(error.what()))));
            }
        });
    }
    // PDFs open through the PDF service, not the loader's current document.
    if (PDFService* pdf = app->core.pdf_service)
        QObject::connect(pdf, &PDFService::document_changed, controller, [controller](const QString& path) {
            // An empty path is not counted as an opening. Others are made absolute, the form in
            // which case_documents() lists the exhibits: with /cases/a as the working directory,
            // "x.pdf" becomes "/cases/a/x.pdf".
            if (!path.isEmpty())
                controller->on_document_opened(QFileInfo(path).absoluteFilePath());
        });
    if (DatabaseManager* db = app->core.database_manager)
        QObject::connect(db, &DatabaseManager::project_opened, controller,
                         [controller](const QString& path) { controller->on_project_opened(path); });
    if (SelectionManager* selection = app->core.selection_manager)
        QObject::connect(selection, &SelectionManager::selection_changed, controller,
                         [controller](const QList<CanvasObjectItem*>& items) {
                             // A QList of CanvasObjectItem pointers does not convert to a QList of
                             // QObject pointers, so they are copied one by one. An empty selection
                             // is passed on as an empty list.
                             QList<QObject*> objects;
                             for (CanvasObjectItem* item : items)
                                 objects << item;
                             controller->on_selection_changed(objects);
                         });
}

void AppInitializer::wire_slide_link_navigator()
{
    PresentationManager* manager = app->core.presentation_manager;
    if (!manager)
        return;
    QPointer<PresentationService> service = app->core.presentation_service;
    // The navigator knows nothing of the presentation service; it asks for a slide through this
    // function, which does nothing once the service is gone.
    auto* navigator = new SlideLinkNavigator(
        manager,
        [service](const SlideId& slide) {
            if (service)
                service->request_slide_switch(slide);
        },
        app->frame);
    app->core.slide_link_navigator = navigator;
    publish_services(*app);
    if (app->pdf_canvas)
        app->pdf_canvas->attach_slide_link_navigator(navigator);
    // The return stack belongs to one showing of the projector.
    if (ProjectorManager* projector = app->core.projector_manager)
        QObject::connect(projector, &ProjectorManager::visibility_changed, navigator, [navigator](bool visible) {
            // Hiding the projector clears the navigator, so the next showing does not start with
            // return steps from the last one.
            if (!visible)
                navigator->clear();
        });
}

void AppInitializer::wire_canvas_signals()
{
    PresentationService* service = app->core.presentation_service;
    GlobalStageCanvas* canvas = app->pdf_canvas;
    if (!service || !canvas)
        return;
    // The pipeline belongs to the service and is reached by reference; the check above makes sure
    // there is a service to ask.
    ThumbnailPipeline* thumbnails = &service->thumbnails();
    QObject::connect(canvas, &GlobalStageCanvas::scene_changed, thumbnails,
                     &ThumbnailPipeline::reconnect_scene_signals);
    // The signal above reports only later changes of scene. A scene that is already set has to be
    // connected by hand, or its edits would not reach the thumbnails until the next change.
    if (canvas->scene())
        thumbnails->reconnect_scene_signals(canvas->scene());
    QObject::connect(canvas, &GlobalStageCanvas::zoom_changed, thumbnails, &ThumbnailPipeline::trigger_update);
    if (ModeStageManager* stages = app->core.mode_stage_manager)
        QObject::connect(stages, &ModeStageManager::mode_changed, thumbnails,
                         [thumbnails] { thumbnails->trigger_update(); });
}

void AppInitializer::wire_selection_observers()
{
    // Both the canvas stage and the colour wiring need the selection manager, so a missing manager
    // or stage leaves both unwired.
    SelectionManager* selection = app->core.selection_manager;
    if (!selection || !app->canvas_stage)
        return;
    app->canvas_stage->connect_to_manager(selection);
    colour_wiring::wire_selection(app);
}

void AppInitializer::wire_designations() {}

void AppInitializer::bootstrap_initial_slide() {}

void AppInitializer::wire_canvas_tabs() {}

void AppInitializer::wire_canvas_compare() {}

void AppInitializer::wire_transcript_link_refresh() {}

void AppInitializer::wire_video_overlays()
{
    // Comes before the check below, so the layer wiring is done even when there is no video
    // manager or matrix; only the overlay bridge needs those two.
    video_layers_wiring::wire(
        {app->frame, app->core.video_service, app->menu_dock_tabs, app->core.matrix, app->core.database_manager});
    // The playhead of every playing source, not only the active one, moves
    // the timed overlays of every video object of that source; slides
    // coming and going bring the stored overlays back.
    if (!app->core.video_manager || !app->core.matrix)
        return;
    // The bridge calls this for one source id and gets that source's overlay rows, read from the
    // database on each call. Without an open project the list is empty.
    auto rows = [database = app->core.database_manager](const QString& source_id) {
        QVariantList out;
        DatabaseManager* db = database;
        if (!db || !db->has_project())
            return out;
        try {
            for (const QVariant& v : db->video().get_media_overlays(source_id)) {
                // The row is a copy, so replacing "ref" with the resolved path changes what the
                // bridge sees and leaves the stored reference alone.
                QVariantMap row = v.toMap();
                // A received case's overlays are found in its own folder.
                row.insert(QStringLiteral("ref"), resolve_document_ref(row.value(QStringLiteral("ref")).toString()));
                out << row;
            }
        } catch (const std::exception&) {
            // No rows: the objects show no overlays.
        }
        return out;
    };
    // The bridge takes the matrix by reference, so the null check above must stay ahead of this
    // line.
    auto* bridge = new VideoOverlayBridge(*app->core.matrix, rows, app->frame);
    bridge->follow(app->core.video_manager->memory());
}

void AppInitializer::wire_transcript_pick() {}

void AppInitializer::wire_transcript_singletons() {}

void AppInitializer::wire_mcp_server() { app->core.mcp_service = assistant_wiring::wire({app->frame, app->document}); }

void AppInitializer::wire_ocr()
{
    // Everything below needs both objects. Without them the search hooks and the canvas context
    // menu are not set up either, because the return skips the whole step.
    OcrService* service = app->core.ocr_service;
    OcrManager* manager = app->core.ocr_manager;
    if (!service || !manager)
        return;
    // Rasters come straight from a borrowed document, not through the
    // render cache: 300-dpi pages would push the user's pages out of it.
    service->initialize(
        [pdf = QPointer<PdfStack>(app->pdf_stack.data())](const QString& path, int page, double dpi) -> QImage {
            // Every case that cannot be rendered gives a null image: the PDF stack is gone, the
            // document could not be borrowed, or the page is out of range.
            if (!pdf)
                return {};
            // The handle stays in a local variable, so the borrow lasts through the rendering
            // below. The document pointer must not be kept beyond it.
            DocumentHandle borrow = pdf->store().acquire(path);
            PdfDocument* doc = borrow.document();
            // Pages count from 0: in a document of 3 pages, 0 to 2 are rendered, while -1 and 3
            // give a null image.
            if (!doc || page < 0 || page >= doc->page_count())
                return {};
            return doc->render_page_qimage(page, dpi, false);
        },
        app->core.database_manager, ocr_engine_catalogue::load_recognizer());
    // The manager receives the service only after the service has its renderer, database and
    // recogniser.
    manager->initialize(service, app->core.status_snackbar);
    if (PDFService* pdf = app->core.pdf_service)
        pdf->set_ocr_search([ocr_manager = QPointer<OcrManager>(manager), ocr_service = QPointer<OcrService>(service)](
                                const QString& path, const QString& query, std::optional<int> page) {
            // Searches recognised text for the PDF service. The manager turns the path into a key,
            // the service looks up the index for that key, and each page of matches becomes one
            // SearchHit.
            QList<SearchHit> hits;
            OcrManager* ocr = ocr_manager;
            OcrService* recogniser = ocr_service;
            if (!ocr || !recogniser)
                return hits;
            const auto index = recogniser->index_for(ocr->key_for(path));
            // A document without an index gives no hits, the same answer as when the manager or
            // the service is gone.
            if (!index)
                return hits;
            for (const ocr::PageHits& h : index->find(query, page))
                hits.append(SearchHit{h.page, h.rects});
            return hits;
        });
    // Each document's text layer is read once in the background, so a search
    // reads no page again until the file changes.
    if (PDFService* pdf = app->core.pdf_service)
        pdf->set_text_reader([](const QString& path, const std::atomic<bool>& stop) {
            // The stop flag is passed on by reference, so the caller can end a long read from
            // another thread. The text is read through open_poppler_reader and not through a
            // borrow from the document store.
            return read_text_index(&open_poppler_reader, path, stop);
        });
    if (ModeManager* modes = app->core.mode_manager)
        QObject::connect(modes, &ModeManager::focus_item_changed, manager, &OcrManager::on_focus_item_changed);

    // The canvas context menu: z-order, recognition and the annotated copy of a page.
    if (MouseRouter* router = app->core.mouse_router) {
        // Each provider is given the click and returns the entries that suit it. The router
        // receives the menu only at the end, when all of them are registered.
        auto* menu = new CanvasContextMenu(app->frame);
        menu->register_provider(ZOrderMenuProvider(app->core.matrix));
        menu->register_provider(stamp_wiring::menu_provider(app->core.bates_manager));
        // The matrix is searched by id when the provider asks, so no pointer to a canvas object is
        // kept between clicks.
        menu->register_provider(OcrMenuProvider(manager, [matrix = app->core.matrix](const QString& id) -> QObject* {
            return matrix ? matrix->ids().find_by_id(id) : nullptr;
        }));
        annotation_wiring::add_style_entries(*menu, app->services->undo);
        menu->register_provider([matrix = app->core.matrix, pages = app->core.pdf_pages_registry,
                                 db = app->core.database_manager](const ClickContext& click) -> QList<MenuEntry> {
            // qobject_cast gives null both for an unknown id and for an object of another kind, so
            // one check below covers a click on empty canvas as well.
            auto* page = qobject_cast<CanvasObjectItem*>(matrix ? matrix->ids().find_by_id(click.hit_object_id)
                                                                : nullptr);
            // The export entry appears only on a PDF page and only when the click names its view;
            // otherwise this provider adds nothing to the menu.
            if (!page || !page->is_pdf_page() || !click.view)
                return {};
            MenuEntry entry;
            entry.label = qh::tr("Export PDF with Annotations...");
            entry.section = QStringLiteral("export");
            // The action runs later, when the user picks the entry, so the view is held by a
            // QPointer and the page by its id, not by a pointer to the item.
            QPointer<GlobalStageCanvas> view = click.view;
            // The page right-clicked, whichever document was in focus before.
            entry.action = [view, id = page->object_id(), pages, db] {
                // Does nothing if the view has closed in the meantime. The case folder is passed
                // to the dialog only when a project is open, and that is tested when the entry is
                // picked, not when the menu is built.
                if (view)
                    annotation_export::export_pdf_item_with_dialog(
                        view, id, pages, db && !db->project_path().isEmpty() ? db->get_project_dir() : QString());
            };
            return {entry};
        });
        router->set_context_menu_service(menu);
    }
}

void AppInitializer::wire_flag_timeline_dock()
{
    flag_dock_wiring::wire(app->core.mode_manager, app->tool_palette_mount, app->pdf_canvas);
}

void AppInitializer::wire_printing() { print_wiring::wire(app); }

void AppInitializer::wire_snapshot()
{
    // The snapshot service is only stored here; the publish_services() call that follows this step
    // in run() puts it into the context.
    app->core.snapshot_service = snapshot_wiring::wire(
        {app->frame, app->pdf_canvas, app->core.database_manager, app->core.status_snackbar});
}

void AppInitializer::wire_case_export()
{
    // The collaborators are read at the moment of this call, so every service named here must
    // already be in app->core. A missing service bundle gives a null task registry, and the wiring
    // is still called.
    case_export_wiring::wire({app->frame,
                              app->main_stage,
                              app->dashboard,
                              app->services ? app->services->tasks.data() : nullptr,
                              app->core.status_snackbar,
                              {app->core.database_manager, app->core.presentation_manager, app->core.print_service}});
}

void AppInitializer::wire_usage_analytics()
{
    // The tracker stored here is the one AppFinalizer reads through the services record at
    // shutdown to save its counters, so it has to be kept in app->core.
    app->core.usage_tracker = diagnostics_wiring::wire_usage_analytics(
        {app->frame, app->core.mode_manager, app->core.dock_manager});
}
