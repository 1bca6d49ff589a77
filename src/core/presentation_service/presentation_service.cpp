#include "core/presentation_service/presentation_service.h"
#include "core/canvas/item_abilities.h"
#include "core/presentation_service/slide_capture.h"
#include "core/presentation_service/slide_names.h"
#include "core/presentation_service/thumbnail_pipeline.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/modes/mode_stage_manager.h"
#include "core/document/case_document.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation/slide_rows.h"
#include "core/runtime/overlay_mark.h"
#include "core/selection/selection_manager.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/database_manager.h"
#include "core/stage/canvas_event_router.h"
#include "core/stage/global_stage_canvas.h"
#include "core/stage/stage_background_item.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

Logger& logger()
{
    static Logger& log = get_logger(QStringLiteral("core.presentation_service.presentation_service"));
    return log;
}

// A slide this large paints in the turn after its switch.
constexpr qsizetype LARGE_SLIDE_OBJECTS = 1000;

QString normalised_path(const QString& path)
{
    QString out = QDir::cleanPath(path);
#ifdef Q_OS_WIN
    out = out.toLower().replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return out;
}

// The view a slide is left with, or the one it was shown with when they
// differ by less than a few screen pixels of centre: putting a view back
// lands within a scroll bar's rounding of it, and that is no change to store.
CanvasStateNode settled_view(const CanvasStateNode& shown, const CanvasStateNode& now)
{
    constexpr double SAME_VIEW_PX = 4.0;
    CanvasStateNode probe = now;
    probe.center = shown.center;
    const QPointF moved = now.center - shown.center;
    const double scale = now.zoom > 0 ? now.zoom : 1.0;
    if (probe == shown && std::abs(moved.x()) * scale < SAME_VIEW_PX && std::abs(moved.y()) * scale < SAME_VIEW_PX)
        return shown;
    return now;
}

} // namespace

PresentationService::PresentationService(QObject* parent)
    : QObject(parent), m_thumbnails(new ThumbnailPipeline(this)), m_capture(new SlideCapture(this))
{
    thumbnail_update_timer = m_thumbnails->timer();
}

PresentationService::~PresentationService() = default;

void PresentationService::initialize(const Collaborators& c)
{
    m_canvas = c.pdf_canvas;
    m_matrix = c.matrix;
    m_selection = c.selection_manager;
    m_modes = c.mode_manager;
    m_stage_modes = c.mode_stage_manager;
    m_mouse_router = c.mouse_router;
    m_snackbar = c.status_snackbar;
    m_manager = c.presentation_manager;
    m_document = c.document;
    m_timeline = c.presentation_timeline;
    slide_list = c.slide_list;
    m_sync_orchestrator = c.sync_orchestrator;
    m_pdf = c.pdf;
    m_wake_up = c.wake_up_slide;
    m_request_slide_pages = c.request_slide_pages;
    m_map_editor_active = c.map_editor_active;

    ThumbnailPipeline::Collaborators pictures;
    pictures.pdf_canvas = c.pdf_canvas;
    pictures.matrix = m_matrix;
    pictures.mouse_router = c.mouse_router;
    pictures.mode_stage_manager = c.mode_stage_manager;
    pictures.presentation_manager = c.presentation_manager;
    pictures.presentation_timeline = c.presentation_timeline.get();
    pictures.slide_list = c.slide_list;
    pictures.document = c.document;
    pictures.is_closing = [this] { return m_is_closing; };
    pictures.is_switching = [this] { return m_is_switching_slide; };
    pictures.capture = [this](const QImage* drawn) { m_capture->capture_shown(drawn); };
    pictures.show_as_stored = c.show_as_stored;
    m_thumbnails->initialize(pictures);

    m_capture->initialize(*this, *m_thumbnails, c);

    if (m_manager) {
        connect(m_manager, &PresentationManager::slide_removed, this, &PresentationService::on_slide_removed);
        connect(m_manager, &PresentationManager::slide_restored, this, &PresentationService::on_slide_restored);
    }
}

