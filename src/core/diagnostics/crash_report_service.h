#pragma once

#include "core/diagnostics/crash_bundle.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class CrashOutbox;

// Decides once per launch, after the window shows, what becomes of a report
// of an unclean previous run: nothing ("never"), a banner offering it
// ("ask"), or straight into the outbox ("auto"). An unconsented report lives
// only in memory.
class CrashReportService : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString state_dir;
        QString crash_dir;
        CrashOutbox* outbox = nullptr;
        std::function<CrashEnvironment()> env_provider;
        QString app_version;
        std::function<bool()> is_projector_live;
        std::function<QString()> mode_provider;
        // Empty: the reported signatures are kept in memory.
        QString sent_log_path;
        std::function<QStringList()> recent_actions_provider;
        // Empty: the user's home folder.
        QString home;
    };

    explicit CrashReportService(Options options, QObject* parent = nullptr);

    void maybe_offer();
    std::optional<CrashBundle> held_bundle() const { return m_held; }
    // The report id; none with nothing held. Throws when the outbox cannot
    // be written, and the report stays held.
    std::optional<QString> consent_and_enqueue(const QString& email = {});
    void dismiss();
    void discard_held();

    QStringList reported_signatures() const;

    static constexpr int MAX_SIGNATURES = 200;

signals:
    void offer_report(const CrashBundle& bundle);
    void queued_for_send();

private:
    void decide();
    void remember_signature(const QString& signature);

    Options m_options;
    std::optional<CrashBundle> m_held;
    QSet<QString> m_sent_in_memory;
    QHash<QString, int> m_dismissals;
};
