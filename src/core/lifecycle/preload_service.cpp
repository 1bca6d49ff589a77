/*
 * Feeds queued units of preload work through a single-shot timer and counts how each one settles.
 * Submissions and promotions fill the queue and start the timer; each tick takes at most one unit,
 * which either settles at once or waits for the render worker to answer with a matching ticket.
 * Expanding a document's structure submits its pages back into the same queue. The per-document
 * records hold the path, best band, cursor and counters that progress is computed from, and
 * clear() drops them together with the queue and the awaited ticket.
 */
#include "core/lifecycle/preload_service.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/preload/preload_policy.h"
#include "core/registries/task_registry.h"
#include "core/runtime/app_context.h"
#include "core/services/pdf/page_render_service.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_objects.h"

#include <QTimer>

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.lifecycle.preload_service"));

} // namespace

PreloadService::PreloadService(QObject* parent, Verbs verbs, TaskRegistry* tasks)
    : QObject(parent), m_verbs(std::move(verbs)), m_task_registry(tasks), m_timer(new QTimer(this))
{
    // Missing verbs get defaults, except render_page: pump_once() reads its absence as the order
    // to use the asynchronous render worker, so a default here would switch that path off.
    if (!m_verbs.resolve_structure)
        m_verbs.resolve_structure = &PreloadService::default_resolve_structure;
    if (!m_verbs.render_slot)
        m_verbs.render_slot = &PreloadService::default_render_slot;
    if (!m_verbs.resolve_video)
        m_verbs.resolve_video = &PreloadService::default_resolve_video;
    // Single shot, because tick() picks the next delay itself from what the last pump achieved.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &PreloadService::tick);
}

QString PreloadService::task_id(const QString& doc_id)
{
    return QString::fromLatin1(TASK_PREFIX) + QLatin1Char(':') + doc_id;
}

TaskRegistry* PreloadService::tasks() const
{
    // Looked up on each call: the given registry wins while it lives, and once it is destroyed the
    // QPointer is null and the context's registry takes over. The result can still be null.
    if (m_task_registry)
        return m_task_registry;
    return context().task_registry;
}

int PreloadService::submit_document(const QString& doc_id, const std::optional<QString>& path,
                                    std::optional<int> page_count, Band band, std::optional<int> cursor_page,
                                    const QString& kind)
{
    if (doc_id.isEmpty())
        return 0;
    // Creates the record on first sight. Later calls may leave out path, count or cursor, and what
    // is already known then stays.
    Doc& doc = m_docs[doc_id];
    if (path && !path->isEmpty())
        doc.path = *path;
    // KIND_DOCUMENT is the default argument, so it never overwrites a stored kind; otherwise a
    // plain resubmission would turn a video back into a document.
    if (kind != QLatin1String(KIND_DOCUMENT))
        doc.kind = kind;
    if (page_count && *page_count > 0)
        doc.page_count = *page_count;
    if (!doc.best_band || band_better(band, *doc.best_band))
        doc.best_band = band;
    // Tests presence, not value: page 0 is a valid cursor.
    if (cursor_page)
        doc.cursor = cursor_page;

    int added = 0;
    for (const Unit& unit : preload_policy::units_for(doc_id, doc.page_count, band, doc.cursor)) {
        // Read before submit(), which may make the unit pending. A unit already waiting is still
        // submitted with its band but not counted again, or the total would outgrow the work and
        // progress would never reach 100.
        const bool was_pending = m_queue.is_pending(unit);
        if (m_queue.submit(unit, band) && !was_pending)
            ++added;
    }
    doc.total += added;
    if (added > 0)
        report(doc_id);
    if (m_queue.pending() > 0 && !m_stopped)
        start();
    return added;
}

int PreloadService::promote(const QString& doc_id, Band band)
{
    if (doc_id.isEmpty())
        return 0;
    Doc& doc = m_docs[doc_id];
    if (!doc.best_band || band_better(band, *doc.best_band))
        doc.best_band = band;
    // Moves what is already queued, then submits for units not yet pending. The result is the sum
    // of both.
    const int moved = m_queue.promote(doc_id, band);
    const int added = submit_document(doc_id, std::nullopt, std::nullopt, band, std::nullopt,
                                      doc.kind.isEmpty() ? QString::fromLatin1(KIND_DOCUMENT) : doc.kind);
    start();
    return moved + added;
}

int PreloadService::set_cursor(const QString& doc_id, int page)
{
    if (doc_id.isEmpty())
        return 0;
    // Stored before promoting, since promote() passes no cursor and submit_document() then lays
    // out the units around the stored one.
    m_docs[doc_id].cursor = page;
    return promote(doc_id, Band::FOCUSED);
}

