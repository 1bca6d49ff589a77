/*
 * Connects the resource panel to the window's services and turns its cards and rows, dropped on
 * the canvas, into placements or playback. register_panel_class() supplies the factory for the
 * panel, and wire() then looks the panel up and connects its signals, callbacks and drop handlers.
 * Panel signals go to the import, PDF, inspector, file tool and preload objects; canvas drops come
 * back through the drag and drop manager to the three handlers at the top. WindowParts is the
 * shared state, and callbacks that may outlive it or the panel hold a guarded reference and do
 * nothing once it is gone.
 */
#include "app/resource_wiring.h"
#include "app/file_tools_wiring.h"

#include "app/window_parts.h"
#include "core/document/case_document.h"
#include "app/colour_wiring.h"
#include "app/dock_panels.h"
#include "core/canvas/drops/drag_drop_manager.h"
#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_timeline_commands.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/flag_timeline/flag_type_drag.h"
#include "core/diagnostics/logger.h"
#include "core/registries/task_registry.h"
#include "core/engines/designation/designation_keys.h"
#include "core/image_tools/callout_item.h"
#include "core/image_tools/callout_placement.h"
#include "core/lifecycle/preload_controller.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/translation.h"
#include "core/services/designation/designation_service.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/video/video_manager.h"
#include "core/video/video_placer.h"
#include "core/video/video_service.h"
#include "core/registries/panel_spec.h"
#include "core/registries/ui_registry.h"
#include "core/services/import/import_service.h"
#include "core/services/pdf/document_key.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_service.h"
#include "core/services/resources/workspace_controller.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/widgets/ribbon/vertical_nav_menu.h"

#include "app/colour_wiring.h"
#include "core/transcript_object/transcript_placement.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/stage/global_stage_canvas.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/presentation_service/slide_capture.h"
#include "core/registries/surface_spec.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "ui/panels/file_tools/batch_rename_panel.h"
#include "ui/panels/file_tools/file_op_panel.h"
#include "ui/panels/resource_manager/media_pages.h"
#include "ui/stages/main_stage_window.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

