/*
 * Collects progress reports, copies each one to the surfaces bound to the same identity, and sends
 * them out in batches when a timer ticks: one signal per id with its latest value, then one
 * aggregate. A report runs from update_progress through accept into the pending maps, and flush
 * empties them. Values read from the case enter only the progress map, while the explicit set
 * marks ids reported in this run, and only those count as active. The store's connection token
 * tells when the case has changed, which drops progress but keeps surface bindings and queue
 * marks.
 */
#include "core/registries/task_registry.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"

#include <cmath>
#include <exception>

namespace {

Logger& logger()
{
    static Logger& instance = get_logger(QStringLiteral("core.registries.task_registry"));
    return instance;
}

} // namespace

namespace {

// Limited to ASCII because it tests for a drive letter; QChar::isLetter would also accept letters
// of other scripts.
bool is_ascii_letter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Both ends are excluded: 0 and 100 count as not running, and so does anything outside that range.
bool is_partway(double value) { return value > 0.0 && value < 100.0; }

} // namespace

TaskRegistry::TaskRegistry(QObject* parent) : QObject(parent)
{
    m_throttle.setInterval(THROTTLE_MS);
    // The timer repeats, but flush stops it at each tick and accept starts it again, so it does
    // not run while nothing is pending.
    m_throttle.setSingleShot(false);
    connect(&m_throttle, &QTimer::timeout, this, &TaskRegistry::flush);
    m_clock.start();
}

void TaskRegistry::set_store(TaskProgressStore* store)
{
    // Cut the old store's signals first, or its project_opened would still trigger a read, and
    // that read would go to the new store. Nothing is read here; that waits for the next sync_case
    // or project_opened.
    if (m_store)
        disconnect(m_store.data(), nullptr, this, nullptr);
    m_store = store;
    if (store)
        connect(store, &TaskProgressStore::project_opened, this, &TaskRegistry::on_project_opened,
                Qt::UniqueConnection);
}

void TaskRegistry::set_pdf_identity_purger(std::function<void(const QString&, bool)> purger)
{
    m_pdf_purger = std::move(purger);
}

// --- id rules ---------------------------------------------------------------

QString TaskRegistry::identity_of(const QString& task_id)
{
    // The FIRST colon: "preload:C:/x.pdf" keeps its drive letter.
    const qsizetype colon = task_id.indexOf(QLatin1Char(':'));
    return colon < 0 ? task_id : task_id.mid(colon + 1);
}

// "preload:C:\x.pdf" becomes "C:/x.pdf" and matches the drive rule. A bare "C:/x.pdf" loses its
// drive at the first colon, but the remaining "/x.pdf" is caught by the leading slash, as are
// network paths, which start with two slashes. The size test guards the index 2 below.
bool TaskRegistry::is_path_identity(const QString& task_id)
{
    QString identity = identity_of(task_id);
    identity.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (identity.isEmpty())
        return false;
    if (identity.startsWith(QLatin1Char('/')))
        return true;
    return identity.size() > 2 && is_ascii_letter(identity[0]) && identity[1] == QLatin1Char(':') &&
        identity[2] == QLatin1Char('/');
}

bool TaskRegistry::is_kept_in_case(const QString& task_id)
{
    return !is_path_identity(task_id) && !task_id.startsWith(QLatin1String("export:"));
}

// "preload:/cases/a/doc.pdf" gives "doc.pdf". Trailing slashes are cut first so that a folder path
// still yields its last part; if nothing remains, as for "preload:/", the whole id is returned.
QString TaskRegistry::display_name_for(const QString& task_id)
{
    if (!is_path_identity(task_id))
        return task_id;
    QString path = identity_of(task_id);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString last = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return last.isEmpty() ? task_id : last;
}

// --- surfaces -----------------------------------------------------------------

void TaskRegistry::bind_surface(const QString& identity, const QString& surface_id)
{
    if (identity.isEmpty() || surface_id.isEmpty())
        return;
    // The two maps mirror each other: identity to surfaces, and surface to identities with a bind
    // count. Change them together, since fan_out reads the first and is_queued the second.
    m_surfaces[identity].insert(surface_id);
    m_surface_owners[surface_id][identity] += 1;
    // A row built in the middle of a sweep learns that its document waits.
    if (!m_queued_by_identity.value(identity).isEmpty() && !m_queued.contains(surface_id)) {
        m_queued.insert(surface_id);
        emit task_queued_changed(surface_id, true);
    }
}

