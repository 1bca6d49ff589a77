// The main window's side of the courtroom projector: what part of the slide
// the courtroom sees, the projector following the canvas's scene, the F5
// action and the Projector menu, the panel in its dock, slideshow steps and
// the session marker's projector fields.
#include "app/app_main_window.h"
#include "app/dock_panels.h"
#include "core/registries/dock_facade.h"

#include "ui/stages/main_stage_window.h"

#include "core/annotations/annotation_manager.h"
#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/lifecycle/offscreen_hydration.h"
#include "core/modes/mode_stage_manager.h"
#include "core/presentation/global_state_store.h"
#include "core/presentation_projector/caption_sync.h"
#include "core/presentation_projector/projector_live_service.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_projector/projector_render.h"
#include "core/presentation_projector/projector_screens.h"
#include "core/presentation_projector/projector_service.h"
#include "core/registries/panel_spec.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session_state.h"
#include "core/runtime/translation.h"
#include "core/services/pdf/pdf_container.h"
#include "core/stage/global_stage_canvas.h"
#include "core/engines/transcript/transcript_model.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "ui/panels/projector/ui_projector.h"

#include <QAction>
#include <QDockWidget>

#include <memory>
#include <QGraphicsScene>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QStackedWidget>

namespace {
Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("app.app_main_window_projector"));
    return l;
}

const CanvasObjectItem* page_of(const QGraphicsItem* item)
{
    for (const QGraphicsItem* up = item ? item->parentItem() : nullptr; up; up = up->parentItem())
        if (auto* canvas = qobject_cast<const CanvasObjectItem*>(up->toGraphicsObject());
            canvas && canvas->is_pdf_page())
            return canvas;
    return nullptr;
}

// Annotations whose page or book switch hides them may show on the canvas
// while a drawing tool previews them; the courtroom never sees them. They
// are hidden for the render only, with the item's visibility guard raised.
std::function<void()> withhold_previewed_annotations(QGraphicsScene* scene)
{
    PDFPagesRegistry* pages = context().pdf_pages_registry;
    if (!scene || !pages)
        return {};
    QSet<QString> previewed;
    for (const QString& page_id : pages->temporary_override_ids())
        if (!pages->stored_annotations_visible_by_id(page_id))
            previewed.insert(page_id);
    if (previewed.isEmpty())
        return {};
    QList<QPointer<QGraphicsObject>> hidden;
    // Unsorted walks: hiding needs no stacking order, and a render in bands
    // runs these once per band over the whole slide.
    for (QGraphicsItem* item : scene->items(Qt::SortOrder(-1))) {
        auto* canvas = qobject_cast<CanvasObjectItem*>(item->toGraphicsObject());
        if (!canvas || canvas->is_pdf_page() || !item->isVisible())
            continue;
        if (const CanvasObjectItem* page = page_of(item); page && previewed.contains(page->pdf_page_id())) {
            AnnotationManager::apply_shown(item, false);
            hidden.append(canvas);
        }
    }
    return [hidden] {
        for (const QPointer<QGraphicsObject>& item : hidden)
            if (item)
                AnnotationManager::apply_shown(item, true);
    };
}

// Everything the courtroom must not see, kept from one render.
std::function<void()> withhold_from_courtroom(QGraphicsScene* scene)
{
    if (!scene)
        return {};
    return withhold_previewed_annotations(scene);
}
} // namespace