void PresentationService::on_slide_removed(const QString& slide_id)
{
    // However it went, a slide gone is no longer the one on screen: a switch
    // back to it after an undo must not count as staying where it is.
    if (slide_id.isEmpty() || slide_id != current_slide_id)
        return;
    m_shown_when_removed.insert(slide_id);
    current_slide_id.clear();
}

void PresentationService::on_slide_restored(const QString& slide_id)
{
    const bool was_shown = m_shown_when_removed.remove(slide_id);
    // A turn later: the timeline puts the tile back on the same signal.
    QTimer::singleShot(0, this, [this, slide_id, was_shown] {
        if (m_is_closing || !m_manager || (!was_shown && !current_slide_id.isEmpty()) || slide_id == current_slide_id)
            return;
        if (m_manager->get_slide(slide_id))
            request_slide_switch(SlideId(slide_id));
    });
}

MatrixSlideObjects& PresentationService::matrix() const
{
    Q_ASSERT(m_matrix);
    return *m_matrix;
}

namespace {

// One object's share of a slide's geometry hash. Tenths of a unit: a move
// below that is not a change of the slide.
quint64 geometry_term(const QString& id, QPointF pos)
{
    return quint64(qHashMulti(0, id, qRound64(pos.x() * 10), qRound64(pos.y() * 10)));
}

} // namespace

quint64 PresentationService::items_geometry_hash(const QList<QPointer<QObject>>& items)
{
    // A sum of one hash per object: the order of the list does not count,
    // and no sort of 10k ids runs while a slide is left.
    quint64 sum = quint64(items.size());
    for (const QPointer<QObject>& object : items) {
        if (object.isNull())
            return 0;
        auto* item = qobject_cast<QGraphicsObject*>(object.data());
        const QPointF pos = item ? item->pos() : QPointF();
        QString id;
        if (const auto* canvas = qobject_cast<const CanvasObjectItem*>(object.data()))
            id = canvas->object_id();
        else if (const auto* stage = qobject_cast<const StageBackgroundItem*>(object.data()))
            id = stage->object_id();
        sum += geometry_term(id, pos);
    }
    return sum;
}

QList<CanvasObjectItem*> PresentationService::top_level_objects() const
{
    return top_level_objects(matrix().get_all_controllers());
}

QList<CanvasObjectItem*> PresentationService::top_level_objects(const QList<CanvasObjectItem*>& live) const
{
    QGraphicsItem* background = m_canvas ? m_canvas->canvas_item() : nullptr;
    QList<CanvasObjectItem*> out;
    // Most items of a slide are on its stage: the list regrown item by item
    // was about a third of a 10k slide's switch.
    out.reserve(live.size());
    for (CanvasObjectItem* item : live) {
        QGraphicsItem* parent = item->parentItem();
        if (!parent || parent == background)
            out.append(item);
    }
    return out;
}

QString PresentationService::current_pdf_path() const { return m_pdf.current_path ? m_pdf.current_path() : QString(); }

// A save and a capture record the open document alike, so that a capture
// followed by a save of an unchanged slide compares equal and writes nothing.
CanvasStateNode PresentationService::with_document(CanvasStateNode state) const
{
    const QString pdf_path = current_pdf_path();
    if (!pdf_path.isEmpty())
        state.metadata.insert(QStringLiteral("pdf_path"), pdf_path);
    return state;
}

bool PresentationService::is_canvas_mode() const { return !m_stage_modes || m_stage_modes->is_canvas_mode(); }

