#include "app/app_main_window.h"

#include "app/frameless_frame.h"
#include "app/native_frame_calls.h"
#include "config/config.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/image_tools/paintbrush_controls.h"
#include "core/modes/mode_stage_manager.h"
#include "core/annotations/annotation_manager.h"
#include "core/annotations/annotation_service.h"
#include "core/services/pdf/pdf_container.h"
#include "core/image_tools/image_tool_types.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/input/keybinding_registry.h"
#include "core/input/mouse_router.h"
#include "core/services/ocr/ocr_manager.h"
#include "core/services/ocr/ocr_service.h"
#include "core/input/tool_handler.h"
#include "core/image_tools/tools/canvas_tool_controller.h"
#include "core/image_tools/tools/reset_all_drawing_tools.h"
#include "core/lifecycle/preload_service.h"
#include "core/lifecycle/project_loader.h"
#include "core/lifecycle/project_unloader.h"
#include "core/presentation_projector/projector_live_service.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_service/slide_link_navigator.h"
#include "core/registries/ui_registry.h"
#include "core/runtime/restore_planner.h"
#include "core/modes/app_mode.h"
#include "core/lifecycle/slide_preloader.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/runtime/hydrator.h"
#include "core/canvas/flag_timeline/flag_object_types.h"
#include "core/selection/resize_scale_manager.h"
#include "core/selection/selection_manager.h"
#include "core/services/canvas/scene_sync_service.h"
#include "ui/panels/canvas_stage/canvas_tool_menu.h"
#include "core/stage/global_stage_canvas.h"
#include "core/document/case_document.h"
#include "core/stage/stage_document_observer.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/panels/canvas_stage/zoom_controller.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/widgets/buttons/unavailable_control.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "core/presentation/global_state_store.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/registries/task_registry.h"
#include "core/runtime/app_context.h"
#include "app/app_finalizer.h"
#include "app/app_initializer.h"
#include "app/stage_wiring.h"
#include "ui/stages/main_stage_window.h"
#include "app/annotation_wiring.h"
#include "app/colour_wiring.h"
#include "app/dock_wiring.h"
#include "app/focus_stamp_wiring.h"
#include "app/focus_wiring.h"
#include "app/keys_wiring.h"
#include "app/ribbon_wiring.h"
#include "core/ribbon/ribbon_controller.h"
#include "app/deposition_wiring.h"
#include "app/vengine_wiring.h"
#include "app/designation_wiring.h"
#include "app/video_editor_wiring.h"
#include "app/resource_wiring.h"
#include "app/stamp_wiring.h"
#include "app/database_task_progress_store.h"
#include "core/runtime/registry_interaction_bridge.h"
#include "core/runtime/session_state.h"
#include "core/project/project_manager.h"
#include "core/lifecycle/preload_controller.h"
#include "core/services/import/import_item_types.h"
#include "ui/panels/start_screen/dashboard_action_button.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "ui/preferences/app_preference_settings.h"
#include "ui/panels/title_bar/case_title_bar.h"
#include "ui/widgets/dialogs/file_dialogs.h"
#include "ui/widgets/start_screen/case_busy_guard.h"
#include "ui/widgets/theme/centre_look.h"
#include "app/case_switch_input_hold.h"
#include "core/services/import/import_media_manager.h"
#include "core/services/import/import_service.h"
#include "core/video/audio_wave.h"
#include "core/video/audio_wave_service.h"
#include "core/video/export_manager.h"
#include "core/video/filmstrip_service.h"
#include "core/video/performance_settings.h"
#include "core/video/video_canvas_binding.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_manager.h"
#include "core/video/video_placer.h"
#include "core/video/video_service.h"
#include "core/services/pdf/document_key.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_service.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/database_manager.h"
#include "core/storage/exhibit_store.h"
#include "core/storage/project_database.h"
#include "core/storage/project_object_row_store.h"
#include "core/runtime/app_paths.h"
#include "core/runtime/startup_reporter.h"
#include "core/runtime/translation.h"
#include "core/settings/app_settings.h"
#include "core/settings/theme_manager.h"
#include "core/undo/undo_manager.h"

#include "ui_main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QPointer>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QTimer>
#include <QWindow>

#include <optional>
#include <utility>

namespace {
Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("app.app_main_window"));
    return l;
}

// What the user is told when a case file could not be opened, by the loader's reason.
QString open_failure_notice(const QString& reason, const QString& project_path)
{
    if (reason == QLatin1String("read_only"))
        return qh::tr("The case is read-only and could not be read");
    if (reason == QLatin1String("not_a_case"))
        return qh::tr("This file is not a QuillHarbor case");
    const QString name = QFileInfo(project_path).fileName();
    if (reason == QLatin1String("unreadable"))
        return qh::tr("'{name}' is not a readable case file and was left unchanged", {{QStringLiteral("name"), name}});
    if (reason == QLatin1String("not_found") || reason.isEmpty())
        return QStringLiteral("Not Found");
    return qh::tr("'{name}' could not be opened", {{QStringLiteral("name"), name}});
}

// The open document as a slide switch sees it. A slide's number is its place
// in the deck, not a page, and in the page viewer the manager's page decides
// which page items show: so the page only ever moves to one that a page item
// of the open document on the canvas shows, and never re-renders an item.
PresentationService::PdfHooks slide_document_hooks(GlobalStageCanvas* canvas)
{
    PresentationService::PdfHooks hooks;
    hooks.current_path = [] {
        PDFService* service = context().pdf_service;
        return service ? service->pdf_file_path() : QString();
    };
    hooks.load_pdf = [](const QString& path) {
        // A document moved away since leaves the open one open.
        if (PDFManager* manager = context().pdf_manager; manager && QFileInfo(path).isFile())
            manager->load_pdf(path);
    };
    hooks.close_pdf = [] {
        if (PDFManager* manager = context().pdf_manager)
            manager->close_pdf();
    };
    QPointer<GlobalStageCanvas> view(canvas);
    hooks.set_page = [view](int page, bool force) {
        PDFManager* manager = context().pdf_manager;
        PDFService* service = context().pdf_service;
        if (!manager)
            return;
        if (page < 0) {
            manager->set_page(page, force);
            return;
        }
        const QString open = service ? service->pdf_file_path() : QString();
        if (open.isEmpty() || !view || !view->scene())
            return;
        const QString key = document_key::key_for(open);
        std::optional<int> first;
        for (QGraphicsItem* graphics : view->scene()->items(Qt::AscendingOrder)) {
            auto* item = dynamic_cast<CanvasObjectItem*>(graphics);
            if (!item || !item->is_pdf_page() || item->pdf_page_num() < 0 ||
                document_key::key_for(item->file_path()) != key)
                continue;
            if (item->pdf_page_num() == page) {
                manager->set_page(page, force);
                return;
            }
            if (!first)
                first = item->pdf_page_num();
        }
        if (first)
            manager->set_page(*first, force);
        else
            manager->set_page(-1, false); // the slide shows no page of the open document
    };
    return hooks;
}
}