namespace resource_wiring {

namespace {

Logger& logger = get_logger("app.resource_wiring");

// The same key finds the panel in panel_of() and names its menu entry in build_panel(), so it must
// match the name the dock system knows the panel by.
const QString RESOURCE_MANAGER = QStringLiteral("Resource Manager");

// Without a snackbar the text is dropped silently, so callers need not test for one.
void notice(const WindowParts& w, const QString& text, SnackbarEventType type)
{
    if (StatusSnackbar* snackbar = w.core.status_snackbar)
        snackbar->log_event(text, type);
}

// A card from the Callouts page: a placement of that callout on the current slide.
void on_callout_dropped(const WindowParts& w, const QString& object_id, const QPointF& point)
{
    GlobalStageCanvas* canvas = w.pdf_canvas;
    PresentationManager* slides = w.core.presentation_manager;
    // With no presentation manager the id stays empty, and place_instance() still decides which
    // outcome that gives.
    const QString slide_id = slides ? slides->current_slide_id() : QString();
    using callout_placement::Outcome;
    const callout_placement::Result result = callout_placement::place_instance(object_id, point, slide_id);
    switch (result.outcome) {
    case Outcome::Placed:
        if (canvas)
            canvas->add_to_canvas(result.item);
        // A successful placement returns to the Select tool; the refusals below leave the current
        // mode alone.
        if (ModeManager* modes = w.core.mode_manager)
            modes->set_mode(ApplicationMode::Select, QStringLiteral("default"));
        return;
    // Two different outcomes share one message, because to the user both mean the callout is
    // already here. It is given as information, not as a failure.
    case Outcome::HomeSlide:
    case Outcome::AlreadyPlaced:
        notice(w, qh::tr("That callout is already on this slide."), SnackbarEventType::INFORMATION);
        return;
    case Outcome::NoSlide:
        notice(w, qh::tr("Open a slide to place the callout."), SnackbarEventType::FAILURE);
        return;
    case Outcome::StoreFailed:
        notice(w, qh::tr("The callout could not be placed."), SnackbarEventType::FAILURE);
        return;
    case Outcome::NoCase:
    case Outcome::UnknownObject:
    case Outcome::NotCallout:
        notice(w, qh::tr("That callout is not in this case."), SnackbarEventType::FAILURE);
        return;
    }
}

// A card from the Flags page: a copy on the timeline under the point, else a
// reference copy standing alone that remembers the source's timeline.
void on_flag_dropped(const WindowParts& w, const QString& flag_id, const QPointF& point)
{
    GlobalStageCanvas* canvas = w.pdf_canvas;
    // An empty result means no flag could be found to copy for this id. It is tested together with
    // the canvas, before anything is created, so a refused drop leaves the slide unchanged.
    const std::optional<flag_type_drag::FlagCopySource> source = flag_type_drag::copy_source_of(flag_id);
    if (!canvas || !source) {
        logger.warning(QStringLiteral("no skeleton for a dropped flag"));
        notice(w, qh::tr("That flag is not in this case."), SnackbarEventType::FAILURE);
        return;
    }
    ModeManager* modes = w.core.mode_manager;
    // The focused item is passed as a hint for choosing the timeline, and is null when there is no
    // mode manager. A null answer means the point belongs to no timeline, and the flag then stands
    // alone.
    if (FlagTimelineItem* timeline = flag_type_drag::drop_target(canvas->scene(), point,
                                                                 modes ? modes->focused_item() : nullptr)) {
        flag_type_drag::place_flag_copy(timeline, source->skeleton, point);
    } else {
        FlagItem* copy = flag_type_drag::make_standalone_copy(*source, point);
        canvas->add_to_canvas(copy);
        // The standalone copy is built and added here, so its undo record is made here as well; a
        // copy placed on a timeline goes wholly through place_flag_copy().
        flag_undo::record_standalone_flag_add(copy);
    }
    if (modes)
        modes->set_mode(ApplicationMode::Select, QStringLiteral("default"));
}

// A row from the Clips page: the video plays that designation; nothing is placed.
void on_clip_dropped(const WindowParts& w, const QString& source_id, const QString& designation_id)
{
    DesignationService* designations = w.transcripts.designation_service;
    VideoService* video = w.core.video_service;
    const std::optional<QVariantMap> clip = designations ? designations->get_designation(designation_id) : std::nullopt;
    // The row carries both a source and a designation id, and the two must agree: a designation
    // that exists but belongs to another source is refused like an unknown one. The test on clip
    // comes first because the next operand dereferences it.
    if (!clip || clip->value(QStringLiteral("source_id")).toString() != source_id || !video) {
        logger.info(QStringLiteral("a dropped clip is not in this case"));
        notice(w, qh::tr("That clip is not in this case."), SnackbarEventType::FAILURE);
        return;
    }
    // A clip still waiting for sync has no usable start_ms and end_ms, so it must be turned away
    // before the source is loaded and those values are played.
    if (qh::designation::keys::is_pending_sync(*clip)) {
        notice(w, qh::tr("That clip has no video times yet \u2014 sync the transcript to play it."),
               SnackbarEventType::INFORMATION);
        return;
    }
    // The source is loaded before playing, because the start and end times below are positions in
    // that video. If loading fails, nothing plays and no notice is given from here.
    if (!video->load_source(source_id))
        return;
    if (VideoManager* manager = w.core.video_manager)
        manager->play_designation(clip->value(QStringLiteral("start_ms")).toLongLong(),
                                  clip->value(QStringLiteral("end_ms")).toLongLong());
}

// Null when the dock system has no such panel or it is of another class; wire() then connects
// nothing.
UIResourceManager* panel_of(WindowParts* parts)
{
    Q_UNUSED(parts);
    return qobject_cast<UIResourceManager*>(dock_panels::panel(RESOURCE_MANAGER));
}

} // namespace

WorkspaceController* install_workspace(QObject* owner, DatabaseManager* database)
{
    return new WorkspaceController({}, owner, database);
}

// The factory runs later, when the panel is built, so the task registry is held by a QPointer that
// turns null if the registry goes first. The leading :: on the call below reaches the global
// function; without it the name would resolve to this one.
void register_panel_class(TaskRegistry* tasks)
{
    ::register_panel_class(
        QStringLiteral("UIResourceManager"), [tasks = QPointer<TaskRegistry>(tasks)](const WidgetDeps& deps) {
            return new UIResourceManager(qobject_cast<PDFManager*>(deps.value(QStringLiteral("pdf_manager"))),
                                         panel_parent(deps), tasks);
        });
}

void build_panel(WindowParts* parts)
{
    if (MenuDockTabs* tabs = parts->menu_dock_tabs)
        dock_panels::add_panel_entry(tabs->window_tools_menu(), RESOURCE_MANAGER);
}

// Needs valid parts with a frame. Most services are read from parts once, here, so they must be
// published first: one that is missing now stays unconnected even if it appears later. Call it
// once, as a second call would connect the signals again and make each request act twice.
void wire(WindowParts* parts)
{
    UIResourceManager* panel = panel_of(parts);
    if (!panel)
        return;
    if (VerticalNavMenu* tiles = panel->navigation())
        tiles->set_ui_registry(parts->core.ui_registry);
    QPointer<UIResourceManager> guard(panel);
    // The hook is stored in the window parts and may be called after the panel is gone, hence the
    // guard. When there is no panel, the early return above leaves the hook as it was.
    parts->refresh_resource_views = [guard] {
        if (guard)
            guard->refresh_views();
    };
    if (ImportService* import = parts->core.import_service)
        QObject::connect(panel, &UIResourceManager::file_requested, import, &ImportService::handle_file_import);
    // Videos, transcripts and depositions from the panel's menus and drops
    // land on the canvas through the window's video placer.
    if (auto* placer = parts->frame->findChild<VideoPlacer*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The panel keeps these callbacks, so a placer destroyed before it makes them answer false
        // rather than reach a dead object.
        QPointer<VideoPlacer> placer_guard(placer);
        panel->set_media_imports({[placer_guard](const QString& video, const QString& transcript) {
                                      if (!placer_guard)
                                          return false;
                                      // An empty video path means a transcript on its own, which
                                      // has its own import. With a video, the transcript path is
                                      // passed along as it is, and a non-null result counts as
                                      // success.
                                      if (video.isEmpty())
                                          return placer_guard->import_transcript(transcript);
                                      return placer_guard->handle_media_import(video, transcript, false) != nullptr;
                                  },
                                  [placer_guard](const QString& folder) {
                                      return placer_guard && placer_guard->handle_depo_import(folder) != nullptr;
                                  }});
    }
    panel->set_document(parts->document);
    if (PDFManager* pdf = parts->core.pdf_manager) {
        panel->set_pdf_manager(pdf);
        QObject::connect(panel, &UIResourceManager::document_requested, pdf, [pdf](const QString& path) {
            PDFService* service = pdf->pdf_service();
            const QString loaded = service ? service->pdf_file_path() : QString();
            // Keys are compared, not raw paths, so two spellings of a path that give the same key
            // count as one document. Picking the document already open therefore does not load it
            // again, while an empty loaded path always leads to a load.
            if (loaded.isEmpty() || document_key::key_for(loaded) != document_key::key_for(path))
                pdf->load_pdf(path);
        });
        QObject::connect(panel, &UIResourceManager::page_requested, pdf, [pdf](int page) { pdf->set_page(page); });
    }
    // The inspector shows the facts of the file last picked in the tree.
    if (SelectionProperties* inspector = parts->selection_properties)
        QObject::connect(panel, &UIResourceManager::selection_changed, inspector,
                         [inspector, panel](const QStringList& paths) {
                             // The raw pointers are sound here: the panel is the sender and the
                             // inspector the context, so the connection ends when either is
                             // destroyed.
                             colour_wiring::show_picked_files(inspector, panel->case_files()->file_explorer(), paths);
                         });
    // The file tools take the tree's selection; Batch Rename is a tab of the
    // shell's strip and follows every later selection, the others are panels.
    file_tools_wiring::follow_resource_selection(parts->main_stage, panel);
    WindowPartsRef window_guard(parts);
    QObject::connect(
        panel, &UIResourceManager::file_tool_requested, parts->frame,
        [window_guard](const QString& tool, const QStringList& files) {
            if (!window_guard)
                return;
            // Batch Rename is a page of the main stage and is reached by surface id. For other
            // tools the name itself serves as the dock's key, so it must match the panel's
            // registered name.
            if (tool == QLatin1String("Batch Rename")) {
                MainStageWindow* stage = window_guard->main_stage;
                if (!stage)
                    return;
                stage->show_utility_tab(surface_ids::BATCH_RENAME);
                // The tab is shown before its page is asked for. If the page is not a
                // UIBatchRename the files are not passed on, though the tab stays open.
                if (auto* rename = qobject_cast<UIBatchRename*>(stage->utility_page(surface_ids::BATCH_RENAME)))
                    rename->set_files(files);
                return;
            }
            colour_wiring::show_dock(tool);
            if (auto* op = qobject_cast<FileOpPanel*>(dock_panels::panel(tool)))
                op->set_files(files);
        });
    QObject::connect(panel, &UIResourceManager::notice_requested, parts->frame,
                     [w = WindowPartsRef(parts)](const QString& text, SnackbarEventType type) {
                         if (w)
                             notice(*w, text, type);
                     });
    QObject::connect(panel, &UIResourceManager::reveal_requested, parts->frame, [](const QString& path) {
        // Opens the folder that holds the file, not the file: for /cases/a/b.pdf the URL is that
        // of /cases/a.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    });
    // Relayed by the panel: the Transcripts page is built when first viewed.
    QObject::connect(panel, &UIResourceManager::transcript_open_requested, parts->frame,
                     [window_guard, parts](const QString& id) {
                         if (!window_guard)
                             return;
                         // The new slide is requested before current_slide_id() is read below, so
                         // the target takes the slide that is current after the request. Reading
                         // the id first would aim the transcript at the slide the user was on.
                         if (PresentationService* presentation = parts->core.presentation_service)
                             presentation->capture().request_new_slide();
                         transcript_placement::Target target;
                         target.canvas = parts->pdf_canvas;
                         target.matrix = parts->core.matrix;
                         if (PresentationManager* slides = parts->core.presentation_manager)
                             target.current_slide_id = slides->current_slide_id();
                         transcript_placement::place_transcript_on_slide(id, target);
                     });
    // Cards and clip rows dragged onto the canvas.
    if (GlobalStageCanvas* canvas = parts->pdf_canvas)
        if (DragDropManager* drops = canvas->drag_drop_manager()) {
            // The handlers receive the whole WindowParts and read its services at the moment of
            // the drop, so unlike the connections above they also see a service published after
            // wiring.
            const WindowPartsRef w(parts);
            drops->set_callout_handler([w](const QString& object_id, const QPointF& point) {
                if (w)
                    on_callout_dropped(*w, object_id, point);
            });
            drops->set_designation_clip_handler([w](const QString& source_id, const QString& designation_id) {
                if (w)
                    on_clip_dropped(*w, source_id, designation_id);
            });
            drops->set_flag_handler([w](const QString& flag_id, const QPointF& point) {
                if (w)
                    on_flag_dropped(*w, flag_id, point);
            });
        }
    // Visible row changes go straight to the preloader; with none present, the panel works the
    // same without preloading.
    if (PreloadController* preload = parts->core.preload_controller)
        QObject::connect(panel, &UIResourceManager::visibleRowsChanged, preload,
                         &PreloadController::on_visible_rows_changed);
}

} // namespace resource_wiring