void PreloadService::clear()
{
    // Bound documents may never have been submitted and submitted ones may have no surface, so the
    // union of both is cleaned up in the registry.
    QSet<QString> ids = m_bound_docs;
    for (auto it = m_docs.cbegin(); it != m_docs.cend(); ++it)
        ids.insert(it.key());
    if (TaskRegistry* tasks = this->tasks()) {
        for (const QString& doc_id : ids) {
            for (const auto& pair : std::as_const(m_bound_pairs))
                if (pair.first == doc_id)
                    tasks->unbind_surface(pair.second);
            tasks->purge(task_id(doc_id));
        }
    }
    m_bound_docs.clear();
    m_bound_pairs.clear();
    emit cleared();
    // A render still on its way belongs to the documents dropped here.
    m_render_ticket.reset();
    m_queue.clear();
    m_docs.clear();
}

void PreloadService::bind_surface(const QString& doc_id, const QString& surface_id)
{
    // Visible-row sweeps repeat every pair; the registry counts bindings.
    const QPair<QString, QString> pair(doc_id, surface_id);
    if (doc_id.isEmpty() || surface_id.isEmpty() || m_bound_pairs.contains(pair))
        return;
    m_bound_pairs.insert(pair);
    m_bound_docs.insert(doc_id);
    if (TaskRegistry* tasks = this->tasks())
        tasks->bind_surface(doc_id, surface_id);
}

void PreloadService::unbind_surface(const QString& surface_id)
{
    if (TaskRegistry* tasks = this->tasks())
        tasks->unbind_surface(surface_id);
}

void PreloadService::add_busy_check(std::function<bool()> check)
{
    if (check)
        m_busy_checks.append(std::move(check));
}

void PreloadService::start()
{
    // A running timer is left alone, so new work does not cut short a busy retry delay.
    if (m_stopped || m_timer->isActive())
        return;
    m_timer->start(PUMP_INTERVAL_MS);
}

void PreloadService::stop()
{
    // Set before the timer stops and not reset here: later submissions still queue, but start()
    // and tick() no longer arm the timer.
    m_stopped = true;
    m_timer->stop();
}

bool PreloadService::is_pumping() const { return m_timer->isActive(); }

void PreloadService::tick()
{
    bool worked = false;
    try {
        worked = pump_once();
    } catch (const std::exception& error) {
        logger.warning(QStringLiteral("preload: tick failed — %1").arg(redact_text(QString::fromUtf8(error.what()))));
    } catch (...) {
        logger.warning(QStringLiteral("preload: tick failed"));
    }
    if (m_stopped)
        return;
    // In-flight units keep the timer going too. A tick that did nothing, because of a busy user or
    // an awaited render, or that threw, waits BUSY_RETRY_MS instead of spinning at the zero
    // interval.
    if (m_queue.pending() > 0 || m_queue.in_flight() > 0)
        m_timer->start(worked ? PUMP_INTERVAL_MS : BUSY_RETRY_MS);
}

bool PreloadService::is_busy() const
{
    for (const auto& check : m_busy_checks) {
        try {
            if (check())
                return true;
        } catch (...) {
            // A broken check must not stall the pump.
        }
    }
    return false;
}

bool PreloadService::pump_once()
{
    // Checked before take(), so a unit held back stays in the queue and can still be promoted.
    if (m_render_ticket || is_busy())
        return false;
    const std::optional<Unit> unit = m_queue.take();
    if (!unit)
        return false;
    Doc& doc = m_docs[unit->doc_id];
    bool ok = false;
    try {
        // Only page units of non-video documents without a render_page verb go to the worker. The
        // rest run synchronously in work().
        if (!unit->is_structure() && doc.kind != QLatin1String(KIND_VIDEO) && !m_verbs.render_page) {
            switch (start_page_render(*unit, doc.path)) {
            case Started::Waiting:
                // The unit stays unsettled here; on_page_rendered() marks it done or failed later.
                return true;
            case Started::Done:
                ok = true;
                break;
            case Started::Failed:
                break;
            }
        } else {
            ok = work(*unit, doc);
        }
    } catch (const std::exception& error) {
        logger.warning(
            QStringLiteral("preload: %1 page %2 failed — %3")
                .arg(redact_path(doc.path), QString::number(unit->page), redact_text(QString::fromUtf8(error.what()))));
    } catch (...) {
        logger.warning(QStringLiteral("preload: %1 page %2 failed — unknown error")
                           .arg(redact_path(doc.path), QString::number(unit->page)));
    }
    // The unit's document may have been re-inserted by a nested submission.
    Doc& settled = m_docs[unit->doc_id];
    if (ok) {
        m_queue.done(*unit);
        ++settled.done;
    } else {
        // Also reached when a verb threw, as ok is still false then. The pump still returns true,
        // so one bad page does not delay the next.
        m_queue.fail(*unit);
        ++settled.failed;
    }
    report(unit->doc_id);
    return true;
}

