/*
 * Turns a root, a kind and an entry id into folder paths, and decides by the same rules which
 * folders on disk count as cache entries. shard serves both directions: entry_dir builds with it
 * and is_entry_dirname recomputes it to recognise a folder. entry_dir checks only the kind, so
 * usable_entry_id must pass first; an empty id would name the shard folder itself.
 */
#include "core/cache/cache_layout.h"

#include "core/case/case_layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace derived_cache {

namespace {

bool ascii_alnum(QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); }

// Catches forms such as C:name, which hold no slash yet leave the folder on Windows.
bool drive_qualified(const QString& text) { return text.size() >= 2 && text.at(1) == QLatin1Char(':'); }

bool absolute_anywhere(const QString& text)
{
    return text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('\\')) || drive_qualified(text);
}

} // namespace

const QStringList& kinds()
{
    static const QStringList all{QStringLiteral("pdf"), QStringLiteral("image"), QString::fromLatin1(KIND_VIDEO)};
    return all;
}

bool is_kind(const QString& kind) { return kinds().contains(kind); }

QString shard(const QString& entry_id)
{
    // The ids 7F3a and 7f90 share shard 7f, while x, an empty id and -ab go to 00.
    if (entry_id.size() < 2 || !ascii_alnum(entry_id.at(0)) || !ascii_alnum(entry_id.at(1)))
        return QStringLiteral("00");
    return entry_id.left(2).toLower();
}

bool is_shard_name(const QString& name)
{
    if (name.size() != 2)
        return false;
    for (const QChar c : name)
        if (!ascii_alnum(c) || c.isUpper())
            return false;
    return true;
}

bool is_entry_dirname(const QString& shard_name, const QString& entry_id)
{
    // Under shard ab, AB12 passes because its own shard is ab; Documents gives do and is refused.
    return is_shard_name(shard_name) && !entry_id.isEmpty() && entry_id != QLatin1String(".") &&
        entry_id != QLatin1String("..") && shard(entry_id) == shard_name;
}

bool usable_name(const QString& name)
{
    // The sidecar's name is refused so that an artifact cannot overwrite the sums kept there.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
        name != QLatin1String(META_FILENAME) && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
        !absolute_anywhere(name);
}

bool usable_entry_id(const QString& entry_id)
{
    return !entry_id.isEmpty() && entry_id != QLatin1String(".") && entry_id != QLatin1String("..") &&
        !entry_id.contains(QLatin1Char('/')) && !entry_id.contains(QLatin1Char('\\')) && !absolute_anywhere(entry_id);
}

QString cache_root(const QString& case_folder, const QString& configured)
{
    const QString trimmed = configured.trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    return case_layout::case_cache_dir(case_folder);
}

QString entry_dir(const QString& root, const QString& kind, const QString& entry_id)
{
    if (!is_kind(kind))
        throw std::invalid_argument("unknown cache kind: '" + kind.toStdString() + "'");
    return QDir(root).filePath(kind + QLatin1Char('/') + shard(entry_id) + QLatin1Char('/') + entry_id);
}

QString meta_path(const QString& entry_folder) { return QDir(entry_folder).filePath(QLatin1String(META_FILENAME)); }

bool is_our_root(const QString& root)
{
    if (root.isEmpty())
        return false;
    const QFileInfo marker(QDir(root).filePath(QLatin1String(ROOT_MARKER)));
    // isFile follows links, so a linked marker has to be ruled out separately.
    return marker.isFile() && !marker.isSymLink();
}

void mark_root(const QString& root)
{
    if (root.isEmpty())
        return;
    const QDir dir(root);
    if (dir.exists()) {
        // Once entries exist, their kind folder ends the loop early, so a marker deleted from a
        // filled root is not written again.
        const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names)
            if (name != QLatin1String(ROOT_MARKER))
                return; // somebody else's folder: never ours
    } else if (!QDir().mkpath(root)) {
        return;
    }
    QFile marker(dir.filePath(QLatin1String(ROOT_MARKER)));
    if (marker.exists())
        return;
    if (marker.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        marker.write("QuillHarbor derived-artifact cache.\n"
                     "Everything here is regenerated on demand.\n"
                     "Safe to delete while the app is closed.\n");
}

QString ensure_entry_dir(const QString& root, const QString& kind, const QString& entry_id)
{
    // The marker comes first: the new kind folder would make the root non-empty and mark_root
    // would then refuse it.
    mark_root(root);
    const QString folder = entry_dir(root, kind, entry_id);
    QDir().mkpath(folder);
    return folder;
}

} // namespace derived_cache
