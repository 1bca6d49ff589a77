#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Whether a cache entry still describes its source: size, modification time
// (ns) and the caller's identity string, kept in the entry's sidecar. Not a
// content hash: hashing a deposition costs more than what it protects.
namespace derived_cache {

struct Fingerprint
{
    qint64 size = 0;
    qint64 mtime_ns = 0;
    QString identity;

    bool operator==(const Fingerprint&) const = default;
};

// What one artifact held when it was written: a file cut short or left
// zero-filled by a power cut no longer matches and reads as a miss.
struct ArtifactSum
{
    qint64 size = 0;
    QByteArray sha1_hex;

    bool operator==(const ArtifactSum&) const = default;
};

ArtifactSum sum_of(const QByteArray& bytes);

// The whole sidecar: the source's fingerprint and one sum per artifact
// written under it. A sidecar from an older build has no sums, so none of
// its artifacts is trusted until written again.
struct Sidecar
{
    Fingerprint fingerprint;
    QMap<QString, ArtifactSum> files;
};

enum class Verdict { Valid, Stale, Unverifiable };

inline constexpr char UNVERIFIABLE_MARK[] = ":?";

// None when the file cannot be stat'ed.
std::optional<Fingerprint> fingerprint_for(const QString& path, const QString& identity);
// The sidecar, written through a part file and renamed over.
bool write_meta(const QString& entry_folder, const Sidecar& sidecar);
// None for anything but a well-typed version 1 sidecar: it may come from
// another machine or build, so nothing in it is taken untyped.
std::optional<Sidecar> read_sidecar(const QString& entry_folder);
std::optional<Fingerprint> read_meta(const QString& entry_folder);
Verdict check(const QString& entry_folder, const QString& source_path, const QString& identity);
// The source id, then "|name:size:mtime_ns" per segment ("|name:?" for one
// that cannot be stat'ed), so replacing any segment changes the identity.
QString segments_identity(const QString& source_id, const QStringList& paths);

} // namespace derived_cache