AppMainWindow::AppMainWindow(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>()), m_tool_palette_settings(app_settings())
{
    build_before_milestones();
    report_startup(5, qh::tr("Starting QuillHarbor…"));
    build_databases();
    report_startup(15, qh::tr("Opening database…"));
    build_registries();
    report_startup(32, qh::tr("Applying theme…"));
    build_core_models();
    report_startup(40, qh::tr("Initializing managers…"));
    build_managers();
    report_startup(52, qh::tr("Building panels…"));
    build_panels();
    report_startup(62, qh::tr("Preparing canvas…"));
    build_canvas();
    keys_wiring::build(this);
    ribbon = ribbon_wiring::build_ribbon(this);
    report_startup(72, qh::tr("Setting up presentation…"));
    build_presentation();
    report_startup(82, qh::tr("Loading video engine…"));
    build_video_engine();
    transcripts = build_transcript_features(this, pdf_canvas, context().import_service,
                                            {ribbon.palette, canvas_stage, [this] {
                                                 if (ribbon.controller)
                                                     ribbon.controller->reevaluate();
                                             }});
    wire_depositions(*this);
    focus_wiring::build(this);
    focus_stamp_wiring::connect_bars(this);
    build_video_editor(*this);
    wire_designations(*this);
    report_startup(90, qh::tr("Arranging workspace…"));
    arrange_workspace();
    ribbon_wiring::wire_top_bar(this);
    ribbon_wiring::follow_stage_focus(this);
    report_startup(96, qh::tr("Finalizing…"));
    finalize();
}

AppMainWindow::~AppMainWindow() = default;

void AppMainWindow::build_before_milestones()
{
    // The saved theme's sheet before the first widget: applying it to built
    // widgets restyles each again. The theme itself is applied at its place.
    theme_manager = new ThemeManager(app_paths::app_root(), this);
    theme_manager->apply_saved_sheet();
    ui->setupUi(this);
    ui->retranslateUi(this);
    // The column exists before its parts, so each is built under its final
    // parent: a widget moved under the application's style sheet is
    // restyled with everything inside it.
    m_shell = new QWidget(this);
    m_shell_column = new QVBoxLayout(m_shell);
    m_shell_column->setContentsMargins(0, 0, 0, 0);
    m_shell_column->setSpacing(0);
    setCentralWidget(m_shell);
    update_window_title();
#ifdef Q_OS_WIN
    setWindowFlag(Qt::FramelessWindowHint, true);
#endif
    m_current_fill_color = Qt::white;
    m_current_line_color = Qt::black;
    context().main_window = this;
}

void AppMainWindow::read_previous_session()
{
    if (const auto marker = session_state::recover(session_dir())) {
        m_previous_session_unclean = true;
        m_previous_session_project = marker->project_path.value_or(QString());
        log().warning(QStringLiteral("The previous session did not end cleanly"));
    }
}

void AppMainWindow::build_databases()
{
    DatabaseManager* db = DatabaseManager::get_instance();
    context().database_manager = db;
    resource_wiring::install_workspace();
    connect(db, &DatabaseManager::project_saved, this, &AppMainWindow::on_project_saved);

    case_busy_guard = new start_screen::CaseBusyGuard(this);
    title_bar = new CaseTitleBar(this, m_shell, db);
    m_shell_column->addWidget(title_bar);
    case_title_bar = title_bar;
    title_bar->set_busy_guard(case_busy_guard);
    connect(title_bar, &CaseTitleBar::switch_case_requested, this, [this](const QString& path) { switch_case(path); });
}

void AppMainWindow::build_registries()
{
    read_previous_session();
    DatabaseManager* db = context().database_manager;
    connect(db, &DatabaseManager::project_opened, this, &AppMainWindow::record_open_session);
    KeybindingRegistry* keys = KeybindingRegistry::get_instance(db);
    context().keybinding_registry = keys;
    keys->load();

    // Built once the bindings are loaded, so its actions take the user's keys.
    menu_dock_tabs = new MenuDockTabs(m_shell);
    m_shell_column->addWidget(menu_dock_tabs);
    connect(menu_dock_tabs, &MenuDockTabs::start_screen_requested, this, &AppMainWindow::show_startup_tab);

    colour_wiring::install_tool_color_store();
    context().theme_manager = theme_manager;
    if (menu_dock_tabs)
        menu_dock_tabs->set_theme_manager(theme_manager);
    // The centre column's own faces follow every theme applied from now on.
    connect(theme_manager, &ThemeManager::theme_changed, this,
            [](const QString& theme) { centre_look::set_theme(theme); });
    theme_manager->load_saved_theme();
}

void AppMainWindow::build_core_models()
{
    UndoManager& undo = UndoManager::get_instance(this);
    context().undo_manager = &undo;
    if (menu_dock_tabs)
        menu_dock_tabs->set_undo_manager(&undo);

    m_object_row_store = std::make_unique<ProjectObjectRowStore>(context().database_manager->core());
    IDRegistry::set_store(m_object_row_store.get(), this);
    MatrixSlideObjects& matrix = MatrixSlideObjects::get_instance(this);
    context().matrix = &matrix;

    TaskRegistry* tasks = TaskRegistry::instance();
    context().task_registry = tasks;
    m_task_progress_store = new DatabaseTaskProgressStore(context().database_manager, this);
    tasks->set_store(m_task_progress_store);
    IDRegistry::set_task_purger([](const QString& id) { TaskRegistry::instance()->purge(id); }, this);
}

void AppMainWindow::build_managers()
{
    MatrixSlideObjects& matrix = *context().matrix;
    // The interaction manager listens to the registry's selection first.
    m_interaction_bridge = new RegistryInteractionBridge(matrix, this);

    ModeManager* modes = ModeManager::get_instance(this);
    modes->set_registry(m_interaction_bridge);
    context().mode_manager = modes;

    auto* snackbar = new StatusSnackbar(this, TaskRegistry::instance());
    setStatusBar(snackbar);
    centre_look::follow(snackbar, [snackbar](bool light) { snackbar->set_light_face(light); });
    context().status_snackbar = snackbar;
    UndoManager* undo = context().undo_manager;
    connect(undo, &UndoManager::undone, snackbar,
            [snackbar](const QString& text) { snackbar->log_event(text, SnackbarEventType::UNDO); });
    connect(undo, &UndoManager::redone, snackbar,
            [snackbar](const QString& text) { snackbar->log_event(text, SnackbarEventType::REDO); });
    connect(undo, &UndoManager::command_pushed, snackbar,
            [snackbar](const QString& text) { snackbar->log_event(text, SnackbarEventType::INFORMATION); });

    ModeStageManager* stage_modes = ModeStageManager::get_instance(this);
    stage_modes->set_registry(m_interaction_bridge);
    context().mode_stage_manager = stage_modes;

    PDFManager* pdf_manager = PDFManager::get_instance();
    context().pdf_service = PDFService::get_instance();
    context().pdf_manager = pdf_manager;
    context().pdf_container = PDFContainer::get_instance();
    pdf_manager->set_exhibit_paths_provider([]() -> QStringList {
        QStringList paths;
        if (DatabaseManager* db = context().database_manager)
            for (const QVariant& row : db->exhibits().get_case_exhibits())
                if (const QString rel = row.toMap().value(QStringLiteral("relative_path")).toString(); !rel.isEmpty())
                    paths << rel;
        return paths;
    });
    PDFPagesRegistry* pages = PDFPagesRegistry::get_instance();
    pages->set_database(context().database_manager);
    context().pdf_pages_registry = pages;
    TaskRegistry::instance()->set_pdf_identity_purger([](const QString& id, bool is_book) {
        if (PDFPagesRegistry* registry = context().pdf_pages_registry)
            is_book ? registry->purge_book(id) : registry->purge_page(id);
    });
    pdf_manager->set_annotation_visibility([](const QString& path, int page, const QString& book_id) {
        PDFPagesRegistry* registry = context().pdf_pages_registry;
        return !registry || registry->is_annotations_visible(path, page, book_id);
    });

    SelectionManager& selection = SelectionManager::get_instance(this);
    context().selection_manager = &selection;
    context().resize_scale_manager = &ResizeScaleManager::get_instance(context().matrix, &selection);

    // Text recognition: the service runs the jobs, the manager decides and
    // tells the user; wire_ocr connects them.
    context().ocr_service = new OcrService(this);
    context().ocr_manager = new OcrManager(this);

    // The document list follows the open case.
    connect(context().database_manager, &DatabaseManager::project_opened, pdf_manager, [pdf_manager] {
        if (DatabaseManager* db = context().database_manager)
            pdf_manager->set_case_folder(db->get_project_dir());
    });

    // The dock system builds every catalogued panel (40 to 51 per cent).
    dock_wiring::build(this);
}

