/*
 * Judges whether a cache entry still belongs to its source by comparing the size, modification
 * time and identity string stored in the entry's sidecar with fresh values. One half writes that
 * sidecar as JSON through a temporary file; the other half parses it back, and check compares the
 * result with a new stat of the source. The identity for a source made of several files is built
 * here too, and the mark it puts on a segment that cannot be stat'ed is what check later looks
 * for. Nothing is kept in memory between calls.
 */
#include "core/cache/fingerprint.h"

#include "core/cache/cache_layout.h"

#include <QCryptographicHash>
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

// Both values go into a Fingerprint unchanged, so the units here are the units of the sidecar:
// bytes and nanoseconds since the epoch.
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
    // Qt gives milliseconds here, so the last six digits are zero: 1700000000123 ms becomes
    // 1700000000123000000 ns.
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
    // toInteger answers 0 for a number it cannot give as an integer, so 2.5 yields 0, and 0.0
    // differs from 2.5: the value is refused instead of rounded.
    const double d = v.toDouble();
    const qint64 i = v.toInteger();
    if (double(i) != d)
        return std::nullopt;
    return i;
}

// Lower case only, which is what sum_of produces through toHex; sums are compared byte for byte,
// so an upper-case one could not match.
bool is_sha1_hex(const QString& text)
{
    if (text.size() != 40)
        return false;
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

// A missing key gives an empty map, not a failure. One bad name, size or sum rejects the whole
// map, and with it the sidecar in read_sidecar.
std::optional<QMap<QString, ArtifactSum>> files_of(const QJsonValue& v)
{
    QMap<QString, ArtifactSum> out;
    if (v.isUndefined())
        return out;
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!usable_name(it.key()) || !it.value().isObject())
            return std::nullopt;
        const QJsonObject record = it.value().toObject();
        const std::optional<qint64> size = whole(record.value(QStringLiteral("size")));
        const QJsonValue sha1 = record.value(QStringLiteral("sha1"));
        if (!size || *size < 0 || !sha1.isString() || !is_sha1_hex(sha1.toString()))
            return std::nullopt;
        out.insert(it.key(), ArtifactSum{*size, sha1.toString().toLatin1()});
    }
    return out;
}

} // namespace

ArtifactSum sum_of(const QByteArray& bytes)
{
    return ArtifactSum{bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()};
}

std::optional<Fingerprint> fingerprint_for(const QString& path, const QString& identity)
{
    const std::optional<Stat> s = stat_of(path);
    if (!s)
        return std::nullopt;
    return Fingerprint{s->size, s->mtime_ns, identity};
}

bool write_meta(const QString& entry_folder, const Sidecar& sidecar)
{
    if (!QDir().mkpath(entry_folder))
        return false;
    // The identity is escaped by wrapping it in a one-key object and cutting the wrapper off:
    // {"i":"abc"} loses its first five characters and the closing brace, which leaves "abc" with
    // its quotes.
    const Fingerprint& fingerprint = sidecar.fingerprint;
    QJsonObject files;
    for (auto it = sidecar.files.begin(); it != sidecar.files.end(); ++it)
        files.insert(it.key(),
                     QJsonObject{{QStringLiteral("size"), it->size},
                                 {QStringLiteral("sha1"), QString::fromLatin1(it->sha1_hex)}});
    // Keys in a fixed order on one line.
    const QByteArray json = QByteArrayLiteral("{\"version\":1,\"size\":") + QByteArray::number(fingerprint.size) +
        QByteArrayLiteral(",\"mtime_ns\":") + QByteArray::number(fingerprint.mtime_ns) +
        QByteArrayLiteral(",\"identity\":") +
        QJsonDocument(QJsonObject{{QStringLiteral("i"), fingerprint.identity}})
            .toJson(QJsonDocument::Compact)
            .mid(5)
            .chopped(1) +
        QByteArrayLiteral(",\"files\":") + QJsonDocument(files).toJson(QJsonDocument::Compact) + QByteArrayLiteral("}");
    const QString final_path = meta_path(entry_folder);
    // The random part keeps two writers of one entry from sharing a temporary file. It lies beside
    // the sidecar, so the rename stays within one folder.
    const QString part = final_path + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128).left(8) +
        QStringLiteral(".part");
    QFile out(part);
    // NewOnly refuses an existing file. A short write or a failed flush removes the part file and
    // leaves the previous sidecar as it was.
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

std::optional<Sidecar> read_sidecar(const QString& entry_folder)
{
    QFile in(meta_path(entry_folder));
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error{};
    // Reads at most 1048576 bytes; a longer sidecar is cut off there, fails to parse and counts as
    // none.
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
    std::optional<QMap<QString, ArtifactSum>> files = files_of(o.value(QStringLiteral("files")));
    if (!files)
        return std::nullopt;
    return Sidecar{Fingerprint{*size, *mtime, identity.toString()}, std::move(*files)};
}

std::optional<Fingerprint> read_meta(const QString& entry_folder)
{
    if (std::optional<Sidecar> sidecar = read_sidecar(entry_folder))
        return sidecar->fingerprint;
    return std::nullopt;
}

Verdict check(const QString& entry_folder, const QString& source_path, const QString& identity)
{
    // A missing or malformed sidecar is Stale even when the source itself cannot be read: there is
    // nothing to compare with.
    const std::optional<Fingerprint> stored = read_meta(entry_folder);
    if (!stored)
        return Verdict::Stale;
    // Tested before the comparison, because a stored identity with the same mark would compare
    // equal although the segment was never measured.
    if (identity.contains(QLatin1String(UNVERIFIABLE_MARK)))
        return Verdict::Unverifiable;
    const std::optional<Fingerprint> now = fingerprint_for(source_path, identity);
    if (!now)
        return Verdict::Unverifiable;
    // Size, time and identity must all match; a difference of one nanosecond makes the entry
    // stale.
    return *stored == *now ? Verdict::Valid : Verdict::Stale;
}

// For the id "s" and one file a.mp4 of 1000 bytes modified at 5 ns the result is "s|a.mp4:1000:5".
// The order of the paths counts, empty paths add nothing, and the folder is left out, so moving
// the files with their times kept does not change the identity.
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
