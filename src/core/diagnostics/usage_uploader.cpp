/*
 * Sends a usage snapshot from a worker thread and reports back on the application object's thread.
 * The request is put together on the calling thread, so the worker deals with copies and does not
 * touch the uploader. A snapshot that was accepted comes back unchanged through `sent`, so the
 * receiver can subtract just what was sent.
 */
#include "core/diagnostics/usage_uploader.h"

#include "core/diagnostics/logger.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace {

Logger& log()
{
    static Logger& l = get_module_logger(QStringLiteral("usage_uploader"));
    return l;
}

} // namespace

UsageUploader::UsageUploader(QString endpoint, QString token, ReportSender sender, QObject* parent)
    : QObject(parent),
      m_endpoint(std::move(endpoint)),
      m_token(std::move(token)),
      m_sender(sender ? std::move(sender) : ReportSender(send_report_request))
{
}

void UsageUploader::send(const UsageSnapshot& snapshot, const QString& app_version)
{
    // An empty snapshot starts no thread and emits neither signal.
    if (snapshot.empty())
        return;
    QPointer<UsageUploader> self(this);
    ReportRequest request;
    request.url = QUrl(m_endpoint);
    request.body = usage_upload::body(snapshot, app_version);
    request.headers = {{"Content-Type", "application/json"},
                       {"X-App-Token", m_token.toUtf8()},
                       {"X-App-Version", app_version.toUtf8()}};
    QThread* thread = QThread::create(
        [self, request, snapshot, sender = m_sender, has_endpoint = !m_endpoint.isEmpty()] {
            // Without an endpoint the sender is not called; status 0 then takes the same path as a
            // failed send, up to send_finished.
            const int status = has_endpoint ? sender(request).status : 0;
            const bool accepted = status >= 200 && status < 300;
            if (!accepted)
                log().debug(QStringLiteral("usage send deferred (status %1)").arg(status));
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, snapshot, accepted] {
                    if (!self)
                        return;
                    // `sent` comes before send_finished, so the counts can be taken off before the
                    // send is reported as over.
                    if (accepted)
                        emit self->sent(snapshot);
                    emit self->send_finished();
                },
                Qt::QueuedConnection);
        });
    thread->setObjectName(QStringLiteral("usage-upload"));
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}