void AppMainWindow::build_panels()
{
    ModeManager* modes = context().mode_manager;
    auto* router = new MouseRouter(modes, this);
    context().mouse_router = router;
    connect(modes, &ModeManager::drawing_state_changed, context().matrix, &MatrixSlideObjects::set_in_drawing_mode);
    connect(modes, &ModeManager::stage_lockdown_changed, this, &AppMainWindow::on_stage_lockdown_changed);
    colour_wiring::build_panels(this);
    resource_wiring::build_panel(this);
    stamp_wiring::build(this);
}

void AppMainWindow::build_canvas()
{
    register_image_tool_types();
    register_import_item_types();
    register_flag_object_types();
    MatrixSlideObjects& registry = *context().matrix;
    registry.set_hydrator([](const QString& slide_id, QGraphicsScene* scene, MatrixSlideObjects* m) {
        Hydrator::get_instance().hydrate_canvas(slide_id, scene, m);
    });
    registry.set_hydration_control({[] { Hydrator::get_instance().finish_pending(); },
                                    [] { return Hydrator::get_instance().is_pending(); },
                                    [] { Hydrator::get_instance().drop_pending(); }});
    // A large slide built in steps was thumbnailed, and shown to the
    // projector, half built.
    Hydrator::get_instance().set_finished_hook([](const QString&, QGraphicsScene* scene) {
        PresentationService* service = context().presentation_service;
        if (service && service->thumbnail_generator && context().canvas && context().canvas->scene() == scene)
            service->thumbnail_generator->mark_dirty();
        if (ProjectorManager* projector = context().projector_manager;
            projector && scene && projector->attached_scene() == scene)
            projector->live_service()->note_change();
    });

    // The main stage: the start screen while no case is open, else the
    // canvas page; both are built under its stack.
    main_stage = stage_wiring::build_main_stage(*this, m_shell);
    m_shell_column->addWidget(main_stage, 1);
    QWidget* pages = main_stage->stack();
    auto* central = new DeferredPage(pages);
    // The palettes go round the canvas first, so the tool menu's strips
    // are built in them.
    canvas_stage = new UICanvasStage(central, false);
    context().canvas_stage = canvas_stage;
    // The zoom keys step the stage's slider.
    context().zoom_controls = canvas_stage->zoom_controller;
    stage_wiring::mount_tool_palettes(*this);
    // The tool buttons are made just before the canvas page first shows.
    central->on_first_show([menu = QPointer<CanvasToolMenu>(canvas_stage->canvas_tool_menu)] {
        if (menu)
            menu->ensure_built();
    });
    auto* presentation = new PresentationManager(this);
    presentation->set_database(context().database_manager);
    presentation->set_unregister_hook([](const QString& id) { IDRegistry::unregister(id, nullptr, true); });
    context().presentation_manager = presentation;
    MatrixSlideObjects& matrix = *context().matrix;
    QPointer<PresentationManager> guard(presentation);
    matrix.set_current_slide_provider([guard]() -> std::optional<QString> {
        if (!guard || guard->current_slide_id().isEmpty())
            return std::nullopt;
        return guard->current_slide_id();
    });

    pdf_canvas = canvas_stage->pdf_canvas;
    // The stack hands the focus of the page it hides to the first field of
    // the canvas page (the slide height box), which would take the arrows,
    // Delete and typing: the canvas takes them instead.
    connect(main_stage, &MainStageWindow::surface_changed, this, [this](bool canvas) {
        QWidget* focused = QApplication::focusWidget();
        QWidget* page = main_stage ? main_stage->stack()->currentWidget() : nullptr;
        if (canvas && pdf_canvas && page && (!focused || page->isAncestorOf(focused)) && focused != pdf_canvas &&
            !pdf_canvas->isAncestorOf(focused))
            pdf_canvas->setFocus(Qt::OtherFocusReason);
    });
    if (pdf_canvas) {
        context().canvas = pdf_canvas;
        context().main_scene = pdf_canvas->scene();
        pdf_canvas->set_selection_manager(context().selection_manager);
        pdf_canvas->set_mode_manager(context().mode_manager);
        pdf_canvas->set_stage_manager(context().mode_stage_manager);
        SceneSyncService::get_instance().initialize(pdf_canvas, context().selection_manager, &matrix);
        pdf_canvas->set_undo_manager(context().undo_manager);
        // The view hands every mouse event to the router, which hands it to
        // the active tool; the controller builds and registers the tools.
        if (MouseRouter* router = context().mouse_router) {
            annotation_wiring::install(this);
            CanvasToolController* tools = CanvasToolController::attach(pdf_canvas, router);
            if (CanvasToolMenu* menu = canvas_stage->canvas_tool_menu) {
                connect(menu, &CanvasToolMenu::tool_selected, this,
                        [this](const QString& tool, const QString& subtype) { on_tool_selected(tool, subtype); });
                menu->set_mouse_router(router);
                annotation_wiring::install_range_highlighter(*menu);
                // The tools built so far, and the commands this window runs itself.
                QStringList available = tools ? tools->tool_keys() : QStringList();
                available << QStringLiteral("load") << QStringLiteral("erase") << QStringLiteral("paste")
                          << QStringLiteral("special_copy") << QStringLiteral("copy_test_payload");
                menu->set_available_tools(available);
            }
            QPointer<MouseRouter> r(router);
            QPointer<GlobalStageCanvas> view(pdf_canvas);
            reset_drawing_tools = [] { reset_all_drawing_tools(); };
            arm_tool = [r](const QString& tool, const QString& subtype) {
                if (ToolHandler* handler = r ? r->tool_handler(tool) : nullptr) {
                    handler->reset_persistence();
                    handler->set_subtype(subtype);
                }
            };
            handle_key = [r, view](QKeyEvent* event) { return r && view && r->handle_event(view, event); };
        }
        connect(canvas_stage, &UICanvasStage::coordinates_changed, pdf_canvas,
                &GlobalStageCanvas::update_selected_item_position);
        connect(canvas_stage, &UICanvasStage::canvas_size_requested, pdf_canvas,
                [c = QPointer<GlobalStageCanvas>(pdf_canvas)](int w, int h) {
                    if (c)
                        c->resize_canvas(w, h);
                });
    }

    // The decks and slides the loader, the unloader and the slide service
    // fill; the timeline follows them.
    // The dock system built the timeline with the window's list; a build
    // without one keeps it in the column.
    const bool timeline_docked = presentation_timeline != nullptr;
    if (!slide_list)
        slide_list = new SlideListModel(this);
    if (!presentation_timeline)
        presentation_timeline = new UIPresentationTimeline(slide_list, this);
    presentation_timeline->set_presentation_manager(presentation);
    presentation_timeline->set_batch_flag_target(&matrix);
    // The timeline's "Workbench" entry opens that case like any other switch.
    connect(presentation_timeline, &UIPresentationTimeline::switch_case_requested, this,
            [this](const QString& path) { switch_case(path); });

    AnnotationManager* annotations = AnnotationManager::get_instance();
    annotations->set_matrix(&matrix);
    annotations->set_mode_managers(context().mode_manager, context().mode_stage_manager);
    // Visibility passes wait for settled items; the container drives the view.
    auto stable = [](const QGraphicsItem* item) { return SceneSyncService::get_instance().is_item_stable(item); };
    annotations->set_stability_test(stable);
    if (PDFContainer* container = context().pdf_container) {
        container->set_mode_manager(context().mode_manager);
        container->set_stability_test(stable);
    }
    if (pdf_canvas) {
        QPointer<GlobalStageCanvas> view(pdf_canvas);
        pdf_canvas->set_annotation_visibility_pass(
            [](QGraphicsScene* scene) { return AnnotationService::refresh_visibility(scene); });
        annotations->set_visibility_pass([view] {
            if (view)
                view->refresh_page_items();
        });
        if (PDFContainer* container = context().pdf_container)
            container->attach_view(pdf_canvas,
                                   {{},
                                    [view] {
                                        if (view)
                                            view->refresh_page_items();
                                    },
                                    [view] {
                                        if (view)
                                            view->refit_focused_item();
                                    },
                                    [view] { return view && view->is_focus_entry_in_progress(); }});
    }

    // The canvas page: the canvas panel (the palettes now sit around its
    // canvas) over the presentation timeline.
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The first row stays empty: rows added above the canvas go in under
    // it, as they went under the tool menu's strip before the palettes took it.
    auto* top_row = new QWidget(central);
    top_row->setObjectName(QStringLiteral("canvas_page_top"));
    top_row->setFixedHeight(0);
    column->addWidget(top_row);
    column->addWidget(canvas_stage, 1);
    if (!timeline_docked)
        column->addWidget(presentation_timeline);
    canvas_surface = central;

    // The start screen shares the window's busy counter with the title bar.
    dashboard = new start_screen::DashboardScreen(ProjectManager::get_instance(), pages, case_busy_guard);
    connect(dashboard, &start_screen::DashboardScreen::case_selected, this, &AppMainWindow::on_dashboard_case_selected);
    connect(dashboard, &start_screen::DashboardScreen::intake_completed, this,
            &AppMainWindow::on_dashboard_intake_completed);
    dashboard->set_announcer([](const QString& text, bool error) {
        if (StatusSnackbar* snackbar = context().status_snackbar)
            snackbar->log_event(text, error ? SnackbarEventType::FAILURE : SnackbarEventType::INFORMATION);
    });
    dashboard->set_preload_seeder([](const QStringList& documents) {
        if (PreloadController* preload = context().preload_controller)
            preload->on_documents_added(documents);
    });

    main_stage->set_surfaces(dashboard, central);
    // The column was made first so its parts could be built in it; it stands
    // (and is destroyed) after the managers made so far, as when it was made
    // here: its widgets listen to them while they go.
    m_shell->raise();
}

