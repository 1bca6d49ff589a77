/*
 * Prepares the slides around the active one in the background, one per timer shot. A slide change
 * replaces the walk and starts the single-shot timer; each shot takes one slide, hydrates it
 * unless it is parked by then, reports progress and restarts the timer until the walk is empty.
 * The walk looks one slide ahead, so an empty next means the end. While the user is busy a shot
 * only reschedules itself.
 */
#include "core/lifecycle/slide_preloader.h"

#include "core/diagnostics/logger.h"
#include "core/lifecycle/offscreen_hydration.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/presentation/presentation_manager.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/snackbar_events/status_snackbar.h"

#include <QSet>
#include <QTimer>

#include <algorithm>

namespace {

Logger& logger = get_logger(QStringLiteral("core.lifecycle.slide_preloader"));

// A check that is unset or throws counts as not busy, so a failing collaborator cannot hold up the
// run.
bool ask(const std::function<bool()>& check)
{
    try {
        return check && check();
    } catch (...) {
        return false;
    }
}

} // namespace

SlidePreloader::SlidePreloader(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &SlidePreloader::hydrate_next);
}

// Members are initialised in their declared order, so position can search the list already moved
// into ids.
SlidePreloader::Walk::Walk(QStringList slide_ids, const QString& current_id, std::function<bool(const QString&)> parked)
    : ids(std::move(slide_ids)),
      current(current_id),
      is_parked(std::move(parked)),
      position(std::max(0, static_cast<int>(ids.indexOf(current_id))))
{
    advance();
}

// Tries the side after, then the side before, and only then grows the distance: ids a b c d e with
// c current give d, b, e, a. Indexes past either end are skipped, so the longer side goes on
// alone.
void SlidePreloader::Walk::advance()
{
    next.clear();
    const int count = static_cast<int>(ids.size());
    while (distance < count) {
        const int index = before ? position - distance : position + distance;
        if (before)
            ++distance;
        before = !before;
        if (index < 0 || index >= count)
            continue;
        const QString& id = ids.at(index);
        if (seen.contains(id))
            continue;
        // Marked before the parked check, so a repeated id is judged once, parked or not.
        seen.insert(id);
        if (id == current || (is_parked && is_parked(id)))
            continue;
        next = id;
        return;
    }
}

QString SlidePreloader::Walk::take()
{
    QString id = next;
    if (!id.isEmpty())
        advance();
    return id;
}

QStringList SlidePreloader::build_queue(const QStringList& slide_ids, const QString& current_id,
                                        const std::function<bool(const QString&)>& is_parked)
{
    QStringList queue;
    for (Walk walk(slide_ids, current_id, is_parked); !walk.next.isEmpty();)
        queue.append(walk.take());
    return queue;
}

QStringList SlidePreloader::queue() const
{
    QStringList rest;
    // Drains a copy; m_walk keeps its place.
    for (Walk walk = m_walk; !walk.next.isEmpty();)
        rest.append(walk.take());
    return rest;
}

void SlidePreloader::on_slide_changed(const SlidePtr& slide)
{
    if (!slide) {
        stop();
        return;
    }
    m_timer->stop();
    PresentationManager* pm = context().presentation_manager;
    MatrixSlideObjects* matrix = context().matrix;
    if (pm && matrix) {
        QStringList ids;
        ids.reserve(pm->slides().size());
        for (const SlidePtr& s : pm->slides())
            ids.append(s->id);
        // The walk keeps this lambda beyond the call, so it holds the manager weakly; once that is
        // gone no slide counts as parked.
        QPointer<MatrixSlideObjects> guard(matrix);
        m_walk = Walk(std::move(ids), slide->id,
                      [guard](const QString& id) { return guard && guard->has_parked_slide(id); });
        // Every other slide; the progress is a share of it.
        m_total = static_cast<int>(m_walk.ids.size()) - (m_walk.ids.contains(slide->id) ? 1 : 0);
        m_taken = 0;
    }
    if (has_pending()) {
        report();
        m_timer->start(FIRST_DELAY_MS);
    }
}

bool SlidePreloader::busy() const
{
    return ask(is_switching_slide) || ask(is_dragging) || offscreen_hydration::projector_is_live();
}

void SlidePreloader::hydrate_next()
{
    // Asked before the take, so a busy shot loses no slide.
    if (busy()) {
        m_timer->start(BUSY_RETRY_MS);
        return;
    }
    if (!has_pending())
        return;
    const QString slide_id = m_walk.take();
    ++m_taken;
    MatrixSlideObjects* matrix = context().matrix;
    // The walk checked this slide when it found it, one take earlier; it may have been parked
    // since.
    if (!matrix || !matrix->has_parked_slide(slide_id)) {
        // Failures are logged inside and skipped; the run goes on.
        if (!offscreen_hydration::hydrate_offscreen(slide_id))
            logger.debug(QStringLiteral("slide %1 was not prepared").arg(slide_id));
    }
    report();
    if (has_pending())
        m_timer->start(PRELOAD_GAP_MS);
    else
        clear_progress();
}

void SlidePreloader::stop()
{
    m_timer->stop();
    m_walk = Walk();
    clear_progress();
}

void SlidePreloader::report()
{
    StatusSnackbar* snackbar = context().status_snackbar;
    if (!snackbar || m_total <= 0)
        return;
    const int done = m_taken;
    // 0 of 4 shows 1, 1 of 4 shows 25 and 4 of 4 is held at 99; the closing 100 comes from
    // clear_progress.
    const int value = std::clamp(done * 100 / m_total, 1, 99);
    try {
        snackbar->set_progress(value, qh::tr("Preparing slides"));
    } catch (...) {
    }
}

void SlidePreloader::clear_progress()
{
    // A positive total marks a run, so zeroing it keeps a second call from sending 100 again.
    const bool had_run = m_total > 0;
    m_total = 0;
    StatusSnackbar* snackbar = context().status_snackbar;
    if (!snackbar || !had_run)
        return;
    try {
        snackbar->set_progress(100);
    } catch (...) {
    }
}
