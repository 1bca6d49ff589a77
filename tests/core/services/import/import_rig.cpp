/*
 * Makes a case on disk, opens it and joins the objects an import needs, so that a test can drop
 * files and then look at the slide, the notices and the stored rows. The constructor creates the
 * database and the case and ends in open_case() and build(). build() and tear_down() are a pair:
 * what tear_down() resets is made anew by the next build(), while the registry, page registry,
 * modes and selection are made once and kept over a reopen. Many objects find each other through
 * raw pointers or the global context(), so the order of making and destroying them matters.
 */
#include "import_rig.h"

#include "core/stage/stage_document_observer.h"

#include "core/canvas/identity/id_registry.h"
#include "core/image_tools/image_tool_types.h"
#include "core/lifecycle/project_loader.h"
#include "core/managers/display_label_registry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/modes/mode_stage_manager.h"
#include "core/modes/stage_mode.h"
#include "core/presentation_service/thumbnail_pipeline.h"
#include "core/project/project_manager.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/runtime/app_context.h"
#include "core/managers/hydrator.h"
#include "core/selection/selection_manager.h"
#include "core/services/import/import_item_types.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_service.h"
#include "core/storage/object_store.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>

namespace {

// The page registry is process-wide and tells cases apart by the open
// generation of the database; every rig makes a new database object, so
// step past the last rig's generation as a new case would.
quint64& last_token()
{
    // Shared by all rigs in the process. It starts at 0, so the first rig leaves the loop in
    // open_case() as soon as its token is above 0.
    static quint64 token = 0;
    return token;
}

} // namespace

ImportRig::ImportRig(const QString& root_dir) : root(root_dir)
{
    db = std::make_unique<DatabaseManager>(root + "/state");
    db->set_base_cases_dir(root + "/cases");
    hydrator = std::make_unique<Hydrator>(db.get());
    ProjectManager projects(db.get());
    // The ProjectManager is needed only to create the case; what stays is the path of the case
    // file, and its folder becomes the base for in_case() and the PDF manager.
    case_path = projects.create_project(QStringLiteral("Smith v Jones"), root + "/cases");
    case_folder = QFileInfo(case_path).absolutePath();
    open_case();
    build();
}

ImportRig::~ImportRig()
{
    // The window half goes first, while the database it points to is still open. The token is read
    // before close_all(), and std::max keeps the shared value from ever going down.
    tear_down();
    last_token() = std::max(last_token(), db->core().connection_token());
    context().database_manager = nullptr;
    db->close_all();
}

void ImportRig::open_case()
{
    db->open_project(case_path);
    // Opens again until the token is above the last one used. If the last rig ended at 3 and this
    // database counts 1, 2, 3, 4, the loop closes and opens three times and stops at 4. It relies
    // on the token growing with each open.
    while (db->core().connection_token() <= last_token()) {
        db->close_project();
        db->open_project(case_path);
    }
    last_token() = db->core().connection_token();
    context().database_manager = db.get();
}

// QDir::filePath() joins with the case folder, but returns an absolute argument unchanged, so
// callers pass paths such as "Exhibits/Lease.pdf".
QString ImportRig::in_case(const QString& relative) const { return QDir(case_folder).filePath(relative); }

QStringList ImportRig::bucket(const QString& relative) const
{
    // A folder that does not exist gives an empty list, just as an empty one does, so a test can
    // ask for a bucket before anything was filed there. Subfolders are left out.
    return QDir(in_case(relative)).entryList(QDir::Files, QDir::Name);
}

