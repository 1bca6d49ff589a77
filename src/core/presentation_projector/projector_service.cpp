/*
 * Turns the attached scene into frames and hands them to the controller. render() takes one of
 * three ways: it offers a kept frame that still matches, draws a small slide in one go, or starts
 * a banded render that draw_bands() continues on a zero timer. Drawn frames end in offer(), and
 * are kept for reuse when a change count is available. At most one banded render exists at a time,
 * and a new render or another scene replaces it.
 */
#include "core/presentation_projector/projector_service.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/presentation_projector/projector_controller.h"
#include "core/presentation_projector/projector_render.h"
#include "core/presentation_projector/projector_window.h"

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QRegion>

namespace {
Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("core.presentation_projector.projector_service"));
    return l;
}
} // namespace

// A frame being drawn a band per turn: its scene, the part of it shown, and
// the planner that sizes the bands by how long the last one took.
struct ProjectorService::Bands
{
    QPointer<QGraphicsScene> scene;
    QRectF source;
    QImage image;
    QRect dense; // where the slide lies in the frame
    int items = 0;
    quint64 changes = 0; // the change count the render started at
    bool commit = false;
    // False until the first turn, which exposes the whole image; later turns take only what the
    // planner still owes.
    bool started = false;
    PiecewisePaint plan;
};

ProjectorService::ProjectorService(QObject* parent, int settle_ms)
    : QObject(parent), frame_controller(new ProjectorController(this, settle_ms))
{
}

// The window was given the controller, a child of this object, so it goes before the children are
// deleted.
ProjectorService::~ProjectorService() { destroy_window(); }

void ProjectorService::attach_scene(QGraphicsScene* scene, SourceRect source_rect)
{
    // Bands of the old scene are dropped, but its kept frames stay, so switching back can reuse
    // them.
    if (scene != attached.data())
        stop_bands();
    attached = scene;
    source_fn = std::move(source_rect);
}

namespace {

// The scene with what the courtroom must not see taken out while `draw`
// runs, and put back also when it throws.
template <typename Draw>
void draw_withheld(const ProjectorService::Withhold& withhold, QGraphicsScene* scene, Draw draw)
{
    // The hook changes the scene and returns the function that undoes it; either may be empty.
    std::function<void()> restore = withhold ? withhold(scene) : std::function<void()>();
    try {
        draw();
    } catch (...) {
        if (restore)
            restore();
        throw;
    }
    if (restore)
        restore();
}

void log_failure(const char* what)
{
    if (what)
        log().warning(QStringLiteral("projector render failed: %1").arg(redact_text(QString::fromUtf8(what))));
    else
        log().warning(QStringLiteral("projector render failed"));
}
} // namespace

void ProjectorService::refresh() { render(false); }

void ProjectorService::refresh_and_commit()
{
    // For a frame drawn in one go or kept, the commit happens here, which is why render() offers
    // those with false. For bands the request travels in the bands themselves.
    render(true);
    // A frame drawn in bands shows when its last band is drawn.
    if (!m_bands)
        frame_controller->force_commit();
}

void ProjectorService::render(bool commit)
{
    QGraphicsScene* scene = attached.data();
    if (!scene)
        return;
    try {
        const QRectF source = source_fn ? source_fn() : scene->sceneRect();
        const int items = int(scene->items(Qt::SortOrder(-1)).size());
        // Read before drawing: a change made while the bands are drawn leaves the frame with an
        // older count, so it is not reused.
        const quint64 changes = m_change_count ? m_change_count() : 0;
        if (const QImage* kept = kept_frame(scene, source, items, changes)) {
            // Nothing it shows changed since it was drawn: a slide switched
            // back to shows its frame again at once.
            stop_bands();
            offer(*kept, false);
            return;
        }
        if (items >= BANDED_RENDER_ITEMS) {
            // A commit asked of the render this one replaces is still owed.
            const bool owed = commit || (m_bands && m_bands->commit);
            auto bands = std::make_unique<Bands>();
            bands->scene = scene;
            bands->source = source;
            bands->image = frame_geometry::blank_frame(size, Qt::black);
            if (bands->image.isNull()) {
                stop_bands();
                return;
            }
            const QRect letterbox = source.isEmpty()
                ? QRect()
                : frame_geometry::letterbox_rect(source.size().toSize(), bands->image.size());
            // The part of the frame the slide covers; with an empty source the whole frame stands
            // in.
            bands->dense = letterbox.isEmpty() ? bands->image.rect() : letterbox;
            bands->items = items;
            bands->changes = changes;
            bands->commit = owed;
            m_bands = std::move(bands);
            if (!m_band_timer) {
                m_band_timer = new QTimer(this);
                m_band_timer->setSingleShot(true);
                // Zero interval gives one band per pass of the event loop, so input is handled
                // between bands.
                m_band_timer->setInterval(0);
                connect(m_band_timer, &QTimer::timeout, this, &ProjectorService::draw_bands);
            }
            // The first band in a turn of its own: this one may be a slide
            // switch already.
            m_band_timer->start();
            return;
        }
        stop_bands();
        QImage frame;
        draw_withheld(withhold_fn, scene,
                      [&] { frame = projector_render::render_scene_snapshot(scene, source, size, Qt::black); });
        // Without a change count a stale frame could not be recognised, so none is kept.
        if (m_change_count)
            keep_frame({scene, source, size, items, changes, frame});
        offer(frame, false);
    } catch (const std::exception& e) {
        log_failure(e.what());
    } catch (...) {
        log_failure(nullptr);
    }
}