bool PreloadService::work(const Unit& unit, Doc& doc)
{
    const bool video = doc.kind == QLatin1String(KIND_VIDEO);
    // Video verbs are addressed by document id, document verbs by file path.
    const QString subject = video ? unit.doc_id : doc.path;
    if (unit.is_structure()) {
        const std::optional<int> known = doc.page_count > 0 ? std::optional<int>(doc.page_count) : std::nullopt;
        const std::optional<int> count = (video ? m_verbs.resolve_video : m_verbs.resolve_structure)(subject, known);
        if (count && *count > 0) {
            // Pages inherit the best band asked for so far, so a document promoted before its page
            // count was known does not fall back to BULK. They join the total before the structure
            // unit counts as done: with 10 added, progress goes to 1 of 11, not to 1 of 1.
            const Band band = doc.best_band.value_or(Band::BULK);
            const QString kind = video ? QString::fromLatin1(KIND_VIDEO) : QString::fromLatin1(KIND_DOCUMENT);
            submit_document(unit.doc_id, std::nullopt, *count, band, std::nullopt, kind);
        }
        return true; // an unresolvable document stays unexpanded, reported complete
    }
    return (video ? m_verbs.render_slot : m_verbs.render_page)(subject, unit.page);
}

void PreloadService::report(const QString& doc_id)
{
    // A copy through value(), so an unknown id gets an empty record with total 0 and is not
    // inserted.
    const Doc doc = m_docs.value(doc_id);
    if (doc.total == 0)
        return;
    TaskRegistry* tasks = this->tasks();
    if (!tasks)
        return;
    // Failures count as settled, so a document with bad pages still completes. With 8 units, 2
    // done and 1 failed, the progress is 3 * 100.0 / 8 = 37.5.
    const int settled = doc.done + doc.failed;
    const QString id = task_id(doc_id);
    if (settled >= doc.total)
        tasks->update_progress(id, 100.0);
    else if (settled == 0)
        tasks->mark_queued(id);
    else
        tasks->update_progress(id, settled * 100.0 / doc.total);
}

PreloadService::Started PreloadService::start_page_render(const Unit& unit, const QString& path)
{
    if (path.isEmpty())
        return Started::Failed;
    PDFManager* pdf = context().pdf_manager;
    if (!pdf)
        return Started::Failed;
    // Warms the render cache from the render worker: no raster on this thread,
    // and the page item shown later takes the cached page at once.
    const double dpi = pdf->default_dpi();
    // Resolution and annotation visibility are part of the cache key, so both must match what the
    // page item asks for, or the warmed page is not found.
    const bool show = pdf->annotations_shown(unit.page, {}, path);
    PageRenderService* renders = pdf->render_service();
    if (!renders->cached(PageRenderKey::of(path, unit.page, dpi, show)).isNull())
        return Started::Done;
    // Connected once, on the first uncached page; connecting per request would deliver each answer
    // several times.
    if (!m_render_connected) {
        m_render_connected = true;
        connect(renders, &PageRenderService::page_ready, this,
                [this](quint64 ticket, const QImage& image) { on_page_rendered(ticket, !image.isNull()); });
        connect(renders, &PageRenderService::request_dropped, this,
                [this](quint64 ticket) { on_page_rendered(ticket, false); });
    }
    m_render_unit = unit;
    m_render_ticket = renders->request(path, unit.page, dpi, show);
    return Started::Waiting;
}

void PreloadService::on_page_rendered(quint64 ticket, bool rendered)
{
    // The service's signals carry tickets of other requesters as well. After clear() the optional
    // is empty and equals no ticket, so a late answer ends here.
    if (m_render_ticket != ticket)
        return;
    // Released before anything else, since pump_once() takes no unit while a ticket is held.
    m_render_ticket.reset();
    const Unit unit = m_render_unit;
    // A unit taken before clear() settles nothing (the queue ignores it).
    if (m_docs.contains(unit.doc_id)) {
        Doc& doc = m_docs[unit.doc_id];
        if (rendered) {
            m_queue.done(unit);
            ++doc.done;
        } else {
            logger.warning(QStringLiteral("preload: %1 page %2 failed — not rendered")
                               .arg(redact_path(doc.path), QString::number(unit.page)));
            m_queue.fail(unit);
            ++doc.failed;
        }
        report(unit.doc_id);
    }
    // After stop() a finished render is still counted, but the pump is not started again.
    if (!m_stopped && !m_timer->isActive() && (m_queue.pending() > 0 || m_queue.in_flight() > 0))
        m_timer->start(PUMP_INTERVAL_MS);
}

std::optional<int> PreloadService::default_resolve_structure(const QString& path, std::optional<int> known)
{
    const DocStructure structure = pdf_objects::resolve_structure(path, known);
    // A count of zero becomes none, which work() treats as a document that cannot be expanded.
    if (structure.page_count() > 0)
        return structure.page_count();
    return std::nullopt;
}

std::optional<int> PreloadService::default_resolve_video(const QString&, std::optional<int>)
{
    // Without video verbs given at construction, video units resolve to
    // nothing (the window gives the filmstrip service's).
    return std::nullopt;
}

// Answers false, so a slot unit run without a render_slot verb is counted as failed.
bool PreloadService::default_render_slot(const QString&, int) { return false; }
