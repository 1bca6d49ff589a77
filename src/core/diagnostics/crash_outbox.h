#pragma once

#include "core/diagnostics/crash_bundle.h"

#include <QDateTime>
#include <QString>

#include <utility>
#include <vector>

// The queue of reports the user agreed to send: one file per report in an
// owner-only folder, named by a random id. Written on the GUI thread, read
// and emptied by the uploader's thread; write-then-replace keeps a reader
// from ever seeing half a file.
class CrashOutbox
{
public:
    explicit CrashOutbox(QString dir);

    const QString& dir() const { return m_dir; }
    // The new report id; throws std::runtime_error when it cannot be written.
    QString enqueue(const CrashBundle& bundle);
    // Oldest first; files that cannot be read or parsed are skipped.
    std::vector<std::pair<QString, CrashBundle>> list_pending() const;
    void mark_sent(const QString& report_id);
    // Drops entries older than max_age_days, then the oldest beyond
    // max_count; how many went.
    int prune(int max_count = 20, double max_age_days = 14.0, const QDateTime& now = QDateTime::currentDateTime());

private:
    QString m_dir;
};
