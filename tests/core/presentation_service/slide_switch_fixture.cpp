/*
 * Builds the presentation half of the window over a case file in a temporary folder, so that slide
 * switches run against real storage. The constructors open the database and call build(), which
 * creates the parts, connects the timeline and canvas to the service and lets the loader open the
 * case. Stored rows become live boxes through the registry's hydrator. Reopening saves, takes the
 * window half down, closes the case and builds again over the same database and registry.
 */
#include "slide_switch_fixture.h"

#include "core/presentation_service/slide_capture.h"
#include "core/presentation_service/thumbnail_pipeline.h"
#include "core/storage/object_store.h"
#include "core/undo/undo_manager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

void BoxItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->fillRect(m_rect, Qt::darkBlue);
}

SlideSwitchRig::SlideSwitchRig(const QString& root)
{
    db = std::make_unique<DatabaseManager>(root + "/state");
    db->set_base_cases_dir(root + "/cases");
    case_path = db->create_case_project("Case", root);
    build();
}

// Creates no case: the given file is opened as it is, and only the database's own state goes under
// root.
SlideSwitchRig::SlideSwitchRig(const QString& root, const QString& existing_case)
{
    db = std::make_unique<DatabaseManager>(root + "/state");
    db->set_base_cases_dir(root + "/cases");
    case_path = existing_case;
    build();
}

// The window half goes before the case is closed, because its parts use the database. Nothing is
// flushed here, unlike in reopen_case().
SlideSwitchRig::~SlideSwitchRig()
{
    tear_down();
    db->close_project();
}

