// The main window's side of the courtroom projector: the one projector and
// its feed of the slide on the canvas, the F5 action and the Projector menu,
// the panel in its dock, slideshow steps and the session marker's projector
// fields.
#include "app/app_main_window.h"
#include "app/app_initializer.h"
#include "app/dock_panels.h"
#include "app/shell_services.h"
#include "core/annotations/annotation_manager.h"
#include "core/registries/dock_facade.h"

#include "ui/stages/main_stage_window.h"

#include "core/diagnostics/logger.h"
#include "core/lifecycle/offscreen_hydration.h"
#include "core/modes/mode_stage_manager.h"
#include "core/document/case_document.h"
#include "core/presentation_projector/caption_sync.h"
#include "core/presentation_projector/projector_live_service.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_projector/projector_screens.h"
#include "core/presentation_projector/projector_service.h"
#include "core/presentation_projector/projector_slide_feed.h"
#include "core/registries/panel_spec.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/runtime/session_state.h"
#include "core/runtime/translation.h"
#include "core/services/pdf/pdf_container.h"
#include "core/stage/global_stage_canvas.h"
#include "core/engines/transcript/transcript_model.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "ui/panels/projector/projector_preview.h"
#include "ui/panels/projector/ui_projector.h"

#include <QAction>
#include <QDockWidget>

#include <memory>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>

namespace {
// The logger is looked up on the first call and the reference kept for later ones.
Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("app.app_main_window_projector"));
    return l;
}
} // namespace

// Runs after the dock system has built its panels, since the Projector panel is looked up here and
// not created. Without a panel, the projector, its feed and the menu are still set up; without the
// menu part, the method ends after the connections and no action or menu is made.
void AppMainWindow::build_projector()
{
    auto* projector = new ProjectorManager(ProjectorManager::Options{}, this);
    // The manager has to be in m_parts before publish_services reads them, or the published
    // services would lack it.
    m_parts.core.projector_manager = projector;
    publish_services(m_parts);
    // The probe can be called after the projector is destroyed; the QPointer then reads null and
    // the answer is false.
    offscreen_hydration::set_projector_probe(
        [p = QPointer<ProjectorManager>(projector)] { return p && p->is_showing(); });

    // The projector follows the slide the switches show on the canvas.
    m_parts.projector_feed = new ProjectorSlideFeed(projector,
                                                    {m_parts.pdf_canvas, m_parts.core.mode_stage_manager,
                                                     m_parts.core.pdf_pages_registry, m_parts.core.annotation_manager},
                                                    projector);
    // The canvas visibility pass hides and shows annotations without an
    // edit (a page's switch, a case just opened): the courtroom follows.
    if (PDFContainer* container = m_parts.core.pdf_container)
        connect(container, &PDFContainer::page_items_shown_changed, projector->live_service(),
                &ProjectorLiveService::note_change);
    if (CaseDocument* document = m_parts.document)
        connect(document, &CaseDocument::active_slide_changed, this, [this] { sync_projector_captions(); });
    // The signal above reports only later slide changes, so the slide that is already active is
    // read once here.
    sync_projector_captions();
    projector->apply_caption_settings();

    // The panel comes from the dock system, which built it from its catalogue row.
    if (auto* panel = qobject_cast<UIProjector*>(dock_panels::panel(QStringLiteral("Projector")))) {
        // Stored only when the cast succeeds. The menu code below tests this field and leaves out
        // the panel entry when it is null.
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
            if (m_parts.core.projector_manager)
                m_parts.core.projector_manager->set_preview_active(is_canvas_surface_visible());
        });
    // Both signals share one slot, which reads the current state back from the manager, so it does
    // not matter which of them fired or in what order.
    connect(projector, &ProjectorManager::visibility_changed, this, &AppMainWindow::record_projector_state);
    connect(projector, &ProjectorManager::screen_changed, this, &AppMainWindow::record_projector_state);

    // F5 is bound through the key bindings; the Projector menu lists the monitors.
    if (!m_parts.menu_dock_tabs)
        return;
    // One action serves both the key binding and the menu entry, so the two cannot drift apart.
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
    // The entries are rebuilt each time the menu opens, so monitors added or removed since the
    // last time are right. clear() also deletes the old actions the menu owns, and their
    // connections go with them.
    connect(monitors, &QMenu::aboutToShow, this, [monitors, projector] {
        monitors->clear();
        const QList<QScreen*> screens = projector->available_screens();
        for (int i = 0; i < screens.size(); ++i) {
            QAction* entry = monitors->addAction(projector_screen_label(screens[i], i));
            entry->setCheckable(true);
            // Only the current target is ticked. The tick is set afresh at each opening, so it
            // also follows a target that was changed elsewhere.
            entry->setChecked(screens[i] == projector->target_screen());
            // A monitor can be unplugged while the menu is open. The QPointer then reads null and
            // the click does nothing.
            connect(entry, &QAction::triggered, projector, [projector, screen = QPointer<QScreen>(screens[i])] {
                if (screen)
                    projector->set_target_screen(screen);
            });
        }
    });
}

// Builds an update with just the two projector fields and hands it to the session marker in
// session_dir(). It is called for visibility and screen changes alike, and both fields are written
// each time.
void AppMainWindow::record_projector_state()
{
    if (!m_parts.core.projector_manager)
        return;
    SessionUpdate update;
    update.projector_active = m_parts.core.projector_manager->is_showing();
    QScreen* screen = m_parts.core.projector_manager->target_screen();
    // With no target screen the field gets an empty optional, not an empty name.
    update.projector_screen = screen ? std::optional<QString>(screen->name()) : std::optional<QString>();
    // A failed update is only logged at debug level; the next visibility or screen change tries
    // again with the state of that moment.
    if (!session_state::update_session(session_dir(), update))
        log().debug(QStringLiteral("no session marker to record the projector in"));
}

// Captions need a source with a model, a sync index and at least one line. A source whose model
// has 0 lines therefore clears the captions, just as no source does, so the previous slide's
// captions do not stay on the projector. The clip's in and out times, in milliseconds, go along
// with the model.
void AppMainWindow::sync_projector_captions()
{
    if (!m_parts.core.projector_manager || !m_parts.active_caption_source)
        return;
    // An exception from the source ends the sync here and does not reach the signal that called
    // it. If the lookup itself throws, neither branch runs and the projector keeps the captions it
    // had.
    try {
        const std::optional<CaptionSource> source = m_parts.active_caption_source();
        if (source && source->model && source->sync_index && !source->model->lines().isEmpty())
            m_parts.core.projector_manager->set_caption_source(source->model, source->sync_index, source->clip_in_ms,
                                                               source->clip_out_ms);
        else
            m_parts.core.projector_manager->clear_caption_source();
    } catch (...) {
    }
}

void AppMainWindow::on_projector_advance() { advance_slide(); }

void AppMainWindow::on_slideshow_play() { advance_slide(); }

// Stopping returns the timeline to the deck's first slide; it does not hide the projector.
void AppMainWindow::on_slideshow_stop()
{
    if (m_parts.presentation_timeline)
        m_parts.presentation_timeline->select_first_slide_in_deck();
}

// The shared step behind the panel's play request and the projector's own advance request: each
// request moves one slide, and no timer is started here.
void AppMainWindow::advance_slide()
{
    if (m_parts.presentation_timeline)
        m_parts.presentation_timeline->select_next_slide_in_deck();
}

// Null until build_projector has made the feed, so callers must check it.
ProjectorSlideFeed* AppMainWindow::projector_feed() const { return m_parts.projector_feed.data(); }
