#pragma once

#include "core/diagnostics/report_http.h"

#include <QObject>
#include <QString>

class BackgroundPass;

// Empties the crash outbox to the report server on the "crash-upload"
// thread: one attempt per report and pass, never a word to the user. A
// report leaves on an accepted answer (2xx) or a permanent refusal (4xx but
// 429); anything else keeps it for the next launch.
class CrashUploader : public QObject
{
    Q_OBJECT

public:
    CrashUploader(QString outbox_dir, QString endpoint, QString token, ReportSender sender = {},
                  QObject* parent = nullptr);

    // One pass; returns at once. A request during a pass gets one more pass.
    void drain();
    bool draining() const;

signals:
    void report_sent(const QString& report_id);
    // The drain and any pass asked for during it have ended.
    void drain_finished();

private:
    BackgroundPass* m_pass = nullptr;
};
