#include "core/presentation_service/presentation_service.h"
#include "core/presentation_service/add_slide_command.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/modes/mode_stage_manager.h"
#include "core/presentation/global_state_store.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation/slide_rows.h"
#include "core/runtime/overlay_mark.h"
#include "core/selection/selection_manager.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/database_manager.h"
#include "core/stage/canvas_event_router.h"
#include "core/stage/global_stage_canvas.h"
#include "core/runtime/turn_clock.h"
#include "core/stage/piecewise_paint.h"
#include "core/undo/undo_manager.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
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

// How long after the first compact thumbnail of an open the batch is stored.
constexpr int COMPACT_WRITE_DELAY_MS = 300;

Logger& logger()
{
    static Logger& log = get_logger(QStringLiteral("core.presentation_service.presentation_service"));
    return log;
}

// A slide this large paints in the turn after its switch.
constexpr qsizetype LARGE_SLIDE_OBJECTS = 1000;
// A slide this large has its picture drawn over turns after its quiet period.
constexpr qsizetype TILE_BANDS_MIN_OBJECTS = PiecewisePaint::WHOLE_PAINT_ITEMS;

// Clears a flag however the scope ends.
struct FlagGuard
{
    bool& flag;
    ~FlagGuard() { flag = false; }
};

QString normalised_path(const QString& path)
{
    QString out = QDir::cleanPath(path);
#ifdef Q_OS_WIN
    out = out.toLower().replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return out;
}

double now_seconds() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

