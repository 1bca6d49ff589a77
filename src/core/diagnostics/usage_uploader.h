#pragma once

#include "core/diagnostics/report_http.h"
#include "core/diagnostics/usage_tracker.h"

#include <QObject>

class BackgroundPass;

// Posts one snapshot of the counts on the "usage-upload" thread and hands
// it back through `sent` (queued) when the server took it; any other answer
// keeps the counts for the next launch.
class UsageUploader : public QObject
{
    Q_OBJECT

public:
    UsageUploader(QString endpoint, QString token, ReportSender sender = {}, QObject* parent = nullptr);

    void send(const UsageSnapshot& snapshot, const QString& app_version);

signals:
    void sent(const UsageSnapshot& snapshot);
    void send_finished();

private:
    QString m_endpoint;
    QString m_token;
    ReportSender m_sender;
};
