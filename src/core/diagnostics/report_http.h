#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <functional>

// The network side of the reports and the update check: one blocking
// request on the calling (background) thread with its own event loop.
struct ReportRequest
{
    QByteArray method = "POST";
    QUrl url;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    int timeout_ms = 6000;
    // Longer answers are cut off and count as failed (0).
    qint64 max_response_bytes = 1 << 20;
};

struct ReportResponse
{
    // The HTTP status; 0 for no answer (refused, timed out, TLS, refused
    // address, too long).
    int status = 0;
    QByteArray body;
};

using ReportSender = std::function<ReportResponse(const ReportRequest&)>;

// Sends nothing to an address diagnostics_settings::endpoint_allowed refuses,
// follows no redirect.
ReportResponse send_report_request(const ReportRequest& request);
