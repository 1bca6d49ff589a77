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

SlidePreloader::SlidePreloader(QObject* parent) : QObject(parent), _timer(new QTimer(this))
{
    _timer->setSingleShot(true);
    connect(_timer, &QTimer::timeout, this, &SlidePreloader::hydrate_next);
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
    _timer->stop();
    PresentationManager* pm = context().presentation_manager;
    MatrixSlideObjects* matrix = context().matrix;
    if (pm && matrix) {
        QStringList ids;
        for (const SlidePtr& s : pm->slides())
            ids.append(s->id);
        QPointer<MatrixSlideObjects> guard(matrix);
        _queue = build_queue(ids, slide->id,
                             [guard](const QString& id) { return guard && guard->has_parked_slide(id); });
    }
    _total = static_cast<int>(_queue.size());
    if (!_queue.isEmpty()) {
        _report();
        _timer->start(FIRST_DELAY_MS);
    }
}

bool SlidePreloader::_busy() const
{
    return ask(is_switching_slide) || ask(is_dragging) || offscreen_hydration::projector_is_live();
}

void SlidePreloader::hydrate_next()
{
    if (_busy()) {
        _timer->start(BUSY_RETRY_MS);
        return;
    }
    if (_queue.isEmpty())
        return;
    const QString slide_id = _queue.takeFirst();
    MatrixSlideObjects* matrix = context().matrix;
    if (!matrix || !matrix->has_parked_slide(slide_id)) {
        // Failures are logged inside and skipped; the run goes on.
        if (!offscreen_hydration::hydrate_offscreen(slide_id))
            logger.debug(QStringLiteral("slide %1 was not prepared").arg(slide_id));
    }
    _report();
    if (!_queue.isEmpty())
        _timer->start(PRELOAD_GAP_MS);
    else
        _clear_progress();
}

void SlidePreloader::stop()
{
    _timer->stop();
    _queue.clear();
    _clear_progress();
}

void SlidePreloader::_report()
{
    StatusSnackbar* snackbar = context().status_snackbar;
    if (!snackbar || _total <= 0)
        return;
    const int done = _total - static_cast<int>(_queue.size());
    const int value = std::clamp(done * 100 / _total, 1, 99);
    try {
        snackbar->set_progress(value, qh::tr("Preparing slides"));
    } catch (...) {
    }
}

void SlidePreloader::_clear_progress()
{
    const bool had_run = _total > 0;
    _total = 0;
    StatusSnackbar* snackbar = context().status_snackbar;
    if (!snackbar || !had_run)
        return;
    try {
        snackbar->set_progress(100);
    } catch (...) {
    }
}
