#include "app/app_main_window.h"

#include "app/frameless_frame.h"
#include "app/native_frame_calls.h"
#include "config/config.h"
#include "core/canvas/identity/id_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/modes/mode_stage_manager.h"
#include "core/annotations/annotation_manager.h"
#include "core/image_tools/image_tool_types.h"
#include "core/input/keybinding_registry.h"
#include "core/lifecycle/preload_service.h"
#include "core/lifecycle/slide_preloader.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/runtime/hydrator.h"
#include "core/selection/resize_scale_manager.h"
#include "core/selection/selection_manager.h"
#include "core/services/canvas/scene_sync_service.h"
#include "ui/panels/canvas_stage/canvas_tool_menu.h"
#include "ui/panels/canvas_stage/global_stage_canvas.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "core/presentation/global_state_store.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/registries/task_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/app_finalizer.h"
#include "core/runtime/app_initializer.h"
#include "core/runtime/database_task_progress_store.h"
#include "core/runtime/registry_interaction_bridge.h"
#include "core/runtime/session_state.h"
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

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QTimer>
#include <QWindow>

namespace {
Logger& log() { static Logger& l = get_logger(QStringLiteral("app.app_main_window")); return l; }
}

AppMainWindow::AppMainWindow(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>()), _tool_palette_settings(app_settings())
{
    _build_before_milestones();
    report_startup(5, qh::tr("Starting QuillHarbor…"));
    _build_databases();
    report_startup(15, qh::tr("Opening database…"));
    _build_registries();
    report_startup(32, qh::tr("Applying theme…"));
    _build_core_models();
    report_startup(40, qh::tr("Initializing managers…"));
    _build_managers();
    report_startup(52, qh::tr("Building panels…"));
    _build_panels();
    report_startup(62, qh::tr("Preparing canvas…"));
    _build_canvas();
    report_startup(72, qh::tr("Setting up presentation…"));
    _build_presentation();
    report_startup(82, qh::tr("Loading video engine…"));
    _build_video_engine();
    report_startup(90, qh::tr("Arranging workspace…"));
    _arrange_workspace();
    report_startup(96, qh::tr("Finalizing…"));
    _finalize();
}

AppMainWindow::~AppMainWindow() = default;

void AppMainWindow::_build_before_milestones()
{
    ui->setupUi(this);
    ui->retranslateUi(this);
    setWindowTitle(qh::tr("MainWindow"));
#ifdef Q_OS_WIN
    setWindowFlag(Qt::FramelessWindowHint, true);
#endif
    _current_fill_color = Qt::white;
    _current_line_color = Qt::black;
    context().main_window = this;
}

void AppMainWindow::_build_databases()
{
    DatabaseManager* db = DatabaseManager::get_instance();
    context().database_manager = db;
    connect(db, &DatabaseManager::project_saved, this, &AppMainWindow::_on_project_saved);
}

void AppMainWindow::_build_registries()
{
    DatabaseManager* db = context().database_manager;
    connect(db, &DatabaseManager::project_opened, this, &AppMainWindow::_record_open_session);
    KeybindingRegistry* keys = KeybindingRegistry::get_instance(db);
    context().keybinding_registry = keys;
    keys->load();

    theme_manager = new ThemeManager(app_paths::app_root(), this);
    context().theme_manager = theme_manager;
    theme_manager->load_saved_theme();
}

void AppMainWindow::_build_core_models()
{
    UndoManager& undo = UndoManager::get_instance(this);
    context().undo_manager = &undo;

    _object_row_store = std::make_unique<ProjectObjectRowStore>(context().database_manager->core());
    IDRegistry::set_store(_object_row_store.get(), this);
    MatrixSlideObjects& matrix = MatrixSlideObjects::get_instance(this);
    context().matrix = &matrix;

    TaskRegistry* tasks = TaskRegistry::instance();
    context().task_registry = tasks;
    _task_progress_store = new DatabaseTaskProgressStore(context().database_manager, this);
    tasks->set_store(_task_progress_store);
    IDRegistry::set_task_purger([](const QString& id) { TaskRegistry::instance()->purge(id); }, this);
}