void AppMainWindow::build_presentation()
{
    auto* service = new PresentationService(this);
    PresentationService::Collaborators parts;
    parts.pdf_canvas = pdf_canvas;
    parts.matrix = context().matrix;
    parts.selection_manager = context().selection_manager;
    parts.mode_manager = context().mode_manager;
    parts.mode_stage_manager = context().mode_stage_manager;
    parts.status_snackbar = context().status_snackbar;
    parts.presentation_manager = context().presentation_manager;
    parts.presentation_timeline = presentation_timeline;
    parts.slide_list = slide_list;
    parts.sync_orchestrator = &SceneSyncService::get_instance();
    parts.wake_up_slide = &Hydrator::wake_up_slide;
    parts.request_slide_pages = &SelectablePDFItem::request_stored_pages;
    parts.pdf = slide_document_hooks(pdf_canvas);
    service->initialize(parts);
    context().presentation_service = service;

    // The session marker follows the settled slide, written once the switch
    // has painted (a synced file write, and paging fast needs only the last).
    connect(&state_store(), &GlobalStateStore::active_slide_changed, this, [this](const SlidePtr& slide) {
        const bool queued = m_marker_slide.has_value();
        m_marker_slide = slide ? slide->id : QString();
        if (queued)
            return;
        QTimer::singleShot(0, this, [this] {
            if (const std::optional<QString> id = std::exchange(m_marker_slide, std::nullopt))
                record_active_slide(*id);
        });
    });

    connect(context().pdf_manager, &PDFManager::document_changed, this, &AppMainWindow::on_pdf_document_changed);
    build_projector();

    context().import_media_manager = new ImportMediaManager(
        context().pdf_service ? context().pdf_service->file_loader() : nullptr, this);
    m_document = new CaseDocument(this);
    m_document->set_collaborators({context().database_manager, context().matrix, slide_list, service});
    if (presentation_timeline)
        presentation_timeline->set_document(m_document);
    new StageDocumentObserver(m_document, pdf_canvas, context().matrix, m_document);
    m_document->set_active_slide(state_store().active_slide());
    connect(&state_store(), &GlobalStateStore::active_slide_changed, m_document, &CaseDocument::set_active_slide);
    auto* import = new ImportService(this);
    ImportService::Collaborators with;
    with.pdf_canvas = pdf_canvas;
    with.pdf_manager = context().pdf_manager;
    with.pdf_service = context().pdf_service;
    with.mode_manager = context().mode_manager;
    with.mode_stage_manager = context().mode_stage_manager;
    with.selection_manager = context().selection_manager;
    with.status_snackbar = context().status_snackbar;
    with.presentation_manager = context().presentation_manager;
    with.presentation_service = service;
    with.import_media_manager = context().import_media_manager;
    import->initialize(with);
    context().import_service = import;
    // A page dropped, replaced or removed on the slide shown: the open
    // document (and the page total) follows what the slide shows.
    connect(import, &ImportService::placed, service, &PresentationService::follow_shown_document);
    for (auto signal : {&UndoManager::command_pushed, &UndoManager::undone, &UndoManager::redone})
        connect(&UndoManager::get_instance(), signal, service, &PresentationService::follow_shown_document);
    if (ProjectorManager* projector = context().projector_manager)
        if (ProjectorLiveService* live = projector->live_service()) {
            connect(import, &ImportService::placed, live, &ProjectorLiveService::note_change);
            // Hiding or showing an object pushes no undo step, yet the
            // courtroom must stop seeing what was hidden.
            if (MatrixSlideObjects* matrix = context().matrix)
                connect(matrix, &MatrixSlideObjects::visibility_changed, live, [live] { live->note_change(); });
        }
    QPointer<ImportService> guard(import);
    import_file = [guard](const QString& path) {
        if (guard)
            guard->handle_file_import(path);
    };
    load_document_from_path = [guard](const QString& path) {
        if (guard)
            guard->load_document_from_path(path);
    };
    // Files dropped on the canvas, and the page size of PDF drop previews.
    if (pdf_canvas) {
        connect(pdf_canvas, &GlobalStageCanvas::path_dropped, import, &ImportService::handle_path_drop);
        connect(pdf_canvas, &GlobalStageCanvas::replacement_dropped, import, &ImportService::handle_replacement_drop);
        if (DragDropManager* drops = pdf_canvas->drag_drop_manager())
            drops->set_page_size_provider(&ImportService::pdf_page_point_size);
    }
}