void ImportRig::build()
{
    // Made only on the first build. The selection manager is built on this registry's address and
    // also survives a reopen, so the registry must not be replaced between builds.
    if (!registry)
        registry = std::make_unique<MatrixSlideObjects>();
    MatrixSlideObjects& matrix = *registry;
    // The registry may come from an earlier build, so its objects, the caches of its parked slides
    // and its ids are cleared before the new row store is attached.
    matrix.nuclear_purge();
    for (const QString& id : matrix.parked_slide_ids())
        matrix.invalidate_slide_cache(id);
    // The ids keep a plain pointer to this store; tear_down() sets that pointer to null before it
    // frees the rows.
    rows = std::make_unique<ProjectObjectRowStore>(db->core());
    matrix.ids().clear();
    matrix.ids().set_store(rows.get());
    // The case document writes the registry's rows.
    CaseDocument::Collaborators parts;
    // Only the database can be named at this point. The set is given again, with the registry and
    // the undo history, once the canvas exists.
    parts.database = db.get();
    document.set_collaborators(parts);
    document.serve_commands(&matrix);

    if (!pages)
        pages = std::make_unique<PDFPagesRegistry>();
    pages->set_database(db.get());
    pages->set_document(&document);
    context().pdf_pages_registry = pages.get();
    PDFManager* pdf = &pdf_stack.manager();
    pdf->set_case_folder(case_folder);
    context().pdf_manager = pdf;
    context().pdf_service = &pdf_stack.service();
    if (!stage_modes)
        stage_modes = std::make_unique<ModeStageManager>();
    ModeStageManager* stage = stage_modes.get();
    // The mode object survives a reopen, so the mode is set on each build; a test that switched to
    // the page viewer comes back in Canvas.
    stage->set_mode(StageMode::Canvas);
    context().mode_stage_manager = stage;
    if (!modes)
        modes = std::make_unique<ModeManager>();
    context().mode_manager = modes.get();
    if (!selection)
        selection = std::make_unique<SelectionManager>(&matrix);
    context().selection_manager = selection.get();
    context().matrix = &matrix; // as the window publishes it: the item commands reach it there

    // The types are registered before the loader runs further down, so that they are known when
    // the stored objects of the case are rebuilt.
    register_image_tool_types(*hydrator);
    register_import_item_types(*hydrator, &history);
    // The callback holds a plain pointer to the hydrator, and tear_down() replaces it with an
    // empty one before the window half is destroyed.
    matrix.set_hydrator([h = hydrator.get()](const QString& slide_id, QGraphicsScene* scene, MatrixSlideObjects* m) {
        h->hydrate_canvas(slide_id, scene, m);
    });

    canvas = std::make_unique<GlobalStageCanvas>();
    canvas->resize(960, 540);
    canvas->set_selection_manager(selection.get());
    canvas->set_mode_manager(modes.get());
    canvas->set_stage_manager(stage);
    canvas->show();
    context().canvas = canvas.get();
    // The case document as the window hands it its collaborators: the
    // items' and the import's requests are written through it.
    CaseDocument::Collaborators with;
    with.database = db.get();
    with.registry = &matrix;
    with.undo = &history;
    document.set_collaborators(with);
    observer = std::make_unique<StageDocumentObserver>(&document, canvas.get(), &matrix, *hydrator);
    manager = std::make_unique<PresentationManager>();
    manager->set_database(db.get());
    context().presentation_manager = manager.get();
    timeline = std::make_unique<UIPresentationTimeline>();
    timeline->set_presentation_manager(manager.get());
    timeline->set_batch_flag_target(&matrix);
    service = std::make_unique<PresentationService>();
    snackbar = std::make_unique<StatusSnackbar>();
    media = std::make_unique<ImportMediaManager>(&pdf_stack.loader());

    // An empty slide id is turned into nullopt, so the registry is told that there is no current
    // slide rather than given a slide with an empty name. Both providers hold the manager's plain
    // pointer and are cleared before the manager is reset.
    matrix.set_current_slide_provider([m = manager.get()]() -> std::optional<QString> {
        return m->current_slide_id().isEmpty() ? std::nullopt : std::optional<QString>(m->current_slide_id());
    });
    matrix.labels().set_current_slide_provider([m = manager.get()]() -> std::optional<QString> {
        return m->current_slide_id().isEmpty() ? std::nullopt : std::optional<QString>(m->current_slide_id());
    });

    PresentationService::Collaborators c;
    c.pdf_canvas = canvas.get();
    c.matrix = &matrix;
    c.presentation_manager = manager.get();
    c.presentation_timeline = timeline.get();
    c.slide_list = timeline->slide_list();
    c.status_snackbar = snackbar.get();
    c.document = &document;
    c.mode_manager = modes.get();
    c.mode_stage_manager = stage;
    c.wake_up_slide = &Hydrator::wake_up_slide;
    service->initialize(c);
    PresentationService* s = service.get();
    // The service is the context object of this connection, so the connection ends when the
    // service is destroyed and the lambda cannot run on a dead pointer.
    QObject::connect(timeline.get(), &UIPresentationTimeline::slide_selected, s,
                     [s](const SlidePtr& slide) { s->request_slide_switch(SlideId(slide->id)); });
    QObject::connect(canvas.get(), &GlobalStageCanvas::scene_changed, &s->thumbnails(),
                     &ThumbnailPipeline::reconnect_scene_signals);
    // The canvas has its first scene already, so this one is hooked up by hand; the signal above
    // covers the scenes that follow.
    s->thumbnails().reconnect_scene_signals(canvas->scene());
    // Case open, as the window opens one.
    timeline->clear_all(); // as a case switch's unloader leaves it
    // Runs last of the window's part: the slides it loads reach a timeline, service and observer
    // that are already connected. The loader itself lives only until build() returns.
    ProjectLoader loader;
    loader.set_database(db.get());
    loader.set_presentation_manager(manager.get());
    loader.set_timeline(timeline.get());
    loader.set_slide_list(timeline->slide_list());
    loader.set_canvas(canvas.get());
    loader.set_matrix(&matrix);
    loader.set_snackbar(snackbar.get());
    loader.set_presentation_service(s);
    loader.set_document(&document);
    loader.run(case_path);

    import = std::make_unique<ImportService>();
    // No preload service is named here. A test that wants one copies this set through
    // collaborators(), adds its own and calls initialize() again.
    ImportService::Collaborators ic;
    ic.pdf_canvas = canvas.get();
    ic.item_types = hydrator.get();
    ic.pdf_manager = pdf;
    ic.pdf_service = &pdf_stack.service();
    ic.mode_manager = modes.get();
    ic.mode_stage_manager = stage;
    ic.status_snackbar = snackbar.get();
    ic.selection_manager = selection.get();
    ic.presentation_manager = manager.get();
    ic.presentation_service = service.get();
    ic.import_media_manager = media.get();
    ic.undo_manager = &history;
    ic.matrix = &matrix;
    ic.database = db.get();
    ic.document = &document;
    import->initialize(ic);
    // Drops reach the service as the window routes them.
    QObject::connect(canvas.get(), &GlobalStageCanvas::path_dropped, import.get(), &ImportService::handle_path_drop);
    // Both signals end with the import service, which tear_down() resets first. A test can also
    // call the handlers directly and so skip the view and its rounding to pixels.
    QObject::connect(canvas.get(), &GlobalStageCanvas::replacement_dropped, import.get(),
                     &ImportService::handle_replacement_drop);
}