QString slide_name_at(PresentationManager* manager, const QString& slide_id, const QString& fallback)
{
    if (!manager)
        return fallback;
    const QList<SlidePtr>& slides = manager->slides();
    for (int i = 0; i < slides.size(); ++i) {
        if (slides.at(i)->id == slide_id)
            return slides.at(i)->title.isEmpty() ? QStringLiteral("Slide %1").arg(i + 1) : slides.at(i)->title;
    }
    return fallback;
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

PresentationService::PresentationService(QObject* parent) : QObject(parent)
{
    thumbnail_generator = new ThumbnailGenerator(this, ThumbnailGenerator::DEFAULT_DEBOUNCE_MS);
    thumbnail_update_timer = &thumbnail_generator->timer;
    connect(thumbnail_update_timer, &QTimer::timeout, this, &PresentationService::on_thumbnail_timeout);
    m_encoder = new ThumbnailEncoder(this);
    connect(m_encoder, &ThumbnailEncoder::encoded, this, &PresentationService::on_encoded);
}

void PresentationService::initialize(const Collaborators& c)
{
    m_canvas = c.pdf_canvas;
    m_matrix = c.matrix ? c.matrix : &MatrixSlideObjects::get_instance();
    m_selection = c.selection_manager;
    m_modes = c.mode_manager;
    m_stage_modes = c.mode_stage_manager;
    m_mouse_router = c.mouse_router;
    m_snackbar = c.status_snackbar;
    m_manager = c.presentation_manager;
    m_timeline = c.presentation_timeline;
    slide_list = c.slide_list;
    m_sync_orchestrator = c.sync_orchestrator;
    m_pdf = c.pdf;
    m_wake_up = c.wake_up_slide;
    m_request_slide_pages = c.request_slide_pages;
    m_map_editor_active = c.map_editor_active;

    MatrixSlideObjects* m = m_matrix;
    m->on_registrations(this, [this] { mark_canvas_dirty(); });
    connect(m, &MatrixSlideObjects::object_removed, this, &PresentationService::mark_canvas_dirty);
    connect(m, &MatrixSlideObjects::node_updated, this, &PresentationService::mark_canvas_dirty);
    connect(m, &MatrixSlideObjects::object_moved, this, &PresentationService::mark_canvas_dirty);
    connect(m, &MatrixSlideObjects::object_resized, this, &PresentationService::mark_canvas_dirty);
    connect(m, &MatrixSlideObjects::metadata_changed, this, &PresentationService::mark_canvas_dirty);
    connect(m, &MatrixSlideObjects::visuals_changed, this, &PresentationService::mark_canvas_dirty);
    // A new stacking order need not reach the scene's changed signal: the
    // tile kept the old order until the next edit.
    connect(m, &MatrixSlideObjects::z_stack_changed, this, [this] {
        mark_canvas_dirty();
        trigger_thumbnail_update();
    });
    if (slide_list)
        connect(slide_list, &SlideListModel::compact_thumbnail_offered, this,
                &PresentationService::offer_compact_thumbnail);
    if (m_manager) {
        connect(m_manager, &PresentationManager::deck_cleared, this, [this] {
            flush_thumbnails();
            m_known.clear();
        });
        connect(m_manager, &PresentationManager::deck_cleared, this, &PresentationService::write_compact_thumbnails);
        connect(m_manager, &PresentationManager::slide_removed, this, &PresentationService::on_slide_removed);
        connect(m_manager, &PresentationManager::slide_restored, this, &PresentationService::on_slide_restored);
    }
}

void PresentationService::on_slide_removed(const QString& slide_id)
{
    // Its rows are gone: a compact thumbnail stored now would be an orphan.
    m_compact_thumbnails.remove(slide_id);
    forget_pictures(slide_id);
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
    return m_matrix ? *m_matrix : MatrixSlideObjects::get_instance();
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
        const auto* canvas = qobject_cast<const CanvasObjectItem*>(object.data());
        const QString id = canvas ? canvas->object_id() : object->property("object_id").toString();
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

bool PresentationService::interaction_blocks_capture() const
{
    if (m_mouse_router && m_mouse_router->is_drawing())
        return true;
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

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

void PresentationService::write_thumbnail(const QString& slide_id, const QByteArray& png) const
{
    DatabaseManager* db = m_manager ? m_manager->database() : nullptr;
    if (!db || !db->has_project())
        return;
    try {
        db->slides().save_slide_thumbnail(slide_id, png);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("could not save the thumbnail of slide %1: %2")
                           .arg(slide_id, redact_text(QString::fromUtf8(e.what()))));
    }
}

void PresentationService::post_notice(int event_type, const QString& name, int index) const
{
    if (m_snackbar)
        m_snackbar->log_event(name, SnackbarEventType(event_type), 0, index);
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
    const QString early_id = slide.value();
    const bool known = resolve_target(slide).has_value();
    if (!early_id.isEmpty() && early_id == current_slide_id)
        return false;
    if (m_is_switching_slide) {
        if (m_timeline)
            m_timeline->select_slide_by_id(current_slide_id);
        return false;
    }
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

    // Told only now, with scene, objects, page and viewport in place and the
    // switch released, so a listener sees the settled slide.
    if (landed && m_manager)
        state_store().set_active_slide(m_manager->get_slide(current_slide_id));
    return landed;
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
        if (m_modes->current_mode() != QLatin1String("select"))
            m_modes->set_mode(QStringLiteral("select"));
        else if (m_mouse_router)
            m_mouse_router->set_active_tool(QStringLiteral("select"));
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
                    if (!guard.isNull() && item->metaObject()->indexOfMethod("wake_up()") >= 0)
                        QMetaObject::invokeMethod(item, "wake_up");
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
    ObjectRowStore* rows = IDRegistry::store();
    m_stored = {slide_id, rows ? rows->rows_revision() : std::nullopt, rows ? rows->connection_token() : 0};
}

bool PresentationService::is_stored_as_shown(const SlideModel& slide) const
{
    if (slide.is_dirty() || m_stored.id != slide.id || !m_stored.rows_revision)
        return false;
    ObjectRowStore* rows = IDRegistry::store();
    return rows && rows->rows_revision() == m_stored.rows_revision && rows->connection_token() == m_stored.connection;
}

// ---- capture -----------------------------------------------------------

void PresentationService::capture_current_slide(bool force_new, bool clear_items)
{
    try {
        capture_steps(force_new, clear_items);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("slide capture failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

void PresentationService::capture_steps(bool force_new, bool clear_items)
{
    if (m_is_closing || !m_canvas || !m_timeline || m_is_switching_slide)
        return;
    if (m_mouse_router && m_mouse_router->is_drawing())
        return;
    if (matrix().is_batch_updating())
        return;
    if (!force_new && !thumbnail_generator->is_dirty())
        return;
    if (!force_new) {
        capture(false, clear_items);
        return;
    }
    capture_left_slide();
    thumbnail_generator->mark_dirty();
    m_is_switching_slide = true;
    FlagGuard release{m_is_switching_slide};
    save_slide_state(false);
    MatrixSlideObjects& m = matrix();
    if (clear_items) {
        if (!current_slide_id.isEmpty() && m_manager)
            m_manager->set_scene(current_slide_id, m_canvas->scene());
        m.park_slide(current_slide_id);
        if (m_selection) {
            m_selection->clear_registered_items();
            m_selection->clear_selection();
        }
        // A new slide shows no page of the open document, as a switch to a
        // slide without one says.
        if (m_pdf.set_page && current_pdf_path().isEmpty())
            m_pdf.set_page(0, true);
        else if (m_pdf.set_page)
            m_pdf.set_page(-1, false);
    }
    auto* scene = new QGraphicsScene(m_canvas.data());
    scene->setSceneRect(m_canvas->sceneRect());
    reconnect_scene_signals(scene);
    m_canvas->set_scene(scene);
    if (!clear_items && m_manager && !m_manager->current_slide_id().isEmpty())
        m.hydrate_canvas(m_manager->current_slide_id(), scene);
    capture(true, clear_items);
}

void PresentationService::capture(bool force_new, bool /*clear_items*/, const QImage* drawn)
{
    QRectF rect = m_canvas->canvas_rect();
    if (rect.isEmpty() || !rect.isValid())
        rect = QRectF(0, 0, m_canvas->canvas_width(), m_canvas->canvas_height());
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
        tile = ThumbnailGenerator::render_tile(m_canvas->scene(), rect, canvas_mode ? m_canvas->canvas_item() : nullptr,
                                               objects);
    }
    const quint64 pixels = ThumbnailGenerator::pixels_hash(tile);

    CanvasStateNode state = with_document(m_canvas->get_viewport_state());
    if (!canvas_mode && !rect.isEmpty())
        state.center = rect.center();
    const QString pdf_path = current_pdf_path();

    const QList<CanvasObjectItem*> top = top_level_objects();
    QList<QPointer<QObject>> items;
    for (CanvasObjectItem* item : top)
        items.append(QPointer<QObject>(item));
    const quint64 geometry = items_geometry_hash(items);

    QString target = current_slide_id;
    if (target.isEmpty() && !force_new)
        target = m_timeline->get_active_slide_id();
    if (target.isEmpty() && !force_new && top.isEmpty() && !canvas_mode) {
        logger().debug(QStringLiteral("Skipping auto-generation of slide as stage is empty."));
        return;
    }

    const SlidePtr existing = (!force_new && !target.isEmpty() && m_manager) ? m_manager->get_slide(target) : nullptr;
    if (existing) {
        // A render that failed keeps the picture the slide has.
        const bool same_picture = tile.isNull() || shows_picture(*existing, pixels);
        const bool changed = !same_picture || existing->page_number != state.page_number ||
            !(existing->state == state) || !existing->items_geometry.isValid() ||
            existing->items_geometry.toULongLong() != geometry;
        thumbnail_generator->clear_dirty();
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
            ask_encode(existing, tile, pixels);
        current_slide_id = target;
        return;
    }

    // Its picture follows once encoded.
    auto slide = std::make_shared<SlideModel>(state.page_number, QByteArray(), state, pdf_path,
                                              SlideModel::new_slide_id());
    slide->items = items;
    slide->timestamp = now_seconds();
    slide->items_geometry = QVariant::fromValue(geometry);
    thumbnail_generator->clear_dirty();
    if (!tile.isNull())
        ask_encode(slide, tile, pixels);
    current_slide_id = slide->id;
    if (m_manager) {
        m_manager->switch_to_slide(slide->id);
        m_manager->add_slide(slide, m_canvas->scene());
    }
    if (slide_list)
        slide_list->add_slide(slide, force_new);
    if (m_manager) {
        const int at = m_manager->deck().index_of(slide->id);
        write_slide_row(slide, at < 0 ? qint64(m_manager->slides().size() - 1) : qint64(at));
    }
    if (force_new)
        post_notice(int(SnackbarEventType::ADD_SLIDE),
                    slide_name_at(m_manager, slide->id, QStringLiteral("New Slide")));
}

void PresentationService::capture_left_slide()
{
    if (!thumbnail_generator->is_dirty() || current_slide_id.isEmpty() || !m_canvas || !m_canvas->scene() ||
        !m_manager || !m_manager->get_slide(current_slide_id))
        return;
    // A large slide's render would hold the switch past a frame: it keeps
    // its picture until it is captured on screen again. Counted up to the
    // bound only: listing 10k items took 3 to 8 ms of the switch's turn.
    if (matrix().has_controllers(LARGE_SLIDE_OBJECTS))
        return;
    capture(false, false);
}

void PresentationService::request_new_slide()
{
    state_store().set_active_slide(nullptr);
    // A page in focus shows in the inspector without being selected: the
    // switch must tell it, as it tells of a selection, that it is gone.
    const bool had_selection = m_selection &&
        (!m_selection->get_selected_items().isEmpty() || (m_modes && m_modes->is_focus_active()));
    const bool was_blocked = m_selection ? m_selection->blockSignals(true) : false;
    try {
        capture_current_slide(true, true);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("new slide failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
    if (m_selection) {
        m_selection->blockSignals(was_blocked);
        if (had_selection)
            m_selection->notify_selection();
    }
    if (!current_slide_id.isEmpty() && m_manager)
        state_store().set_active_slide(m_manager->get_slide(current_slide_id));
}

void PresentationService::add_slide()
{
    const QString shown_before = current_slide_id;
    request_new_slide();
    const QString added = current_slide_id;
    // Refused (a switch or a drawing under way): no slide, no step.
    if (added.isEmpty() || added == shown_before || !m_manager || !m_manager->get_slide(added))
        return;
    UndoManager::get_instance().push(new AddSlideCommand(this, m_manager, added, shown_before));
}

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
    post_notice(int(SnackbarEventType::DELETE_SLIDE), name);
    if (m_timeline && m_timeline->get_active_slide_id().isEmpty()) {
        clear_canvas();
        logger().info(QStringLiteral("Last slide deleted, cleared canvas overlays."));
    }
}

void PresentationService::on_slide_moved(const QString& slide_name, int new_index)
{
    post_notice(int(SnackbarEventType::MOVE_SLIDE), slide_name, new_index);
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

void PresentationService::safe_sync_with_scene(QGraphicsScene* scene)
{
    const QPointer<QGraphicsScene> guard(scene);
    if (!guard.isNull() && m_selection)
        m_selection->sync_with_scene(scene);
}

// ---- thumbnails --------------------------------------------------------

void PresentationService::mark_canvas_dirty() { thumbnail_generator->mark_dirty(); }

void PresentationService::reconnect_scene_signals(QGraphicsScene* scene)
{
    thumbnail_generator->connect_scene(scene, this, &PresentationService::trigger_thumbnail_update);
}

void PresentationService::trigger_thumbnail_update()
{
    if (thumbnail_generator->is_updating())
        return;
    // A tile being drawn may hold the slide as it was before this change in
    // the bands already drawn: it starts again after the quiet period.
    stop_tile_bands();
    if (m_is_closing || m_is_switching_slide)
        return;
    if (interaction_blocks_capture())
        return;
    thumbnail_generator->request_capture();
}

// A slide's tile being drawn a band per turn, and what it was started for:
// a band finds the slide switched, closed or changed and the tile dropped.
struct PresentationService::TileBands
{
    QPointer<QGraphicsScene> scene;
    QRectF rect;
    bool canvas_mode = false;
    CanvasRenderer::ThumbnailFrame frame;
    int items = 0;
    int next_row = 0;
    int rows = 0; // in the last band
    double ms_per_row = 0; // measured on the bands drawn
};

namespace {

// What a band may take of its pass of the event loop, with what ran before
// it in the pass (the canvas' band, the projector's) counted.
constexpr double TILE_BAND_BUDGET_MS = 10.0;
constexpr double TILE_BAND_FLOOR_MS = 2.0;
// The first band, before any is measured: about this many objects.
constexpr int TILE_FIRST_BAND_ITEMS = 500;

} // namespace

PresentationService::~PresentationService() = default;

bool PresentationService::start_tile_bands()
{
    if (!m_canvas || !m_timeline || !m_canvas->scene() || !thumbnail_generator->is_dirty())
        return false;
    if ((m_mouse_router && m_mouse_router->is_drawing()) || matrix().is_batch_updating())
        return false;
    if (!matrix().has_controllers(TILE_BANDS_MIN_OBJECTS))
        return false;
    QRectF rect = m_canvas->canvas_rect();
    if (rect.isEmpty() || !rect.isValid())
        rect = QRectF(0, 0, m_canvas->canvas_width(), m_canvas->canvas_height());
    std::optional<CanvasRenderer::ThumbnailFrame> frame = ThumbnailGenerator::tile_frame(rect);
    if (!frame)
        return false;
    auto bands = std::make_unique<TileBands>();
    bands->scene = m_canvas->scene();
    bands->rect = rect;
    bands->canvas_mode = is_canvas_mode();
    bands->items = int(m_canvas->scene()->items(Qt::SortOrder(-1)).size());
    bands->frame = std::move(*frame);
    m_tile_bands = std::move(bands);
    if (!m_tile_band_timer) {
        m_tile_band_timer = new QTimer(this);
        m_tile_band_timer->setSingleShot(true);
        m_tile_band_timer->setInterval(0);
        connect(m_tile_band_timer, &QTimer::timeout, this, &PresentationService::draw_tile_band);
    }
    m_tile_band_timer->start();
    return true;
}

void PresentationService::stop_tile_bands()
{
    m_tile_bands.reset();
    if (m_tile_band_timer)
        m_tile_band_timer->stop();
}

void PresentationService::draw_tile_band()
{
    TileBands* bands = m_tile_bands.get();
    if (!bands)
        return;
    QGraphicsScene* scene = bands->scene.data();
    const bool same_slide = scene && m_canvas && scene == m_canvas->scene() && !m_is_closing && !m_is_switching_slide &&
        bands->canvas_mode == is_canvas_mode() && bands->rect == m_canvas->canvas_rect();
    if (!same_slide) {
        stop_tile_bands();
        return;
    }
    // Held off while the user draws or a batch runs, as the capture at once.
    if (interaction_blocks_capture() || (m_mouse_router && m_mouse_router->is_drawing()) ||
        matrix().is_batch_updating()) {
        stop_tile_bands();
        thumbnail_generator->request_capture();
        return;
    }
    QImage& image = bands->frame.image;
    try {
        // Sized by what the bands drawn so far took a row, to what is left
        // of this pass's budget.
        const qint64 spent = std::max<qint64>(0, turn_clock::spent_ms());
        const double budget = std::max(TILE_BAND_FLOOR_MS, TILE_BAND_BUDGET_MS - double(spent));
        // Grown by half at most: the rows of a page's empty margin cost next
        // to nothing, the next rows may hold thousands of objects.
        const int rows = bands->ms_per_row > 0
            ? std::min(int(budget / bands->ms_per_row), bands->rows + bands->rows / 2 + 1)
            : int(qint64(image.height()) * TILE_FIRST_BAND_ITEMS / std::max(1, bands->items));
        const int top = bands->next_row;
        const int bottom = std::min(image.height(), top + std::max(1, rows));
        bands->rows = bottom - top;
        MatrixSlideObjects& objects = matrix();
        const CanvasRenderer::IsRegistered registered = [&objects](const QGraphicsItem* item) {
            const auto* canvas = qobject_cast<const CanvasObjectItem*>(
                const_cast<QGraphicsItem*>(item)->toGraphicsObject());
            const CloneList* clones = canvas ? objects.get_controller(canvas->object_id()) : nullptr;
            return clones &&
                std::any_of(clones->cbegin(), clones->cend(),
                            [canvas](const QPointer<CanvasObjectItem>& c) { return c.data() == canvas; });
        };
        QElapsedTimer clock;
        clock.start();
        ThumbnailGenerator::render_tile_rows(
            scene, bands->frame, bands->canvas_mode ? m_canvas->canvas_item() : nullptr, registered, top, bottom);
        const double per_row = double(clock.nsecsElapsed()) / 1e6 / double(bottom - top);
        // Halfway to the last measure: one slow band (another process) does not swing it.
        bands->ms_per_row = bands->ms_per_row > 0 ? (bands->ms_per_row + per_row) / 2 : per_row;
        bands->next_row = bottom;
        if (bottom < image.height()) {
            m_tile_band_timer->start();
            return;
        }
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("thumbnail capture failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        stop_tile_bands();
        return;
    }
    const std::unique_ptr<TileBands> done = std::move(m_tile_bands);
    thumbnail_generator->set_updating(true);
    try {
        if (thumbnail_generator->is_dirty())
            capture(false, false, &done->frame.image);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("thumbnail capture failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
    thumbnail_generator->set_updating(false);
}

void PresentationService::on_thumbnail_timeout()
{
    if (m_is_closing || m_is_switching_slide || thumbnail_generator->is_updating() || interaction_blocks_capture())
        return;
    if (start_tile_bands())
        return;
    thumbnail_generator->set_updating(true);
    try {
        capture_current_slide(false, false);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("thumbnail capture failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
    thumbnail_generator->set_updating(false);
}

void PresentationService::generate_all_thumbnails(const QStringList& slide_ids, const QString& current)
{
    if (!m_canvas || !m_timeline || slide_ids.isEmpty())
        return;
    DatabaseManager* db = m_manager ? m_manager->database() : nullptr;
    if (db && db->has_project()) {
        QHash<QString, QByteArray> stored;
        try {
            stored = db->slides().get_slide_thumbnails();
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("could not read the slide thumbnails: %1")
                               .arg(redact_text(QString::fromUtf8(e.what()))));
        }
        for (const QString& id : slide_ids) {
            const QByteArray png = stored.value(id);
            const SlidePtr slide = m_manager->get_slide(id);
            if (png.isEmpty() || !slide)
                continue;
            slide->image_data = png;
            if (slide_list)
                slide_list->update_slide(slide);
        }
    }
    if (!current.isEmpty()) {
        thumbnail_generator->mark_dirty();
        thumbnail_generator->request_capture();
    }
}

bool PresentationService::shows_picture(const SlideModel& slide, quint64 pixels) const
{
    // Known only while the slide holds the very bytes encoded from them:
    // bytes read from the case or put back by an undo say nothing of pixels.
    const auto known = m_known.constFind(slide.id);
    if (known != m_known.cend() && known->pixels == pixels && !known->png.isEmpty() &&
        known->png.constData() == slide.image_data.constData() && known->png.size() == slide.image_data.size())
        return true;
    // The same picture is being encoded already.
    const auto asked = m_asked.constFind(m_encoder->pending_ticket(slide.id));
    return asked != m_asked.cend() && asked->pixels == pixels;
}

void PresentationService::ask_encode(const SlidePtr& slide, const QImage& tile, quint64 pixels)
{
    DatabaseManager* db = m_manager ? m_manager->database() : nullptr;
    const QString case_path = db && db->has_project() ? db->project_path() : QString();
    // Only the latest picture of a slide is delivered.
    if (const quint64 older = m_encoder->pending_ticket(slide->id))
        m_asked.remove(older);
    m_asked.insert(m_encoder->encode(slide->id, tile), {slide, case_path, pixels});
}

void PresentationService::on_encoded(const QString& slide_id, quint64 ticket, const QByteArray& png)
{
    const AskedPicture asked = m_asked.take(ticket);
    if (!asked.slide || png.isEmpty())
        return;
    // Bytes of a case no longer open are not written into the one that is.
    DatabaseManager* db = m_manager ? m_manager->database() : nullptr;
    const bool same_case = !db || !db->has_project() || db->project_path() == asked.case_path;
    if (!same_case)
        return;
    const SlidePtr& slide = asked.slide;
    const bool same_bytes = slide->image_data == png;
    slide->image_data = png;
    m_known.insert(slide_id, {asked.pixels, png});
    // Encoded again as it was stored (the first capture after an open): nothing to write.
    if (same_bytes)
        return;
    write_thumbnail(slide_id, png);
    if (slide_list)
        slide_list->update_slide(slide);
}

void PresentationService::forget_pictures(const QString& slide_id)
{
    if (const quint64 ticket = m_encoder->pending_ticket(slide_id))
        m_asked.remove(ticket);
    m_encoder->discard(slide_id);
    m_known.remove(slide_id);
}

void PresentationService::flush_thumbnails() { m_encoder->flush(); }

void PresentationService::settle_thumbnails()
{
    if (m_is_closing)
        return;
    thumbnail_update_timer->stop();
    stop_tile_bands();
    if (!m_is_switching_slide)
        capture_left_slide();
    flush_thumbnails();
}

void PresentationService::offer_compact_thumbnail(const QString& slide_id, const QByteArray& stored,
                                                  const QByteArray& compact)
{
    if (m_is_closing || compact.isEmpty() || !m_manager)
        return;
    DatabaseManager* db = m_manager->database();
    if (!db || !db->has_project() || db->is_read_only())
        return;
    // A capture since the decode holds a newer picture, stored or still
    // being encoded: it stays.
    const SlidePtr slide = m_manager->get_slide(slide_id);
    if (!slide || slide->image_data != stored || m_encoder->pending_ticket(slide_id))
        return;
    slide->image_data = compact;
    m_compact_thumbnails.insert(slide_id, {slide, compact, db->project_path()});
    if (m_compact_write_queued)
        return;
    m_compact_write_queued = true;
    // Tiles decode in the turns after an open: their pictures are gathered
    // and stored together once the open has settled.
    QTimer::singleShot(COMPACT_WRITE_DELAY_MS, this, &PresentationService::write_compact_thumbnails);
}

void PresentationService::write_compact_thumbnails()
{
    m_compact_write_queued = false;
    const QHash<QString, CompactThumbnail> pending = std::exchange(m_compact_thumbnails, {});
    DatabaseManager* db = m_manager ? m_manager->database() : nullptr;
    if (pending.isEmpty() || !db || !db->has_project() || db->is_read_only())
        return;
    // Only pictures of the case still open that are still the slide's: a
    // capture since leaves the row alone.
    QList<QPair<QString, QByteArray>> rows;
    for (auto it = pending.cbegin(); it != pending.cend(); ++it)
        if (it->case_path == db->project_path() && it->slide->image_data == it->png &&
            !m_encoder->pending_ticket(it.key()))
            rows.append({it.key(), it->png});
    if (rows.isEmpty())
        return;
    try {
        db->run_in_transaction([&] {
            for (const auto& [id, png] : std::as_const(rows))
                db->slides().save_slide_thumbnail(id, png);
        });
    } catch (const std::exception& e) {
        logger().error(
            QStringLiteral("could not store the compact thumbnails: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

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
        capture_current_slide(false, false);
    }
    flush_thumbnails();
    write_compact_thumbnails();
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
