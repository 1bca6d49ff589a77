/*
 * Sends the queued reports one after another on a background pass and deletes those the server has
 * settled. The pass works on its own copies of the folder, endpoint, token and sender and opens
 * its own outbox, so it needs no member of the uploader. Results return to the application's
 * thread as queued calls, while the end of the pass is passed on from its idle signal.
 */
#include "core/diagnostics/crash_uploader.h"

#include "core/diagnostics/background_pass.h"
#include "core/diagnostics/crash_outbox.h"
#include "core/diagnostics/logger.h"

#include <QCoreApplication>
#include <QPointer>

#include <exception>

namespace {

Logger& log()
{
    static Logger& l = get_module_logger(QStringLiteral("crash_uploader"));
    return l;
}

// Decides whether a report is finished with: 204 and 404 are, while 0, 301, 429 and 503 leave it
// queued.
bool resolved(int status)
{
    return (status >= 200 && status < 300) || (status >= 400 && status < 500 && status != 429);
}

} // namespace

CrashUploader::CrashUploader(QString outbox_dir, QString endpoint, QString token, ReportSender sender, QObject* parent)
    : QObject(parent)
{
    if (!sender)
        sender = send_report_request;
    // The uploader may be gone by the time a queued call runs. The pointer is then null, and the
    // lambda below checks it before emitting.
    QPointer<CrashUploader> self(this);
    auto pass = [self, outbox_dir, endpoint, token, sender] {
        CrashOutbox outbox(outbox_dir);
        for (const auto& [id, bundle] : outbox.list_pending()) {
            // Inside the loop, so that an exception from one report does not keep the following
            // ones from being tried.
            try {
                ReportRequest request;
                request.url = QUrl(endpoint);
                request.body = bundle.to_json();
                request.headers = {{"Content-Type", "application/json"},
                                   {"X-App-Token", token.toUtf8()},
                                   {"X-App-Version", bundle.app_version.toUtf8()}};
                // Without an endpoint the sender is not called, and status 0 counts as unresolved,
                // so the report stays in the outbox.
                const int status = endpoint.isEmpty() ? 0 : sender(request).status;
                if (resolved(status)) {
                    outbox.mark_sent(id);
                    log().info(QStringLiteral("crash report %1 resolved (status %2)").arg(id).arg(status));
                    // resolved has already ruled out anything below 200, so this means 2xx. A
                    // refusal such as 400 removes the file but emits no report_sent.
                    if (status < 300)
                        QMetaObject::invokeMethod(
                            QCoreApplication::instance(),
                            [self, sent = id] {
                                if (self)
                                    emit self->report_sent(sent);
                            },
                            Qt::QueuedConnection);
                } else {
                    log().info(QStringLiteral("crash report %1 deferred (status %2)").arg(id).arg(status));
                }
            } catch (const std::exception& e) {
                log().debug(QStringLiteral("crash report %1 drain failed: %2").arg(id, QString::fromUtf8(e.what())));
            }
        }
    };
    m_pass = new BackgroundPass(QStringLiteral("crash-upload"), pass, this);
    connect(m_pass, &BackgroundPass::idle, this, &CrashUploader::drain_finished);
}

void CrashUploader::drain() { m_pass->request(); }

bool CrashUploader::draining() const { return m_pass->running(); }