void TaskRegistry::release_surface(const QString& identity, const QString& surface_id)
{
    const auto owner = m_surface_owners.find(surface_id);
    if (owner == m_surface_owners.end())
        return;
    const auto count = owner->find(identity);
    if (count == owner->end())
        return;
    // Counted: a tree rebuild builds the new row before the old one dies.
    if (--count.value() > 0)
        return;
    // The last binding is gone, so remove the pair from both maps, and drop sets that become empty
    // so the maps do not grow with dead identities.
    owner->erase(count);
    const auto set = m_surfaces.find(identity);
    if (set != m_surfaces.end()) {
        set->remove(surface_id);
        if (set->isEmpty())
            m_surfaces.erase(set);
    }
    if (owner->isEmpty()) {
        m_surface_owners.erase(owner);
        // Dropped without a signal, as the surface no longer belongs to any identity.
        m_queued.remove(surface_id);
    }
}

// Ignores the bind counts: however often the surface was bound, it leaves every identity at once,
// with no queue signal.
void TaskRegistry::unbind_surface(const QString& surface_id)
{
    const QHash<QString, int> identities = m_surface_owners.take(surface_id);
    for (auto it = identities.cbegin(); it != identities.cend(); ++it) {
        const auto set = m_surfaces.find(it.key());
        if (set == m_surfaces.end())
            continue;
        set->remove(surface_id);
        if (set->isEmpty())
            m_surfaces.erase(set);
    }
    m_queued.remove(surface_id);
}

QSet<QString> TaskRegistry::surfaces_for(const QString& identity) const { return m_surfaces.value(identity); }

// Returns a copy, so listeners may bind or release surfaces while the caller walks it. An id
// without a colon names no identity and reaches no surface. The task's own id is skipped so it is
// not handled twice. The order is that of a QSet and must not be relied on.
QStringList TaskRegistry::fan_out(const QString& task_id) const
{
    if (!task_id.contains(QLatin1Char(':')))
        return {};
    const auto set = m_surfaces.constFind(identity_of(task_id));
    if (set == m_surfaces.constEnd())
        return {};
    QStringList out;
    out.reserve(set->size());
    for (const QString& surface : *set)
        if (surface != task_id)
            out.append(surface);
    return out;
}

// --- queued state -------------------------------------------------------------

void TaskRegistry::mark_queued(const QString& task_id)
{
    if (task_id.isEmpty())
        return;
    if (task_id.contains(QLatin1Char(':'))) {
        const QString identity = identity_of(task_id);
        // Recorded per task, because several kinds of work can wait for one identity; it counts as
        // waiting until the last of them leaves.
        if (!identity.isEmpty())
            m_queued_by_identity[identity].insert(task_id);
    }
    QStringList ids{task_id};
    ids += fan_out(task_id);
    for (const QString& id : ids) {
        // Signals only a real change, so marking a task twice stays quiet.
        if (m_queued.contains(id))
            continue;
        m_queued.insert(id);
        emit task_queued_changed(id, true);
    }
}

// Does not fan out as mark_queued does. A surface keeps its own mark until a report reaches it, it
// is cleared by its own id, or it is unbound.
void TaskRegistry::clear_queued(const QString& task_id)
{
    if (task_id.contains(QLatin1Char(':'))) {
        const auto set = m_queued_by_identity.find(identity_of(task_id));
        if (set != m_queued_by_identity.end()) {
            set->remove(task_id);
            if (set->isEmpty())
                m_queued_by_identity.erase(set);
        }
    }
    if (m_queued.remove(task_id))
        emit task_queued_changed(task_id, false);
}

// The same bookkeeping as clear_queued without the signal; keep the two in step.
void TaskRegistry::leave_queue_silently(const QString& id)
{
    m_queued.remove(id);
    if (!id.contains(QLatin1Char(':')))
        return;
    const auto set = m_queued_by_identity.find(identity_of(id));
    if (set != m_queued_by_identity.end()) {
        set->remove(id);
        if (set->isEmpty())
            m_queued_by_identity.erase(set);
    }
}

bool TaskRegistry::is_queued(const QString& id) const
{
    if (m_queued.contains(id))
        return true;
    // Without a mark of its own, a surface still counts as queued while some task waits for one of
    // its identities.
    const auto owner = m_surface_owners.constFind(id);
    if (owner == m_surface_owners.constEnd())
        return false;
    for (auto it = owner->cbegin(); it != owner->cend(); ++it)
        if (!m_queued_by_identity.value(it.key()).isEmpty())
            return true;
    return false;
}

// --- progress -----------------------------------------------------------------

bool TaskRegistry::is_active(const QString& id) const
{
    // A value read from the case is not explicit, so a 40 left by an earlier run does not look
    // like running work.
    if (!m_explicit.contains(id))
        return false;
    const auto it = m_progress.constFind(id);
    return it != m_progress.constEnd() && is_partway(it->value);
}

