/*
 * Sets up transcripts for a window: the services behind designations, the editor, and the ways a
 * transcript reaches a slide by import or drop. `build_transcript_features` creates the sources,
 * the designation service and its manager, then, if there is a canvas, the editor, the navigation
 * bar and the pick. Reader gestures go through `wire_transcript_reader` to the designation service
 * or the video player, and `TranscriptLinkBridge` updates objects and timings when a source gains
 * a transcript. The handlers share one CoreServices pointer and look up most services when they
 * run, so `core` must outlive them.
 */
#include "app/transcript_wiring.h"

#include "core/canvas/drops/drag_drop_manager.h"
#include "core/transcript_object/transcript_adoption.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_editor.h"
#include "core/input/keybinding_registry.h"
#include "core/transcript_object/transcript_pick_controller.h"
#include "core/transcript_object/transcript_placement.h"
#include "core/transcript_object/transcript_sources.h"
#include "core/transcript_object/transcript_view.h"
#include "core/case/case_layout.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/transcript/transcript_error.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/ribbon/ribbon_tabs.h"
#include "core/runtime/translation.h"
#include "core/services/designation/deposition_sources.h"
#include "core/services/designation/designation_manager.h"
#include "core/services/designation/designation_service.h"
#include "core/services/import/import_service.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "core/selection/selection_manager.h"
#include "core/storage/database_manager.h"
#include "core/storage/video_store.h"
#include "core/video/video_manager.h"
#include "core/video/video_service.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/widgets/ribbon/pages/transcript_page.h"
#include "ui/widgets/ribbon/pick_cursor.h"
#include "ui/widgets/ribbon/transcript_editor_form.h"
#include "ui/widgets/ribbon/transcript_nav_bar.h"
#include "core/registries/panel_spec.h"

#include <QBoxLayout>

#include <memory>
#include <QGraphicsItem>
#include <QWidget>

namespace {

Logger& logger = get_logger("app.transcript_wiring");

// Messages are dropped silently when there is no core or no snackbar, so callers need not test for
// either.
void notice(const CoreServices* core, const QString& text, SnackbarEventType type)
{
    if (StatusSnackbar* snackbar = core ? core->status_snackbar.data() : nullptr)
        snackbar->log_event(text, type);
}

// Built afresh for each placement, so the transcript goes to the slide that is current at that
// moment. Without a presentation manager the slide id keeps its default. `core` must not be null
// here, unlike in `notice`.
transcript_placement::Target placement_target(const CoreServices* core, GlobalStageCanvas* canvas)
{
    transcript_placement::Target t;
    t.canvas = canvas;
    t.matrix = core->matrix;
    if (PresentationManager* presentation = core->presentation_manager)
        t.current_slide_id = presentation->current_slide_id();
    return t;
}

QString citation(int sp, int sl, int ep, int el)
{
    if (sp == ep && sl == el)
        return QStringLiteral("%1:%2").arg(sp).arg(sl);
    return QStringLiteral("%1:%2\u2013%3:%4").arg(sp).arg(sl).arg(ep).arg(el);
}

} // namespace

// Designations keep times worked out from page and line, so they are resolved again when the
// source behind them changes.
void TranscriptLinkBridge::on_source_changed(const QString& source_id)
{
    if (designation_service)
        designation_service->resolve_ms_for_source(source_id);
}

// Answers whether page and line can be turned into time for this source. A missing provider, a
// missing index, an empty index and a thrown error all count as no.
bool TranscriptLinkBridge::has_sync(const QString& source_id) const
{
    try {
        DepositionSources* deposition = TranscriptControllerItem::deposition_sources();
        const auto index = deposition ? deposition->sync_index_for_source(source_id) : nullptr;
        return index && !index->empty();
    } catch (const std::exception&) {
        // An index that cannot be read is treated as absent, so the caller still finishes and
        // tells the user about missing sync.
        return false;
    }
}