bool PresentationService::write_slide_row(const SlidePtr& slide, std::optional<qint64> order) const
{
    DatabaseManager* db = m_manager ? m_manager->database() : nullptr;
    if (!slide || !db || !db->has_project())
        return false;
    qint64 slide_order = 0;
    if (order) {
        slide_order = *order;
    } else if (m_manager) {
        const int at = m_manager->deck().index_of(slide->id);
        slide_order = at < 0 ? 0 : at;
    }
    try {
        db->slides().save_slide(slide->id, slide_rows::to_record(*slide, slide_order));
        return true;
    } catch (const std::exception& e) {
        logger().error(
            QStringLiteral("could not save slide %1: %2").arg(slide->id, redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
}

void PresentationService::post_notice(SnackbarEventType event_type, const QString& name, int index) const
{
    if (m_snackbar)
        m_snackbar->log_event(name, event_type, 0, index);
}

// ---- slide switch ------------------------------------------------------

std::optional<PresentationService::Target> PresentationService::resolve_target(const SlideId& id) const
{
    const SlidePtr slide = m_manager && id.is_valid() ? m_manager->get_slide(id.value()) : nullptr;
    if (!slide)
        return std::nullopt;
    return Target{slide->id, slide->page_number, slide->pdf_path, slide->state};
}

bool PresentationService::request_slide_switch(const SlideId& slide)
{
    const QString& early_id = slide.value();
    const bool known = resolve_target(slide).has_value();
    if (!early_id.isEmpty() && early_id == current_slide_id)
        return false;
    if (m_is_switching_slide) {
        if (m_timeline)
            m_timeline->select_slide_by_id(current_slide_id);
        return false;
    }
    m_announce_when_built.clear(); // a slide left before it was whole is not told of
    // A slide not parked is built from its rows: its pages are asked
    // for first, so the render worker draws while the slide left is captured
    // and saved, and the page items join those renders when they attach.
    if (m_request_slide_pages && known && !early_id.isEmpty() && !matrix().has_parked_slide(early_id))
        m_request_slide_pages(early_id);
    // The slide left takes its last edit with it: the quiet period is cut
    // short, and only the render is made here.
    thumbnail_update_timer->stop();
    stop_tile_bands();
    capture_left_slide();
    m_is_switching_slide = true;

    const bool suspend_paint = m_canvas && m_modes && m_modes->is_focus_active() && m_map_editor_active &&
        m_map_editor_active();
    if (suspend_paint)
        m_canvas->setUpdatesEnabled(false);

    // A page in focus shows in the inspector without being selected: the
    // switch must tell it, as it tells of a selection, that it is gone.
    const bool had_selection = m_selection &&
        (!m_selection->get_selected_items().isEmpty() || (m_modes && m_modes->is_focus_active()));
    bool landed = false;
    try {
        switch_steps(slide, &landed);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("slide switch failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }

    // No nested event loop here: inside one a preload timer would hydrate a
    // whole neighbour slide in the middle of the switch.
    if (suspend_paint && m_canvas)
        m_canvas->setUpdatesEnabled(true);
    if (m_selection && m_selection->signalsBlocked())
        m_selection->blockSignals(false);
    // The objects of the slide left were deselected silently; without this
    // the inspector goes on showing (and renaming) one of them.
    if (had_selection && m_selection)
        m_selection->notify_selection();
    m_is_switching_slide = false;
    if (m_canvas)
        m_canvas->viewport()->update();
    if (m_timeline && !current_slide_id.isEmpty() && m_timeline->get_active_slide_id() != current_slide_id)
        m_timeline->select_slide_by_id(current_slide_id);
    thumbnail_update_timer->start();
    return landed;
}

void PresentationService::announce_active_slide()
{
    if (!m_manager || !m_document)
        return;
    const bool was_switching = std::exchange(m_is_switching_slide, true);
    const auto release = qScopeGuard([this, was_switching] { m_is_switching_slide = was_switching; });
    m_document->set_active_slide(m_manager->get_slide(current_slide_id));
}

void PresentationService::slide_built(const QString& slide_id)
{
    if (m_announce_when_built.isEmpty() || slide_id != m_announce_when_built || slide_id != current_slide_id)
        return;
    m_announce_when_built.clear();
    announce_active_slide();
}

void PresentationService::show_document(const QString& pdf_path, int page_number, const QString& slide_id)
{
    const QString open_path = current_pdf_path();
    m_shown_document = {slide_id, !pdf_path.isEmpty()};
    if (!pdf_path.isEmpty()) {
        const bool changed = normalised_path(pdf_path) != normalised_path(open_path);
        if (changed) {
            logger().info(QStringLiteral("Loading PDF %1 for slide %2").arg(QFileInfo(pdf_path).fileName(), slide_id));
            if (m_pdf.load_pdf)
                m_pdf.load_pdf(pdf_path);
        }
        if (m_pdf.set_page)
            m_pdf.set_page(page_number, changed);
        if (m_wake_up && m_canvas && m_canvas->scene())
            m_wake_up(m_canvas->scene());
    } else if (m_pdf.set_page) {
        if (!open_path.isEmpty())
            m_pdf.set_page(-1, false);
        else
            m_pdf.set_page(0, true);
    }
}

void PresentationService::follow_shown_document()
{
    if (std::exchange(m_document_check_queued, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_document_check_queued = false;
        check_shown_document();
    });
}

bool PresentationService::shows_page_of(const QString& document) const
{
    if (document.isEmpty() || !m_canvas || !m_canvas->scene())
        return false;
    const QString key = normalised_path(QFileInfo(document).absoluteFilePath());
    for (QGraphicsItem* graphics : m_canvas->scene()->items(Qt::AscendingOrder)) {
        const auto* item = dynamic_cast<const CanvasObjectItem*>(graphics);
        if (item && item->is_pdf_page() && !item->file_path().isEmpty() &&
            normalised_path(QFileInfo(item->file_path()).absoluteFilePath()) == key)
            return true;
    }
    return false;
}

void PresentationService::check_shown_document()
{
    if (m_is_closing || m_is_switching_slide || !m_canvas || !m_canvas->scene() || current_slide_id.isEmpty())
        return;
    const QString open = current_pdf_path();
    const bool same_slide = m_shown_document.slide_id == current_slide_id;
    const bool showed_open = same_slide && m_shown_document.shows_open;
    m_shown_document = {current_slide_id, false};
    if (shows_page_of(open)) {
        m_shown_document.shows_open = true;
        return;
    }
    const QString shown = page_document(m_canvas->scene());
    if (!shown.isEmpty()) {
        if (m_pdf.load_pdf)
            m_pdf.load_pdf(shown);
        m_shown_document.shows_open = shows_page_of(current_pdf_path());
        return;
    }
    // Only a page that left this very slide closes the document: a slide
    // that never showed one keeps what the switch left open.
    if (!open.isEmpty() && showed_open && m_pdf.close_pdf)
        m_pdf.close_pdf();
}

QString PresentationService::page_document(const QGraphicsScene* scene)
{
    if (!scene)
        return {};
    for (QGraphicsItem* graphics : scene->items(Qt::AscendingOrder)) {
        const auto* item = dynamic_cast<const CanvasObjectItem*>(graphics);
        if (item && item->is_pdf_page() && !item->file_path().isEmpty())
            return item->file_path();
    }
    return {};
}

void PresentationService::switch_steps(const SlideId& slide, bool* landed)
{
    if (m_selection)
        m_selection->clear_selection();
    if (m_modes) {
        m_modes->set_focus_item(nullptr);
        if (m_modes->current_mode() != ApplicationMode::Select)
            m_modes->set_mode(ApplicationMode::Select);
        else if (m_mouse_router)
            m_mouse_router->set_active_tool(ApplicationMode::Select);
    }
    m_defer_row_write = true;
    const auto write_left_row = qScopeGuard([this] {
        m_defer_row_write = false;
        if (const SlidePtr left = std::exchange(m_deferred_row, nullptr))
            write_slide_row(left);
    });
    save_slide_state(false);

    const std::optional<Target> target = resolve_target(slide);
    if (!target) {
        logger().warning(QStringLiteral("No slide %1 to switch to").arg(slide.value()));
        return;
    }

    MatrixSlideObjects& m = matrix();
    m.park_slide(current_slide_id);
    if (m_selection) {
        m_selection->blockSignals(true);
        m_selection->park_registered_items(current_slide_id);
    }

    bool cached = false;
    QGraphicsScene* cached_scene = m_manager ? m_manager->get_scene(target->id) : nullptr;
    if (cached_scene && m.restore_slide(target->id)) {
        const QList<CanvasObjectItem*> live = m.get_all_controllers();
        if (!live.isEmpty()) {
            cached = true;
            // Written in the next turn: the line is a flushed write to the
            // log stream, kernel time between the switch and its paint.
            QMetaObject::invokeMethod(
                this,
                [id = target->id] {
                    logger().info(QStringLiteral("Switching to existing scene for slide %1").arg(id));
                },
                Qt::QueuedConnection);
            if (m_canvas && live.size() >= LARGE_SLIDE_OBJECTS)
                m_canvas->defer_paint_to_next_turn();
            if (m_canvas)
                m_canvas->set_scene(cached_scene);
            // Items whose rows nobody wrote since the slide was left already
            // show what is stored: reading 500 rows back costs more than the
            // repaint of the slide.
            const bool rows_unchanged = m.restored_rows_unchanged();
            // Nothing to reload and the registration parked with the slide
            // is these very items: asking 10k items what they are (a lookup
            // in each one's properties) was a third of the switch.
            const bool has_pages = std::any_of(live.cbegin(), live.cend(),
                                               [](const CanvasObjectItem* item) { return item->is_pdf_page(); });
            const bool adopted = rows_unchanged && !has_pages &&
                (!m_selection || m_selection->adopt_parked_items(target->id, live));
            // Guarded: a reload below may take an item away.
            QList<QPointer<CanvasObjectItem>> shown;
            shown.reserve(adopted ? 0 : live.size());
            for (CanvasObjectItem* item : adopted ? QList<CanvasObjectItem*>() : live) {
                const QPointer<CanvasObjectItem> guard(item);
                if (guard.isNull() || item->is_background() || ui_overlay::is_ui_overlay(item))
                    continue;
                shown.append(guard);
                if (item->is_pdf_page()) {
                    // The page's children follow what was recorded when this slide was left.
                    item->reload_from_registry({}, target->id);
                    // A page built ahead whose render was dropped since (a
                    // cleared render cache) asks for it now it is shown.
                    if (auto* sleeper = dynamic_cast<WakeableItem*>(item); sleeper && !guard.isNull())
                        sleeper->wake_up();
                    continue;
                }
                if (rows_unchanged)
                    continue;
                if (const std::optional<QVariantMap> meta = m.get_metadata(item->object_id()); meta && !guard.isNull())
                    item->sync_from_matrix(*meta);
            }
            if (m_selection && !adopted) {
                SelectionManager::ItemList items;
                items.reserve(shown.size());
                for (const QPointer<CanvasObjectItem>& item : std::as_const(shown))
                    if (item)
                        items.append(item.data());
                m_selection->adopt_registered_items(target->id, items);
            }
        } else {
            m.invalidate_slide_cache(target->id);
            m.park_slide(QString());
        }
    }
    if (!cached) {
        logger().info(QStringLiteral("Hydrating slide %1 from DB (first visit)").arg(target->id));
        auto* scene = new QGraphicsScene(m_canvas.data());
        if (m_canvas) {
            scene->setSceneRect(m_canvas->sceneRect());
            m_canvas->set_scene(scene);
        }
        if (m_manager)
            m_manager->set_scene(target->id, scene);
        m.hydrate_canvas(target->id, scene, HydrationPace::Incremental);
    }

    show_document(target->pdf_path, target->page_number, target->id);

    if (target->state && m_canvas)
        m_canvas->set_viewport_state(*target->state);
    if (m_selection)
        m_selection->blockSignals(false);

    current_slide_id = target->id;
    if (m_manager)
        m_manager->switch_to_slide(target->id);
    *landed = true;
    // A slide shown from its parked scene with no row written since it was
    // left is still as stored; one built from its rows is as stored too.
    if (!cached || m.restored_rows_unchanged())
        note_stored(target->id);
    else
        m_stored = {};
    // Told with scene, objects, page and viewport in place, while the switch
    // still runs, so a listener sees the settled slide and cannot start
    // another switch inside this one. A large slide still being built over
    // the next turns is told of once it is whole.
    if (!cached && m.is_building_slide())
        m_announce_when_built = target->id;
    else
        announce_active_slide();

    if (m_canvas) {
        QWidget* focus = QApplication::focusWidget();
        const bool in_timeline = focus && m_timeline && m_timeline->holds_focus(focus);
        if (!in_timeline)
            m_canvas->setFocus(Qt::OtherFocusReason);
    }
}

// ---- saving ------------------------------------------------------------

void PresentationService::save_slide_state(bool restore_selection)
{
    if (current_slide_id.isEmpty() || !m_timeline || !m_manager)
        return;
    const SlidePtr slide = m_manager->get_slide(current_slide_id);
    if (!slide)
        return;
    MatrixSlideObjects& m = matrix();
    QPointer<QGraphicsScene> scene = m_canvas ? m_canvas->scene() : nullptr;
    QStringList remembered;
    bool scene_was_blocked = false;
    if (scene) {
        remembered = m.get_selection();
        scene_was_blocked = scene->blockSignals(true);
        m.clear_selection();
    }
    const auto finish = [&] {
        if (!scene)
            return;
        if (restore_selection && !remembered.isEmpty())
            m.set_selection(remembered);
        scene->blockSignals(scene_was_blocked);
        // Nothing was selected: nothing on the scene looks different.
        if (!remembered.isEmpty())
            scene->update();
    };

    const QList<CanvasObjectItem*> live = m.get_all_controllers();
    for (CanvasObjectItem* item : live)
        if (item->is_pdf_page())
            item->sync_to_registry();

    const QList<CanvasObjectItem*> top = top_level_objects(live);
    if (top.isEmpty()) {
        if (!live.isEmpty()) {
            QSet<QString> ids;
            for (CanvasObjectItem* item : live)
                ids.insert(item->object_id());
            logger().warning(
                QStringLiteral("Skipping save for %1 — 0 top-level items but %2 in registry (stale scene refs).")
                    .arg(current_slide_id)
                    .arg(ids.size()));
            finish();
            return;
        }
    }

    // Left as it was stored (no object row written since, same view, page
    // and objects): its row, geometry hash and tile stay as they are.
    const bool stored_as_shown = is_stored_as_shown(*slide);
    const QStringList ids_before = slide->object_ids;
    const CanvasStateNode state_before = slide->state;
    const QString pdf_before = slide->pdf_path;
    // The same items as recorded, with no row written since: their ids are
    // as recorded too, and 10k pointers and ids are not made again.
    const bool same_items = stored_as_shown && slide->items.size() == top.size() &&
        std::equal(top.cbegin(), top.cend(), slide->items.cbegin(),
                   [](const CanvasObjectItem* item, const QPointer<QObject>& held) { return held.data() == item; });
    // Recorded again, the ids and the geometry hash come from one pass: each
    // walk over 10k items took milliseconds of the switch away from a slide
    // first shown from its rows.
    std::optional<quint64> geometry;
    if (!same_items) {
        slide->items.clear();
        slide->object_ids.clear();
        slide->items.reserve(top.size());
        slide->object_ids.reserve(top.size());
        quint64 sum = quint64(top.size());
        for (CanvasObjectItem* item : top) {
            slide->items.append(QPointer<QObject>(item));
            const QString id = item->object_id();
            if (!id.isEmpty())
                slide->object_ids.append(id);
            sum += geometry_term(id, item->pos());
        }
        geometry = sum;
    }
    slide->pdf_path = current_pdf_path();
    if (m_canvas)
        slide->state = settled_view(slide->state, with_document(m_canvas->get_viewport_state()));
    if (stored_as_shown && slide->items_geometry.isValid() && slide->object_ids == ids_before &&
        slide->state == state_before && slide->pdf_path == pdf_before) {
        finish();
        return;
    }
    slide->items_geometry = QVariant::fromValue(geometry ? *geometry : items_geometry_hash(slide->items));
    slide->set_dirty(false);
    logger().debug(QStringLiteral("Saving slide %1 (Deck: %2) with %3 top-level items.")
                       .arg(slide->id, m_manager->deck().id)
                       .arg(top.size()));
    if (m_defer_row_write)
        m_deferred_row = slide;
    else
        write_slide_row(slide);
    note_stored(slide->id);
    if (slide_list)
        slide_list->update_slide(slide);
    finish();
}

void PresentationService::note_stored(const QString& slide_id)
{
    ObjectRowStore* rows = m_matrix ? m_matrix->ids().store() : nullptr;
    m_stored = {slide_id, rows ? rows->rows_revision() : std::nullopt, rows ? rows->connection_token() : 0};
}

bool PresentationService::is_stored_as_shown(const SlideModel& slide) const
{
    if (slide.is_dirty() || m_stored.id != slide.id || !m_stored.rows_revision)
        return false;
    ObjectRowStore* rows = m_matrix ? m_matrix->ids().store() : nullptr;
    return rows && rows->rows_revision() == m_stored.rows_revision && rows->connection_token() == m_stored.connection;
}

// ---- slides --------------------------------------------------------------

void PresentationService::request_delete_slide()
{
    if (!m_timeline)
        return;
    const QString slide_id = m_timeline->get_active_slide_id();
    if (slide_id.isEmpty())
        return;
    matrix().invalidate_slide_cache(slide_id);
    if (slide_id == current_slide_id) {
        m_shown_when_removed.insert(slide_id);
        current_slide_id.clear();
        if (m_manager)
            m_manager->switch_to_slide(QString());
    }
    const QString name = slide_name_at(m_manager, slide_id, QStringLiteral("Slide"));
    if (!m_timeline->delete_selected_slide())
        return;
    post_notice(SnackbarEventType::DELETE_SLIDE, name);
    if (m_timeline && m_timeline->get_active_slide_id().isEmpty()) {
        clear_canvas();
        logger().info(QStringLiteral("Last slide deleted, cleared canvas overlays."));
    }
}

void PresentationService::on_slide_moved(const QString& slide_name, int new_index)
{
    post_notice(SnackbarEventType::MOVE_SLIDE, slide_name, new_index);
}

void PresentationService::clear_canvas()
{
    if (!m_canvas || !m_canvas->scene())
        return;
    QGraphicsScene* scene = m_canvas->scene();
    for (CanvasObjectItem* item : top_level_objects())
        if (item->scene())
            scene->removeItem(item);
    if (m_selection) {
        m_selection->clear_selection();
        m_selection->clear_registered_items();
    }
    scene->update();
}

// ---- capture and thumbnails ---------------------------------------------

void PresentationService::stop_tile_bands() { m_thumbnails->stop_tile_bands(); }

void PresentationService::capture_left_slide() { m_capture->capture_left_slide(); }

// ---- case open and exit ------------------------------------------------

bool PresentationService::flush_before_close()
{
    // The slide on screen keeps the viewport it was left with, and every
    // deck and order change reaches the case before it closes.
    if (!m_is_closing) {
        save_slide_state(false);
        // An edit made within the quiet period is in the picture the case
        // keeps, whatever the slide's size: the case is closing.
        thumbnail_update_timer->stop();
        stop_tile_bands();
        m_capture->capture_current_slide(false, false);
    }
    m_thumbnails->flush();
    return m_manager && m_manager->save_all_slides();
}

void PresentationService::shutdown()
{
    if (m_is_closing)
        return;
    thumbnail_update_timer->stop();
    stop_tile_bands();
    flush_before_close();
    m_is_closing = true;
}
