#include "core/presentation_service/thumbnail_pipeline.h"

#include "core/canvas/canvas_object_item.h"
#include "core/document/case_document.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_stage_manager.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation/slide_list_model.h"
#include "core/presentation_service/thumbnail_encoder.h"
#include "core/presentation_service/thumbnail_generator.h"
#include "core/presentation_service/tile_band_pace.h"
#include "core/runtime/turn_clock.h"
#include "core/stage/canvas_event_router.h"
#include "core/stage/global_stage_canvas.h"
#include "core/stage/piecewise_paint.h"
#include "core/storage/database_manager.h"
#include "core/storage/slide_store.h"

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

Logger& logger()
{
    static Logger& log = get_logger(QStringLiteral("core.presentation_service.thumbnail_pipeline"));
    return log;
}

// A slide this large has its picture drawn over turns after its quiet period.
constexpr qsizetype TILE_BANDS_MIN_OBJECTS = PiecewisePaint::WHOLE_PAINT_ITEMS;

// What a band may take of its pass of the event loop, with what ran before
// it in the pass (the canvas' band, the projector's) counted.
constexpr double TILE_BAND_BUDGET_MS = 10.0;
constexpr double TILE_BAND_FLOOR_MS = 2.0;
// The first band, before any is measured: about this many objects.
constexpr int TILE_FIRST_BAND_ITEMS = 500;

} // namespace

// A slide's tile being drawn a band per turn, and what it was started for:
// a band finds the slide switched, closed or changed and the tile dropped.
struct ThumbnailPipeline::TileBands
{
    QPointer<QGraphicsScene> scene;
    QRectF rect;
    bool canvas_mode = false;
    CanvasRenderer::ThumbnailFrame frame;
    int next_row = 0;
    TileBandPace pace{1};
};

ThumbnailPipeline::ThumbnailPipeline(QObject* parent) : QObject(parent)
{
    m_generator = new ThumbnailGenerator(this, ThumbnailGenerator::DEFAULT_DEBOUNCE_MS);
    connect(&m_generator->timer, &QTimer::timeout, this, &ThumbnailPipeline::on_timeout);
    m_encoder = new ThumbnailEncoder(this);
    connect(m_encoder, &ThumbnailEncoder::encoded, this, &ThumbnailPipeline::on_encoded);
}

ThumbnailPipeline::~ThumbnailPipeline() = default;

void ThumbnailPipeline::initialize(const Collaborators& c)
{
    m_canvas = c.pdf_canvas;
    m_matrix = c.matrix;
    m_mouse_router = c.mouse_router;
    m_stage_modes = c.mode_stage_manager;
    m_manager = c.presentation_manager;
    m_timeline = c.presentation_timeline;
    m_slide_list = c.slide_list;
    m_is_closing = c.is_closing;
    m_is_switching = c.is_switching;
    m_capture = c.capture;
    m_show_as_stored = c.show_as_stored;

    if (CaseDocument* document = c.document) {
        // Edits asked of the document reach the tile as the registry's do;
        // one of a slide not on screen (an undo made elsewhere) is pictured
        // once its slide shows.
        QPointer<CaseDocument> doc(document);
        const auto redraw = [this, doc](const QString& object_id) {
            const std::optional<ObjectRecord> record = doc ? doc->object(object_id) : std::nullopt;
            if (record && record->slide.is_valid() && !(record->slide == doc->active_slide())) {
                m_stale_slides.insert(record->slide.value());
                return;
            }
            mark_canvas_dirty();
            trigger_update();
        };
        connect(document, &CaseDocument::object_added, this, redraw);
        connect(document, &CaseDocument::object_changed, this, redraw);
        connect(document, &CaseDocument::object_removed, this, [this] {
            mark_canvas_dirty();
            trigger_update();
        });
        // The registry tells of a removal while the row is still there: an
        // object of a slide not on screen (an undo made elsewhere) leaves
        // its slide's tile once that slide shows.
        if (MatrixSlideObjects* m = m_matrix)
            connect(m, &MatrixSlideObjects::object_removed, this, [this, doc](const QString& object_id) {
                const std::optional<ObjectRecord> record = doc ? doc->object(object_id) : std::nullopt;
                if (record && record->slide.is_valid() && !(record->slide == doc->active_slide()))
                    m_stale_slides.insert(record->slide.value());
            });
        // What a placement shows is its own: its slide's tile follows it.
        connect(document, &CaseDocument::placement_changed, this, [this, doc](const QString&, const SlideId& slide) {
            if (doc && slide.is_valid() && !(slide == doc->active_slide())) {
                m_stale_slides.insert(slide.value());
                return;
            }
            mark_canvas_dirty();
            trigger_update();
        });
        connect(document, &CaseDocument::active_slide_changed, this, [this](const SlideId& slide) {
            if (m_stale_slides.remove(slide.value())) {
                mark_canvas_dirty();
                trigger_update();
            }
        });
    }
    if (MatrixSlideObjects* m = m_matrix) {
        m->on_registrations(this, [this] { mark_canvas_dirty(); });
        connect(m, &MatrixSlideObjects::object_removed, this, &ThumbnailPipeline::mark_canvas_dirty);
        connect(m, &MatrixSlideObjects::node_updated, this, &ThumbnailPipeline::mark_canvas_dirty);
        connect(m, &MatrixSlideObjects::object_moved, this, &ThumbnailPipeline::mark_canvas_dirty);
        connect(m, &MatrixSlideObjects::object_resized, this, &ThumbnailPipeline::mark_canvas_dirty);
        connect(m, &MatrixSlideObjects::metadata_changed, this, &ThumbnailPipeline::mark_canvas_dirty);
        connect(m, &MatrixSlideObjects::visuals_changed, this, &ThumbnailPipeline::mark_canvas_dirty);
        // A new stacking order need not reach the scene's changed signal: the
        // tile kept the old order until the next edit.
        connect(m, &MatrixSlideObjects::z_stack_changed, this, [this] {
            mark_canvas_dirty();
            trigger_update();
        });
    }
    if (m_slide_list)
        if (m_manager) {
            connect(m_manager, &PresentationManager::deck_cleared, this, [this] {
                flush();
                m_known.clear();
            });
            connect(m_manager, &PresentationManager::slide_removed, this, &ThumbnailPipeline::on_slide_removed);
        }
}

