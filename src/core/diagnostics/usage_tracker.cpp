/*
 * Counts actions and the pairs they form in memory, keeps the counts in a JSON file between runs
 * and builds the upload body from them. UsageTracker holds the running counts, UsageStore reads
 * and writes a snapshot of them, and the file and the body share one way of writing the maps.
 * Accepted counts are subtracted, not cleared, so actions recorded during a send are kept.
 */
#include "core/diagnostics/usage_tracker.h"

#include "core/diagnostics/diagnostics_settings.h"
#include "core/diagnostics/owner_only.h"
#include "core/engines/diagnostics/json_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace {

// A negative number adds: the start-up restore relies on that.
void take_off(QMap<QString, qint64>& into, const QMap<QString, qint64>& sent)
{
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        // An absent key counts as 0. With 5 counted and 3 sent, 2 stay; with 3 and 3 the key goes;
        // with none and -4 sent, 4 are added.
        const qint64 left = into.value(it.key()) - it.value();
        if (left <= 0)
            into.remove(it.key());
        else
            into[it.key()] = left;
    }
}

QMap<QString, qint64> counts_of(const QJsonValue& value)
{
    QMap<QString, qint64> out;
    const QJsonObject object = value.toObject();
    // Entries that are not numbers are dropped one by one; the rest of the map is kept.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.value().isDouble())
            out[it.key()] = qint64(it.value().toDouble());
    return out;
}

void write_counts(JsonWriter& w, const QMap<QString, qint64>& counts)
{
    w.begin_object();
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        w.key(it.key());
        w.number(it.value());
    }
    w.end_object();
}

} // namespace

// The breadcrumbs are built from m_options, as the parameter has been moved from by then;
// m_options must therefore stay declared before m_breadcrumbs.
UsageTracker::UsageTracker(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_breadcrumbs(m_options.breadcrumb_len, m_options.breadcrumb_path)
{
    if (!m_options.is_active)
        m_options.is_active = diagnostics_settings::usage_active;
}

void UsageTracker::record(const QString& action) { record_all(QStringList{action}); }

void UsageTracker::record_all(const QStringList& actions)
{
    m_breadcrumbs.add_all(actions);
    if (!m_options.is_active())
        return;
    // The actions A, B, A on a new tracker give A 2, B 1, "A>B" 1 and "B>A" 1. m_last outlives the
    // call, so pairs also form across calls.
    for (const QString& action : actions) {
        ++m_counts.counts[action];
        if (m_last)
            ++m_counts.transitions[*m_last + u'>' + action];
        m_last = action;
    }
}

void UsageTracker::subtract(const UsageSnapshot& sent)
{
    take_off(m_counts.counts, sent.counts);
    take_off(m_counts.transitions, sent.transitions);
    // The next action starts a new chain and forms no pair with one from before the subtraction.
    m_last.reset();
}

UsageSnapshot UsageStore::load() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject())
        return {};
    return {counts_of(doc.object().value(QLatin1String("counts"))),
            counts_of(doc.object().value(QLatin1String("transitions")))};
}

void UsageStore::save(const UsageSnapshot& snapshot) const
{
    JsonWriter w;
    w.begin_object();
    w.key(QStringLiteral("counts"));
    write_counts(w, snapshot.counts);
    w.key(QStringLiteral("transitions"));
    write_counts(w, snapshot.transitions);
    w.end_object();
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!owner_only::write_atomically(m_path, w.text()))
        throw std::runtime_error("usage.json could not be written");
}

namespace usage_upload {

QByteArray body(const UsageSnapshot& snapshot, const QString& app_version)
{
    JsonWriter w;
    w.begin_object();
    w.key(QStringLiteral("schema"));
    w.number(1);
    w.key(QStringLiteral("app_version"));
    w.string(app_version);
    w.key(QStringLiteral("counts"));
    write_counts(w, snapshot.counts);
    w.key(QStringLiteral("transitions"));
    write_counts(w, snapshot.transitions);
    w.end_object();
    return w.text();
}

} // namespace usage_upload