// The order matters: objects are refreshed, then others may be adopted into this source, then
// times are resolved so that moved rows are covered too, and the user is told last.
void TranscriptLinkBridge::on_transcript_linked(const QString& source_id)
{
    // Without a registry the object work is skipped, but timings are still resolved. It also
    // proves `core` is non-null for the block below.
    MatrixSlideObjects* registry = core ? core->matrix.data() : nullptr;
    if (registry) {
        transcript_adoption::refresh_transcript_objects_for_source(*registry, source_id);
        const transcript_adoption::SourcePathsLookup paths =
            [db_guard = QPointer<DatabaseManager>(core->database_manager)](
                const QString& id) -> std::optional<transcript_adoption::SourcePaths> {
            DatabaseManager* db = db_guard;
            // No open case and no such row both give nullopt, which means the source has no known
            // paths.
            if (!db || !db->has_project())
                return std::nullopt;
            const std::optional<QVariantMap> row = db->video().get_video_source(id);
            if (!row)
                return std::nullopt;
            const QString folder = db->get_project_dir();
            // The row stores document references, which are resolved against the case folder so
            // that the adoption receives usable paths.
            return transcript_adoption::SourcePaths{
                case_layout::from_document_ref(row->value(QStringLiteral("video_path")).toString(), folder),
                case_layout::from_document_ref(row->value(QStringLiteral("transcript_path")).toString(), folder)};
        };
        try {
            // Adoption needs a transcript path to work from, so a source without a row or with an
            // empty path is left alone. The same lookup is handed on so that other sources can be
            // looked up too.
            if (const auto own = paths(source_id); own && !own->transcript_path.isEmpty())
                transcript_adoption::adopt_transcript_objects_for_source(*registry, source_id, own->transcript_path,
                                                                         paths, designation_service);
        } catch (const std::exception& e) {
            // A failed adoption is logged and goes no further: the link itself stands, and the
            // timing step and the notice still follow. The text is redacted because an error
            // message may contain a path.
            logger.debug(
                QStringLiteral("transcript adoption skipped: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        }
    }
    // Rows waiting for timing (or moved here by the adoption) take it now.
    if (designation_service)
        designation_service->resolve_ms_for_source(source_id);
    // Both outcomes are a successful link; the check only decides whether the user is told that
    // clips will cover whole lines.
    if (has_sync(source_id))
        notice(core, qh::tr("Transcript linked and synced."), SnackbarEventType::SUCCESS);
    else
        notice(core,
               qh::tr("Transcript linked, but no load file was found beside it \u2014 there is no page:line sync, so "
                      "clips cover whole lines."),
               SnackbarEventType::INFORMATION);
}

void TranscriptLinkBridge::on_transcript_link_failed(const QString&, const QString& reason)
{
    // The reason is redacted before it is shown, and the source id is not used.
    notice(core, redact_text(reason), SnackbarEventType::FAILURE);
}

// Lets a selection made on the canvas answer an armed transcript pick. Only the first item counts.
void TranscriptLinkBridge::on_canvas_selection(const QList<CanvasObjectItem*>& items)
{
    TranscriptPickController* pick = core ? core->transcript_pick.data() : nullptr;
    // An empty selection is ignored rather than taken as a cancel, so clearing the selection
    // leaves the pick armed.
    if (!pick || !pick->is_active() || items.isEmpty() || !items.first())
        return;
    // An item without a transcript path does not resolve the pick, so the user can go on to choose
    // another.
    if (const QString path = transcript_path_of(items.first()); !path.isEmpty())
        pick->resolve(path);
}

namespace {

// Finds a designation whose four bounds all equal the given ones. Overlap does not count: with
// 12:4 to 12:9 stored, asking for 12:4 to 12:8 gives nullopt. The service must not be null.
std::optional<QString> exact_designation(DesignationService* service, const QString& source, int sp, int sl, int ep,
                                         int el)
{
    for (const QVariant& v : service->list_designations(source)) {
        const QVariantMap row = v.toMap();
        if (row.value(QStringLiteral("start_page")).toInt() == sp &&
            row.value(QStringLiteral("start_line")).toInt() == sl &&
            row.value(QStringLiteral("end_page")).toInt() == ep && row.value(QStringLiteral("end_line")).toInt() == el)
            return row.value(QStringLiteral("designation_id")).toString();
    }
    return std::nullopt;
}

} // namespace

// Binds a reader's seek, clip and highlight requests to the services and returns the connections
// made, or an empty list when there is no reader or no service. The item is the receiver, so the
// bindings end with it.
QList<QMetaObject::Connection> wire_transcript_reader(TranscriptControllerItem* item, DesignationService* service,
                                                      DesignationManager* manager, const CoreServices* core)
{
    QList<QMetaObject::Connection> made;
    TranscriptView* reader = item ? item->ensure_reader() : nullptr;
    // This return comes before the disconnects, so a call without a service leaves earlier
    // bindings in place.
    if (!reader || !service)
        return made;
    // Every binding replaces the one before, whoever made it: a reader bound
    // again (focused again, or through the editor and the focus path) answers
    // each gesture once, so one Highlight is one toggle and one Clip one clip.
    QObject::disconnect(reader, &TranscriptView::seek_requested, nullptr, nullptr);
    // Null for receiver and method removes every listener of the signal, not just those made here.
    // Other code that listens to these three signals on the reader would lose its connection at
    // the next binding.
    QObject::disconnect(reader, &TranscriptView::highlight_requested, nullptr, nullptr);
    QObject::disconnect(reader, &TranscriptView::clip_requested, nullptr, nullptr);
    // The lambdas can outlast the services they use, so each captured object is a QPointer and is
    // tested when the signal arrives.
    QPointer<TranscriptControllerItem> guard(item);
    QPointer<DesignationService> designations(service);
    QPointer<DesignationManager> authoring(manager);
    // `core` may be null here. Seeking then does nothing, while clips and highlights still work
    // because they need only the designation service.
    QPointer<VideoService> video_service = core ? core->video_service : nullptr;
    QPointer<VideoManager> video_manager = core ? core->video_manager : nullptr;
    QPointer<StatusSnackbar> snackbar = core ? core->status_snackbar : nullptr;
    // A click on a line plays from its time: the line's source becomes the
    // active one first. Without timing nothing moves.
    made.append(QObject::connect(reader, &TranscriptView::seek_requested, item,
                                 [guard, video_service, video_manager](int page, int line) {
                                     VideoService* video = video_service;
                                     VideoManager* player = video_manager;
                                     if (!guard || !video || !player || guard->source_id().isEmpty())
                                         return;
                                     const QString source = guard->source_id();
                                     const auto index = video->sync_index_for_source(source);
                                     // A source without an index and a line without a time both
                                     // end as nullopt, and the handler stops before it changes the
                                     // active source.
                                     const std::optional<qint64> ms = index ? index->ms_at(page, line) : std::nullopt;
                                     if (!ms)
                                         return;
                                     // The source is loaded only if it is not already active, so
                                     // clicking through one transcript does not reload its video.
                                     // If loading fails there is no seek, which would otherwise
                                     // move the player in the previous source.
                                     if (player->active_source() != source && !video->load_source(source))
                                         return;
                                     player->seek_global(*ms);
                                 }));
    made.append(QObject::connect(
        reader, &TranscriptView::clip_requested, item,
        [guard, designations, authoring](int sp, int sl, int ep, int el) {
            if (!guard || !designations || guard->source_id().isEmpty())
                return;
            const QString source = guard->source_id();
            // Clipping the same range again is a no-op, whereas highlighting it again removes it.
            // The check keeps duplicates out and protects the existing designation.
            if (exact_designation(designations, source, sp, sl, ep, el))
                return;
            // New designations join the group active in the authoring manager. Without a manager
            // the category keeps its default.
            DesignationAffirmativeFields fields;
            if (authoring)
                fields.category = authoring->active_group();
            // The clip is filed as whole lines first, because trimming needs the id of an existing
            // designation.
            const auto id = designations->create_affirmative(source, sp, sl, ep, el, fields);
            const auto chars = guard->reader() ? guard->reader()->selected_char_range() : std::nullopt;
            // Without a character selection the clip simply stays at whole lines.
            if (!id || !chars)
                return;
            // The six values are passed on in the order `selected_char_range` returns them, so the
            // two must keep the same layout.
            const auto trim = designations->propose_trim(
                source, {(*chars)[0], (*chars)[1], (*chars)[2], (*chars)[3], (*chars)[4], (*chars)[5]});
            // A trim of zero at both ends changes nothing and is not stored. A proposal of {0, 0}
            // is skipped, while {120, 0} is saved with both values.
            if (trim && (trim->first != 0 || trim->second != 0))
                designations->set_trim(*id, trim->first, trim->second);
        }));
    // Highlight is a toggle on the exact range: the first request files it, the second deletes it.
    // Unlike Clip, it applies no character trim.
    made.append(QObject::connect(reader, &TranscriptView::highlight_requested, item,
                                 [guard, designations, authoring, snackbar](int sp, int sl, int ep, int el) {
                                     if (!guard || !designations || guard->source_id().isEmpty())
                                         return;
                                     const QString source = guard->source_id();
                                     if (const auto id = exact_designation(designations, source, sp, sl, ep, el)) {
                                         // Objections and their rulings are the parties' record: a
                                         // toggle never takes them away with the designation.
                                         if (!designations->objections_for(*id).isEmpty()) {
                                             if (StatusSnackbar* bar = snackbar)
                                                 bar->log_event(qh::tr("This designation has objections or "
                                                                       "rulings, so it stays. Remove them first."),
                                                                SnackbarEventType::INFORMATION);
                                             // Returning here matters: falling through to the end
                                             // would file a second designation over the same
                                             // lines.
                                             return;
                                         }
                                         // Reached only for a range with no objections on record.
                                         designations->delete_designation(*id, source);
                                         return;
                                     }
                                     DesignationAffirmativeFields fields;
                                     if (authoring)
                                         fields.category = authoring->active_group();
                                     // A range that merely overlaps an existing designation also
                                     // arrives here and is filed as one of its own.
                                     designations->create_affirmative(source, sp, sl, ep, el, fields);
                                 }));
    return made;
}

// Creates the transcript objects and returns pointers to them. `core` must not be null, while
// `canvas` and `import` may be: without a canvas there is no editor, bar or pick, and without an
// import service the import hook is skipped.
TranscriptFeatures build_transcript_features(QObject* owner, CoreServices* core, GlobalStageCanvas* canvas,
                                             ImportService* import, const TranscriptHosts& hosts)
{
    TranscriptFeatures f;
    DatabaseManager* db = core->database_manager;

    // The video engine owns deposition sources once it exists; until then
    // transcripts are sources of their own over the case file.
    // A dropped transcript still becomes a source row of its own here; what
    // the objects and designations read comes from the video service.
    auto* sources = new TranscriptSources(db, owner);
    f.sources = sources;
    // The provider is handed over as two pointers, the QObject that owns it and the interface to
    // call. Both must be switched together, or the lifetime would be tied to the wrong object.
    QObject* deposition_owner = sources;
    DepositionSources* deposition = sources;
    if (VideoService* video = core->video_service) {
        deposition_owner = video;
        deposition = video;
    }
    // This is a static setting shared by the transcript items, and `has_sync` reads the same one.
    // The designation service below is given the same provider, so both work from one set of
    // timings.
    TranscriptControllerItem::set_deposition_sources(deposition_owner, deposition);

    auto* service = new DesignationService(owner);
    // Without a database the service is given a null core, so this function does not insist on a
    // case file.
    service->initialize({db ? &db->core() : nullptr, deposition});
    f.designation_service = service;
    // The courtroom reel moves to its next clip as the playhead leaves one.
    if (VideoManager* videos = core->video_manager)
        QObject::connect(videos, &VideoManager::position_global_changed, service,
                         [service](int global_ms) { service->on_playhead(global_ms); });

    auto* bridge = new TranscriptLinkBridge(owner);
    // The bridge does nothing useful until these fields are filled, so they are set before it is
    // returned or connected below.
    bridge->core = core;
    bridge->designation_service = service;
    bridge->sources = sources;
    f.bridge = bridge;

    auto* manager = new DesignationManager(owner);
    // The manager works through this service, so it is given one before the transcript items can
    // reach it through the static setter.
    manager->set_service(service);
    f.designation_manager = manager;
    TranscriptControllerItem::set_designation_manager(manager);
    // Every surface that marks says why a mark or a commit was refused.
    QObject::connect(manager, &DesignationManager::mark_refused, owner, [core](const QString& code) {
        notice(core, DesignationManager::mark_refusal_message(code), SnackbarEventType::INFORMATION);
    });
    QObject::connect(manager, &DesignationManager::designation_filed, owner,
                     [service, core](const QString& source_id, const QString& designation_id) {
                         // The row is read back by its id, so the message shows the range as
                         // stored. If the designation is already gone, no message appears.
                         const std::optional<QVariantMap> row = service->get_designation(designation_id);
                         Q_UNUSED(source_id);
                         if (!row)
                             return;
                         notice(core,
                                qh::tr("Designation filed: {range}",
                                       {{QStringLiteral("range"),
                                         citation(row->value(QStringLiteral("start_page")).toInt(),
                                                  row->value(QStringLiteral("start_line")).toInt(),
                                                  row->value(QStringLiteral("end_page")).toInt(),
                                                  row->value(QStringLiteral("end_line")).toInt())}}),
                                SnackbarEventType::SUCCESS);
                     });

    // A designation picked elsewhere shows its lines in every transcript of its source.
    QObject::connect(manager, &DesignationManager::selection_changed, owner, [core](const QString& designation_id) {
        // Goes through every controller in the registry and skips those that are not transcripts.
        // The source is not compared here; each item receives the id and decides for itself.
        if (MatrixSlideObjects* registry = core->matrix)
            for (CanvasObjectItem* item : registry->get_all_controllers())
                if (auto* transcript = qobject_cast<TranscriptControllerItem*>(item))
                    transcript->reveal_designation(designation_id);
    });

    // Guarded because the import and drop handlers may run after the canvas has been destroyed. It
    // is simply null when no canvas was given.
    QPointer<GlobalStageCanvas> view(canvas);
    if (import) {
        // The current collaborators are copied, one is replaced, and the set is handed back.
        // Starting from an empty set would drop those other code had already installed.
        ImportService::Collaborators with = import->collaborators();
        with.place_transcript = [view, sources, core](const QString& path) -> CanvasObjectItem* {
            QString source_id;
            try {
                // Registration comes first because placement works with a source id, not a path.
                source_id = sources->register_transcript(path);
            } catch (const qh::transcript::TranscriptError& e) {
                // The log gets only the error code, while the user sees the full message.
                // Returning null tells the import that nothing was placed.
                logger.warning(QStringLiteral("transcript not placed: %1").arg(e.code()));
                notice(core, e.message(), SnackbarEventType::FAILURE);
                return nullptr;
            }
            return transcript_placement::place_transcript_on_slide(source_id, placement_target(core, view));
        };
        import->initialize(with);
    }

    if (canvas) {
        if (DragDropManager* drops = canvas->drag_drop_manager()) {
            // Unlike the import above, a drop carries the id of an existing source, so nothing is
            // registered here. The id comes from a drag payload and is checked against the open
            // case before use.
            drops->set_transcript_handler([view, deposition, core](const QString& source_id, const QPointF& point) {
                DatabaseManager* database = core->database_manager;
                // A payload naming no source of this case places nothing.
                if (!view || !database || !database->has_project() || !deposition->model_for_source(source_id)) {
                    logger.info(QStringLiteral("a dropped transcript source is not in this case"));
                    notice(core, qh::tr("That transcript is not in this case."), SnackbarEventType::FAILURE);
                    return;
                }
                TranscriptControllerItem* item = transcript_placement::place_transcript_on_slide(
                    source_id, placement_target(core, view));
                // Moves the item so that its centre lies under the pointer. With bounds of 400 by
                // 600 from the origin, the centre is (200, 300), so a drop at (500, 400) puts the
                // item at (300, 100). An item that is in no scene has no position to set.
                if (item && item->scene())
                    item->setPos(point - item->boundingRect().center());
            });
        }
        auto* editor = new TranscriptEditor(canvas, manager, owner);
        editor->set_key_bindings(core->keybinding_registry);
        f.editor = editor;
        // The hook below is static and can outlive this editor, so it holds a guard instead of the
        // raw pointer.
        QPointer<TranscriptEditor> editor_guard(editor);
        TranscriptControllerItem::set_editor_hook([editor_guard, core](TranscriptControllerItem* item) {
            // An authoring surface: never over a live courtroom show, and
            // the user is told why the double-click opened nothing.
            ProjectorManager* projector = core->projector_manager;
            // Checked at each double-click, since the projector may start or stop at any time
            // after this setup.
            if (projector && projector->is_showing()) {
                notice(core,
                       qh::tr("The Transcript Editor does not open while the projector is showing. "
                              "Stop the projector to edit this transcript."),
                       SnackbarEventType::INFORMATION);
                return;
            }
            if (editor_guard)
                editor_guard->enter(item);
        });
        // The reader's requests, bound at each entry; a binding replaces the
        // one before, and outside the editor the reader's own gate keeps them quiet.
        QObject::connect(editor, &TranscriptEditor::entered, owner,
                         [service, manager, core](TranscriptControllerItem* item) {
                             // The returned connections can be dropped, because the next binding
                             // clears the old ones by signal.
                             wire_transcript_reader(item, service, manager, core);
                         });
        // Trimming can be refused after the clip was filed, so the clip remains and the user only
        // learns why it was not trimmed.
        QObject::connect(service, &DesignationService::trim_unavailable, owner, [service, core](const QString& code) {
            notice(core, DesignationManager::trim_refusal_message(code, service), SnackbarEventType::INFORMATION);
        });
        PaletteContentSwitcher* ribbon = hosts.ribbon;
        UICanvasStage* stage = hosts.canvas_stage;
        // The page and the bar need both hosts. If either is missing, the editor still works but
        // has no navigation bar, and `nav_bar` is not set.
        if (ribbon && stage) {
            // The page is built when first offered or filled: the start
            // screen shows no transcript.
            QPointer<DesignationService> service_guard(service);
            QPointer<DesignationManager> manager_guard(manager);
            ribbon->defer_page(
                ribbon_tabs::TRANSCRIPT,
                [service_guard, manager_guard](QWidget* host) -> RibbonPage* {
                    return new TranscriptPage(service_guard, manager_guard, host);
                },
                &TranscriptPage::declared_height);
            auto* bar = new TranscriptNavBar;
            stage->host_transcript_bar(bar);
            f.nav_bar = bar;
            // A selected transcript gets its page from the ribbon controller;
            // the editor shows its own object's page while it is open.
            QPointer<PaletteContentSwitcher> ribbon_guard(ribbon);
            // Looks the page up at each use, since it may not exist yet when this is set up. The
            // result is null if the ribbon is gone or the page is of another class.
            auto transcript_page = [ribbon_guard]() -> TranscriptPage* {
                return ribbon_guard ? qobject_cast<TranscriptPage*>(ribbon_guard->page(ribbon_tabs::TRANSCRIPT))
                                    : nullptr;
            };
            QPointer<UICanvasStage> stage_guard(stage);
            // Copied because `hosts` is only a reference, while the handler that uses it runs long
            // after this function returns.
            const std::function<void()> reevaluate = hosts.reevaluate_ribbon;
            // Narrows the ribbon to the canvas and transcript tabs, opens the latter and fills it
            // with the edited item. It is called on entry and again after selection changes, so it
            // must stay harmless when repeated.
            auto show_editor_page = [ribbon_guard](TranscriptControllerItem* item) {
                if (!ribbon_guard || !item)
                    return;
                ribbon_guard->set_available_tabs({PaletteContentSwitcher::CANVAS_PAGE, ribbon_tabs::TRANSCRIPT});
                ribbon_guard->set_active_tab(ribbon_tabs::TRANSCRIPT);
                ribbon_guard->populate_page(ribbon_tabs::TRANSCRIPT, {item});
                ribbon_guard->set_watermark_override(qh::tr("Transcript Editor"));
            };
            QObject::connect(editor, &TranscriptEditor::entered, bar,
                             [bar, transcript_page, stage_guard, show_editor_page](TranscriptControllerItem* item) {
                                 bar->set_transcript(item);
                                 // This handler was connected after the one that binds the reader,
                                 // and Qt runs them in that order. The reader has therefore been
                                 // requested by the time it is read here. A reader that cannot
                                 // name its top page leaves the bar's number alone.
                                 if (item && item->reader())
                                     if (const std::optional<int> top = item->reader()->page_at_top())
                                         bar->show_page(*top);
                                 if (stage_guard)
                                     stage_guard->show_transcript_bar(true);
                                 if (TranscriptPage* page = transcript_page())
                                     page->rebuild_groups();
                                 // Comes last, after the groups are rebuilt, so the page is filled
                                 // in its current shape.
                                 show_editor_page(item);
                             });
            // The ribbon controller answers the selection first; while the
            // editor is open its object's page stays.
            if (SelectionManager* selection = core->selection_manager)
                QObject::connect(selection, &SelectionManager::selection_changed, bar, [editor, show_editor_page] {
                    // With the editor closed nothing happens here, and the ribbon keeps what the
                    // selection gave it.
                    if (editor->is_active())
                        show_editor_page(editor->item());
                });
            // Undoes what entering set up: the bar lets go of its transcript and is hidden, and
            // the watermark override is cleared.
            QObject::connect(editor, &TranscriptEditor::left, bar, [bar, ribbon_guard, stage_guard, reevaluate]() {
                bar->set_transcript(nullptr);
                if (stage_guard)
                    stage_guard->show_transcript_bar(false);
                // The page follows the selection again.
                if (ribbon_guard)
                    ribbon_guard->set_watermark_override(std::nullopt);
                // Runs after the override is cleared, so the ribbon is worked out again without
                // the editor's watermark. The callback is optional.
                if (reevaluate)
                    reevaluate();
            });
            QObject::connect(bar, &TranscriptNavBar::page_requested, editor, [bar, editor](int number) {
                // The number changes only if the editor really moved, so asking for a page that
                // does not exist leaves the bar showing the current one.
                if (editor->goto_page(number))
                    bar->show_page(number);
            });
            // The bar shows the page found at the top of the reader after the move, not the old
            // number plus `delta`. Transcript page numbers need not be consecutive, and adding
            // could name a page that is not there.
            auto step = [bar, editor](int delta) {
                if (editor->step_page(delta) && editor->item() && editor->item()->reader())
                    if (const std::optional<int> top = editor->item()->reader()->page_at_top())
                        bar->show_page(*top);
            };
            QObject::connect(bar, &TranscriptNavBar::prev_page_requested, editor, [step]() { step(-1); });
            QObject::connect(bar, &TranscriptNavBar::next_page_requested, editor, [step]() { step(1); });
            QObject::connect(bar, &TranscriptNavBar::set_from_requested, editor, [editor]() { editor->mark_from(); });
            QObject::connect(bar, &TranscriptNavBar::set_to_requested, editor, [editor]() { editor->mark_to(); });
            // Commits the marked draft through the editor, a different path from the reader's own
            // `clip_requested`, which files the selected range directly.
            QObject::connect(bar, &TranscriptNavBar::clip_requested, editor, [editor]() { editor->commit(); });
            // The bar mirrors the manager's draft instead of keeping its own copy, so marks set
            // from another surface appear too. With a start at 12:4 and no end yet, it receives
            // "12:4" and an empty string.
            QObject::connect(manager, &DesignationManager::draft_changed, bar, [bar, manager]() {
                auto mark = [](const std::optional<DesignationManager::Mark>& m) {
                    return m ? QStringLiteral("%1:%2").arg(m->page).arg(m->line) : QString();
                };
                bar->show_marks(mark(manager->draft().from), mark(manager->draft().to));
            });
        }
        // The one transcript pick; its guide lights the pointer over
        // transcripts on the canvas, whose click resolves it and selects nothing.
        auto* pick = new TranscriptPickController(owner);
        // Stored in the core slot because `on_canvas_selection` looks the pick up there.
        core->transcript_pick = pick;
        auto* guide = new TargetCursorGuide(pick, owner);
        // Takes a point in viewport coordinates and returns the path of the first transcript under
        // it, or an empty string. Qt lists the items from the top down, so the uppermost
        // transcript wins, and objects without a path lying over it do not block it.
        auto path_at = [view](const QPoint& pos) -> QString {
            if (!view || !view->scene())
                return {};
            for (QGraphicsItem* item : view->items(pos))
                if (const QString path = transcript_path_of(item); !path.isEmpty())
                    return path;
            return {};
        };
        // The hover test and the click use the same lookup, so the pointer lights up exactly where
        // a click would find a transcript.
        guide->attach(
            canvas->viewport(), [path_at](const QPoint& pos) { return !path_at(pos).isEmpty(); },
            [path_at, pick](const QPoint& pos) {
                const QString path = path_at(pos);
                // The result tells the guide whether the click was used. A click on empty canvas
                // gives false and leaves the pick as it was.
                return !path.isEmpty() && pick->resolve(path);
            });
        if (SelectionManager* selection = core->selection_manager)
            QObject::connect(selection, &SelectionManager::selection_changed, bridge,
                             &TranscriptLinkBridge::on_canvas_selection);
        // Another slide shown leaves the editor: it belongs to the slide it
        // opened on, and its bars and keys would stay over the next one.
        QObject::connect(canvas, &GlobalStageCanvas::scene_changed, editor, [editor](QGraphicsScene*) {
            // The scene signal also arrives when no editor is open, so the state is tested first.
            if (editor->is_active())
                editor->close();
        });
        // A case switch leaves the editor and drops an armed pick.
        if (db) {
            // Closes with `true`, unlike the slide change above, which uses the default argument.
            // No test for an open editor is made here, so `close` is also called when it is
            // inactive.
            QObject::connect(db, &DatabaseManager::project_opened, editor, [editor]() { editor->close(true); });
            QObject::connect(db, &DatabaseManager::project_opened, pick, [pick]() { pick->cancel(); });
        }
    }
    // The members are plain handles. The objects made with `owner` as parent are deleted with it,
    // so the caller must not delete them or use them after that.
    return f;
}

// Registers the editor form under its class name. The builder captures nothing and runs once per
// host, so each host gets its own set of widgets.
void register_transcript_editor_panel()
{
    register_form_class(QStringLiteral("Ui_Form_TranscriptEditor"), [](QWidget* host) {
        // The form lives as long as the widgets it built; only they are kept.
        Ui_Form_TranscriptEditor form;
        form.setupUi(host);
    });
}
