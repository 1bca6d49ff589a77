/*
 * Stores derived files in per-entry folders and hands them back only while they still match their
 * source and their recorded sum. put writes to a part file, renames it into place and then records
 * size and hash in the entry's sidecar; get checks the source first, then the bytes against that
 * sidecar, and stamps the folder's time on a hit. Eviction sorts by that stamp and spares pinned
 * ids, so pins must be set before evict_to_headroom runs. Deletion in bulk goes through
 * iter_entries, which yields nothing under an unmarked root.
 */
#include "core/cache/cache_store.h"

#include "core/cache/cache_layout.h"
#include "core/cache/fingerprint.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStorageInfo>
#include <QUuid>

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>
#include <utime.h>

namespace derived_cache {

namespace {

Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("core.cache.store"));
    return l;
}

// Guards pins and warned_roots. put may take it through warn_once while holding artifact_lock, so
// artifact_lock must not be requested while this one is held.
QMutex state_lock;
// Holds an artifact's rename together with its sum in the sidecar, so a
// reader that sees them disagree under it knows the file is torn.
QMutex artifact_lock;
// Keyed by entry id alone, so one pin covers that id under each kind and root. Access needs
// state_lock.
QSet<QString>& pins()
{
    static QSet<QString> set;
    return set;
}
// Nothing is taken out again, so a root stays silent until the process ends, even for a different
// kind of failure.
QSet<QString>& warned_roots()
{
    static QSet<QString> set;
    return set;
}

// Only the first failure under a root is logged.
void warn_once(const QString& root, const QString& message)
{
    {
        QMutexLocker hold(&state_lock);
        if (warned_roots().contains(root))
            return;
        warned_roots().insert(root);
    }
    log().warning(message);
}

// Walking kinds() rather than wanted drops unknown names and duplicates: video, pdf, video gives
// pdf, video. A list with only unknown names gives no kinds, not all of them.
QStringList requested(const QStringList& wanted)
{
    if (wanted.isEmpty())
        return kinds();
    QStringList out;
    for (const QString& k : kinds())
        if (wanted.contains(k))
            out << k;
    return out;
}

struct Entry
{
    QString id;
    QString path;
};

// Everything eviction and clearing may delete: folders passing the pair
// test under a marked root, nothing else.
QList<Entry> iter_entries(const QString& root, const QStringList& wanted)
{
    QList<Entry> out;
    if (!is_our_root(root))
        return out;
    for (const QString& kind : requested(wanted)) {
        const QDir kind_dir(QDir(root).filePath(kind));
        for (const QString& shard_name : kind_dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const QFileInfo shard_info(kind_dir.filePath(shard_name));
            // A linked folder's contents lie elsewhere, perhaps outside the root, and must not be
            // deleted from here.
            if (!shard_info.isDir() || shard_info.isSymLink())
                continue;
            const QDir shard_dir(shard_info.filePath());
            for (const QString& id : shard_dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
                const QFileInfo entry(shard_dir.filePath(id));
                if (is_entry_dirname(shard_name, id) && entry.isDir() && !entry.isSymLink())
                    out << Entry{id, entry.filePath()};
            }
        }
    }
    return out;
}

bool remove_tree(const QString& path) { return QDir(path).removeRecursively(); }

// Reads the time that get stamps on the entry folder. A folder that cannot be examined gives 0 and
// so sorts as the oldest.
qint64 last_use_ns(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    const qint64 access = qint64(st.st_atim.tv_sec) * 1000000000 + st.st_atim.tv_nsec;
    const qint64 modify = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return std::max(access, modify);
}

qint64 tree_size(const QString& path)
{
    qint64 total = 0;
    QDirIterator walk(path, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        total += std::max<qint64>(0, walk.fileInfo().size());
    }
    return total;
}

// Lies beside the target so the rename stays on one volume. The random part, as in
// page.png.1a2b3c4d.part, keeps two puts of the same name from sharing a file.
QString part_name(const QString& final_path)
{
    return final_path + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".part");
}

