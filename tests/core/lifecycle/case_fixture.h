/*
 * Wires a complete case runtime for tests and gives them helpers to write a case, switch to it and
 * look at what came alive. make_case stores slide and object rows and closes the project again;
 * switch_to then unloads whatever is open and loads the given path, with the Hydrator turning rows
 * into canvas items. live_objects reads the result from the canvas scene and registry_ids reads it
 * from the object registry, so a test can compare the two. The parts find each other through the
 * shared context() as well as through setters, so only one runtime should be alive at a time.
 */
#pragma once

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/document/case_document.h"
#include "core/lifecycle/project_loader.h"
#include "core/lifecycle/project_unloader.h"
#include "core/lifecycle/slide_preloader.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/presentation/presentation_manager.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/runtime/app_context.h"
#include "core/managers/hydrator.h"
#include "core/runtime/session_state.h"
#include "core/selection/selection_manager.h"
#include "core/services/pdf/pdf_stack.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "core/storage/project_object_row_store.h"
#include "core/storage/slide_store.h"
#include "core/undo/undo_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"

#include <QDir>
#include <QGraphicsScene>
#include <QTemporaryDir>

#include <map>
#include <memory>

// A small item kind of the tests' own, rebuilt by the Hydrator from its row;
// attached, so it registers with the object registry like real items.
struct TestBox : CanvasObjectItem
{
    TestBox(const QString& id, QGraphicsItem* parent, ObjectRegistry* registry)
        : CanvasObjectItem(options(id, registry), parent)
    {
    }
    // Static because it runs while the base class is still being initialised, before there is a
    // TestBox to call it on.
    static CanvasItemOptions options(const QString& id, ObjectRegistry* registry)
    {
        CanvasItemOptions o;
        o.registry = registry;
        // Agrees with the object_type that make_case stores and with the kind the constructor
        // registers a builder for.
        o.element_name = QStringLiteral("Ellipse");
        o.object_id = id;
        return o;
    }
    QRectF bounding_rect() const override { return {0, 0, 20, 10}; }
};

// The case runtime as the main window builds it: registry, presentation,
// canvas view, timeline, loader and unloader, over real case files.
class CaseRuntime
{
public:
    CaseRuntime()
    {
        // These are plain pointers into this runtime, and a second CaseRuntime would overwrite
        // them.
        context().database_manager = db;
        context().pdf_pages_registry = &pages;
        context().undo_manager = &undo;
        context().pdf_service = &pdf_stack.service();
        context().pdf_manager = &pdf_stack.manager();
        rows = std::make_unique<ProjectObjectRowStore>(db->core());
        registry = std::make_unique<MatrixSlideObjects>();
        matrix = registry.get();
        matrix->ids().set_store(rows.get(), &guard);
        context().matrix = matrix;
        selection = std::make_unique<SelectionManager>(matrix);
        context().selection_manager = selection.get();
        // Maps stored Ellipse rows to TestBox. A test that stores another type registers its own
        // builder the same way before switching to the case.
        hydrator.register_type(kinds::ObjectKind::Ellipse,
                               [](const HydrationRow& r) { return new TestBox(r.object_id, r.parent, r.registry); });
        // The callback captures this, which is why the destructor replaces it with an empty one.
        matrix->set_hydrator([this](const QString& slide_id, QGraphicsScene* scene, MatrixSlideObjects* m) {
            hydrator.hydrate_canvas(slide_id, scene, m);
        });
        presentation = std::make_unique<PresentationManager>();
        presentation->set_database(db);
        context().presentation_manager = presentation.get();
        // The registry is declared before the presentation and so is destroyed after it. The
        // QPointer turns null at that point, and the provider then reports no current slide
        // instead of reading a dead object.
        QPointer<PresentationManager> pm(presentation.get());
        matrix->set_current_slide_provider([pm]() -> std::optional<QString> {
            if (!pm || pm->current_slide_id().isEmpty())
                return std::nullopt;
            return pm->current_slide_id();
        });
        canvas = std::make_unique<GlobalStageCanvas>();
        canvas->set_selection_manager(context().selection_manager);
        canvas->set_undo_manager(&undo);
        context().canvas = canvas.get();
        context().main_scene = canvas->scene();
        timeline = std::make_unique<UIPresentationTimeline>();
        timeline->set_presentation_manager(presentation.get());
        timeline->set_database(db);
        timeline->set_undo_manager(&undo);
        loader.set_timeline(timeline.get());
        loader.set_slide_list(timeline->slide_list());
        loader.set_document(&document);
        // The document writes what the item commands ask (the places a move
        // or a resize left, a deletion's undo) and a deleted slide's objects.
        CaseDocument::Collaborators parts;
        parts.database = db;
        document.set_collaborators(parts);
        document.serve_commands(matrix);
        presentation->set_object_rows_writer(
            [this](const QString& slide, const QVariantList& objects, const QVariantList& placements) {
                document.write_slide_rows(slide, objects, placements);
            });
        unloader.set_slide_list(timeline->slide_list());
        unloader.set_slide_preloader(&preloader);
        // The same directory the marker hook below writes to, so closing a case can clear the
        // marker that opening it left.
        unloader.set_session_dir(state.path());
        unloader.set_pdf_stack(&pdf_stack);
        unloader.set_undo_manager(&undo);
        // The main window's marker hook: the open case is recorded on open.
        QObject::connect(db, &DatabaseManager::project_opened, &guard, [this](const QString& path) {
            SessionState marker;
            marker.project_path = path;
            session_state::write_session(state.path(), marker);
        });
    }