void AppMainWindow::build_video_engine()
{
    // Video objects come back with their slides; sources, decoders and the
    // placement of dropped or opened video files hang off the one facade.
    register_video_item_types();
    VideoManager& videos = VideoManager::get_instance();
    // Waits for the start-up warm-up's verdict if it is still probing.
    videos.set_gpu_probe(&graphics_probe::is_capable);
    videos.apply_gpu_policy();
    performance_settings::apply_to(&videos);
    context().video_manager = &videos;
    auto* service = new VideoService(videos, this);
    context().video_service = service;
    if (DatabaseManager* db = context().database_manager)
        connect(db, &DatabaseManager::project_opened, service, [service](const QString&) { service->reset(); });
    if (auto* import = context().import_service.data()) {
        auto* placer = new VideoPlacer(*import, *service, this);
        ImportService::Collaborators with = import->collaborators();
        with.import_video = [guard = QPointer<VideoPlacer>(placer)](const QString& path,
                                                                    bool on_current_slide) -> CanvasObjectItem* {
            return guard ? guard->handle_media_import(path, on_current_slide) : nullptr;
        };
        with.import_deposition = [guard = QPointer<VideoPlacer>(placer)](const QString& folder) -> CanvasObjectItem* {
            return guard ? guard->handle_depo_import(folder) : nullptr;
        };
        import->initialize(with);
        // A video that comes back with its slide shows its first frame, as a
        // freshly placed one does; the courtroom picture follows the poster.
        if (MatrixSlideObjects* matrix = context().matrix)
            matrix->on_each_registration(placer, [placer](const QString&, CanvasObjectItem* item) {
                // On the next turn: a stored object is announced
                // before its `video` section is put back.
                if (auto* video = qobject_cast<VideoControllerItem*>(item))
                    QTimer::singleShot(0, placer, [placer, guard = QPointer<VideoControllerItem>(video)] {
                        if (guard)
                            placer->load_poster(guard);
                    });
            });
        if (ProjectorManager* projector = context().projector_manager)
            if (ProjectorLiveService* live = projector->live_service())
                connect(placer, &VideoPlacer::poster_ready, live, [live](VideoControllerItem* video) {
                    if (video && live->scene() && video->scene() == live->scene())
                        live->note_change();
                });
    }
    // Audio state: master volume and mute reach the active decoder even
    // with an empty envelope; the set-up is stored per source on each change
    // and restored when a source becomes active.
    auto* audio = new AudioWaveManager(this);
    auto* waves = new AudioWaveService(this);
    context().audio_wave_manager = audio;
    context().audio_wave_service = waves;
    const auto store_setup = [audio, waves, &videos]() {
        waves->save_setup(context().database_manager, videos.active_source(), *audio);
    };
    connect(audio, &AudioWaveManager::volume_changed, this, [&videos, store_setup](double effective) {
        videos.set_volume(effective);
        store_setup();
    });
    connect(audio, &AudioWaveManager::envelope_changed, this, store_setup);
    connect(service, &VideoService::active_source_changed, this, [audio, waves, &videos](const QString& source_id) {
        {
            const QSignalBlocker quiet(audio); // restoring is not a change to store
            waves->load_setup(context().database_manager, source_id, *audio);
        }
        videos.set_volume(audio->effective_volume());
    });
    connect(service, &VideoService::source_changed, waves, &AudioWaveService::drop);
    vengine_wiring::wire_envelope(*audio, videos);
    // Exports belong to the case open when they began.
    auto* exports = new ExportManager(context().status_snackbar, this);
    if (DatabaseManager* db = context().database_manager)
        connect(db, &DatabaseManager::project_opened, exports, [exports](const QString&) { exports->cancel_all(); });
    auto* filmstrips = new FilmstripService(this);
    context().filmstrip_service = filmstrips;
    connect(service, &VideoService::source_changed, filmstrips, &FilmstripService::drop);
    vengine_wiring::wire(*service, *filmstrips);
    auto* binding = new VideoCanvasBinding(*service, videos, this);
    binding->watch_selection(context().matrix);
    binding->watch_keys(pdf_canvas);
}

void AppMainWindow::mark_unavailable_controls()
{
    // The canvas tool menu marks its own unbuilt tools.
}

void AppMainWindow::arrange_workspace()
{
    dock_wiring::arrange(this);
    mark_unavailable_controls();
    stage_wiring::wire_canvas_tabs(*this);
    stage_wiring::wire_canvas_compare(*this);
    stage_wiring::wire_back_buttons(*this);
    stage_wiring::wire_palette_menu(*this);
}

void AppMainWindow::finalize()
{
    m_initializer = std::make_unique<AppInitializer>(this);
    m_initializer->run();
    m_finalizer = std::make_unique<AppFinalizer>(this);
    // The exit path: runs when the event loop ends without this window's close.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_finalizer->run(false); });

    m_unloader = std::make_unique<ProjectUnloader>();
    m_unloader->set_slide_preloader(slide_preloader);
    m_unloader->set_slide_list(slide_list);
    m_unloader->set_session_dir(session_dir());
    m_unloader->cancel_ocr = [] {
        if (OcrManager* ocr = context().ocr_manager)
            ocr->cancel_all();
    };
    m_unloader->close_case_cache = &vengine_wiring::close_case;
    m_unloader->clear_slide_link_history = [] {
        if (auto* links = qobject_cast<SlideLinkNavigator*>(context().slide_link_navigator.data()))
            links->clear();
    };
    m_loader = std::make_unique<ProjectLoader>();
    m_loader->set_timeline(presentation_timeline);
    m_loader->set_slide_list(slide_list);
    // The loader alone rebuilds decks and slides; the service is told the
    // slide it shows.
    m_loader->set_presentation_service(context().presentation_service);

    restore_after_crash();
}

