#pragma once

#include "core/diagnostics/report_http.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Once a launch, the installed program asks the maker's update manifest
// whether a newer version is out for its platform. It only tells: nothing
// is downloaded, and every failure is silent.
namespace update_check {

struct Latest
{
    QString version;
    QString download_page;
};

// The manifest's address, fixed when the program is built; empty when the
// build names none, and then no check is made.
QString manifest_url();
// "windows", "macos" or "linux".
QString platform_key();
// This platform's entry of a manifest body, or none (no entry, or a
// manifest that is not schema 1 or lacks its fields). The download page
// must be an https address.
std::optional<Latest> parse_manifest(const QByteArray& body, const QString& platform = platform_key());
// GETs the manifest; none on any failure.
std::optional<Latest> fetch_latest(const QString& url = manifest_url(), int timeout_ms = 5000,
                                   const ReportSender& sender = send_report_request);
// False when either text is not MAJOR.MINOR.PATCH.
bool is_newer(const QString& remote, const QString& local);

} // namespace update_check

class UpdateCheckService : public QObject
{
    Q_OBJECT

public:
    using Fetch = std::function<std::optional<update_check::Latest>()>;

    explicit UpdateCheckService(QObject* parent = nullptr, Fetch fetch = {}, QString current_version = {});

    // Runs the check on the "update-check" thread; returns at once.
    void start();

signals:
    void update_available(const QString& version, const QString& download_page);
    void check_finished();

private:
    Fetch m_fetch;
    QString m_current;
};
