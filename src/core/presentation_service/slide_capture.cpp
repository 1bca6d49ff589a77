/*
 * Records what the shared canvas shows into a slide: its picture, viewport, page, top-level
 * objects and their geometry. Public calls pass through a chain of guards into one capture step,
 * which either refreshes the slide shown or builds a new one and hands it to the manager, the
 * slide list and the row writer. Dirty state decides whether a refresh does any work, and the
 * switching flag held by the presentation service keeps a second capture or a slide switch from
 * starting in the middle of a new slide. Adding a slide through the undo path wraps the same steps
 * and pushes a command only when a new slide really became the current one.
 */
#include "core/presentation_service/slide_capture.h"

#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/modes/mode_stage_manager.h"
#include "core/document/case_document.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation/slide_list_model.h"
#include "core/presentation_service/add_slide_command.h"
#include "core/presentation_service/presentation_service.h"
#include "core/presentation_service/slide_names.h"
#include "core/presentation_service/thumbnail_generator.h"
#include "core/presentation_service/thumbnail_pipeline.h"
#include "core/selection/selection_manager.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/canvas_event_router.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"

#include <QDateTime>
#include <QGraphicsScene>
#include <QScopeGuard>
#include <QTimer>

namespace {

Logger& logger()
{
    static Logger& log = get_logger(QStringLiteral("core.presentation_service.slide_capture"));
    return log;
}

// A slide this large keeps its picture as it is left: its render would
// hold the switch past a frame.
constexpr qsizetype LARGE_SLIDE_OBJECTS = 1000;

// Keeps the milliseconds as a fraction: 1500 ms becomes 1.5.
double now_seconds() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

} // namespace

SlideCapture::SlideCapture(QObject* parent) : QObject(parent) {}

// Must run before a capture can do anything: the entry points return early while the service
// pointer is unset. The service and the pipeline are referred to, not owned, while the
// collaborators are copied.
void SlideCapture::initialize(PresentationService& slides, ThumbnailPipeline& thumbnails,
                              const SlideCollaborators& collaborators)
{
    m_slides = &slides;
    m_thumbnails = &thumbnails;
    m_c = collaborators;
}

// Dereferences without a check, so callers test m_c.matrix first.
MatrixSlideObjects& SlideCapture::matrix() const { return *m_c.matrix; }

// Without a stage mode manager the stage counts as being in canvas mode.
bool SlideCapture::is_canvas_mode() const
{
    return !m_c.mode_stage_manager || m_c.mode_stage_manager->is_canvas_mode();
}

QString SlideCapture::current_pdf_path() const { return m_c.pdf.current_path ? m_c.pdf.current_path() : QString(); }