QString AppMainWindow::session_dir() const
{
    if (DatabaseManager* db = context().database_manager)
        return db->core().global_dir();
    return config::STATE_DIR();
}

void AppMainWindow::on_project_saved(const QString& path)
{
    if (StatusSnackbar* snackbar = context().status_snackbar)
        snackbar->log_event(qh::tr("{name} saved", {{QStringLiteral("name"), QFileInfo(path).fileName()}}),
                            SnackbarEventType::SUCCESS);
}

void AppMainWindow::record_open_session(const QString& project_path)
{
    SessionState state;
    state.project_path = QFileInfo(project_path).absoluteFilePath();
    state.updated_at = session_state::now_seconds();
    // On the marker's writer: its sync held the switch on a loaded disk.
    session_state::write_session_later(session_dir(), state,
                                       marker_failure_note(QStringLiteral("could not write the session marker")));
}

void AppMainWindow::record_active_slide(const QString& slide_id)
{
    SessionUpdate update;
    update.active_slide_id = slide_id.isEmpty() ? std::optional<QString>() : std::optional<QString>(slide_id);
    session_state::update_session_later(
        session_dir(), update,
        marker_failure_note(QStringLiteral("could not record the active slide in the session marker")));
}

std::function<void(bool)> AppMainWindow::marker_failure_note(const QString& what)
{
    // Told on the writer's thread; logged on the window's.
    return [self = QPointer<AppMainWindow>(this), what](bool ok) {
        if (ok)
            return;
        QMetaObject::invokeMethod(qApp, [self, what] {
            if (self)
                log().warning(what);
        });
    };
}

void AppMainWindow::on_stage_lockdown_changed(bool canvas_hidden)
{
    // Queued: the lockdown flips while the mode change is still being announced.
    QTimer::singleShot(0, this, [canvas_hidden] {
        if (MatrixSlideObjects* matrix = context().matrix)
            matrix->set_audit_frozen(canvas_hidden);
    });
}

std::optional<int> AppMainWindow::ht_test(const QPoint& point) const
{
    return frameless_frame::ht_test(this, case_title_bar, point);
}

void AppMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
#ifdef Q_OS_WIN
    if (!m_dwm_done) {
        m_dwm_done = true;
        setup_dwm();
    }
#endif
}

void AppMainWindow::setup_dwm() { native_frame_calls::extend_frame_shadow(static_cast<quintptr>(winId())); }

bool AppMainWindow::nativeEvent(const QByteArray& event_type, void* message, qintptr* result)
{
#ifdef Q_OS_WIN
    try {
        native_frame_calls::NativeMessage msg;
        if (event_type == "windows_generic_MSG" && native_frame_calls::read_message(message, &msg)) {
            using namespace frameless_frame;
            switch (msg.message) {
            case native_frame_calls::WM_NCHITTEST: {
                const QPoint p = screen_to_window(msg.lparam, devicePixelRatioF(), pos());
                if (const auto code = ht_test(p)) {
                    *result = *code;
                    return true;
                }
                break;
            }
            case native_frame_calls::WM_SETCURSOR: {
                const auto code = static_cast<qint16>(msg.lparam & 0xFFFF);
                if (const auto cursor = cursor_for(code); cursor && native_frame_calls::set_system_cursor(*cursor)) {
                    *result = 1;
                    return true;
                }
                break;
            }
            case native_frame_calls::WM_NCLBUTTONDOWN: {
                const Qt::Edges edges = edges_for(static_cast<int>(msg.wparam));
                if (edges && windowHandle()) {
                    windowHandle()->startSystemResize(edges);
                    *result = 0;
                    return true;
                }
                break;
            }
            default:
                break;
            }
        }
    } catch (...) {
        // Native message handling never throws into the event loop.
    }
#endif
    return QMainWindow::nativeEvent(event_type, message, result);
}

// ---- surfaces -------------------------------------------------------------

void AppMainWindow::set_start_screen(QWidget* screen)
{
    if (main_stage)
        main_stage->replace_start_screen(screen);
}

void AppMainWindow::show_canvas_surface()
{
    if (main_stage)
        main_stage->show_canvas_surface();
}

void AppMainWindow::show_start_screen()
{
    if (main_stage)
        main_stage->show_start_screen();
}

void AppMainWindow::show_startup_tab()
{
    if (dashboard)
        dashboard->show_first_page();
    if (main_stage)
        main_stage->show_startup_tab();
}

void AppMainWindow::show_surface_tab(const QString& surface_id)
{
    if (!main_stage)
        return;
    if (surface_id == QLatin1String("startup") || surface_id == QLatin1String("start") ||
        surface_id == MainStageWindow::STARTUP_TAB_ID)
        show_startup_tab();
    else if (surface_id == QLatin1String("canvas"))
        show_canvas_surface();
    else
        main_stage->show_utility_tab(surface_id);
}

bool AppMainWindow::is_canvas_surface_visible() const { return main_stage && main_stage->is_canvas_surface_visible(); }

// ---- cases ----------------------------------------------------------------

// One switch: the close in its turns, the file opened, the slides rebuilt.
// The busy guard is held throughout (no other switch, filing or export
// starts in between), and the user's input too.
struct AppMainWindow::CaseSwitchRun
{
    QString path;
    quint64 ticket = 0;
    int next = 0;
    std::optional<start_screen::CaseBusyGuard::Hold> busy;
};

void AppMainWindow::switch_case(const QString& project_path)
{
    auto run = std::make_shared<CaseSwitchRun>();
    run->path = project_path;
    run->ticket = ++m_switch_ticket;
    if (case_busy_guard)
        run->busy.emplace(case_busy_guard);
    m_switch_in_flight = true;
    if (!m_switch_input_hold)
        m_switch_input_hold = std::make_unique<CaseSwitchInputHold>();
    // Every step on a turn of its own, the close's first one too: run in
    // the caller's turn, it came on top of whatever that turn held (the
    // click that asked, a band of the closing slide's canvas), one wait of
    // 70 ms where each alone took under 40. A timer of 1 ms, not 0: a zero single shot is a
    // posted call, and the posted calls of all the steps ran in one pass,
    // input and paints after.
    QPointer<AppMainWindow> self(this);
    auto next = std::make_shared<std::function<void()>>();
    const auto later = [self, next] {
        QTimer::singleShot(STEP_DELAY_MS, self, [next] {
            if (*next)
                (*next)();
        });
    };
    *next = [self, run, next, later] {
        if (!self || !self->case_switch_step(run)) {
            *next = nullptr; // the cycle through the capture ends here
            return;
        }
        later();
    };
    later();
}

void AppMainWindow::after_case_switch(std::function<void(const QString& project_path, bool opened)> then)
{
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(this, &AppMainWindow::case_switch_settled, this,
                    [once, then = std::move(then)](const QString& project_path, bool opened) {
                        disconnect(*once);
                        then(project_path, opened);
                    });
}