void ProjectorService::draw_bands()
{
    Bands* bands = m_bands.get();
    if (!bands)
        return;
    QGraphicsScene* scene = bands->scene.data();
    // The scene may have been deleted or replaced between two turns.
    if (!scene || scene != attached.data()) {
        stop_bands();
        return;
    }
    try {
        const QRegion exposed = bands->started ? bands->plan.owed() : QRegion(bands->image.rect());
        bands->started = true;
        const QRect rows = bands->plan.take(exposed, bands->items, bands->dense).boundingRect();
        QElapsedTimer clock;
        clock.start();
        // Withheld and restored around each band, so between turns the editor has its scene
        // complete.
        if (!rows.isEmpty())
            draw_withheld(withhold_fn, scene, [&] {
                // QRect::bottom() is the last row itself while the renderer wants the row after
                // it: rows 0 to 99 are passed as 0 and 100.
                projector_render::render_scene_rows(scene, bands->source, bands->image, rows.top(), rows.bottom() + 1);
            });
        // Nanoseconds to milliseconds, 8000000 giving 8.0; the planner sizes the next band by it.
        bands->plan.painted(double(clock.nsecsElapsed()) / 1e6);
        if (bands->plan.owes()) {
            m_band_timer->start();
            return;
        }
    } catch (const std::exception& e) {
        log_failure(e.what());
        stop_bands();
        return;
    } catch (...) {
        log_failure(nullptr);
        stop_bands();
        return;
    }
    // Moved out before offering, so a refresh started by a listener finds no bands running and can
    // begin its own.
    const std::unique_ptr<Bands> done = std::move(m_bands);
    if (m_change_count)
        keep_frame({scene, done->source, done->image.size(), done->items, done->changes, done->image});
    offer(done->image, done->commit);
    emit bands_finished();
}

void ProjectorService::offer(const QImage& frame, bool commit)
{
    // A null frame is dropped, so nothing replaces the one the controller has.
    if (frame.isNull())
        return;
    log().debug(QStringLiteral("projector refresh: frame %1x%2").arg(frame.width()).arg(frame.height()));
    frame_controller->submit_frame(frame);
    if (commit)
        frame_controller->force_commit();
}

// Returns a pointer into m_kept, valid only until that list changes, so the caller uses it at
// once. Scene, source, size and item count must match as well as the change count.
const QImage* ProjectorService::kept_frame(QGraphicsScene* scene, const QRectF& source, int items, quint64 changes)
{
    if (!m_change_count)
        return nullptr;
    // A frame of another count will not match again.
    std::erase_if(m_kept, [changes](const Kept& k) { return !k.scene || k.changes != changes; });
    for (const Kept& k : m_kept)
        if (k.scene == scene && k.source == source && k.size == size && k.items == items && !k.frame.isNull())
            return &k.frame;
    return nullptr;
}

void ProjectorService::keep_frame(Kept kept)
{
    // Slides switched between back and forth; past that the oldest goes.
    constexpr size_t KEPT_FRAMES = 4;
    // One frame per scene: the older one is removed and the new one goes to the back. The order is
    // that of drawing, so after A, B, C and D a frame of E pushes A out.
    std::erase_if(m_kept, [&](const Kept& k) { return !k.scene || k.scene == kept.scene; });
    m_kept.push_back(std::move(kept));
    if (m_kept.size() > KEPT_FRAMES)
        m_kept.erase(m_kept.begin());
}

// An unfinished frame is discarded, never offered, and a commit it owed goes with it.
void ProjectorService::stop_bands()
{
    m_bands.reset();
    if (m_band_timer)
        m_band_timer->stop();
}

void ProjectorService::push_video_frame(const QImage& image) { frame_controller->push_video_frame(image); }

void ProjectorService::freeze() { frame_controller->freeze(); }

void ProjectorService::unfreeze() { frame_controller->unfreeze(); }

bool ProjectorService::is_frozen() const { return frame_controller->is_frozen(); }

void ProjectorService::show_on(QScreen* screen)
{
    if (!output_window)
        output_window = new ProjectorWindow(frame_controller);
    // Rendered before the window appears, so a slide drawn in one go is already committed when it
    // opens.
    refresh_and_commit();
    output_window->show_on_screen(screen);
}

void ProjectorService::hide()
{
    if (output_window)
        output_window->hide();
}

void ProjectorService::destroy_window()
{
    if (!output_window)
        return;
    ProjectorWindow* window = output_window;
    // Cleared before hiding and deleting, so code reached from there finds no window, and a second
    // call returns at once.
    output_window = nullptr;
    window->hide();
    delete window;
}
