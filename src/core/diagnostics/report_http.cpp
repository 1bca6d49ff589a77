/*
 * Turns one asynchronous Qt request into a blocking call: the request is sent, a local event loop
 * runs until the reply finishes, and the status and body are copied out. The timer and the size
 * check both end the wait through abort(), which also makes the reply finish.
 */
#include "core/diagnostics/report_http.h"

#include "core/diagnostics/diagnostics_settings.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

ReportResponse send_report_request(const ReportRequest& request)
{
    ReportResponse response;
    if (!diagnostics_settings::endpoint_allowed(request.url))
        return response;
    QNetworkAccessManager network;
    QNetworkRequest r(request.url);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : request.headers)
        r.setRawHeader(name, value);
    QNetworkReply* reply = network.sendCustomRequest(r, request.method, request.body);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool too_long = false;
    QObject::connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64) {
        if (received > request.max_response_bytes) {
            too_long = true;
            reply->abort();
        }
    });
    timer.start(request.timeout_ms);
    if (!reply->isFinished())
        loop.exec();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An abort by the timer shows as OperationCanceledError and one for size as too_long; either
    // way the response stays at status 0, even when a 200 had already come in.
    if (!too_long && status.isValid() && reply->error() != QNetworkReply::OperationCanceledError) {
        response.status = status.toInt();
        response.body = reply->readAll();
    }
    reply->deleteLater();
    return response;
}