bool AppMainWindow::case_switch_step(const std::shared_ptr<CaseSwitchRun>& run)
{
    if (run->ticket != m_switch_ticket)
        return false; // replaced by a later switch
    const int close_turns = m_unloader ? ProjectUnloader::TURNS : 0;
    const int step = run->next++;
    if (step < close_turns) {
        // Always closed first: a case that cannot be opened leaves none open.
        if (step == 0)
            hold_closing_paint();
        m_unloader->run_turn(step);
        // The last close turn has put the blank scene on the canvas.
        if (step == close_turns - 1)
            release_closing_paint();
        return true;
    }
    if (step == close_turns) {
        if (!m_loader || !m_loader->open(run->path)) {
            report_open_failure(run->path);
            settle_case_switch(*run, false);
            return false;
        }
        return true;
    }
    m_loader->restore();
    show_opened_case(run->path);
    settle_case_switch(*run, true);
    return false;
}

void AppMainWindow::settle_case_switch(CaseSwitchRun& run, bool opened)
{
    release_closing_paint();
    m_switch_in_flight = false;
    m_switch_input_hold.reset();
    run.busy.reset();
    emit case_switch_settled(run.path, opened);
}

// Each close turn came with a repaint of the closing slide (the canvas asked
// for one, or the turn touched an item): at 10k objects that paint doubled
// the turn, one wait of 60 ms. Its picture stays on screen as it was, and
// the input hold keeps the user from it meanwhile.
void AppMainWindow::hold_closing_paint()
{
    GlobalStageCanvas* canvas = context().canvas;
    QWidget* viewport = canvas ? canvas->viewport() : nullptr;
    if (!viewport || m_closing_paint_held || !viewport->updatesEnabled())
        return;
    viewport->setUpdatesEnabled(false);
    m_closing_paint_held = viewport;
}

void AppMainWindow::release_closing_paint()
{
    // Enabled again, the viewport is repainted whole.
    if (QWidget* viewport = std::exchange(m_closing_paint_held, nullptr))
        viewport->setUpdatesEnabled(true);
}

void AppMainWindow::report_open_failure(const QString& project_path)
{
    const QString reason = m_loader ? m_loader->open_error() : QString();
    if (StatusSnackbar* snackbar = context().status_snackbar)
        snackbar->log_event(open_failure_notice(reason, project_path), SnackbarEventType::FAILURE);
    // Only a missing file is "Not Found"; the others said why above.
    if (title_bar && (reason == QLatin1String("not_found") || reason.isEmpty()))
        title_bar->show_not_found(project_path);
    update_window_title();
}

void AppMainWindow::show_opened_case(const QString& project_path)
{
    const bool incomplete = !m_loader->restore_error().isEmpty();
    StatusSnackbar* snackbar = context().status_snackbar;
    if (DatabaseManager* db = context().database_manager; db && db->is_read_only()) {
        // A case not rebuilt whole is held read-only by the loader.
        const QString notice = incomplete
            ? qh::tr("Some slides of this case could not be read: it is open read-only, changes will not be saved")
            : qh::tr("This case is read-only: changes will not be saved");
        if (snackbar)
            snackbar->log_event(notice, incomplete ? SnackbarEventType::FAILURE : SnackbarEventType::INFORMATION);
        if (title_bar)
            title_bar->show_read_only(project_path);
    }
    if (incomplete && snackbar)
        snackbar->log_event(qh::tr("Case opened incompletely"), SnackbarEventType::FAILURE);
    show_canvas_surface();
    if (canvas_stage)
        canvas_stage->show();
    if (dashboard)
        dashboard->set_current_project(project_path);
    update_window_title();
    // Now and once the surface has its final size: a case opens on the
    // whole slide, never on a corner of it at 100 %. The second fit is for
    // the slide opened only: one picked within that turn keeps its own view.
    fit_slide_in_view();
    PresentationManager* presentation = context().presentation_manager;
    const QString opened_slide = presentation ? presentation->current_slide_id() : QString();
    QTimer::singleShot(0, this,
                       [self = QPointer<AppMainWindow>(this), presentation = QPointer(presentation), opened_slide] {
                           if (self && presentation && presentation->current_slide_id() == opened_slide)
                               self->fit_slide_in_view();
                       });
}

void AppMainWindow::update_window_title()
{
    const QString program = QStringLiteral("QuillHarbor");
    DatabaseManager* db = context().database_manager;
    const QString name = db && db->has_project() ? QFileInfo(db->project_path()).completeBaseName() : QString();
    setWindowTitle(name.isEmpty() ? program : name + QStringLiteral(" \u2014 ") + program);
}

void AppMainWindow::fit_slide_in_view()
{
    if (pdf_canvas)
        pdf_canvas->fit_slide_in_view();
}

void AppMainWindow::on_dashboard_case_selected(const start_screen::CaseOpenRequest& request)
{
    if (request.path.isEmpty())
        return;
    switch_case(request.path);
}

void AppMainWindow::on_dashboard_intake_completed(const start_screen::IntakeReport& report)
{
    const QStringList paths = report.open_on_canvas;
    if (paths.isEmpty()) {
        refresh_resource_manager();
        return;
    }
    const auto import_all = [this, paths] {
        if (!import_file)
            return;
        for (const QString& path : paths) {
            try {
                import_file(path);
            } catch (const std::exception& e) {
                log().warning(QStringLiteral("App: intake load failed for one file — %1")
                                  .arg(redact_text(QString::fromUtf8(e.what()))));
            } catch (...) {
                log().warning(QStringLiteral("App: intake load failed for one file — unknown error"));
            }
        }
        refresh_resource_manager();
    };
    // Later, onto the case the switch lands in once it is whole: a filing
    // reports before the switch to its case starts, in the same call. A
    // switch that fails to open imports nothing.
    QTimer::singleShot(0, this, [this, import_all] {
        if (!m_switch_in_flight) {
            import_all();
            return;
        }
        after_case_switch([this, import_all](const QString&, bool opened) {
            if (opened)
                import_all();
            else
                refresh_resource_manager();
        });
    });
}