void TaskRegistry::update_progress(const QString& task_id, double value)
{
    if (task_id.isEmpty())
        return;
    // NaN would pass the threshold test in accept, since comparisons with it are false, and would
    // then be stored.
    if (!std::isfinite(value)) {
        logger().warning(QStringLiteral("ignored a progress report that is not a number"));
        return;
    }
    // Must come before storing: if the case has changed, the reset would otherwise wipe this
    // report at the next flush.
    sync_case();
    // Each surface gets a report of its own, without fanning out again: a
    // surface id that is a Windows path has a colon of its own.
    for (const QString& surface : fan_out(task_id))
        accept(surface, value);
    accept(task_id, value);
}

void TaskRegistry::accept(const QString& id, double value)
{
    // Leaving the waiting state is not announced: the throttled bar that
    // follows ends the waiting display, so a spinner never flickers off first.
    leave_queue_silently(id);

    const auto it = m_progress.find(id);
    // With -1 as the previous value, a first report from 0 to 100 always passes the threshold.
    // After that, 40 followed by 40.6 is dropped, but the stored value stays 40, so 41 passes and
    // slow progress still gets through. Exactly 0 and 100 pass even when repeated, so a start or
    // finish is not lost.
    const double previous = it == m_progress.end() ? -1.0 : it->value;
    if (value != 0.0 && value != 100.0 && std::fabs(value - previous) < CHANGE_THRESHOLD)
        return;

    if (it == m_progress.end())
        m_progress.insert(id, Progress{value, m_progress_order++});
    else
        it->value = value;
    m_explicit.insert(id);

    // The start time is set once and kept while the value stays partway. Reaching 0 or 100 clears
    // it, so a task that runs again counts as newly started.
    if (is_partway(value)) {
        if (!m_start_ns.contains(id))
            m_start_ns.insert(id, m_clock.nsecsElapsed());
    } else {
        m_start_ns.remove(id);
    }

    // An id keeps its first place in the batch and only its latest value: 10, 20 and 30 within one
    // tick are emitted once, as 30.
    if (!m_pending.contains(id))
        m_pending_order.append(id);
    m_pending.insert(id, value);
    // Never restarted while running; under steady reports each restart would push the tick further
    // away.
    if (!m_throttle.isActive())
        m_throttle.start();
}

QMap<QString, double> TaskRegistry::active_tasks()
{
    sync_case();
    QMap<QString, double> out;
    for (const QString& id : std::as_const(m_explicit)) {
        const double v = m_progress.value(id).value;
        if (is_partway(v))
            out.insert(id, v);
    }
    return out;
}

// Clears this id's state in memory, including a pending value, so no late emission follows.
// Surface bindings and a row already written to the case's metadata stay.
void TaskRegistry::purge(const QString& id)
{
    clear_queued(id);
    m_progress.remove(id);
    if (m_pending.remove(id))
        m_pending_order.removeOne(id);
    m_explicit.remove(id);
    m_start_ns.remove(id);
    if (!m_pdf_purger)
        return;
    if (id.startsWith(QLatin1String("pdf_book_")))
        m_pdf_purger(id, true);
    else if (id.startsWith(QLatin1String("pdf_page_")))
        m_pdf_purger(id, false);
}

void TaskRegistry::shutdown() { m_throttle.stop(); }