void ImportRig::tear_down()
{
    // Users go before what they use: the import service, then the callbacks into the hydrator and
    // manager, then the service, and the observer before the canvas it points to.
    MatrixSlideObjects& matrix = *registry;
    // The mode manager outlives the canvas, so it must let go of the focused item while that item
    // still exists.
    if (modes)
        modes->set_focus_item(nullptr);
    import.reset();
    matrix.set_hydrator({});
    matrix.set_current_slide_provider({});
    matrix.labels().set_current_slide_provider({});
    service.reset();
    snackbar.reset();
    timeline.reset();
    manager.reset();
    observer.reset();
    canvas.reset();
    media.reset();
    matrix.nuclear_purge();
    matrix.ids().clear();
    matrix.ids().set_store(nullptr);
    rows.reset();
    // The PDF stack is a plain member that lives as long as the rig, so its open document is
    // closed here and not carried into the next build.
    pdf_stack.manager().close_pdf();
}

void ImportRig::reopen_case()
{
    // The flush needs the service, which tear_down() destroys, so it comes first. Item pointers
    // taken before a reopen are dead afterwards; ids are what a test can carry over.
    service->flush_before_close();
    tear_down();
    db->close_project();
    open_case();
    build();
}

QVariantMap ImportRig::row(const QString& object_id) const
{
    // An id without a row gives an empty map, so a lookup in it yields an invalid QVariant and the
    // test fails on its comparison.
    return db->objects().get_object(object_id).value_or(QVariantMap{});
}

QVariantMap ImportRig::metadata(const QString& object_id) const
{
    return IDRegistry::metadata_from_json(row(object_id).value(QStringLiteral("metadata_json"))).toMap();
}

QString ImportRig::notices() const
{
    // Notices are treated as HTML and passed through a text document, so tests compare the words
    // without tags or entities. The current notice comes first, which is why the tests check with
    // startsWith().
    QTextDocument doc;
    QStringList plain;
    for (const QString& text : QStringList{snackbar->current_text()} + snackbar->history()) {
        doc.setHtml(text);
        plain << doc.toPlainText();
    }
    return plain.join(QLatin1Char('\n'));
}