void SlideSwitchRig::build()
{
    // The registry survives tear_down(), so a reopened case gets the same one and it has to be
    // emptied of earlier objects and parked slides below.
    if (!registry)
        registry = std::make_unique<MatrixSlideObjects>();
    MatrixSlideObjects& matrix = *registry;
    context().matrix = &matrix;
    matrix.nuclear_purge();
    for (const QString& id : matrix.parked_slide_ids())
        matrix.invalidate_slide_cache(id);
    canvas = std::make_unique<GlobalStageCanvas>();
    canvas->resize(800, 450);
    canvas->show();
    manager = std::make_unique<PresentationManager>();
    manager->set_database(db.get());
    // The case document writes a restored slide's objects back, as in the window.
    CaseDocument::Collaborators rows;
    rows.database = db.get();
    document.set_collaborators(rows);
    manager->set_object_rows_writer(
        [this](const QString& slide, const QVariantList& objects, const QVariantList& placements) {
            document.write_slide_rows(slide, objects, placements);
        });
    timeline = std::make_unique<UIPresentationTimeline>();
    timeline->set_presentation_manager(manager.get());
    timeline->set_batch_flag_target(&matrix);
    timeline->set_undo_manager(&history);
    service = std::make_unique<PresentationService>();
    snackbar = std::make_unique<StatusSnackbar>();

    PresentationService::Collaborators c;
    c.pdf_canvas = canvas.get();
    c.matrix = &matrix;
    c.presentation_manager = manager.get();
    c.undo_manager = &history;
    c.presentation_timeline = timeline.get();
    c.slide_list = timeline->slide_list();
    c.status_snackbar = snackbar.get();
    c.document = &document;
    // The constructors already run build(), so hooks set on the rig later are picked up only at
    // the next build, such as in reopen_case().
    c.pdf = pdf;
    // The rig's function is looked up at each call, so a test may set or replace it after
    // construction; while it is unset the answer is 0.
    c.request_slide_pages = [this](const QString& slide_id) {
        return request_slide_pages ? request_slide_pages(slide_id) : 0;
    };
    service->initialize(c);

    // An empty id is passed on as no slide. The lambda holds a bare pointer to the manager, so
    // tear_down() has to clear the provider before the manager goes.
    matrix.set_current_slide_provider([m = manager.get()]() -> std::optional<QString> {
        return m->current_slide_id().isEmpty() ? std::nullopt : std::optional<QString>(m->current_slide_id());
    });
    // Turns the stored rows of a slide into boxes on the given scene and registers each under its
    // object id. The counter lets a test tell a slide built from storage from one that was not.
    matrix.set_hydrator([this](const QString& slide_id, QGraphicsScene* scene, MatrixSlideObjects* m) {
        ++hydrations;
        for (const QVariant& value : db->objects().get_slide_objects(slide_id)) {
            const QVariantMap row = value.toMap();
            const QString id = row.value("object_id").toString();
            BoxItem* item = nullptr;
            // For a page the path is dug out of the row's JSON: {"identity": {"file_path":
            // "a.pdf"}} gives "a.pdf". A missing key gives an empty path, not a failure.
            if (row.value("object_type").toString() == QLatin1String("PDF"))
                item = new PageBoxItem(id,
                                       QJsonDocument::fromJson(row.value("metadata_json").toByteArray())
                                           .object()
                                           .value("identity")
                                           .toObject()
                                           .value("file_path")
                                           .toString());
            else
                item = new BoxItem(id);
            scene->addItem(item);
            item->setPos(row.value("rel_x").toDouble(), row.value("rel_y").toDouble());
            m->register_clone(item->object_id(), item);
        }
    });

    PresentationService* s = service.get();
    QObject::connect(timeline.get(), &UIPresentationTimeline::slide_selected, s,
                     [s](const SlidePtr& slide) { s->request_slide_switch(SlideId(slide->id)); });
    QObject::connect(timeline.get(), &UIPresentationTimeline::new_slide_requested, &s->capture(),
                     &SlideCapture::request_new_slide);
    QObject::connect(timeline.get(), &UIPresentationTimeline::delete_slide_requested, s,
                     &PresentationService::request_delete_slide);
    QObject::connect(timeline.get(), &UIPresentationTimeline::slide_moved, s, &PresentationService::on_slide_moved);
    ThumbnailPipeline* thumbnails = &s->thumbnails();
    QObject::connect(canvas.get(), &GlobalStageCanvas::scene_changed, thumbnails,
                     &ThumbnailPipeline::reconnect_scene_signals);
    QObject::connect(canvas.get(), &GlobalStageCanvas::zoom_changed, thumbnails, &ThumbnailPipeline::trigger_update);
    // The connection above reports only later scene changes, so the scene already on the canvas is
    // passed in by hand.
    thumbnails->reconnect_scene_signals(canvas->scene());

    // Case open, as the window opens one: the stored slides, else the one
    // blank slide of a new case.
    timeline->clear_all(); // as a case switch's unloader leaves it
    loader = std::make_unique<ProjectLoader>();
    loader->set_database(db.get());
    loader->set_presentation_manager(manager.get());
    loader->set_timeline(timeline.get());
    loader->set_slide_list(timeline->slide_list());
    loader->set_canvas(canvas.get());
    loader->set_matrix(&matrix);
    loader->set_snackbar(snackbar.get());
    loader->set_presentation_service(s);
    loader->set_document(&document);
    // Opening comes last because it can load slides, and by then the hydrator, the slide provider
    // and the connections must be in place.
    opened = loader->run(case_path);
}

// The registry's callbacks are cleared first, since they refer to the manager and the rig. The
// loader and service then go before the timeline, manager and canvas they were given. The registry
// stays and is only emptied.
void SlideSwitchRig::tear_down()
{
    MatrixSlideObjects& matrix = *registry;
    matrix.set_hydrator({});
    matrix.set_current_slide_provider({});
    loader.reset();
    service.reset();
    snackbar.reset();
    timeline.reset();
    manager.reset();
    canvas.reset();
    matrix.nuclear_purge();
}

// The flush needs the service and an open case, so it comes first. What the new build shows is
// then read back from the case file.
void SlideSwitchRig::reopen_case()
{
    service->flush_before_close();
    tear_down();
    db->close_project();
    build();
}

// Stores the row and adds the live item by hand, so no hydration is counted. Both use the same id
// and position: a box placed at (10, 20) is stored as rel_x 10 and rel_y 20, and the hydrator puts
// it back there. The scene owns the returned item.
BoxItem* SlideSwitchRig::place(const QString& object_id, const QPointF& pos)
{
    db->objects().update_object(
        object_id,
        {{"object_type", "Box"}, {"slide_id", service->current_slide_id}, {"rel_x", pos.x()}, {"rel_y", pos.y()}});
    auto* item = new BoxItem(object_id);
    canvas->scene()->addItem(item);
    item->setPos(pos);
    registry->register_clone(object_id, item);
    return item;
}