bool matches(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const std::optional<Sidecar> sidecar = read_sidecar(folder);
    if (!sidecar)
        return false;
    const auto it = sidecar->files.constFind(name);
    // The size is compared first, so a file cut short is rejected without hashing it.
    return it != sidecar->files.constEnd() && it->size == bytes.size() && *it == sum_of(bytes);
}

std::optional<QByteArray> read_all(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = in.readAll();
    // readAll returns what it got even after an error, so a partial read has to be told apart
    // here.
    if (in.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QByteArray> get(const QString& root, const QString& kind, const QString& entry_id, const QString& name,
                              const QString& source_path, const QString& identity)
{
    if (!usable_name(name) || !usable_entry_id(entry_id) || root.isEmpty())
        return std::nullopt;
    if (!is_kind(kind)) {
        log().warning(QStringLiteral("cache: unknown kind '%1' on read").arg(kind));
        return std::nullopt;
    }
    const QString folder = entry_dir(root, kind, entry_id);
    // Settles whether the entry belongs to this source before an artifact is read. Only a stale
    // verdict deletes; when nothing can be decided, the entry stays and the read is a miss.
    switch (check(folder, source_path, identity)) {
    case Verdict::Stale:
        // A changed source invalidates everything derived from it.
        if (QFileInfo(folder).isDir())
            remove_tree(folder);
        return std::nullopt;
    case Verdict::Unverifiable:
        return std::nullopt;
    case Verdict::Valid:
        break;
    }
    const QString path = QDir(folder).filePath(name);
    std::optional<QByteArray> bytes = read_all(path);
    if (!bytes)
        return std::nullopt;
    if (!matches(folder, name, *bytes)) {
        // Renames are not synced: after a power cut the file may be short or
        // zeroes. Looked at again under the writers' lock before it goes, as
        // a put may have been between its rename and its sidecar.
        QMutexLocker hold(&artifact_lock);
        // The file is read again too, since a finished put may have replaced both the bytes and
        // the sum.
        const std::optional<QByteArray> again = read_all(path);
        if (!again || !matches(folder, name, *again)) {
            QFile::remove(path);
            log().info(QStringLiteral("cache dropped a torn artifact %1").arg(name));
            return std::nullopt;
        }
        bytes = again;
    }
    // The hit is what orders eviction.
    ::utime(QFile::encodeName(folder).constData(), nullptr);
    return bytes;
}

bool put(const QString& root, const QString& kind, const QString& entry_id, const QString& name,
         const QByteArray& bytes, const QString& source_path, const QString& identity)
{
    if (!usable_name(name)) {
        log().warning(QStringLiteral("refusing cache name '%1'").arg(redact_path(QFileInfo(name).fileName())));
        return false;
    }
    if (!usable_entry_id(entry_id)) {
        log().warning(QStringLiteral("refusing cache entry id '%1'").arg(redact_text(entry_id)));
        return false;
    }
    if (root.isEmpty())
        return false;
    // Without a fingerprint a later get could not tie the artifact to its source, so nothing is
    // stored.
    const std::optional<Fingerprint> fingerprint = fingerprint_for(source_path, identity);
    if (!fingerprint)
        return false;
    if (!is_kind(kind)) {
        log().warning(QStringLiteral("cache: unknown kind '%1' on write").arg(kind));
        return false;
    }
    const QString existing = entry_dir(root, kind, entry_id);
    if (check(existing, source_path, identity) == Verdict::Stale && QFileInfo(existing).isDir())
        remove_tree(existing);
    const QString folder = ensure_entry_dir(root, kind, entry_id);
    const QString target = QDir(folder).filePath(name);
    const QString part = part_name(target);
    QFile out(part);
    QString failure;
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        failure = out.errorString();
    else if (out.write(bytes) != bytes.size() || !out.flush())
        failure = out.errorString();
    out.close();
    if (!failure.isEmpty()) {
        QFile::remove(part);
        warn_once(root, QStringLiteral("cache write failed for %1: %2").arg(name, redact_text(failure)));
        return false;
    }
    const ArtifactSum sum = sum_of(bytes);
    // The sidecar is read, extended and written back below. Without the lock, two puts into one
    // entry could each start from the same sums, one sum would be lost, and get would delete that
    // artifact as torn.
    QMutexLocker hold(&artifact_lock);
    // The final name is only ever replaced whole.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(part);
        warn_once(root, QStringLiteral("cache write failed for %1: rename failed").arg(name));
        return false;
    }
    // Sums of the other artifacts stand only while they describe the same source.
    Sidecar sidecar{*fingerprint, {}};
    if (const std::optional<Sidecar> before = read_sidecar(folder); before && before->fingerprint == *fingerprint)
        sidecar.files = before->files;
    sidecar.files.insert(name, sum);
    if (!write_meta(folder, sidecar)) {
        // An artifact without a matching sum would be dropped by get anyway.
        QFile::remove(target);
        warn_once(root, QStringLiteral("cache sidecar write failed for %1").arg(name));
        return false;
    }
    return true;
}

bool discard(const QString& root, const QString& kind, const QString& entry_id, const QString& name)
{
    if (root.isEmpty() || !usable_name(name) || !usable_entry_id(entry_id) || !is_kind(kind))
        return false;
    // The sidecar keeps the old sum; get misses because the file does not open, and a later put of
    // the name overwrites the sum.
    return QFile::remove(QDir(entry_dir(root, kind, entry_id)).filePath(name));
}

void pin(const QString& entry_id)
{
    QMutexLocker hold(&state_lock);
    pins().insert(entry_id);
}

void unpin_all()
{
    QMutexLocker hold(&state_lock);
    pins().clear();
}

bool is_pinned(const QString& entry_id)
{
    QMutexLocker hold(&state_lock);
    return pins().contains(entry_id);
}

qint64 evict_to_headroom(const QString& root, qint64 keep_free_bytes, const QStringList& wanted)
{
    if (keep_free_bytes <= 0 || !QFileInfo(root).isDir())
        return 0;
    const QStorageInfo volume(root);
    if (!volume.isValid())
        return 0;
    // With 10 GB to keep free and 7 GB available, 3 GB are needed; of entries of 2, 2 and 5 GB,
    // oldest first, the first two go and free 4 GB.
    const qint64 need = keep_free_bytes - volume.bytesAvailable();
    if (need <= 0)
        return 0;
    struct Candidate
    {
        QString path;
        qint64 used = 0;
        qint64 size = 0;
    };
    QList<Candidate> candidates;
    // Pins are read once, while the list is built; a later pin does not spare an entry already
    // listed.
    for (const Entry& e : iter_entries(root, wanted))
        if (!is_pinned(e.id))
            candidates << Candidate{e.path, last_use_ns(e.path), tree_size(e.path)};
    // Sizes are measured before anything goes: the volume's own count may
    // lag behind the deletions.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.used < b.used; });
    qint64 freed = 0;
    int count = 0;
    for (const Candidate& c : candidates) {
        if (freed >= need)
            break;
        // An entry that fails to go adds nothing to freed, so the loop moves on to newer ones.
        if (!remove_tree(c.path)) {
            warn_once(root, QStringLiteral("cache eviction skipped an entry: %1").arg(QFileInfo(c.path).fileName()));
            continue;
        }
        freed += c.size;
        ++count;
    }
    if (count > 0)
        log().info(QStringLiteral("cache evicted %1 entries, freed %2 bytes").arg(count).arg(freed));
    return freed;
}

// Pins are not consulted. The count covers only entries removed in full.
int clear_entries(const QString& root, const QStringList& wanted)
{
    int removed = 0;
    for (const Entry& e : iter_entries(root, wanted))
        if (remove_tree(e.path))
            ++removed;
    return removed;
}

} // namespace derived_cache