    // Closes the case while every member is still alive, then the databases; the members go only
    // after this body ends.
    ~CaseRuntime()
    {
        unloader.run();
        db->close_all();
        // The registry outlives this runtime; its builder does not.
        matrix->set_hydrator({});
    }

    // One stored row for make_case. An empty parent means top level; otherwise x and y are
    // relative to the parent. A label at (5, 6) under a frame at (40, 30) keeps pos() (5, 6) and
    // sits at (45, 36) in the scene.
    struct Object
    {
        QString id;
        QString slide;
        QString parent;
        double x, y;
        int z;
    };

    // Returns the project's path with the project closed, so a test must call switch_to to see its
    // objects. Objects may name slides that are not in the slides list; passing an empty list
    // gives a case with object rows but no slide rows.
    QString make_case(const QString& name, const std::vector<Object>& objects, const QStringList& slides)
    {
        const QString project = db->create_case_project(name, cases.path());
        db->open_project(project);
        for (int i = 0; i < slides.size(); ++i) {
            SlideRecord record;
            // The position in the list becomes both numbers, counted from 0: the third slide gets
            // 2 and 2.
            record.slide_order = i;
            record.page_number = i;
            db->slides().save_slide(slides.at(i), record);
        }
        // Rows are stored in list order, and that can matter: without slide rows, the loader
        // orders slides by the first object stored on each.
        for (const Object& o : objects)
            db->objects().update_object(o.id,
                                        {{"object_type", "Ellipse"},
                                         {"slide_id", o.slide},
                                         {"parent_id", o.parent},
                                         {"rel_x", o.x},
                                         {"rel_y", o.y},
                                         {"z_index", o.z},
                                         {"metadata_json", "{}"}});
        db->close_project();
        return project;
    }

    // Unloads before it loads, so when the load fails the earlier case is already gone and the
    // canvas stays empty. The result is the loader's; its open_error() holds the reason.
    bool switch_to(const QString& project)
    {
        unloader.run();
        return loader.run(project);
    }

    // Canvas objects of the live scene by id.
    std::map<QString, CanvasObjectItem*> live_objects() const { return objects_of(canvas->scene()); }

    // Ids of the objects in the active slide's registry.
    QSet<QString> registry_ids() const
    {
        QSet<QString> ids;
        for (CanvasObjectItem* item : matrix->get_all_controllers())
            if (item)
                ids.insert(item->object_id());
        return ids;
    }

    // Takes any scene, so it also serves for a neighbour slide that is not on the canvas. A null
    // scene gives an empty map.
    static std::map<QString, CanvasObjectItem*> objects_of(QGraphicsScene* scene)
    {
        std::map<QString, CanvasObjectItem*> found;
        if (!scene)
            return found;
        // items() lists children as well as top-level items, so a label inside a frame is found.
        // Items of other classes and backgrounds are skipped, and two objects with one id would
        // collapse into a single entry.
        for (QGraphicsItem* item : scene->items())
            if (auto* c = dynamic_cast<CanvasObjectItem*>(item); c && !c->is_background())
                found[c->object_id()] = c;
        return found;
    }

    // Declared first so that they are destroyed last: the project files and the session marker
    // live here and must outlast the database and everything that writes to them.
    QTemporaryDir cases;
    QTemporaryDir state;
    QObject guard;
    // The page identities the window publishes; outlives the items.
    PDFPagesRegistry pages;
    // The runtime's own history, as the window builds one.
    UndoManager undo;
    // Told the case's first slide by the loader.
    CaseDocument document;
    std::unique_ptr<DatabaseManager> owned_db = std::make_unique<DatabaseManager>(DatabaseManager::GLOBAL_DB_DIR());
    // Initialised from owned_db and passed on to hydrator, so these three must stay in this order.
    DatabaseManager* db = owned_db.get();
    Hydrator hydrator{db};
    PdfStack pdf_stack;
    std::unique_ptr<ProjectObjectRowStore> rows;
    // The runtime's own registry and selection, as the window builds them.
    std::unique_ptr<MatrixSlideObjects> registry;
    // Borrowed view of registry, set in the constructor.
    MatrixSlideObjects* matrix = nullptr;
    std::unique_ptr<SelectionManager> selection;
    std::unique_ptr<PresentationManager> presentation;
    std::unique_ptr<GlobalStageCanvas> canvas;
    std::unique_ptr<UIPresentationTimeline> timeline;
    SlidePreloader preloader;
    ProjectLoader loader;
    // Last member, so it is destroyed before the timeline, preloader and PDF stack it was given
    // pointers to.
    ProjectUnloader unloader;
};
