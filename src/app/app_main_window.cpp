#include "app/app_main_window.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/image_tools/paintbrush_controls.h"
#include "core/modes/mode_stage_manager.h"
#include "core/services/maps/live_tile_cache.h"
#include "core/services/resources/workspace_controller.h"
#include "core/services/maps/map_pack_service.h"
#include "core/services/maps/map_tile_service.h"
#include "core/annotations/annotation_manager.h"
#include "core/services/pdf/annotation_service.h"
#include "core/services/pdf/pdf_container.h"
#include "core/image_tools/image_tool_types.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/input/keybinding_registry.h"
#include "core/input/mouse_router.h"
#include "core/services/ocr/ocr_manager.h"
#include "core/services/ocr/ocr_service.h"
#include "core/input/tool_handler.h"
#include "core/image_tools/tools/canvas_tool_controller.h"
#include "core/image_tools/selection_tool/selection_tool.h"
#include "core/image_tools/tools/flag_timeline_tool.h"
#include "core/image_tools/tools/map_tool.h"
#include "core/services/flag_groups/flag_group_service.h"
#include "core/image_tools/tools/reset_all_drawing_tools.h"
#include "core/lifecycle/preload_service.h"
#include "core/lifecycle/project_loader.h"
#include "core/lifecycle/project_unloader.h"
#include "core/presentation_projector/projector_live_service.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_service/slide_link_navigator.h"
#include "core/registries/ui_registry.h"
#include "core/modes/app_mode.h"
#include "core/lifecycle/slide_preloader.h"
#include "core/registries/image_file_registry.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/managers/hydrator.h"
#include "core/flag_timeline/flag_object_types.h"
#include "core/transcript_object/transcript_placement.h"
#include "core/selection/resize_scale_manager.h"
#include "core/selection/selection_manager.h"
#include "core/services/canvas/scene_sync_service.h"
#include "ui/panels/canvas_stage/canvas_tool_menu.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "core/stage/global_stage_canvas.h"
#include "core/document/case_document.h"
#include "core/stamps/bates_manager.h"
#include "core/stage/stage_document_observer.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/panels/canvas_stage/zoom_controller.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/widgets/buttons/unavailable_control.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/presentation_service/thumbnail_pipeline.h"
#include "core/registries/task_registry.h"
#include "core/grid_system/dynamic_grid_overlay.h"
#include "core/grid_system/grid_overlay.h"
#include "core/grid_system/grid_system.h"
#include "core/runtime/app_context.h"
#include "app/app_finalizer.h"
#include "app/app_initializer.h"
#include "app/diagnostics_wiring.h"
#include "app/stage_wiring.h"
#include "ui/stages/main_stage_window.h"
#include "app/annotation_wiring.h"
#include "app/colour_wiring.h"
#include "app/dock_wiring.h"
#include "app/focus_stamp_wiring.h"
#include "app/focus_wiring.h"
#include "app/keys_wiring.h"
#include "app/ribbon_wiring.h"
#include "app/shell_services.h"
#include "core/animations/animation_manager.h"
#include "app/transcript_wiring.h"
#include "core/ribbon/ribbon_controller.h"
#include "app/deposition_wiring.h"
#include "app/vengine_wiring.h"
#include "app/designation_wiring.h"
#include "app/video_editor_wiring.h"
#include "app/window_commands.h"
#include "app/resource_wiring.h"
#include "app/stamp_wiring.h"
#include "app/database_task_progress_store.h"
#include "core/managers/registry_interaction_bridge.h"
#include "core/project/project_manager.h"
#include "core/lifecycle/preload_controller.h"
#include "core/services/import/import_item_types.h"
#include "ui/panels/start_screen/dashboard_action_button.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "ui/preferences/app_preference_settings.h"
#include "ui/panels/title_bar/case_drop_btn.h"
#include "ui/panels/title_bar/case_title_bar.h"
#include "ui/widgets/dialogs/file_dialogs.h"
#include "ui/widgets/start_screen/case_busy_guard.h"
#include "ui/widgets/theme/centre_look.h"
#include "core/services/import/import_media_manager.h"
#include "core/services/import/import_service.h"
#include "core/video/audio_wave.h"
#include "core/video/audio_wave_service.h"
#include "core/video/filmstrip_service.h"
#include "core/video/performance_settings.h"
#include "core/video/video_canvas_binding.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_manager.h"
#include "core/video/video_memory_manager.h"
#include "core/video/video_placer.h"
#include "core/video/video_service.h"
#include "core/services/pdf/document_key.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_service.h"
#include "core/services/pdf/pdf_stack.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_schema.h"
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
#include <QKeyEvent>
#include <QStackedWidget>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QPointer>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QTimer>
#include <QThreadPool>

#include <optional>
#include <utility>

namespace {
// After the window's first turn, when the canvas tools are made ahead.
constexpr int TOOLS_AHEAD_DELAY_MS = 250;

Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("app.app_main_window"));
    return l;
}

// One step of the tool buttons made ahead, the next a turn later; nothing
// is held once the menu or the window is gone.
void build_tools_ahead(const QPointer<CanvasToolMenu>& menu)
{
    if (menu && menu->build_ahead_step())
        QTimer::singleShot(AppMainWindow::STEP_DELAY_MS, menu, [menu] { build_tools_ahead(menu); });
}

