#pragma once

#include "core/diagnostics/breadcrumbs.h"
#include "core/diagnostics/usage_recorder.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Counts not yet accepted by the report server: per action id, and per
// pair of actions that followed each other ("A>B").
struct UsageSnapshot
{
    QMap<QString, qint64> counts;
    QMap<QString, qint64> transitions;

    bool empty() const { return counts.isEmpty() && transitions.isEmpty(); }
    bool operator==(const UsageSnapshot&) const = default;
};

// Counts allowlisted actions while the user has opted in, and feeds the
// breadcrumb ring whether or not. GUI thread only.
class UsageTracker : public QObject, public UsageRecorder
{
    Q_OBJECT
    Q_INTERFACES(UsageRecorder)

public:
    struct Options
    {
        // Asked at every recording; empty means usage_active.
        std::function<bool()> is_active;
        int breadcrumb_len = 10;
        QString breadcrumb_path;
    };

    explicit UsageTracker(Options options, QObject* parent = nullptr);

    // Does not consult the allowlist: callers pass what normalize returned.
    void record(const QString& action) override;
    // In their order, the breadcrumb file written once for all of them.
    void record_all(const QStringList& actions) override;
    UsageSnapshot snapshot() const { return m_counts; }
    // Takes what the server accepted off the counts (a negative number adds).
    void subtract(const UsageSnapshot& sent);
    QStringList breadcrumbs() const { return m_breadcrumbs.items(); }

private:
    Options m_options;
    UsageSnapshot m_counts;
    std::optional<QString> m_last;
    Breadcrumbs m_breadcrumbs;
};

// usage.json: {"counts": {...}, "transitions": {...}}, owner-only.
class UsageStore
{
public:
    explicit UsageStore(QString path) : m_path(std::move(path)) {}

    // Empty for a missing or damaged file.
    UsageSnapshot load() const;
    // Throws std::runtime_error when the file cannot be written.
    void save(const UsageSnapshot& snapshot) const;

private:
    QString m_path;
};

namespace usage_upload {

// The body the report server's /v1/usage takes; no installation id.
QByteArray body(const UsageSnapshot& snapshot, const QString& app_version);

} // namespace usage_upload
