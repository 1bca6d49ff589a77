/*
 * Fetches one tile over HTTP and lets it through only when it decodes as a picture within the size
 * limits. fetch_configured reads the server setting and calls fetch, which builds the address with
 * tile_url and runs the request in a local event loop, so the calling thread blocks. It then
 * checks size, error, status and content in that order. A failed check is logged at debug level
 * and comes back as no value.
 */
#include "core/services/maps/tile_fetcher.h"

#include "core/diagnostics/logger.h"
#include "core/runtime/app_version.h"
#include "core/services/maps/map_settings.h"

#include <QBuffer>
#include <QEventLoop>
#include <QHostAddress>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tile_fetcher {

namespace {

Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("core.services.maps.tile_fetcher"));
    return l;
}

bool is_this_machine(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

void failed(int z, int x, int y, const QString& why)
{
    log().debug(QStringLiteral("tile fetch failed %1/%2/%3: %4").arg(z).arg(x).arg(y).arg(why));
}

} // namespace

QUrl tile_url(const QString& server, int z, int x, int y)
{
    // z is checked first, as the shifts need it in range. At zoom 3, x and y run from 0 to 7.
    if (z < 0 || z > 22 || x < 0 || y < 0 || x >= (1 << z) || y >= (1 << z))
        return {};
    QUrl base(server.trimmed());
    if (!base.isValid() || base.host().isEmpty() || !base.userInfo().isEmpty() || base.hasQuery() || base.hasFragment())
        return {};
    const QString scheme = base.scheme().toLower();
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && is_this_machine(base.host())))
        return {};
    // A trailing slash makes no difference: base path /tiles or /tiles/ with tile 3/4/2 gives
    // /tiles/3/4/2.png.
    QString path = base.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    base.setPath(path + QStringLiteral("/%1/%2/%3.png").arg(z).arg(x).arg(y));
    return base;
}

QByteArray user_agent()
{
    return QByteArray("QuillHarbor/") + QByteArray(APP_VERSION) +
        QByteArray(" (desktop evidence presentation; map tiles on demand, one request per visible tile)");
}

bool is_tile_image(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Sized from the header first: a small file may claim a huge picture.
    const QSize size = reader.size();
    // An image whose size the reader cannot tell is refused too, before any decoding.
    if (!size.isValid() || size.width() > MAX_TILE_SIDE || size.height() > MAX_TILE_SIDE)
        return false;
    return !reader.read().isNull();
}

std::optional<QByteArray> fetch(const QString& server, int z, int x, int y)
{
    const QUrl url = tile_url(server, z, x, y);
    if (url.isEmpty()) {
        failed(z, x, y, QStringLiteral("no usable tile server"));
        return std::nullopt;
    }
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, user_agent());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(FETCH_TIMEOUT_MS);
    QNetworkReply* reply = network.get(request);
    QByteArray body;
    bool too_big = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        // Counted as the data arrives, whatever length the server declares. The abort also raises
        // finished, which ends the loop.
        if (body.size() > MAX_TILE_BYTES) {
            too_big = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished would never quit a loop started now.
    if (!reply->isFinished())
        loop.exec();
    // Takes in what came after the last readyRead.
    body += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString error_text = reply->errorString();
    reply->deleteLater();
    // An abort also sets an error on the reply, so the size is tested first to log the real cause.
    if (too_big || body.size() > MAX_TILE_BYTES) {
        failed(z, x, y, QStringLiteral("response larger than %1 bytes").arg(MAX_TILE_BYTES));
        return std::nullopt;
    }
    if (error != QNetworkReply::NoError) {
        failed(z, x, y, error_text);
        return std::nullopt;
    }
    if (status != 200) {
        failed(z, x, y, QStringLiteral("status %1").arg(status));
        return std::nullopt;
    }
    if (body.isEmpty()) {
        failed(z, x, y, QStringLiteral("empty body"));
        return std::nullopt;
    }
    if (!is_tile_image(body)) {
        failed(z, x, y, QStringLiteral("not a tile image"));
        return std::nullopt;
    }
    return body;
}

std::optional<QByteArray> fetch_configured(int z, int x, int y)
{
    // Read at each fetch, so a changed server applies from the next tile on.
    return fetch(map_settings::TILE_SERVER.read(), z, x, y);
}

} // namespace tile_fetcher
