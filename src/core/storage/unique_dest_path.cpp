#include "core/storage/unique_dest_path.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/storage/storage_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

static Logger& logger = get_logger("core.storage.unique_dest_path");

namespace {

// Stem and extension as the last dot splits them; a leading dot is part of the stem.
QPair<QString, QString> split_extension(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    int first = 0;
    while (first < name.size() && name.at(first) == QLatin1Char('.'))
        ++first;
    if (dot <= first - 1 || dot < first)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

} // namespace

bool files_identical(const QString& a, const QString& b)
{
    const QFileInfo ia(a);
    const QFileInfo ib(b);
    if (!ia.isFile() || !ib.isFile() || ia.size() != ib.size())
        return false;
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 chunk = 1 << 16;
    while (true) {
        const QByteArray ba = fa.read(chunk);
        const QByteArray bb = fb.read(chunk);
        if (ba != bb)
            return false;
        if (ba.isEmpty())
            return !fa.error() && !fb.error() && fa.atEnd() && fb.atEnd();
    }
}

QPair<QString, bool> unique_dest_path(const QString& dest_folder, const QString& source_path)
{
    const QString name = QFileInfo(source_path).fileName();
    const auto [stem, ext] = split_extension(name);
    const QDir dir(dest_folder);
    for (int n = 0; n < 1000; ++n) {
        const QString candidate = dir.filePath(n == 0 ? name : QStringLiteral("%1_%2%3").arg(stem).arg(n).arg(ext));
        const QFileInfo info(candidate);
        if (!info.exists() && !info.isSymLink())
            return {candidate, true};
        if (info.isFile() && files_identical(candidate, source_path))
            return {candidate, false};
    }
    const QString random = QUuid::createUuid().toString(QUuid::Id128).left(8);
    return {dir.filePath(QStringLiteral("%1_%2%3").arg(stem, random, ext)), true};
}

QString copy_file_exclusive(const QString& dest_folder, const QString& source_path)
{
    QFile source(source_path);
    if (!source.open(QIODevice::ReadOnly))
        throw StorageError(QStringLiteral("io"),
                           QStringLiteral("Could not read %1: %2").arg(source_path, source.errorString()));
    const QDateTime modified = QFileInfo(source_path).lastModified();
    // Bounded: each lost race makes the taken name visible to the next pick.
    for (int attempt = 0; attempt < 2000; ++attempt) {
        const auto [destination, needed] = unique_dest_path(dest_folder, source_path);
        if (!needed)
            return destination;
        QFile out(destination);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink())
                continue;
            throw StorageError(QStringLiteral("io"),
                               QStringLiteral("Could not create %1: %2").arg(destination, out.errorString()));
        }
        source.seek(0);
        bool ok = true;
        while (!source.atEnd()) {
            const QByteArray block = source.read(1 << 20);
            if (block.isEmpty() && source.error() != QFileDevice::NoError) {
                ok = false;
                break;
            }
            if (out.write(block) != block.size()) {
                ok = false;
                break;
            }
        }
        ok = ok && out.flush();
        const QString error = ok ? QString() : (out.error() ? out.errorString() : source.errorString());
        out.close();
        if (!ok || out.error() != QFileDevice::NoError) {
            QFile::remove(destination);
            logger.warning(QStringLiteral("Copy into %1 failed: %2").arg(redact_path(destination), redact_text(error)));
            throw StorageError(QStringLiteral("io"), QStringLiteral("Could not copy to %1: %2").arg(destination, error));
        }
        QFile times(destination);
        if (times.open(QIODevice::ReadWrite))
            times.setFileTime(modified, QFileDevice::FileModificationTime);
        return destination;
    }
    throw StorageError(QStringLiteral("io"), QStringLiteral("No free name in %1").arg(dest_folder));
}