// The open document as a slide switch sees it. A slide's number is its place
// in the deck, not a page, and in the page viewer the manager's page decides
// which page items show: so the page only ever moves to one that a page item
// of the open document on the canvas shows, and never re-renders an item.
PresentationService::PdfHooks slide_document_hooks(GlobalStageCanvas* canvas, PDFManager* pdf_manager,
                                                   PDFService* pdf_service)
{
    PresentationService::PdfHooks hooks;
    QPointer<PDFManager> pdf(pdf_manager);
    QPointer<PDFService> open_pdf(pdf_service);
    hooks.current_path = [open_pdf] { return open_pdf ? open_pdf->pdf_file_path() : QString(); };
    hooks.load_pdf = [pdf](const QString& path) {
        // A document moved away since leaves the open one open.
        if (pdf && QFileInfo(path).isFile())
            pdf->load_pdf(path);
    };
    hooks.close_pdf = [pdf] {
        if (pdf)
            pdf->close_pdf();
    };
    QPointer<GlobalStageCanvas> view(canvas);
    hooks.set_page = [view, pdf, open_pdf](int page, bool force) {
        PDFManager* manager = pdf;
        PDFService* service = open_pdf;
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
    : QMainWindow(parent), m_ui(std::make_unique<Ui::MainWindow>()), m_tool_palette_settings(app_settings())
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
    if (m_parts.pdf_canvas && m_parts.core.mouse_router) {
        // The scene the selection and hit tests act on is the one the view
        // shows: a slide added or switched to gives the view a new scene.
        connect(m_parts.pdf_canvas, &GlobalStageCanvas::scene_changed, this, [](QGraphicsScene* scene) {
            if (scene)
                context().main_scene = scene;
        });
    }
    keys_wiring::build(&m_parts);
    publish_services(m_parts);
    m_parts.ribbon = ribbon_wiring::build_ribbon(&m_parts);
    report_startup(72, qh::tr("Setting up presentation…"));
    build_presentation();
    report_startup(82, qh::tr("Loading video engine…"));
    build_video_engine();
    transcript_placement::register_transcript_item_types(*m_hydrator);
    m_parts.transcripts = build_transcript_features(this, &m_parts.core, m_parts.pdf_canvas,
                                                    m_parts.core.import_service,
                                                    {m_parts.ribbon.palette, m_parts.canvas_stage, [this] {
                                                         if (m_parts.ribbon.controller)
                                                             m_parts.ribbon.controller->reevaluate();
                                                     }});
    publish_services(m_parts);
    wire_depositions(m_parts);
    focus_wiring::build(&m_parts);
    publish_services(m_parts);
    focus_stamp_wiring::connect_bars(&m_parts);
    build_video_editor(m_parts);
    wire_designations(m_parts);
    report_startup(90, qh::tr("Arranging workspace…"));
    arrange_workspace();
    ribbon_wiring::wire_top_bar(&m_parts, m_parts.core.selection_manager, m_parts.core.matrix);
    ribbon_wiring::follow_stage_focus(&m_parts);
    report_startup(96, qh::tr("Finalizing…"));
    finalize();
}

AppMainWindow::~AppMainWindow() = default;

PdfStack* AppMainWindow::pdf_stack() const { return m_parts.pdf_stack.data(); }

void AppMainWindow::start_diagnostics(bool smoke)
{
    diagnostics_wiring::start_after_show(*this, *this, smoke, m_parts.core);
    publish_services(m_parts);
}

void AppMainWindow::build_before_milestones()
{
    m_parts.frame = this;
    m_parts.shell = this;
    m_services = std::make_unique<ShellServices>();
    m_parts.services = m_services.get();
    m_services->animations = new AnimationManager(this);
    // The saved theme's sheet before the first widget: applying it to built
    // widgets restyles each again. The theme itself is applied at its place.
    m_parts.core.theme_manager = new ThemeManager(app_paths::app_root(), this);
    m_parts.core.theme_manager->apply_saved_sheet();
    m_ui->setupUi(this);
    m_ui->retranslateUi(this);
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
    publish_services(m_parts);
}

void AppMainWindow::build_databases()
{
    auto* db = new DatabaseManager(DatabaseManager::GLOBAL_DB_DIR(), this);
    m_parts.core.database_manager = db;
    publish_services(m_parts);
    m_hydrator = std::make_unique<Hydrator>(db);
    m_parts.hydrator = m_hydrator.get();
    m_parts.core.workspace_controller = resource_wiring::install_workspace(this, db);
    publish_services(m_parts);
    connect(db, &DatabaseManager::project_saved, this, &AppMainWindow::on_project_saved);

    // The session marker hears an opened case first, before the title bar.
    connect(db, &DatabaseManager::project_opened, this, &AppMainWindow::record_open_session);
    m_parts.case_busy_guard = new start_screen::CaseBusyGuard(this);
    m_parts.title_bar = new CaseTitleBar(this, m_shell, db);
    m_shell_column->addWidget(m_parts.title_bar);
    m_parts.title_bar->set_busy_guard(m_parts.case_busy_guard);
    m_projects = new ProjectManager(db, this);
    if (CaseDropBtn* button = m_parts.title_bar->case_button())
        button->set_project_manager(m_projects);
    m_parts.title_bar->set_animations(m_services->animations);
    connect(m_parts.title_bar, &CaseTitleBar::switch_case_requested, this,
            [this](const QString& path) { switch_case(path); });
}

void AppMainWindow::build_registries()
{
    read_previous_session();
    DatabaseManager* db = m_parts.core.database_manager;
    auto* keys = new KeybindingRegistry(db, this);
    m_parts.core.keybinding_registry = keys;
    publish_services(m_parts);
    keys->load();

    // Built once the bindings are loaded, so its actions take the user's keys.
    m_parts.menu_dock_tabs = new MenuDockTabs(m_shell);
    m_shell_column->addWidget(m_parts.menu_dock_tabs);
    connect(m_parts.menu_dock_tabs, &MenuDockTabs::start_screen_requested, this, &AppMainWindow::show_startup_tab);

    // Session colours shared by the panels, the tools and the items.
    auto* ui = new UiRegistry(this);
    m_parts.core.ui_registry = ui;
    publish_services(m_parts);
    colour_wiring::install_tool_color_store(*ui, db);
    publish_services(m_parts);
    if (m_parts.menu_dock_tabs)
        m_parts.menu_dock_tabs->set_theme_manager(m_parts.core.theme_manager);
    // The centre column's own faces follow every theme applied from now on.
    connect(m_parts.core.theme_manager, &ThemeManager::theme_changed, this,
            [](const QString& theme) { centre_look::set_theme(theme); });
    m_parts.core.theme_manager->load_saved_theme();
}

void AppMainWindow::build_core_models()
{
    auto* undo = new UndoManager(this);
    m_services->undo = undo;
    publish_services(m_parts);
    if (m_parts.menu_dock_tabs)
        m_parts.menu_dock_tabs->set_undo_manager(undo);

    m_object_row_store = std::make_unique<ProjectObjectRowStore>(m_parts.core.database_manager->core());
    // The program's one object registry; everything that needs it is handed it.
    auto* matrix = new MatrixSlideObjects(this);
    matrix->ids().set_store(m_object_row_store.get(), this);
    m_parts.core.matrix = matrix;
    publish_services(m_parts);

    // The window's one progress bus, handed to whoever reports or shows progress.
    auto* tasks = new TaskRegistry(this);
    m_services->tasks = tasks;
    publish_services(m_parts);
    m_task_progress_store = new DatabaseTaskProgressStore(m_parts.core.database_manager, matrix, this);
    tasks->set_store(m_task_progress_store);
    matrix->set_task_registry(tasks);
    m_services->flag_groups = new FlagGroupService(m_parts.core.database_manager, this);
    matrix->ids().set_task_purger([tasks](const QString& id) { tasks->purge(id); }, tasks);
}

void AppMainWindow::build_managers()
{
    MatrixSlideObjects& matrix = *m_parts.core.matrix;
    // The interaction manager listens to the registry's selection first.
    m_interaction_bridge = new RegistryInteractionBridge(matrix, this);

    auto* modes = new ModeManager(this);
    modes->set_registry(m_interaction_bridge);
    m_parts.core.mode_manager = modes;
    publish_services(m_parts);

    auto* snackbar = new StatusSnackbar(this, m_services->tasks);
    setStatusBar(snackbar);
    centre_look::follow(snackbar, [snackbar](bool light) { snackbar->set_light_face(light); });
    m_parts.core.status_snackbar = snackbar;
    publish_services(m_parts);
    UndoManager* undo = m_services->undo;
    connect(undo, &UndoManager::undone, snackbar,
            [snackbar](const QString& text) { snackbar->log_event(text, SnackbarEventType::UNDO); });
    connect(undo, &UndoManager::redone, snackbar,
            [snackbar](const QString& text) { snackbar->log_event(text, SnackbarEventType::REDO); });
    connect(undo, &UndoManager::command_pushed, snackbar,
            [snackbar](const QString& text) { snackbar->log_event(text, SnackbarEventType::INFORMATION); });

    auto* stage_modes = new ModeStageManager(this);
    stage_modes->set_registry(m_interaction_bridge);
    m_parts.core.mode_stage_manager = stage_modes;
    publish_services(m_parts);

    m_parts.pdf_stack = new PdfStack(this);
    PDFManager* pdf_manager = &m_parts.pdf_stack->manager();
    m_parts.core.pdf_service = &m_parts.pdf_stack->service();
    m_parts.core.pdf_manager = pdf_manager;
    publish_services(m_parts);
    pdf_manager->set_exhibit_paths_provider([database = m_parts.core.database_manager]() -> QStringList {
        QStringList paths;
        if (DatabaseManager* db = database)
            for (const QVariant& row : db->exhibits().get_case_exhibits())
                if (const QString rel = row.toMap().value(QStringLiteral("relative_path")).toString(); !rel.isEmpty())
                    paths << rel;
        return paths;
    });
    auto* pages = new PDFPagesRegistry(this);
    m_services->image_files = std::make_unique<ImageFileRegistry>();
    m_services->image_files->set_database(m_parts.core.database_manager);
    pages->set_database(m_parts.core.database_manager);
    m_parts.core.pdf_pages_registry = pages;
    m_parts.core.pdf_container = new PDFContainer(pdf_manager, modes, nullptr, pages, this);
    publish_services(m_parts);
    m_services->tasks->set_pdf_identity_purger([pages = QPointer(pages)](const QString& id, bool is_book) {
        if (PDFPagesRegistry* registry = pages)
            is_book ? registry->purge_book(id) : registry->purge_page(id);
    });
    pdf_manager->set_annotation_visibility(
        [pages = QPointer(pages)](const QString& path, int page, const QString& book_id) {
            PDFPagesRegistry* registry = pages;
            return !registry || registry->is_annotations_visible(path, page, book_id);
        });

    m_parts.core.selection_manager = new SelectionManager(&matrix, this);
    publish_services(m_parts);

    // Text recognition: the service runs the jobs, the manager decides and
    // tells the user; wire_ocr connects them.
    m_parts.core.ocr_service = new OcrService(this);
    m_parts.core.ocr_manager = new OcrManager(this, m_parts.core.database_manager);
    publish_services(m_parts);

    // The document list follows the open case.
    connect(m_parts.core.database_manager, &DatabaseManager::project_opened, pdf_manager,
            [pdf_manager, database = m_parts.core.database_manager] {
                if (DatabaseManager* db = database)
                    pdf_manager->set_case_folder(db->get_project_dir());
            });

    // The dock system builds every catalogued panel (40 to 51 per cent).
    dock_wiring::build(&m_parts);
    publish_services(m_parts);
    dock_wiring::wire_built(&m_parts);
}

void AppMainWindow::build_panels()
{
    ModeManager* modes = m_parts.core.mode_manager;
    auto* router = new MouseRouter(modes, this);
    m_parts.core.mouse_router = router;
    publish_services(m_parts);
    connect(modes, &ModeManager::drawing_state_changed, m_parts.core.matrix, &MatrixSlideObjects::set_in_drawing_mode);
    connect(modes, &ModeManager::stage_lockdown_changed, this, &AppMainWindow::on_stage_lockdown_changed);
    colour_wiring::build_panels(&m_parts);
    resource_wiring::build_panel(&m_parts);
    stamp_wiring::build(&m_parts);
    publish_services(m_parts);
}

void AppMainWindow::build_canvas()
{
    Hydrator& hydrator = *m_hydrator;
    register_image_tool_types(hydrator);
    register_import_item_types(hydrator, m_services->undo);
    register_flag_object_types(hydrator);
    MatrixSlideObjects& registry = *m_parts.core.matrix;
    registry.set_hydrator([&hydrator](const QString& slide_id, QGraphicsScene* scene, MatrixSlideObjects* m) {
        hydrator.hydrate_canvas(slide_id, scene, m);
    });
    registry.set_hydration_control({[&hydrator] { hydrator.finish_pending(); },
                                    [&hydrator] { return hydrator.is_pending(); },
                                    [&hydrator] { hydrator.drop_pending(); }});
    // A large slide built in steps was thumbnailed, and shown to the
    // projector, half built.
    hydrator.set_finished_hook([this](const QString& slide_id, QGraphicsScene* scene) {
        PresentationService* service = m_parts.core.presentation_service;
        if (service && m_parts.pdf_canvas && m_parts.pdf_canvas->scene() == scene) {
            service->thumbnails().mark_canvas_dirty();
            // A slide switched to while it was built is announced now it is whole.
            service->slide_built(slide_id);
        }
        if (ProjectorManager* projector = m_parts.core.projector_manager;
            projector && scene && projector->attached_scene() == scene)
            projector->live_service()->note_change();
    });

    // The main stage: the start screen while no case is open, else the
    // canvas page; both are built under its stack.
    m_parts.main_stage = stage_wiring::build_main_stage(m_parts, m_shell);
    publish_services(m_parts);
    m_shell_column->addWidget(m_parts.main_stage, 1);
    QWidget* pages = m_parts.main_stage->stack();
    auto* central = new DeferredPage(pages);
    // The palettes go round the canvas first, so the tool menu's strips
    // are built in them.
    m_parts.canvas_stage = new UICanvasStage(central, false);
    m_services->grid = new GridSystem(this);
    if (GlobalStageCanvas* canvas = m_parts.canvas_stage->pdf_canvas)
        canvas->set_grid(m_services->grid);
    // The zoom keys step the stage's slider.
    m_parts.core.zoom_controls = m_parts.canvas_stage->zoom_controller;
    publish_services(m_parts);
    stage_wiring::mount_tool_palettes(m_parts);
    // The tool buttons are made just before the canvas page first shows.
    central->on_first_show([menu = QPointer<CanvasToolMenu>(m_parts.canvas_stage->canvas_tool_menu)] {
        if (menu)
            menu->ensure_built();
    });
    // The tool buttons are made while the start screen waits for the user,
    // a step a turn, so the first open does not carry them (a turn of 20 to
    // 40 ms inside the switch). Counted from the first turn of the loop: the
    // window has shown by then. What a new case file holds is worked out then
    // too, on a thread of its own (a run that quits at once starts neither).
    QTimer::singleShot(0, central, [central, menu = QPointer<CanvasToolMenu>(m_parts.canvas_stage->canvas_tool_menu)] {
        QTimer::singleShot(TOOLS_AHEAD_DELAY_MS, central, [menu] {
            ProjectSchema::prepare_current_check();
            build_tools_ahead(menu);
        });
    });
    auto* presentation = new PresentationManager(this);
    presentation->set_database(m_parts.core.database_manager);
    presentation->set_unregister_hook([matrix = m_parts.core.matrix](const QString& id) {
        if (matrix)
            matrix->ids().unregister(id);
    });
    m_parts.core.presentation_manager = presentation;
    publish_services(m_parts);
    MatrixSlideObjects& matrix = *m_parts.core.matrix;
    QPointer<PresentationManager> guard(presentation);
    matrix.set_current_slide_provider([guard]() -> std::optional<QString> {
        if (!guard || guard->current_slide_id().isEmpty())
            return std::nullopt;
        return guard->current_slide_id();
    });

    m_parts.pdf_canvas = m_parts.canvas_stage->pdf_canvas;
    // The stack hands the focus of the page it hides to the first field of
    // the canvas page (the slide height box), which would take the arrows,
    // Delete and typing: the canvas takes them instead.
    connect(m_parts.main_stage, &MainStageWindow::surface_changed, this, [this](bool canvas) {
        QWidget* focused = QApplication::focusWidget();
        QWidget* page = m_parts.main_stage ? m_parts.main_stage->stack()->currentWidget() : nullptr;
        if (canvas && m_parts.pdf_canvas && page && (!focused || page->isAncestorOf(focused)) &&
            focused != m_parts.pdf_canvas && !m_parts.pdf_canvas->isAncestorOf(focused))
            m_parts.pdf_canvas->setFocus(Qt::OtherFocusReason);
    });
    m_scene_sync = new SceneSyncService(this);
    if (m_parts.pdf_canvas) {
        publish_services(m_parts);
        context().main_scene = m_parts.pdf_canvas->scene();
        m_parts.pdf_canvas->set_selection_manager(m_parts.core.selection_manager);
        m_parts.pdf_canvas->set_mode_manager(m_parts.core.mode_manager);
        m_parts.pdf_canvas->set_stage_manager(m_parts.core.mode_stage_manager);
        m_scene_sync->initialize(m_parts.pdf_canvas, m_parts.core.selection_manager, &matrix);
        m_parts.pdf_canvas->set_undo_manager(m_services->undo);
        // The view hands every mouse event to the router, which hands it to
        // the active tool; the controller builds and registers the tools.
        // Maps paint from the window's tile services; packs mount at the first map.
        m_services->map_tiles = std::make_unique<MapTileService>();
        m_services->map_packs = std::make_unique<MapPackService>();
        m_services->live_tiles = new LiveTileCache(this, m_parts.core.database_manager);
        if (MouseRouter* router = m_parts.core.mouse_router) {
            annotation_wiring::install(&m_parts);
            CanvasToolController* tools = CanvasToolController::attach(m_parts.pdf_canvas, router);
            ToolHandler* select_tool = tools ? tools->tool(ApplicationMode::Select) : nullptr;
            if (auto* select = dynamic_cast<SelectionTool*>(select_tool))
                select->set_scene_sync(m_scene_sync);
            if (auto* flags = tools ? dynamic_cast<FlagTimelineTool*>(tools->tool(ApplicationMode::FlagTimeline))
                                    : nullptr)
                flags->set_flag_groups(m_services->flag_groups);
            if (auto* maps = tools ? dynamic_cast<MapTool*>(tools->tool(ApplicationMode::Map)) : nullptr)
                maps->set_tile_services(m_services->map_tile_services());
            if (CanvasToolMenu* menu = m_parts.canvas_stage->canvas_tool_menu) {
                connect(menu, &CanvasToolMenu::tool_selected, this,
                        [this](const QString& tool, const QString& subtype) { on_tool_selected(tool, subtype); });
                menu->set_mouse_router(router);
                annotation_wiring::install_range_highlighter(*menu, m_parts.core.ui_registry);
                // The tools built so far, and the commands this window runs itself.
                // The menu's entries are keyed by text: a mode's or a command's.
                QStringList available;
                for (ApplicationMode mode : tools ? tools->tool_keys() : QList<ApplicationMode>())
                    available << AppMode::to_string(mode);
                available << QStringLiteral("load") << QStringLiteral("erase") << QStringLiteral("paste")
                          << QStringLiteral("special_copy") << QStringLiteral("copy_test_payload")
                          << QLatin1String(AppMode::HAND); // the router pans in it: no tool object
                menu->set_available_tools(available);
            }
            QPointer<MouseRouter> r(router);
            QPointer<GlobalStageCanvas> view(m_parts.pdf_canvas);
            m_parts.reset_drawing_tools = [] { reset_all_drawing_tools(); };
            m_parts.arm_tool = [r](ApplicationMode tool, const QString& subtype) {
                if (ToolHandler* handler = r ? r->tool_handler(tool) : nullptr) {
                    handler->reset_persistence();
                    handler->set_subtype(subtype);
                }
            };
            m_parts.handle_key = [r, view](QKeyEvent* event) { return r && view && r->handle_event(view, event); };
        }
        connect(m_parts.canvas_stage, &UICanvasStage::coordinates_changed, m_parts.pdf_canvas,
                &GlobalStageCanvas::update_selected_item_position);
        connect(m_parts.canvas_stage, &UICanvasStage::canvas_size_requested, m_parts.pdf_canvas,
                [c = QPointer<GlobalStageCanvas>(m_parts.pdf_canvas)](int w, int h) {
                    if (c)
                        c->resize_canvas(w, h);
                });
    }

    // The decks and slides the loader, the unloader and the slide service
    // fill; the timeline follows them.
    // The dock system built the timeline with the window's list; a build
    // without one keeps it in the column.
    const bool timeline_docked = m_parts.presentation_timeline != nullptr;
    if (!m_parts.slide_list)
        m_parts.slide_list = new SlideListModel(this);
    if (!m_parts.presentation_timeline)
        m_parts.presentation_timeline = new UIPresentationTimeline(m_parts.slide_list, this);
    m_parts.presentation_timeline->set_presentation_manager(presentation);
    m_parts.presentation_timeline->set_batch_flag_target(&matrix);
    m_parts.presentation_timeline->set_undo_manager(m_services->undo);
    // The timeline's "Workbench" entry opens that case like any other switch.
    connect(m_parts.presentation_timeline, &UIPresentationTimeline::switch_case_requested, this,
            [this](const QString& path) { switch_case(path); });

    auto* annotations = new AnnotationManager(m_parts.core.pdf_pages_registry, this);
    m_parts.core.annotation_manager = annotations;
    publish_services(m_parts);
    if (MouseRouter* router = m_parts.core.mouse_router)
        router->set_annotation_manager(annotations);
    annotations->set_matrix(&matrix);
    annotations->set_mode_managers(m_parts.core.mode_manager, m_parts.core.mode_stage_manager);
    // Visibility passes wait for settled items; the container drives the view.
    auto stable = [sync = m_scene_sync](const QGraphicsItem* item) { return sync && sync->is_item_stable(item); };
    annotations->set_stability_test(stable);
    if (PDFContainer* container = m_parts.core.pdf_container) {
        container->set_mode_manager(m_parts.core.mode_manager);
        container->set_annotation_manager(annotations);
        container->set_stability_test(stable);
    }
    if (m_parts.pdf_canvas) {
        QPointer<GlobalStageCanvas> view(m_parts.pdf_canvas);
        m_parts.pdf_canvas->set_annotation_visibility_pass(
            [pdfs = QPointer<PDFContainer>(m_parts.core.pdf_container)](QGraphicsScene* scene) {
                return AnnotationService::refresh_visibility(pdfs.data(), scene);
            });
        m_parts.pdf_canvas->set_birth_document([service = QPointer<PDFService>(m_parts.core.pdf_service),
                                                pages = QPointer<PDFContainer>(m_parts.core.pdf_container)] {
            BirthDocument open;
            open.loaded = service && service->is_pdf_loaded();
            open.page = pages ? pages->current_page() : -1;
            open.path = service ? service->pdf_file_path() : QString();
            return open;
        });
        annotations->set_visibility_pass([view] {
            if (view)
                view->refresh_page_items();
        });
        if (PDFContainer* container = m_parts.core.pdf_container)
            container->attach_view(m_parts.pdf_canvas,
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
    column->addWidget(m_parts.canvas_stage, 1);
    if (!timeline_docked)
        column->addWidget(m_parts.presentation_timeline);
    m_parts.canvas_surface = central;

    // The start screen shares the window's busy counter with the title bar.
    m_parts.dashboard = new start_screen::DashboardScreen(m_projects, pages, m_parts.case_busy_guard,
                                                          m_services->tasks);
    connect(m_parts.dashboard, &start_screen::DashboardScreen::case_selected, this,
            &AppMainWindow::on_dashboard_case_selected);
    connect(m_parts.dashboard, &start_screen::DashboardScreen::intake_completed, this,
            &AppMainWindow::on_dashboard_intake_completed);
    m_parts.dashboard->set_announcer([snackbar = m_parts.core.status_snackbar](const QString& text, bool error) {
        if (snackbar)
            snackbar->log_event(text, error ? SnackbarEventType::FAILURE : SnackbarEventType::INFORMATION);
    });
    // The initializer's preload step hands the start screen its seeder.

    m_parts.main_stage->set_surfaces(m_parts.dashboard, central);
    // The column was made first so its parts could be built in it; it stands
    // (and is destroyed) after the managers made so far, as when it was made
    // here: its widgets listen to them while they go.
    m_shell->raise();
}

void AppMainWindow::build_presentation()
{
    auto* service = new PresentationService(this);
    // Made before the service so a settled switch tells it from the first one.
    auto* document = new CaseDocument(this);
    m_parts.document = document;
    if (PDFPagesRegistry* pages = m_parts.core.pdf_pages_registry)
        pages->set_document(document);
    if (BatesManager* stamps = m_parts.core.bates_manager)
        stamps->set_document(document);

    // A deleted slide's undo puts its objects' rows back through the document.
    if (PresentationManager* deck = m_parts.core.presentation_manager)
        deck->set_object_rows_writer([document = QPointer<CaseDocument>(document)](const QString& slide,
                                                                                   const QVariantList& objects,
                                                                                   const QVariantList& placements) {
            if (document)
                document->write_slide_rows(slide, objects, placements);
        });
    PresentationService::Collaborators parts;
    parts.document = document;
    parts.pdf_canvas = m_parts.pdf_canvas;
    parts.matrix = m_parts.core.matrix;
    parts.selection_manager = m_parts.core.selection_manager;
    parts.mode_manager = m_parts.core.mode_manager;
    parts.mode_stage_manager = m_parts.core.mode_stage_manager;
    parts.status_snackbar = m_parts.core.status_snackbar;
    parts.presentation_manager = m_parts.core.presentation_manager;
    parts.undo_manager = m_services->undo;
    parts.presentation_timeline = m_parts.presentation_timeline.data();
    parts.slide_list = m_parts.slide_list;
    parts.sync_orchestrator = m_scene_sync;
    // Thumbnails show the slide's other objects while one is in focus mode.
    parts.show_as_stored =
        [annotations = QPointer<AnnotationManager>(m_parts.core.annotation_manager)](QGraphicsScene* scene) {
            return annotations ? annotations->show_what_focus_hides(scene) : std::function<void()>();
        };
    parts.wake_up_slide = &Hydrator::wake_up_slide;
    parts.request_slide_pages = &SelectablePDFItem::request_stored_pages;
    parts.pdf = slide_document_hooks(m_parts.pdf_canvas, m_parts.core.pdf_manager, m_parts.core.pdf_service);
    service->initialize(parts);
    m_parts.core.presentation_service = service;
    publish_services(m_parts);

    // The session marker follows the settled slide, written once the switch
    // has painted (a synced file write, and paging fast needs only the last).
    connect(document, &CaseDocument::active_slide_changed, this, [this](const SlideId& slide) {
        const bool queued = m_marker_slide.has_value();
        m_marker_slide = slide.value();
        if (queued)
            return;
        QTimer::singleShot(0, this, [this] {
            if (const std::optional<QString> id = std::exchange(m_marker_slide, std::nullopt))
                record_active_slide(*id);
        });
    });

    connect(m_parts.core.pdf_manager, &PDFManager::document_changed, this, &AppMainWindow::on_pdf_document_changed);
    build_projector();

    m_parts.core.import_media_manager = new ImportMediaManager(&m_parts.pdf_stack->loader(), this);
    publish_services(m_parts);
    document->set_collaborators({m_parts.core.database_manager, m_parts.core.matrix, m_parts.slide_list, service,
                                 m_parts.services->undo, m_parts.core.pdf_pages_registry});
    if (m_parts.presentation_timeline)
        m_parts.presentation_timeline->set_document(document);
    new StageDocumentObserver(document, m_parts.pdf_canvas, m_parts.core.matrix, *m_hydrator, document);
    // The courtroom follows the document's active slide.
    if (ProjectorManager* projector = m_parts.core.projector_manager)
        if (ProjectorLiveService* live = projector->live_service())
            live->set_document(document);
    auto* import = new ImportService(this);
    ImportService::Collaborators with;
    with.pdf_canvas = m_parts.pdf_canvas;
    with.pdf_manager = m_parts.core.pdf_manager;
    with.pdf_service = m_parts.core.pdf_service;
    with.mode_manager = m_parts.core.mode_manager;
    with.mode_stage_manager = m_parts.core.mode_stage_manager;
    with.selection_manager = m_parts.core.selection_manager;
    with.status_snackbar = m_parts.core.status_snackbar;
    with.presentation_manager = m_parts.core.presentation_manager;
    with.presentation_service = service;
    with.import_media_manager = m_parts.core.import_media_manager;
    with.undo_manager = m_services->undo;
    with.matrix = m_parts.core.matrix;
    with.database = m_parts.core.database_manager;
    with.item_types = m_hydrator.get();
    with.document = document;
    with.pdf_pages_registry = m_parts.core.pdf_pages_registry;
    with.document_store = &m_parts.pdf_stack->store();
    import->initialize(with);
    m_parts.core.import_service = import;
    publish_services(m_parts);
    // A page dropped, replaced or removed on the slide shown: the open
    // document (and the page total) follows what the slide shows.
    connect(import, &ImportService::placed, service, &PresentationService::follow_shown_document);
    for (auto signal : {&UndoManager::command_pushed, &UndoManager::undone, &UndoManager::redone})
        connect(m_services->undo, signal, service, &PresentationService::follow_shown_document);
    if (ProjectorManager* projector = m_parts.core.projector_manager)
        if (ProjectorLiveService* live = projector->live_service()) {
            connect(import, &ImportService::placed, live, &ProjectorLiveService::note_change);
            // Hiding or showing an object pushes no undo step, yet the
            // courtroom must stop seeing what was hidden.
            if (MatrixSlideObjects* matrix = m_parts.core.matrix)
                connect(matrix, &MatrixSlideObjects::visibility_changed, live, [live] { live->note_change(); });
        }
    QPointer<ImportService> guard(import);
    m_parts.import_file = [guard](const QString& path) {
        if (guard)
            guard->handle_file_import(path);
    };
    m_parts.load_document_from_path = [guard](const QString& path) {
        if (guard)
            guard->load_document_from_path(path);
    };
    // Files dropped on the canvas, and the page size of PDF drop previews.
    if (m_parts.pdf_canvas) {
        connect(m_parts.pdf_canvas, &GlobalStageCanvas::path_dropped, import, &ImportService::handle_path_drop);
        connect(m_parts.pdf_canvas, &GlobalStageCanvas::replacement_dropped, import,
                &ImportService::handle_replacement_drop);
        if (DragDropManager* drops = m_parts.pdf_canvas->drag_drop_manager())
            drops->set_page_size_provider(
                [pdf = m_parts.pdf_stack](const QString& file, int page) -> std::optional<QSizeF> {
                    return pdf ? ImportService::pdf_page_point_size(pdf->store(), file, page) : std::nullopt;
                });
    }
}

void AppMainWindow::build_video_engine()
{
    // Video objects come back with their slides; sources, decoders and the
    // placement of dropped or opened video files hang off the one facade.
    register_video_item_types(*m_hydrator);
    // The window owns the decoder pool and its facade; both outlive the
    // finalizer's teardown of the decoders.
    auto* decoders = new VideoMemoryManager(std::nullopt, {}, this);
    VideoManager& videos = *new VideoManager(*decoders, this);
    videos.set_gpu_probe(&graphics_probe::is_capable);
    // The adapter query spawns a shell and can take seconds: the window does
    // not wait for it. The verdict, then the performance preferences, apply
    // when the pool has it (no video plays before the window shows). It is
    // asked a second into the loop: a normal start has had it probed since
    // the process began, and a start that quits at once asks nothing.
    // The answer comes back to the window's thread, and only to a pool that
    // still stands: the window may have closed while the query ran.
    constexpr int VERDICT_AFTER_START_MS = 1000;
    const QPointer<VideoManager> pool(&videos);
    QTimer::singleShot(VERDICT_AFTER_START_MS, &videos, [pool] {
        QThreadPool::globalInstance()->start([pool] {
            static_cast<void>(graphics_probe::is_capable()); // asked once, kept by the probe
            QMetaObject::invokeMethod(
                qApp,
                [pool] {
                    if (!pool)
                        return;
                    pool->apply_gpu_policy();
                    performance_settings::apply_to(pool.data());
                },
                Qt::QueuedConnection);
        });
    });
    m_parts.core.video_manager = &videos;
    publish_services(m_parts);
    auto* service = new VideoService(videos, this);
    m_parts.core.video_service = service;
    publish_services(m_parts);
    if (DatabaseManager* db = m_parts.core.database_manager)
        connect(db, &DatabaseManager::project_opened, service, [service](const QString&) { service->reset(); });
    if (auto* import = m_parts.core.import_service.data()) {
        auto* placer = new VideoPlacer(*import, *service, this);
        ImportService::Collaborators with = import->collaborators();
        with.import_video = [guard = QPointer<VideoPlacer>(placer)](const QString& path,
                                                                    bool on_current_slide) -> CanvasObjectItem* {
            return guard ? guard->handle_media_import(path, on_current_slide) : nullptr;
        };
        with.import_deposition = [guard = QPointer<VideoPlacer>(placer)](const QString& folder) -> CanvasObjectItem* {
            return guard ? guard->handle_depo_import(folder) : nullptr;
        };
        with.place_clip_layer = [guard = QPointer<VideoPlacer>(placer)](const QString& source, qint64 in_ms,
                                                                        qint64 out_ms) -> CanvasObjectItem* {
            return guard ? guard->handle_clip_layer(source, in_ms, out_ms) : nullptr;
        };
        import->initialize(with);
        // A video that comes back with its slide shows its first frame, as a
        // freshly placed one does; the courtroom picture follows the poster.
        if (MatrixSlideObjects* matrix = m_parts.core.matrix)
            matrix->on_each_registration(placer, [placer](const QString&, CanvasObjectItem* item) {
                // On the next turn: a stored object is announced
                // before its `video` section is put back.
                if (auto* video = qobject_cast<VideoControllerItem*>(item))
                    QTimer::singleShot(0, placer, [placer, guard = QPointer<VideoControllerItem>(video)] {
                        if (guard)
                            placer->load_poster(guard);
                    });
            });
        if (ProjectorManager* projector = m_parts.core.projector_manager)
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
    m_parts.core.audio_wave_manager = audio;
    m_parts.core.audio_wave_service = waves;
    publish_services(m_parts);
    QPointer<DatabaseManager> database = m_parts.core.database_manager;
    const auto store_setup = [audio, waves, &videos, database]() {
        waves->save_setup(database, videos.active_source(), *audio);
    };
    connect(audio, &AudioWaveManager::volume_changed, this, [&videos, store_setup](double effective) {
        videos.set_volume(effective);
        store_setup();
    });
    connect(audio, &AudioWaveManager::envelope_changed, this, store_setup);
    connect(service, &VideoService::active_source_changed, this,
            [audio, waves, &videos, database](const QString& source_id) {
                {
                    const QSignalBlocker quiet(audio); // restoring is not a change to store
                    waves->load_setup(database, source_id, *audio);
                }
                videos.set_volume(audio->effective_volume());
            });
    connect(service, &VideoService::source_changed, waves, &AudioWaveService::drop);
    vengine_wiring::wire_envelope(*audio, videos);
    auto* filmstrips = new FilmstripService(this);
    m_services->filmstrips = filmstrips;
    publish_services(m_parts);
    connect(service, &VideoService::source_changed, filmstrips, &FilmstripService::drop);
    vengine_wiring::wire(*service, *filmstrips, m_parts.core.database_manager);
    auto* binding = new VideoCanvasBinding(*service, videos, this);
    binding->watch_selection(m_parts.core.matrix);
    binding->watch_keys(m_parts.pdf_canvas);
}

void AppMainWindow::mark_unavailable_controls()
{
    // The canvas tool menu marks its own unbuilt tools.
}

void AppMainWindow::arrange_workspace()
{
    dock_wiring::arrange(&m_parts);
    mark_unavailable_controls();
    stage_wiring::wire_canvas_tabs(m_parts);
    publish_services(m_parts);
    stage_wiring::wire_canvas_compare(m_parts);
    stage_wiring::wire_back_buttons(m_parts);
    stage_wiring::wire_palette_menu(m_parts);
}

void AppMainWindow::finalize()
{
    m_initializer = std::make_unique<AppInitializer>(&m_parts);
    m_initializer->run();
    const CoreServices& core = m_parts.core;
    m_finalizer = std::make_unique<AppFinalizer>(AppFinalizer::Collaborators{
        m_services->animations, m_services->live_tiles, m_parts.pdf_stack, m_parts.core.preload_service,
        m_parts.slide_preloader, this, m_parts.core.projector_manager, core.presentation_service,
        core.presentation_manager, core.matrix, m_services->tasks, core.ocr_manager, core.video_service,
        core.video_manager, m_services->undo, core.selection_manager, core.database_manager, &m_parts.core});
    // The exit path: runs when the event loop ends without this window's close.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_finalizer->run(false); });

    m_unloader = std::make_unique<ProjectUnloader>();
    m_unloader->set_slide_preloader(m_parts.slide_preloader);
    m_unloader->set_slide_list(m_parts.slide_list);
    m_unloader->set_session_dir(session_dir());
    m_unloader->set_pdf_stack(m_parts.pdf_stack);
    m_unloader->set_animations(m_services->animations);
    m_unloader->set_undo_manager(m_services->undo);
    m_unloader->cancel_ocr = [ocr_manager = m_parts.core.ocr_manager] {
        if (OcrManager* ocr = ocr_manager)
            ocr->cancel_all();
    };
    m_unloader->close_case_cache = [video = m_parts.core.video_service] { vengine_wiring::close_case(video); };
    m_unloader->clear_slide_link_history = [navigator = m_parts.core.slide_link_navigator] {
        if (SlideLinkNavigator* links = navigator)
            links->clear();
    };
    m_loader = std::make_unique<ProjectLoader>();
    m_loader->set_timeline(m_parts.presentation_timeline);
    m_loader->set_slide_list(m_parts.slide_list);
    // The loader alone rebuilds decks and slides; the service is told the
    // slide it shows.
    m_loader->set_presentation_service(m_parts.core.presentation_service);
    m_loader->set_document(m_parts.document);

    restore_after_crash();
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
    if (PDFManager* pdf = m_parts.core.pdf_manager)
        folder = pdf->get_last_directory();
    if (folder.isEmpty())
        folder = file_dialogs::start_folder();
    const QString path = QFileDialog::getOpenFileName(this, qh::tr("Load Document"), folder,
                                                      qh::tr("PDF Files (*.pdf);;All Files (*)"));
    if (!path.isEmpty() && m_parts.load_document_from_path)
        m_parts.load_document_from_path(path);
}

void AppMainWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_parts.handle_key && m_parts.handle_key(event)) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void AppMainWindow::on_tool_selected(const QString& tool_name, const QString& subtype)
{
    window_commands::choose_tool(m_parts, m_parts.core.mode_manager, tool_name, subtype);
}

void AppMainWindow::on_pdf_document_changed(const QString& path)
{
    if (path.isEmpty())
        return;
    if (StatusSnackbar* snackbar = m_parts.core.status_snackbar)
        snackbar->log_event(QStringLiteral("Document: ") + QFileInfo(path).fileName(), SnackbarEventType::INFORMATION);
}

// ---- colour routing ---------------------------------------------------------

std::optional<QString> AppMainWindow::armed_tool_color_key() const
{
    if (ModeManager* modes = m_parts.core.mode_manager; modes && modes->current_mode() == ApplicationMode::Highlight)
        return QStringLiteral("highlight.box");
    return std::nullopt;
}

void AppMainWindow::on_picker_color_changed(const QColor& color, ColourChannel channel)
{
    UiRegistry* ui = m_parts.core.ui_registry;
    // A highlight box has no outline: a line colour goes to the current colour.
    if (channel == ColourChannel::Fill)
        if (const auto key = armed_tool_color_key(); key && ui) {
            const QColor before = ui->tool_color(*key);
            if (!ui->set_tool_color(*key, color) && before.name(QColor::HexRgb) != color.name(QColor::HexRgb)) {
                // The case refused the colour: the one in force is shown again.
                if (StatusSnackbar* snackbar = m_parts.core.status_snackbar)
                    snackbar->log_event(qh::tr("The case could not store the highlight colour"),
                                        SnackbarEventType::FAILURE);
                reflect_tool_color_into_picker();
            }
            return;
        }
    (channel == ColourChannel::Fill ? m_current_fill_color : m_current_line_color) = color;
    if (ui)
        ui->set_current_color(color);
    // The brush paints in the fill: every pick that reaches the routing
    // (panel, eyedropper, a bar's swatch pair) recolours the next stroke.
    if (channel == ColourChannel::Fill && color.isValid())
        if (ModeManager* modes = m_parts.core.mode_manager;
            modes && modes->current_mode() == ApplicationMode::Paintbrush)
            if (PaintbrushControls* controls = m_parts.core.paintbrush_controls)
                controls->set_color(color);
}

void AppMainWindow::reflect_tool_color_into_picker()
{
    if (!m_parts.color_picker)
        return;
    const auto key = armed_tool_color_key();
    // With no tool colour to show, a selected object keeps the colours the
    // picker manager just showed for it (drawing a rectangle ended with the
    // picker showing the global colour instead of the rectangle's).
    if (!key)
        if (SelectionManager* selection = m_parts.core.selection_manager; selection && selection->get_last_selected())
            return;
    UiRegistry* ui = m_parts.core.ui_registry;
    if (!ui)
        return;
    const QColor color = key ? ui->tool_color(*key) : ui->current_color();
    // Blocked: showing a colour must never write it back through the routing.
    const bool was_blocked = m_parts.color_picker->blockSignals(true);
    try {
        m_parts.color_picker->set_fill_color(QVariant(color));
        // The tool's own colour is its fill: the next pick goes there.
        if (key)
            m_parts.color_picker->set_edit_mode(QStringLiteral("fill"));
    } catch (...) {
    }
    m_parts.color_picker->blockSignals(was_blocked);
}

// ---- close ----------------------------------------------------------------

void AppMainWindow::closeEvent(QCloseEvent* event)
{
    // 1-2: stage windows close first (their palettes go home), then the
    // palette layout is saved; 3: application-level filters of this window.
    stage_wiring::close_and_save(m_parts);
    for (QPointer<QObject>* filter : {&m_slide_arrow_filter, &m_pan_key_filter})
        if (*filter) {
            qApp->removeEventFilter(*filter);
            (*filter)->deleteLater();
            *filter = nullptr;
        }
    // 4: this window's own pumps, not whichever the context slot holds.
    if (m_parts.core.preload_service)
        m_parts.core.preload_service->stop();
    if (m_parts.slide_preloader)
        m_parts.slide_preloader->stop();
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
    const QList<QObject*> candidates{m_parts.core.presentation_manager.data(),
                                     m_parts.core.presentation_service.data()};
    for (QObject* object : candidates)
        if (object && !object->parent())
            found.append(object);
    return found;
}