void AppMainWindow::build_projector()
{
    ProjectorManager* projector = ProjectorManager::get_instance();
    m_parts.projector_manager = projector;
    context().projector_manager = projector;
    projector->service()->set_withhold(&withhold_from_courtroom);
    offscreen_hydration::set_projector_probe([] {
        ProjectorManager* p = context().projector_manager;
        return p && p->is_showing();
    });

    // The projector follows the slide on the canvas: every switch swaps scenes.
    if (m_parts.pdf_canvas) {
        attach_projector_scene(m_parts.pdf_canvas->scene());
        connect(m_parts.pdf_canvas, &GlobalStageCanvas::scene_changed, this, &AppMainWindow::attach_projector_scene);
    }
    // The canvas visibility pass hides and shows annotations without an
    // edit (a page's switch, a case just opened): the courtroom follows.
    if (PDFContainer* container = context().pdf_container)
        connect(container, &PDFContainer::page_items_shown_changed, projector->live_service(),
                &ProjectorLiveService::note_change);
    connect(&state_store(), &GlobalStateStore::active_slide_changed, this, [this] { sync_projector_captions(); });
    sync_projector_captions();
    projector->apply_caption_settings();

    // The panel comes from the dock system, which built it from its catalogue row.
    if (auto* panel = qobject_cast<UIProjector*>(dock_panels::panel(QStringLiteral("Projector")))) {
        m_parts.projector_panel = panel;
        m_parts.projector_dock = qobject_cast<QDockWidget*>(dock_panels::dock_of(QStringLiteral("Projector")));
        panel->set_manager(projector);
        connect(panel, &UIProjector::slideshow_play_requested, this, &AppMainWindow::on_slideshow_play);
        connect(panel, &UIProjector::slideshow_stop_requested, this, &AppMainWindow::on_slideshow_stop);
    }
    connect(projector, &ProjectorManager::advance_slide_requested, this, &AppMainWindow::on_projector_advance);
    // The preview follows the slide while the canvas is the visible surface.
    if (m_parts.main_stage)
        connect(m_parts.main_stage, &MainStageWindow::surface_changed, this, [this] {
            if (m_parts.projector_manager)
                m_parts.projector_manager->set_preview_active(is_canvas_surface_visible());
        });
    connect(projector, &ProjectorManager::visibility_changed, this, &AppMainWindow::record_projector_state);
    connect(projector, &ProjectorManager::screen_changed, this, &AppMainWindow::record_projector_state);

    // F5 is bound through the key bindings; the Projector menu lists the monitors.
    if (!m_parts.menu_dock_tabs)
        return;
    QAction* toggle = m_parts.menu_dock_tabs->create_action(qh::tr("Show Projector"), {},
                                                            QStringLiteral("projector.toggle"));
    connect(toggle, &QAction::triggered, projector, &ProjectorManager::toggle);
    QMenu* menu = m_parts.menu_dock_tabs->menu_bar()->addMenu(qh::tr("Projector"));
    menu->setObjectName(QStringLiteral("menu_projector"));
    menu->addAction(toggle);
    if (m_parts.projector_panel) {
        QAction* panel_toggle = menu->addAction(qh::tr("Projector Panel"));
        panel_toggle->setObjectName(QStringLiteral("action_toggle_projector_panel"));
        connect(panel_toggle, &QAction::triggered, this, [] {
            if (DockFacade* docks = dock_facade())
                docks->toggle_dock(QStringLiteral("Projector"));
        });
    }
    QMenu* monitors = menu->addMenu(qh::tr("Projector Monitor"));
    monitors->setObjectName(QStringLiteral("menu_projector_monitor"));
    connect(monitors, &QMenu::aboutToShow, this, [monitors, projector] {
        monitors->clear();
        const QList<QScreen*> screens = projector->available_screens();
        for (int i = 0; i < screens.size(); ++i) {
            QAction* entry = monitors->addAction(projector_screen_label(screens[i], i));
            entry->setCheckable(true);
            entry->setChecked(screens[i] == projector->target_screen());
            connect(entry, &QAction::triggered, projector, [projector, screen = QPointer<QScreen>(screens[i])] {
                if (screen)
                    projector->set_target_screen(screen);
            });
        }
    });
}

QRectF AppMainWindow::projector_source_rect() const
{
    GlobalStageCanvas* view = m_parts.pdf_canvas;
    if (!view)
        return {};
    QRectF page = view->canvas_rect();
    if (!page.isValid() || page.isEmpty())
        page = QRectF();
    ModeStageManager* stages = context().mode_stage_manager;
    const bool canvas_on = !stages || stages->is_canvas_mode();
    QGraphicsScene* scene = view->scene();
    if (canvas_on) {
        // Only the page: objects parked beside it never reach the courtroom.
        if (!page.isEmpty())
            return page;
        return scene ? scene->sceneRect() : QRectF();
    }
    QList<const QGraphicsItem*> exclude;
    if (const QGraphicsItem* background = view->canvas_item())
        exclude.append(background);
    const QRectF content = projector_render::content_rect(scene, exclude);
    if (!content.isEmpty())
        return content;
    return page;
}

void AppMainWindow::attach_projector_scene(QGraphicsScene* scene)
{
    if (m_parts.projector_manager)
        m_parts.projector_manager->attach_scene(scene, [self = QPointer<const AppMainWindow>(this)] {
            return self ? self->projector_source_rect() : QRectF();
        });
}

void AppMainWindow::record_projector_state()
{
    if (!m_parts.projector_manager)
        return;
    SessionUpdate update;
    update.projector_active = m_parts.projector_manager->is_showing();
    QScreen* screen = m_parts.projector_manager->target_screen();
    update.projector_screen = screen ? std::optional<QString>(screen->name()) : std::optional<QString>();
    if (!session_state::update_session(session_dir(), update))
        log().debug(QStringLiteral("no session marker to record the projector in"));
}

void AppMainWindow::sync_projector_captions()
{
    if (!m_parts.projector_manager || !m_parts.active_caption_source)
        return;
    try {
        const std::optional<CaptionSource> source = m_parts.active_caption_source();
        if (source && source->model && source->sync_index && !source->model->lines().isEmpty())
            m_parts.projector_manager->set_caption_source(source->model, source->sync_index, source->clip_in_ms,
                                                          source->clip_out_ms);
        else
            m_parts.projector_manager->clear_caption_source();
    } catch (...) {
    }
}

void AppMainWindow::on_projector_advance() { advance_slide(); }

void AppMainWindow::on_slideshow_play() { advance_slide(); }

void AppMainWindow::on_slideshow_stop()
{
    if (m_parts.presentation_timeline)
        m_parts.presentation_timeline->select_first_slide_in_deck();
}

void AppMainWindow::advance_slide()
{
    if (m_parts.presentation_timeline)
        m_parts.presentation_timeline->select_next_slide_in_deck();
}
