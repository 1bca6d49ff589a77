/*
 * Creates, stores and reads back one random token kept as a small JSON object in a file. A lookup
 * goes through read_token first, and only an empty result leads on to generate and then
 * write_token, so a new token reaches the caller only once its file is in place. A file that
 * cannot be read or written gives an empty string.
 */
#include "core/assistant/token_store.h"

#include "config/config.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <array>
#include <filesystem>
#include <system_error>

namespace assistant_token {

namespace {

Logger& logger = get_logger(QStringLiteral("mcp.token"));

// Temporary file beside the target, created exclusively and owner-only from
// its first byte, then put in place in one step.
bool write_token(const QString& path, const QString& token)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    const QString tmp = path + QStringLiteral(".tmp");
    // NewOnly refuses an existing file, so a leftover from an interrupted write would otherwise
    // block each later one.
    QFile::remove(tmp);
    QFile file(tmp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("token"), token}}).toJson(QJsonDocument::Compact);
    // The write is buffered, so a full disk may show only at the flush.
    const bool written = file.write(body) == body.size() && file.flush();
    file.close();
    if (!written) {
        QFile::remove(tmp);
        return false;
    }
    // Unlike QFile::rename, this replaces an existing target, which regenerate_token needs.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(tmp.toStdU16String()), std::filesystem::path(path.toStdU16String()),
                            error);
    if (error) {
        QFile::remove(tmp);
        return false;
    }
    return true;
}

QString write_new(const QString& path)
{
    const QString token = generate();
    if (!write_token(path, token)) {
        logger.warning(QStringLiteral("Could not write the assistant token file %1").arg(redact_path(path)));
        return {};
    }
    return token;
}

} // namespace

QString default_path() { return QDir(config::STATE_DIR()).filePath(QLatin1String(TOKEN_FILENAME)); }

QString generate()
{
    // Eight words of four bytes make the 32 random bytes; fillRange fills 32-bit units.
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray raw(reinterpret_cast<const char*>(words.data()), int(sizeof(words)));
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString read_token(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    const QJsonValue token = doc.object().value(QStringLiteral("token"));
    // A token of another JSON type counts as none, so get_or_create_token replaces the file.
    return token.isString() ? token.toString() : QString();
}

QString get_or_create_token(const QString& path)
{
    const QString stored = read_token(path);
    if (!stored.isEmpty())
        return stored;
    return write_new(path);
}

QString regenerate_token(const QString& path) { return write_new(path); }

} // namespace assistant_token