void AppMainWindow::_build_managers()
{
    MatrixSlideObjects& matrix = *context().matrix;
    // The interaction manager listens to the registry's selection first.
    _interaction_bridge = new RegistryInteractionBridge(matrix, this);

    ModeManager* modes = ModeManager::get_instance(this);
    modes->set_registry(_interaction_bridge);
    context().mode_manager = modes;

    auto* snackbar = new StatusSnackbar(this, TaskRegistry::instance());
    setStatusBar(snackbar);
    context().status_snackbar = snackbar;
    UndoManager* undo = context().undo_manager;
    connect(undo, &UndoManager::undone, snackbar,
            [snackbar](const QString& text) { snackbar->log_event(text, SnackbarEventType::UNDO); });
    connect(undo, &UndoManager::redone, snackbar,
            [snackbar](const QString& text) { snackbar->log_event(text, SnackbarEventType::REDO); });
    connect(undo, &UndoManager::command_pushed, snackbar,
            [snackbar](const QString& text) { snackbar->log_event(text, SnackbarEventType::INFO); });

    ModeStageManager* stage_modes = ModeStageManager::get_instance(this);
    stage_modes->set_registry(_interaction_bridge);
    context().mode_stage_manager = stage_modes;

    PDFManager* pdf_manager = PDFManager::get_instance();
    context().pdf_service = PDFService::get_instance();
    context().pdf_manager = pdf_manager;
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

    // The document list follows the open case.
    connect(context().database_manager, &DatabaseManager::project_opened, pdf_manager, [pdf_manager] {
        if (DatabaseManager* db = context().database_manager)
            pdf_manager->set_case_folder(db->get_project_dir());
    });
}

void AppMainWindow::_build_panels()
{
    ModeManager* modes = context().mode_manager;
    connect(modes, &ModeManager::drawing_state_changed, context().matrix, &MatrixSlideObjects::set_in_drawing_mode);
    connect(modes, &ModeManager::stage_lockdown_changed, this, &AppMainWindow::on_stage_lockdown_changed);
}

void AppMainWindow::_build_canvas()
{
    register_image_tool_types();
    MatrixSlideObjects& registry = *context().matrix;
    registry.set_hydrator([](const QString& slide_id, QGraphicsScene* scene, MatrixSlideObjects* m) {
        Hydrator::get_instance().hydrate_canvas(slide_id, scene, m);
    });

    canvas_stage = new UICanvasStage(this);
    context().canvas_stage = canvas_stage;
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
    if (pdf_canvas) {
        context().canvas = pdf_canvas;
        context().main_scene = pdf_canvas->scene();
        pdf_canvas->set_selection_manager(context().selection_manager);
        pdf_canvas->set_mode_manager(context().mode_manager);
        pdf_canvas->set_stage_manager(context().mode_stage_manager);
        SceneSyncService::get_instance().initialize(pdf_canvas, context().selection_manager, &matrix);
        pdf_canvas->set_undo_manager(context().undo_manager);
        connect(canvas_stage, &UICanvasStage::coordinates_changed, pdf_canvas,
                &GlobalStageCanvas::update_selected_item_position);
        connect(canvas_stage, &UICanvasStage::canvas_size_requested, pdf_canvas,
                [c = QPointer<GlobalStageCanvas>(pdf_canvas)](int w, int h) {
                    if (c)
                        c->resize_canvas(w, h);
                });
    }

    presentation_timeline = new UIPresentationTimeline(this);
    presentation_timeline->set_presentation_manager(presentation);
    presentation_timeline->set_batch_flag_target(&matrix);

    AnnotationManager* annotations = AnnotationManager::get_instance();
    annotations->set_matrix(&matrix);
    annotations->set_mode_managers(context().mode_manager, context().mode_stage_manager);

    // Until the tool palettes and the main stage shell exist, the window hosts
    // the tool menu's two parts around the canvas panel itself.
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (CanvasToolMenu* menu = canvas_stage->canvas_tool_menu) {
        if (QWidget* ops = menu->canvas_ops_widget())
            column->addWidget(ops);
        if (QWidget* annotations = menu->annotations_widget())
            row->addWidget(annotations);
    }
    row->addWidget(canvas_stage, 1);
    column->addLayout(row, 1);
    column->addWidget(presentation_timeline);
    setCentralWidget(central);
}

