/*
 * Fetches a small JSON manifest, picks the entry for the running platform and compares its version
 * with the program's own. UpdateCheckService::start runs this on a worker thread and posts the
 * outcome to the application object, so the signals are emitted on that object's thread. A failed
 * step yields an empty optional, which ends up as check_finished without update_available.
 */
#include "core/diagnostics/update_check.h"

#include "core/diagnostics/logger.h"
#include "core/runtime/app_version.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QThread>
#include <QUrl>

#ifndef QH_UPDATE_MANIFEST_URL
#define QH_UPDATE_MANIFEST_URL ""
#endif

namespace update_check {

namespace {

Logger& log()
{
    static Logger& l = get_module_logger(QStringLiteral("update_check"));
    return l;
}

} // namespace

QString manifest_url() { return QString::fromUtf8(QH_UPDATE_MANIFEST_URL); }

QString platform_key()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    return QStringLiteral("linux");
#endif
}

std::optional<Latest> parse_manifest(const QByteArray& body, const QString& platform)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        log().debug(QStringLiteral("update check skipped: %1").arg(error.errorString()));
        return std::nullopt;
    }
    const QJsonObject manifest = doc.object();
    // object() gives an empty object when the document is an array, so reading it before
    // isObject() is tested does no harm. A schema of "1" as text is refused, since JSON values
    // compare by type too.
    if (!doc.isObject() || manifest.value(QLatin1String("schema")) != QJsonValue(1)) {
        log().debug(QStringLiteral("update feed schema unsupported"));
        return std::nullopt;
    }
    const QJsonValue platforms = manifest.value(QLatin1String("platforms"));
    const QJsonValue page = manifest.value(QLatin1String("url"));
    if (!platforms.isObject() || !page.isString()) {
        log().debug(QStringLiteral("update feed malformed"));
        return std::nullopt;
    }
    const QJsonValue entry = platforms.toObject().value(platform);
    // A manifest may leave a platform out, so this is an ordinary answer and logs nothing.
    if (!entry.isObject())
        return std::nullopt;
    const QJsonValue version = entry.toObject().value(QLatin1String("version"));
    if (!version.isString()) {
        log().debug(QStringLiteral("update feed entry malformed"));
        return std::nullopt;
    }
    // The banner links there: only a secure web address.
    const QUrl link(page.toString());
    if (link.scheme() != QLatin1String("https") || link.host().isEmpty()) {
        log().debug(QStringLiteral("update feed malformed"));
        return std::nullopt;
    }
    return Latest{version.toString(), page.toString()};
}

std::optional<Latest> fetch_latest(const QString& url, int timeout_ms, const ReportSender& sender)
{
    if (url.isEmpty())
        return std::nullopt;
    ReportRequest request;
    request.method = "GET";
    request.url = QUrl(url);
    request.timeout_ms = timeout_ms;
    request.max_response_bytes = 256 * 1024;
    const ReportResponse response = sender(request);
    // The default sender follows no redirect, so a 301 ends here just as the 0 of a timeout does.
    if (response.status < 200 || response.status >= 300) {
        log().debug(QStringLiteral("update check skipped: status %1").arg(response.status));
        return std::nullopt;
    }
    return parse_manifest(response.body);
}

bool is_newer(const QString& remote, const QString& local)
{
    // Equal versions are not newer, and a text that cannot be parsed counts as nothing to report.
    try {
        return parse_version(remote) > parse_version(local);
    } catch (const VersionParseError&) {
        return false;
    }
}

} // namespace update_check

// A lambda stands in for an empty fetch because a call through std::function cannot use the
// default arguments of fetch_latest.
UpdateCheckService::UpdateCheckService(QObject* parent, Fetch fetch, QString current_version)
    : QObject(parent),
      m_fetch(fetch ? std::move(fetch) : Fetch([] { return update_check::fetch_latest(); })),
      m_current(current_version.isEmpty() ? QString::fromLatin1(APP_VERSION) : std::move(current_version))
{
}

void UpdateCheckService::start()
{
    // The worker holds copies of the fetch and the version and only carries this pointer along. It
    // is tested in the posted call, since the service may be deleted while the request runs.
    QPointer<UpdateCheckService> self(this);
    QThread* thread = QThread::create([self, fetch = m_fetch, current = m_current] {
        const std::optional<update_check::Latest> latest = fetch();
        const bool newer = latest && update_check::is_newer(latest->version, current);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, latest, newer] {
                if (!self)
                    return;
                if (newer)
                    emit self->update_available(latest->version, latest->download_page);
                emit self->check_finished();
            },
            Qt::QueuedConnection);
    });
    thread->setObjectName(QStringLiteral("update-check"));
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}