QString TaskRegistry::display_name(const QString& id) const
{
    // The stored object name wins. An empty name or a failed lookup falls through to the name
    // derived from the id, so a storage error costs only the nicer label.
    if (m_store) {
        try {
            const QString name = m_store->object_friendly_name(id);
            if (!name.isEmpty())
                return name;
        } catch (const std::exception& e) {
            logger().debug(
                QStringLiteral("display name lookup failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        } catch (...) {
            logger().debug(QStringLiteral("display name lookup failed"));
        }
    }
    return display_name_for(id);
}

void TaskRegistry::flush()
{
    // Runs as a timer slot, and exceptions must not escape into Qt's event loop.
    try {
        // Before the batch is taken: if another case is open now, the reset discards the pending
        // values instead of letting them be written into the wrong case.
        sync_case();
        // Taken out before emitting: a listener that reports again lands in
        // the next batch instead of being cleared with this one.
        m_throttle.stop();
        const QStringList order = std::exchange(m_pending_order, {});
        const QHash<QString, double> values = std::exchange(m_pending, {});
        for (const QString& id : order) {
            const double value = values.value(id);
            emit task_progress_updated(id, value, display_name(id));
            if (m_store && is_kept_in_case(id)) {
                try {
                    m_store->set_project_meta(QLatin1String(META_PREFIX) + id, QString::number(value, 'g', 15));
                } catch (...) {
                    // A failed progress write is ignored; the emission stands.
                }
            }
        }
        emit_aggregate();
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("progress emission failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    } catch (...) {
        logger().error(QStringLiteral("progress emission failed"));
    }
}

// The mean covers running tasks only: 20 and 60 give 40, and a task that reaches 100 leaves the
// mean. The label names the task that started first; equal start times are settled by entry order,
// because the set is walked in no fixed order and the label could otherwise jump between tasks.
void TaskRegistry::emit_aggregate()
{
    double sum = 0.0;
    int count = 0;
    QString first;
    qint64 first_start = 0;
    quint64 first_order = 0;
    for (const QString& id : std::as_const(m_explicit)) {
        const Progress p = m_progress.value(id);
        if (!is_partway(p.value))
            continue;
        sum += p.value;
        const qint64 start = m_start_ns.value(id);
        if (count == 0 || start < first_start || (start == first_start && p.order < first_order)) {
            first = id;
            first_start = start;
            first_order = p.order;
        }
        ++count;
    }
    if (count > 0) {
        m_was_active = true;
        emit aggregate_progress_changed(sum / count, display_name(first));
    } else if (m_was_active) {
        // The flag makes the closing 100 go out once, not after every idle batch.
        m_was_active = false;
        emit aggregate_progress_changed(100.0, QString());
    }
}

// --- per-case state -------------------------------------------------------------

void TaskRegistry::on_project_opened(const QString&)
{
    try {
        // Reads without comparing tokens, so an opened project is always loaded afresh.
        read_case();
    } catch (...) {
        logger().error(QStringLiteral("could not read the progress of the opened case"));
    }
}

void TaskRegistry::sync_case()
{
    // Producers call in from anywhere: a storage failure must not reach them.
    try {
        const quint64 connection = m_store ? m_store->open_connection_id() : 0;
        if (connection == 0) {
            // Resets once when the case closes; later calls find 0 and leave alone the progress
            // reported with no case open.
            if (m_read_connection != 0) {
                m_read_connection = 0;
                reset_case_state();
            }
            return;
        }
        if (connection != m_read_connection)
            read_case();
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("could not read the progress of the open case: %1")
                           .arg(redact_text(QString::fromUtf8(e.what()))));
    } catch (...) {
        logger().error(QStringLiteral("could not read the progress of the open case"));
    }
}

void TaskRegistry::read_case()
{
    if (!m_store)
        return;
    const quint64 connection = m_store->open_connection_id();
    if (connection == 0)
        return;
    // Cleared before the query, so values of the previous case cannot remain if it throws.
    reset_case_state();
    const QString prefix = QLatin1String(META_PREFIX);
    const auto rows = m_store->project_meta_with_prefix(prefix);
    // Set only after the query has returned. If it threw, the old token remains and the next
    // sync_case tries again.
    m_read_connection = connection;

    QStringList evict;
    for (const auto& [key, text] : rows) {
        // Without this check, a row that lacks the prefix would have the wrong characters cut off
        // to make its id.
        if (!key.startsWith(prefix))
            continue;
        const QString id = key.mid(prefix.size());
        if (is_path_identity(id)) {
            evict.append(key); // left by older builds; must not travel with the case
            continue;
        }
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        // Text that is not a finite number is skipped, and the first row for an id wins. The id is
        // not made explicit, so it neither counts as active nor is emitted.
        if (ok && std::isfinite(value) && !m_progress.contains(id))
            m_progress.insert(id, Progress{value, m_progress_order++});
    }
    if (evict.isEmpty())
        return;
    // Deleted in one call after the loop. A failure is only logged, since the usable rows are
    // already loaded.
    QString error;
    if (!m_store->delete_project_meta(evict, &error))
        logger().warning(QStringLiteral("task_registry: could not evict %1 legacy progress rows — %2")
                             .arg(evict.size())
                             .arg(redact_text(error)));
}

// Leaves the queue marks, surface bindings and entry counter alone: waiting work and widgets are
// not tied to a case, and a counter that only grows keeps entry orders distinct.
void TaskRegistry::reset_case_state()
{
    m_progress.clear();
    m_pending.clear();
    m_pending_order.clear();
    m_explicit.clear();
    m_start_ns.clear();
    m_throttle.stop();
    if (m_was_active) {
        // The throttle will not run again, so close a long-lived aggregate bar now.
        m_was_active = false;
        emit aggregate_progress_changed(100.0, QString());
    }
}