// Failures end here as a log entry, with the message redacted, so callers learn the outcome only
// from the state left behind, such as current_slide_id.
void SlideCapture::capture_current_slide(bool force_new, bool clear_items)
{
    try {
        capture_steps(force_new, clear_items, nullptr);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("slide capture failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

// Takes a picture already drawn, so the scene is not rendered again; it never starts a new slide
// and does nothing when the slide is not dirty.
void SlideCapture::capture_shown(const QImage* drawn)
{
    try {
        capture_steps(false, false, drawn);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("slide capture failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

// Gate in front of capture(). It refuses while closing, switching, drawing or batch updating,
// since the canvas is then between two states. A refresh goes straight to capture(); a forced new
// slide first settles the old one and puts an empty scene on the canvas.
void SlideCapture::capture_steps(bool force_new, bool clear_items, const QImage* drawn)
{
    PresentationService* slides = m_slides;
    if (!slides || !m_thumbnails || !m_c.matrix || slides->is_closing() || !m_c.pdf_canvas ||
        !m_c.presentation_timeline || slides->is_switching_slide())
        return;
    if (m_c.mouse_router && m_c.mouse_router->is_drawing())
        return;
    if (matrix().is_batch_updating())
        return;
    if (!force_new && !m_thumbnails->is_dirty())
        return;
    if (!force_new) {
        capture(false, drawn);
        return;
    }
    // Must come before the dirty mark below: it tests the dirty state to decide whether the old
    // slide needs a picture, and its capture clears the generator's flag.
    capture_left_slide();
    m_thumbnails->mark_canvas_dirty();
    // Held until the function exits, by return or by exception, so a signal raised along the way
    // cannot start another capture: the guard at the top sees the flag and returns.
    slides->set_switching_slide(true);
    const auto release = qScopeGuard([slides] { slides->set_switching_slide(false); });
    slides->save_slide_state(false);
    MatrixSlideObjects& m = matrix();
    const QString& shown = slides->current_slide_id;
    if (clear_items) {
        // The old scene is filed under its slide while the canvas still holds it; after set_scene
        // below, the canvas would hand over the new one.
        if (!shown.isEmpty() && m_c.presentation_manager)
            m_c.presentation_manager->set_scene(shown, m_c.pdf_canvas->scene());
        m.park_slide(shown);
        if (m_c.selection_manager) {
            m_c.selection_manager->clear_registered_items();
            m_c.selection_manager->clear_selection();
        }
        // A new slide shows no page of the open document, as a switch to a
        // slide without one says.
        if (m_c.pdf.set_page && current_pdf_path().isEmpty())
            m_c.pdf.set_page(0, true);
        else if (m_c.pdf.set_page)
            m_c.pdf.set_page(-1, false);
    }
    auto* scene = new QGraphicsScene(m_c.pdf_canvas.data());
    scene->setSceneRect(m_c.pdf_canvas->sceneRect());
    m_thumbnails->reconnect_scene_signals(scene);
    m_c.pdf_canvas->set_scene(scene);
    // When the items are kept, the new scene starts empty, so it is filled from the manager's
    // current slide before it is captured.
    if (!clear_items && m_c.presentation_manager && !m_c.presentation_manager->current_slide_id().isEmpty())
        m.hydrate_canvas(m_c.presentation_manager->current_slide_id(), scene);
    capture(true, nullptr);
}

// Builds the picture and state first, then picks one of two ends: update a slide the manager
// knows, or create one. It relies on its callers for the null checks on the canvas, the matrix and
// the pipeline.
void SlideCapture::capture(bool force_new, const QImage* drawn)
{
    PresentationService* slides = m_slides;
    // A canvas without a usable rectangle falls back to its width and height from the origin.
    QRectF rect = m_c.pdf_canvas->canvas_rect();
    if (rect.isEmpty() || !rect.isValid())
        rect = QRectF(0, 0, m_c.pdf_canvas->canvas_width(), m_c.pdf_canvas->canvas_height());
    const bool canvas_mode = is_canvas_mode();
    QImage tile;
    if (drawn) {
        tile = *drawn;
    } else {
        QList<QGraphicsItem*> objects;
        for (CanvasObjectItem* item : matrix().get_all_controllers())
            objects.append(item);
        // Rendered here, encoded on the encoder's thread: the compare is of
        // the pixels, so an unchanged slide is never encoded at all.
        QGraphicsScene* scene = m_c.pdf_canvas->scene();
        // The scene may be altered for the render; the guard undoes that as this block ends, even
        // on an exception, so the state and geometry read below are those on screen.
        const std::function<void()> restore = m_thumbnails ? m_thumbnails->show_as_stored(scene) : nullptr;
        const auto put_back = qScopeGuard([&restore] {
            if (restore)
                restore();
        });
        tile = ThumbnailGenerator::render_tile(scene, rect, canvas_mode ? m_c.pdf_canvas->canvas_item() : nullptr,
                                               objects);
    }
    const quint64 pixels = ThumbnailGenerator::pixels_hash(tile);

    CanvasStateNode state = slides->with_document(m_c.pdf_canvas->get_viewport_state());
    // Outside canvas mode the middle of the captured area replaces the viewport's own centre: a
    // rectangle of 800 by 600 at the origin gives (400, 300).
    if (!canvas_mode && !rect.isEmpty())
        state.center = rect.center();
    const QString pdf_path = current_pdf_path();

    const QList<CanvasObjectItem*> top = slides->top_level_objects();
    QList<QPointer<QObject>> items;
    for (CanvasObjectItem* item : top)
        items.append(QPointer<QObject>(item));
    const quint64 geometry = PresentationService::items_geometry_hash(items);

    // A refresh with no current slide falls back to the timeline's active one. If that is empty
    // too, an empty stage outside canvas mode yields no slide.
    QString target = slides->current_slide_id;
    if (target.isEmpty() && !force_new)
        target = m_c.presentation_timeline->get_active_slide_id();
    if (target.isEmpty() && !force_new && top.isEmpty() && !canvas_mode) {
        logger().debug(QStringLiteral("Skipping auto-generation of slide as stage is empty."));
        return;
    }

    ThumbnailGenerator* generator = m_thumbnails->generator();
    // Null for a forced capture, and also for an id the manager does not know; both lead to a new
    // slide being created below.
    const SlidePtr existing = (!force_new && !target.isEmpty() && m_c.presentation_manager)
        ? m_c.presentation_manager->get_slide(target)
        : nullptr;
    if (existing) {
        // A render that failed keeps the picture the slide has.
        const bool same_picture = tile.isNull() || m_thumbnails->shows_picture(*existing, pixels);
        // An unset geometry counts as a change, so a slide never measured is recorded once. Moving
        // one object changes the hash and is enough, even if the picture comes out the same.
        const bool changed = !same_picture || existing->page_number != state.page_number ||
            !(existing->state == state) || !existing->items_geometry.isValid() ||
            existing->items_geometry.toULongLong() != geometry;
        // Cleared before the early return as well, so an unchanged slide is not rendered again
        // until the next edit.
        generator->clear_dirty();
        if (!changed)
            return;
        // The view is recorded here but its row is not written: the slide
        // stays owed a save, or leaving it would take it as stored.
        if (existing->page_number != state.page_number || !(existing->state == state))
            existing->set_dirty(true);
        existing->page_number = state.page_number;
        existing->pdf_path = pdf_path;
        existing->state = state;
        existing->items = items;
        existing->items_geometry = QVariant::fromValue(geometry);
        existing->timestamp = now_seconds();
        if (!same_picture)
            m_thumbnails->ask_encode(existing, tile, pixels);
        slides->current_slide_id = target;
        return;
    }

    // Its picture follows once encoded.
    auto slide = std::make_shared<SlideModel>(state.page_number, QByteArray(), state, pdf_path,
                                              SlideModel::new_slide_id());
    slide->items = items;
    slide->timestamp = now_seconds();
    slide->items_geometry = QVariant::fromValue(geometry);
    generator->clear_dirty();
    if (!tile.isNull())
        m_thumbnails->ask_encode(slide, tile, pixels);
    // Set before the manager and the list hear of the slide, so code they call already sees the
    // new id as current.
    slides->current_slide_id = slide->id;
    if (m_c.presentation_manager) {
        m_c.presentation_manager->switch_to_slide(slide->id);
        m_c.presentation_manager->add_slide(slide, m_c.pdf_canvas->scene());
    }
    if (m_c.slide_list)
        m_c.slide_list->add_slide(slide, force_new);
    if (m_c.presentation_manager) {
        // The row is stored at its deck position; if the deck does not list it, the last place is
        // used, so with 4 slides the order is 3.
        const int at = m_c.presentation_manager->deck().index_of(slide->id);
        slides->write_slide_row(slide, at < 0 ? qint64(m_c.presentation_manager->slides().size() - 1) : qint64(at));
    }
    if (force_new && m_c.status_snackbar)
        m_c.status_snackbar->log_event(slide_name_at(m_c.presentation_manager, slide->id, QStringLiteral("New Slide")),
                                       SnackbarEventType::ADD_SLIDE);
}

// Takes the picture of the slide on screen before it is replaced. The slide must be known to the
// manager: otherwise capture(false) would find no existing slide and add a new one.
void SlideCapture::capture_left_slide()
{
    PresentationService* slides = m_slides;
    if (!slides || !m_thumbnails || !m_c.matrix || !m_thumbnails->is_dirty() || slides->current_slide_id.isEmpty() ||
        !m_c.pdf_canvas || !m_c.pdf_canvas->scene() || !m_c.presentation_manager ||
        !m_c.presentation_manager->get_slide(slides->current_slide_id))
        return;
    // A large slide's render would hold the switch past a frame: it keeps
    // its picture until it is captured on screen again. Counted up to the
    // bound only: listing 10k items took 3 to 8 ms of the switch's turn.
    if (matrix().has_controllers(LARGE_SLIDE_OBJECTS))
        return;
    capture(false, nullptr);
}

// Stops the timer and the tile drawing first, so neither competes with the capture made here. With
// wait set it also flushes the pipeline, after that capture so its picture is included.
void SlideCapture::settle_thumbnails(bool wait)
{
    if (!m_slides || !m_thumbnails || m_slides->is_closing())
        return;
    m_thumbnails->timer()->stop();
    m_thumbnails->stop_tile_bands();
    // capture_left_slide does not check for a running switch itself, so the check is made here.
    if (!m_slides->is_switching_slide())
        capture_left_slide();
    if (wait)
        m_thumbnails->flush();
}

// The document has no active slide while the capture runs. Afterwards the current slide is set
// again, which is the new one or, if the capture was refused, the old one.
void SlideCapture::request_new_slide()
{
    if (m_c.document)
        m_c.document->set_active_slide(nullptr);
    // A page in focus shows in the inspector without being selected: the
    // switch must tell it, as it tells of a selection, that it is gone.
    const bool had_selection = m_c.selection_manager &&
        (!m_c.selection_manager->get_selected_items().isEmpty() ||
         (m_c.mode_manager && m_c.mode_manager->is_focus_active()));
    // Selection signals are held back while the items are cleared; the previous blocking state is
    // restored, and one notification follows if something was selected or in focus.
    const bool was_blocked = m_c.selection_manager ? m_c.selection_manager->blockSignals(true) : false;
    try {
        capture_current_slide(true, true);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("new slide failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
    if (m_c.selection_manager) {
        m_c.selection_manager->blockSignals(was_blocked);
        if (had_selection)
            m_c.selection_manager->notify_selection();
    }
    if (m_slides && !m_slides->current_slide_id.isEmpty() && m_c.presentation_manager && m_c.document)
        m_c.document->set_active_slide(m_c.presentation_manager->get_slide(m_slides->current_slide_id));
}

// Success is read from the current id: a refused or failed capture leaves it as it was, and then
// nothing is pushed for undo.
void SlideCapture::add_slide()
{
    if (!m_slides)
        return;
    const QString shown_before = m_slides->current_slide_id;
    request_new_slide();
    const QString added = m_slides->current_slide_id;
    // Refused (a switch or a drawing under way): no slide, no step.
    if (added.isEmpty() || added == shown_before || !m_c.presentation_manager ||
        !m_c.presentation_manager->get_slide(added) || !m_c.undo_manager)
        return;
    // The command can outlive the service, so its callbacks hold a guarded pointer and do nothing,
    // or return an empty id, once the service is gone.
    const QPointer<PresentationService> slides = m_slides;
    AddSlideCommand::Screen screen{[slides] { return slides ? slides->current_slide_id : QString(); },
                                   [slides](const SlidePtr& slide) {
                                       if (slides)
                                           slides->request_slide_switch(SlideId(slide->id));
                                   },
                                   [slides] {
                                       if (slides)
                                           slides->clear_canvas();
                                   }};
    m_c.undo_manager->push(new AddSlideCommand(std::move(screen), m_c.presentation_manager, added, shown_before));
}
