#include "core/cache/fingerprint.h"

#include "core/cache/cache_layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cstdio>

#include <sys/stat.h>

namespace derived_cache {

namespace {

struct Stat
{
    qint64 size = 0;
    qint64 mtime_ns = 0;
};

std::optional<Stat> stat_of(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return Stat{info.size(), info.lastModified().toMSecsSinceEpoch() * 1000000};
#else
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return Stat{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec)};
#endif
}

// A JSON number that is a whole number (not a string, boolean or fraction).
std::optional<qint64> whole(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    const qint64 i = v.toInteger();
    if (double(i) != d)
        return std::nullopt;
    return i;
}

} // namespace

std::optional<Fingerprint> fingerprint_for(const QString& path, const QString& identity)
{
    const std::optional<Stat> s = stat_of(path);
    if (!s)
        return std::nullopt;
    return Fingerprint{s->size, s->mtime_ns, identity};
}

bool write_meta(const QString& entry_folder, const Fingerprint& fingerprint)
{
    if (!QDir().mkpath(entry_folder))
        return false;
    // Keys in a fixed order on one line.
    const QByteArray json = QByteArrayLiteral("{\"version\":1,\"size\":") + QByteArray::number(fingerprint.size) +
        QByteArrayLiteral(",\"mtime_ns\":") + QByteArray::number(fingerprint.mtime_ns) +
        QByteArrayLiteral(",\"identity\":") +
        QJsonDocument(QJsonObject{{QStringLiteral("i"), fingerprint.identity}})
            .toJson(QJsonDocument::Compact)
            .mid(5)
            .chopped(1) +
        QByteArrayLiteral("}");
    const QString final_path = meta_path(entry_folder);
    const QString part = final_path + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128).left(8) +
        QStringLiteral(".part");
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(json) != json.size() || !out.flush()) {
        out.close();
        QFile::remove(part);
        return false;
    }
    out.close();
    // std::rename replaces the old sidecar in one step; QFile::rename would not.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(final_path).constData()) != 0) {
        QFile::remove(part);
        return false;
    }
    return true;
}

std::optional<Fingerprint> read_meta(const QString& entry_folder)
{
    QFile in(meta_path(entry_folder));
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(in.read(1 << 20), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const std::optional<qint64> version = whole(o.value(QStringLiteral("version")));
    const std::optional<qint64> size = whole(o.value(QStringLiteral("size")));
    const std::optional<qint64> mtime = whole(o.value(QStringLiteral("mtime_ns")));
    const QJsonValue identity = o.value(QStringLiteral("identity"));
    if (!version || *version != 1 || !size || !mtime || !identity.isString())
        return std::nullopt;
    return Fingerprint{*size, *mtime, identity.toString()};
}

Verdict check(const QString& entry_folder, const QString& source_path, const QString& identity)
{
    const std::optional<Fingerprint> stored = read_meta(entry_folder);
    if (!stored)
        return Verdict::Stale;
    if (identity.contains(QLatin1String(UNVERIFIABLE_MARK)))
        return Verdict::Unverifiable;
    const std::optional<Fingerprint> now = fingerprint_for(source_path, identity);
    if (!now)
        return Verdict::Unverifiable;
    return *stored == *now ? Verdict::Valid : Verdict::Stale;
}

QString segments_identity(const QString& source_id, const QStringList& paths)
{
    QString out = source_id;
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        const QString name = QFileInfo(path).fileName();
        if (const std::optional<Stat> s = stat_of(path))
            out += QStringLiteral("|%1:%2:%3").arg(name).arg(s->size).arg(s->mtime_ns);
        else
            out += QLatin1Char('|') + name + QLatin1String(UNVERIFIABLE_MARK);
    }
    return out;
}

} // namespace derived_cache
