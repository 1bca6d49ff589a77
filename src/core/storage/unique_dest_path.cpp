#include "core/storage/unique_dest_path.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/storage/part_file.h"
#include "core/storage/storage_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

static Logger& logger = get_logger(QStringLiteral("core.storage.unique_dest_path"));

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

// A new name reaches the disk with its folder; a copy whose name may not
// outlive a power cut is removed rather than recorded.
void sync_name_or_remove(const QString& destination)
{
    try {
        part_file::sync_folder(QFileInfo(destination).absolutePath());
    } catch (const StorageError&) {
        QFile::remove(destination);
        throw;
    }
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
    if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw StorageError(QStringLiteral("io"),
                           QStringLiteral("Could not read %1: %2").arg(source_path, source.errorString()),
                           source.errorString());
    const QDateTime modified = QFileInfo(source_path).lastModified();
    const auto [first, needed] = unique_dest_path(dest_folder, source_path);
    if (!needed)
        return first;
    // Written under a hidden part name and moved into place only when synced,
    // so a crash never leaves a short file under an exhibit's name.
    QFile out;
    QString part;
    try {
        part = part_file::create(first, out);
        part_file::copy_bytes(source, out);
        out.setFileTime(modified, QFileDevice::FileModificationTime);
        part_file::sync(out);
        if (out.error() != QFileDevice::NoError)
            throw StorageError(QStringLiteral("io"), out.errorString());
        // The handle, and the part's lock with it, stays until the part is
        // named, so a sweep beside it never takes it. Bounded: each lost race makes the taken name visible to the next
        // pick.
        for (int attempt = 0; attempt < 2000; ++attempt) {
            const auto [destination, free] = unique_dest_path(dest_folder, source_path);
            if (!free) {
                QFile::remove(part);
                return destination;
            }
            if (part_file::rename_no_replace(part, destination)) {
                part.clear();
                out.close();
                sync_name_or_remove(destination);
                return destination;
            }
        }
        throw StorageError(QStringLiteral("io"), QStringLiteral("No free name in %1").arg(dest_folder));
    } catch (const StorageError& e) {
        out.close();
        if (!part.isEmpty())
            QFile::remove(part);
        logger.warning(QStringLiteral("Copy into %1 failed: %2").arg(redact_path(first), redact_text(e.message())));
        throw StorageError(QStringLiteral("io"), QStringLiteral("Could not copy to %1: %2").arg(first, e.message()),
                           e.cause());
    }
}