void AppMainWindow::refresh_resource_manager()
{
    // The resource manager arrives with its own panel; until then the hook is empty.
    if (!refresh_resource_views)
        return;
    try {
        refresh_resource_views();
    } catch (const std::exception& e) {
        log().warning(
            QStringLiteral("App: resource manager refresh failed — %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

void AppMainWindow::restore_after_crash()
{
    if (RESTORE_SESSION_ON_STARTUP)
        restore_session();
}

void AppMainWindow::restore_session()
{
    try {
        restore_planner::RestoreActions actions;
        actions.screens = QGuiApplication::screens();
        // The slide and the projector wait for the switch to settle; a
        // failed open leaves no case, so no slide of it is activated. A
        // later switch to another case, which replaced this one, ends the
        // restore there.
        actions.open_project = [this](const QString& path, std::function<void()> then) {
            after_case_switch([path, then = std::move(then)](const QString& settled, bool) {
                if (settled != path)
                    return;
                try {
                    then();
                } catch (...) {
                }
            });
            switch_case(path);
        };
        actions.activate_slide = [this](const QString& slide_id) { restore_active_slide(slide_id); };
        if (ProjectorManager* projector = projector_manager) {
            actions.screens = projector->available_screens();
            actions.show_projector = [projector = QPointer<ProjectorManager>(projector)](QScreen* screen) {
                if (projector)
                    projector->show(screen);
            };
        }
        restore_planner::execute_restore(restore_planner::plan_restore(session_state::recover(session_dir())), actions);
    } catch (...) {
    }
}

void AppMainWindow::restore_active_slide(const QString& slide_id)
{
    try {
        if (presentation_timeline)
            presentation_timeline->select_slide_by_id(slide_id);
    } catch (...) {
    }
}

// ---- commands ---------------------------------------------------------------

void AppMainWindow::open_preferences()
{
    // One window per main window; OK, Cancel and closing only hide it, and
    // later openings show the page that was current when it was hidden.
    if (!m_preferences)
        m_preferences = new AppPreferenceSettings(default_pages(), this);
    m_preferences->show();
    m_preferences->raise();
    m_preferences->activateWindow();
}

void AppMainWindow::load_document()
{
    QString folder;
    if (PDFManager* pdf = context().pdf_manager)
        folder = pdf->get_last_directory();
    if (folder.isEmpty())
        folder = file_dialogs::start_folder();
    const QString path = QFileDialog::getOpenFileName(this, qh::tr("Load Document"), folder,
                                                      qh::tr("PDF Files (*.pdf);;All Files (*)"));
    if (!path.isEmpty() && load_document_from_path)
        load_document_from_path(path);
}

void AppMainWindow::handle_delete_slide_request()
{
    if (PresentationService* service = context().presentation_service)
        service->request_delete_slide();
}

void AppMainWindow::keyPressEvent(QKeyEvent* event)
{
    if (handle_key && handle_key(event)) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void AppMainWindow::on_tool_selected(const QString& tool_name, const QString& subtype)
{
    // Load and erase run at once and leave the tools as they are.
    if (tool_name == QLatin1String("load") || tool_name == QLatin1String("erase")) {
        if (run_action)
            run_action(tool_name, subtype);
        else if (tool_name == QLatin1String("load"))
            load_document();
        return;
    }
    if (tool_name == QLatin1String("copy_test_payload")) {
        if (run_action)
            run_action(tool_name, subtype);
        return;
    }
    ModeManager* modes = context().mode_manager;
    if (!modes)
        return;
    const QString wanted_subtype = subtype.isEmpty() ? QStringLiteral("default") : subtype;
    if (tool_name != modes->current_mode() ||
        wanted_subtype != modes->current_subtype().value_or(QStringLiteral("default")))
        if (reset_drawing_tools)
            reset_drawing_tools();
    if (run_action && run_action(tool_name, subtype))
        return;
    modes->set_mode(tool_name, wanted_subtype);
    if (arm_tool)
        arm_tool(tool_name, wanted_subtype);
}

void AppMainWindow::on_pdf_document_changed(const QString& path)
{
    if (path.isEmpty())
        return;
    if (StatusSnackbar* snackbar = context().status_snackbar)
        snackbar->log_event(QStringLiteral("Document: ") + QFileInfo(path).fileName(), SnackbarEventType::INFORMATION);
}

// ---- colour routing ---------------------------------------------------------

std::optional<QString> AppMainWindow::armed_tool_color_key() const
{
    if (ModeManager* modes = context().mode_manager;
        modes && modes->current_mode() == QLatin1String(AppMode::HIGHLIGHT))
        return QStringLiteral("highlight.box");
    return std::nullopt;
}

void AppMainWindow::on_picker_color_changed(const QColor& color, const QString& kind)
{
    UiRegistry& registry = ui_registry();
    // A highlight box has no outline: a line colour goes to the current colour.
    if (kind == QLatin1String("fill"))
        if (const auto key = armed_tool_color_key()) {
            const QColor before = registry.tool_color(*key);
            if (!registry.set_tool_color(*key, color) && before.name(QColor::HexRgb) != color.name(QColor::HexRgb)) {
                // The case refused the colour: the one in force is shown again.
                if (StatusSnackbar* snackbar = context().status_snackbar)
                    snackbar->log_event(qh::tr("The case could not store the highlight colour"),
                                        SnackbarEventType::FAILURE);
                reflect_tool_color_into_picker();
            }
            return;
        }
    (kind == QLatin1String("fill") ? m_current_fill_color : m_current_line_color) = color;
    registry.set_current_color(color);
    // The brush paints in the fill: every pick that reaches the routing
    // (panel, eyedropper, a bar's swatch pair) recolours the next stroke.
    if (kind == QLatin1String("fill") && color.isValid())
        if (ModeManager* modes = context().mode_manager;
            modes && modes->current_mode() == QLatin1String(AppMode::PAINTBRUSH))
            if (PaintbrushControls* controls = context().paintbrush_controls)
                controls->set_color(color);
}

void AppMainWindow::reflect_tool_color_into_picker()
{
    if (!color_picker)
        return;
    const auto key = armed_tool_color_key();
    // With no tool colour to show, a selected object keeps the colours the
    // picker manager just showed for it (drawing a rectangle ended with the
    // picker showing the global colour instead of the rectangle's).
    if (!key)
        if (SelectionManager* selection = context().selection_manager; selection && selection->get_last_selected())
            return;
    const QColor color = key ? ui_registry().tool_color(*key) : ui_registry().current_color();
    // Blocked: showing a colour must never write it back through the routing.
    const bool was_blocked = color_picker->blockSignals(true);
    try {
        QMetaObject::invokeMethod(color_picker, "set_fill_color", Q_ARG(QVariant, QVariant(color)));
        // The tool's own colour is its fill: the next pick goes there.
        if (key)
            QMetaObject::invokeMethod(color_picker, "set_edit_mode", Q_ARG(QString, QStringLiteral("fill")));
    } catch (...) {
    }
    color_picker->blockSignals(was_blocked);
}

// ---- close ----------------------------------------------------------------

void AppMainWindow::closeEvent(QCloseEvent* event)
{
    // 1-2: stage windows close first (their palettes go home), then the
    // palette layout is saved; 3: application-level filters of this window.
    stage_wiring::close_and_save(*this);
    for (QPointer<QObject>* filter : {&m_slide_arrow_filter, &m_pan_key_filter})
        if (*filter) {
            qApp->removeEventFilter(*filter);
            (*filter)->deleteLater();
            *filter = nullptr;
        }
    // 4: this window's own pumps, not whichever the context slot holds.
    if (m_preload_service)
        m_preload_service->stop();
    if (slide_preloader)
        slide_preloader->stop();
    // 6: the ordered shutdown, once per process.
    if (m_finalizer)
        m_finalizer->run(true);
    // 7: controllers Qt would not release with the window.
    for (QObject* controller : orphaned_controllers()) {
        try {
            controller->deleteLater();
        } catch (const std::exception& e) {
            log().warning(
                QStringLiteral("releasing controller failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QMainWindow::closeEvent(event);
}

QList<QObject*> AppMainWindow::orphaned_controllers() const
{
    QList<QObject*> found;
    const QList<QObject*> candidates{context().presentation_manager.data(), context().presentation_service.data()};
    for (QObject* object : candidates)
        if (object && !object->parent())
            found.append(object);
    return found;
}