QTimer* ThumbnailPipeline::timer() const { return &m_generator->timer; }

MatrixSlideObjects* ThumbnailPipeline::matrix() const { return m_matrix; }

bool ThumbnailPipeline::is_canvas_mode() const { return !m_stage_modes || m_stage_modes->is_canvas_mode(); }

bool ThumbnailPipeline::interaction_blocks_capture() const
{
    if (m_mouse_router && m_mouse_router->is_drawing())
        return true;
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

void ThumbnailPipeline::on_slide_removed(const QString& slide_id) { forget_pictures(slide_id); }

void ThumbnailPipeline::write_thumbnail(const QString& slide_id, const QByteArray& png) const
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

// ---- the quiet period ----------------------------------------------------

void ThumbnailPipeline::mark_canvas_dirty() { m_generator->mark_dirty(); }

bool ThumbnailPipeline::is_dirty() const { return m_generator->is_dirty(); }

void ThumbnailPipeline::reconnect_scene_signals(QGraphicsScene* scene)
{
    m_generator->connect_scene(scene, this, &ThumbnailPipeline::trigger_update);
}

std::function<void()> ThumbnailPipeline::show_as_stored(QGraphicsScene* scene)
{
    std::function<void()> restore = m_show_as_stored ? m_show_as_stored(scene) : nullptr;
    if (restore)
        m_own_change = true;
    return restore;
}

void ThumbnailPipeline::trigger_update()
{
    if (std::exchange(m_own_change, false))
        return;
    if (m_generator->is_updating())
        return;
    // A tile being drawn may hold the slide as it was before this change in
    // the bands already drawn: it starts again after the quiet period.
    stop_tile_bands();
    if (closing() || switching())
        return;
    if (interaction_blocks_capture())
        return;
    m_generator->request_capture();
}

void ThumbnailPipeline::on_timeout()
{
    if (closing() || switching() || m_generator->is_updating() || interaction_blocks_capture())
        return;
    if (start_tile_bands())
        return;
    m_generator->set_updating(true);
    try {
        if (m_capture)
            m_capture(nullptr);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("thumbnail capture failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
    m_generator->set_updating(false);
}

// ---- a large slide's tile, a band per turn -------------------------------

bool ThumbnailPipeline::start_tile_bands()
{
    MatrixSlideObjects* objects = matrix();
    if (!m_canvas || !m_timeline || !objects || !m_canvas->scene() || !m_generator->is_dirty())
        return false;
    if ((m_mouse_router && m_mouse_router->is_drawing()) || objects->is_batch_updating())
        return false;
    if (!objects->has_controllers(TILE_BANDS_MIN_OBJECTS))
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
    const qsizetype items = m_canvas->scene()->items(Qt::SortOrder(-1)).size();
    bands->frame = std::move(*frame);
    bands->pace = TileBandPace(
        int(qint64(bands->frame.image.height()) * TILE_FIRST_BAND_ITEMS / std::max<qsizetype>(1, items)));
    m_tile_bands = std::move(bands);
    if (!m_tile_band_timer) {
        m_tile_band_timer = new QTimer(this);
        m_tile_band_timer->setSingleShot(true);
        m_tile_band_timer->setInterval(0);
        connect(m_tile_band_timer, &QTimer::timeout, this, &ThumbnailPipeline::draw_tile_band);
    }
    m_tile_band_timer->start();
    return true;
}

void ThumbnailPipeline::stop_tile_bands()
{
    m_tile_bands.reset();
    if (m_tile_band_timer)
        m_tile_band_timer->stop();
}

void ThumbnailPipeline::draw_tile_band()
{
    TileBands* bands = m_tile_bands.get();
    if (!bands)
        return;
    QGraphicsScene* scene = bands->scene.data();
    MatrixSlideObjects* objects = matrix();
    const bool same_slide = scene && objects && m_canvas && scene == m_canvas->scene() && !closing() && !switching() &&
        bands->canvas_mode == is_canvas_mode() && bands->rect == m_canvas->canvas_rect();
    if (!same_slide) {
        stop_tile_bands();
        return;
    }
    // Held off while the user draws or a batch runs, as the capture at once.
    if (interaction_blocks_capture() || objects->is_batch_updating()) {
        stop_tile_bands();
        m_generator->request_capture();
        return;
    }
    QImage& image = bands->frame.image;
    try {
        // Sized by what the bands drawn so far took, to what is left of
        // this pass's budget.
        const qint64 spent = std::max<qint64>(0, turn_clock::spent_ms());
        const double budget = std::max(TILE_BAND_FLOOR_MS, TILE_BAND_BUDGET_MS - double(spent));
        const int top = bands->next_row;
        const int bottom = std::min(image.height(), top + bands->pace.next_rows(budget));
        const CanvasRenderer::IsRegistered registered = [objects](const QGraphicsItem* item) {
            const auto* canvas = qobject_cast<const CanvasObjectItem*>(
                const_cast<QGraphicsItem*>(item)->toGraphicsObject());
            const CloneList* clones = canvas ? objects->get_controller(canvas->object_id()) : nullptr;
            return clones &&
                std::any_of(clones->cbegin(), clones->cend(),
                            [canvas](const QPointer<CanvasObjectItem>& c) { return c.data() == canvas; });
        };
        QElapsedTimer clock;
        clock.start();
        {
            const std::function<void()> restore = show_as_stored(scene);
            const auto put_back = qScopeGuard([&restore] {
                if (restore)
                    restore();
            });
            ThumbnailGenerator::render_tile_rows(
                scene, bands->frame, bands->canvas_mode ? m_canvas->canvas_item() : nullptr, registered, top, bottom);
        }
        bands->pace.measured(bottom - top, double(clock.nsecsElapsed()) / 1e6);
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
    m_generator->set_updating(true);
    try {
        if (m_generator->is_dirty() && m_capture)
            m_capture(&done->frame.image);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("thumbnail capture failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
    m_generator->set_updating(false);
}

// ---- stored pictures -----------------------------------------------------

void ThumbnailPipeline::generate_all(const QStringList& slide_ids, const QString& current)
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
        // A case stores the pictures of the slides it has shown, a few of
        // its slides: the slides are looked up for those only, one pass
        // over the ids and one over the deck, so a large case costs little.
        QSet<QString> changed;
        if (!stored.isEmpty()) {
            for (const QString& id : slide_ids)
                if (const auto png = stored.constFind(id); png != stored.cend() && !png->isEmpty())
                    changed.insert(id);
            QSet<QString> given;
            for (const SlidePtr& slide : m_manager->slides()) {
                if (!slide || !changed.contains(slide->id) || given.contains(slide->id))
                    continue; // the first slide with an id wins
                slide->image_data = stored.value(slide->id);
                given.insert(slide->id);
            }
            changed = std::move(given);
        }
        if (m_slide_list)
            m_slide_list->refresh_thumbnails(changed);
    }
    if (!current.isEmpty()) {
        m_generator->mark_dirty();
        m_generator->request_capture();
    }
}

bool ThumbnailPipeline::shows_picture(const SlideModel& slide, quint64 pixels) const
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

void ThumbnailPipeline::ask_encode(const SlidePtr& slide, const QImage& tile, quint64 pixels)
{
    DatabaseManager* db = m_manager ? m_manager->database() : nullptr;
    const QString case_path = db && db->has_project() ? db->project_path() : QString();
    // Only the latest picture of a slide is delivered.
    if (const quint64 older = m_encoder->pending_ticket(slide->id))
        m_asked.remove(older);
    m_asked.insert(m_encoder->encode(slide->id, tile), {slide, case_path, pixels});
}

void ThumbnailPipeline::on_encoded(const QString& slide_id, quint64 ticket, const QByteArray& png)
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
    if (m_slide_list)
        m_slide_list->update_slide(slide);
}

void ThumbnailPipeline::forget_pictures(const QString& slide_id)
{
    if (const quint64 ticket = m_encoder->pending_ticket(slide_id))
        m_asked.remove(ticket);
    m_encoder->discard(slide_id);
    m_known.remove(slide_id);
}

void ThumbnailPipeline::flush() { m_encoder->flush(); }

bool ThumbnailPipeline::is_encoding() const { return m_encoder->has_pending(); }