void AppMainWindow::_build_presentation()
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
    parts.sync_orchestrator = &SceneSyncService::get_instance();
    parts.wake_up_slide = &Hydrator::wake_up_slide;
    service->initialize(parts);
    context().presentation_service = service;

    // The session marker follows the settled slide.
    connect(&state_store(), &GlobalStateStore::active_slide_changed, this, [this](const SlidePtr& slide) {
        _record_active_slide(slide ? slide->id : QString());
    });

    // A case opens on its stored slides, or on one new blank slide.
    connect(context().database_manager, &DatabaseManager::project_opened, service,
            [s = QPointer<PresentationService>(service)] {
                if (s && !s->load_slides_from_case())
                    s->capture_current_slide(true, false);
            });
}

void AppMainWindow::_build_video_engine()
{
}

void AppMainWindow::_arrange_workspace()
{
}

void AppMainWindow::_finalize()
{
    _initializer = std::make_unique<AppInitializer>(this);
    _initializer->run();
    _finalizer = std::make_unique<AppFinalizer>(this);
    // The exit path: runs when the event loop ends without this window's close.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { _finalizer->run(false); });
}

QString AppMainWindow::_session_dir() const
{
    if (DatabaseManager* db = context().database_manager)
        return db->core().global_dir();
    return config::STATE_DIR();
}

void AppMainWindow::_on_project_saved(const QString& path)
{
    if (StatusSnackbar* snackbar = context().status_snackbar)
        snackbar->log_event(QFileInfo(path).fileName() + QStringLiteral(" saved"), SnackbarEventType::SUCCESS);
}

void AppMainWindow::_record_open_session(const QString& project_path)
{
    SessionState state;
    state.project_path = QFileInfo(project_path).absoluteFilePath();
    state.updated_at = session_state::now_seconds();
    if (!session_state::write_session(_session_dir(), state))
        log().warning(QStringLiteral("could not write the session marker for %1").arg(redact_path(project_path)));
}

void AppMainWindow::_record_active_slide(const QString& slide_id)
{
    SessionUpdate update;
    update.active_slide_id = slide_id.isEmpty() ? std::optional<QString>() : std::optional<QString>(slide_id);
    if (!session_state::update_session(_session_dir(), update))
        log().warning(QStringLiteral("could not record the active slide in the session marker"));
}

void AppMainWindow::on_stage_lockdown_changed(bool canvas_hidden)
{
    // Queued: the lockdown flips while the mode change is still being announced.
    QTimer::singleShot(0, this, [canvas_hidden] {
        if (MatrixSlideObjects* matrix = context().matrix)
            matrix->set_audit_frozen(canvas_hidden);
    });
}

std::optional<int> AppMainWindow::_ht_test(const QPoint& point) const
{
    return frameless_frame::ht_test(this, case_title_bar, point);
}

void AppMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
#ifdef Q_OS_WIN
    if (!_dwm_done) {
        _dwm_done = true;
        _setup_dwm();
    }
#endif
}

void AppMainWindow::_setup_dwm()
{
    native_frame_calls::extend_frame_shadow(static_cast<quintptr>(winId()));
}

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
                if (const auto code = _ht_test(p)) {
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

void AppMainWindow::closeEvent(QCloseEvent* event)
{
    // The window's own pumps stop before the ordered shutdown.
    if (_preload_service)
        _preload_service->stop();
    if (slide_preloader)
        slide_preloader->stop();
    if (_finalizer)
        _finalizer->run(true);
    QMainWindow::closeEvent(event);
}
