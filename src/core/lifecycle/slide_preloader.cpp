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

QStringList SlidePreloader::build_queue(const QStringList& slide_ids, const QString& current_id,
                                        const std::function<bool(const QString&)>& is_parked)
{
    QStringList queue;
    const int count = static_cast<int>(slide_ids.size());
    const int position = std::max(0, static_cast<int>(slide_ids.indexOf(current_id)));
    QSet<QString> seen;
    for (int d = 1; d < count; ++d) {
        for (const int index : {position + d, position - d}) {
            if (index < 0 || index >= count)
                continue;
            const QString& id = slide_ids.at(index);
            if (seen.contains(id))
                continue;
            seen.insert(id);
            if (id == current_id || (is_parked && is_parked(id)))
                continue;
            queue.append(id);
        }
    }
    return queue;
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
        for (const SlidePtr& s : pm->slides())
            ids.append(s->id);
        QPointer<MatrixSlideObjects> guard(matrix);
        m_queue = build_queue(ids, slide->id,
                              [guard](const QString& id) { return guard && guard->has_parked_slide(id); });
    }
    m_total = static_cast<int>(m_queue.size());
    if (!m_queue.isEmpty()) {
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
    if (busy()) {
        m_timer->start(BUSY_RETRY_MS);
        return;
    }
    if (m_queue.isEmpty())
        return;
    const QString slide_id = m_queue.takeFirst();
    MatrixSlideObjects* matrix = context().matrix;
    if (!matrix || !matrix->has_parked_slide(slide_id)) {
        // Failures are logged inside and skipped; the run goes on.
        if (!offscreen_hydration::hydrate_offscreen(slide_id))
            logger.debug(QStringLiteral("slide %1 was not prepared").arg(slide_id));
    }
    report();
    if (!m_queue.isEmpty())
        m_timer->start(PRELOAD_GAP_MS);
    else
        clear_progress();
}

void SlidePreloader::stop()
{
    m_timer->stop();
    m_queue.clear();
    clear_progress();
}

void SlidePreloader::report()
{
    StatusSnackbar* snackbar = context().status_snackbar;
    if (!snackbar || m_total <= 0)
        return;
    const int done = m_total - static_cast<int>(m_queue.size());
    const int value = std::clamp(done * 100 / m_total, 1, 99);
    try {
        snackbar->set_progress(value, qh::tr("Preparing slides"));
    } catch (...) {
    }
}

void SlidePreloader::clear_progress()
{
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
