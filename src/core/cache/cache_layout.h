#pragma once

#include <QString>
#include <QStringList>

// Where derived files lie: {root}/{kind}/{shard}/{entry id}/{artifact}. Pure
// path rules, except the three functions that say they touch the disk. The
// root marker is what authorises every deletion under a root.
namespace derived_cache {

inline constexpr char ROOT_MARKER[] = ".quillharbor-cache";
inline constexpr char META_FILENAME[] = ".meta.json";
inline constexpr char KIND_VIDEO[] = "video";

// "pdf", "image", "video", in this order.
const QStringList& kinds();
bool is_kind(const QString& kind);

// Two characters of the id, lower-cased; "00" for a short id or one that
// does not start with two ASCII letters or digits.
QString shard(const QString& entry_id);
bool is_shard_name(const QString& name);
// The pair test every deletion stands on: a user folder under a shard
// that is not its own shard is never an entry.
bool is_entry_dirname(const QString& shard_name, const QString& entry_id);

// Names and ids chosen by the code: anything that could leave its folder
// is refused (a miss).
bool usable_name(const QString& name);
bool usable_entry_id(const QString& entry_id);

// The trimmed configured root when set, else the case folder's Cache folder.
QString cache_root(const QString& case_folder, const QString& configured = {});
// Throws std::invalid_argument for a kind outside kinds().
QString entry_dir(const QString& root, const QString& kind, const QString& entry_id);
QString meta_path(const QString& entry_folder);

// Disk: whether the marker is a regular file in the root.
bool is_our_root(const QString& root);
// Disk: creates the root and its marker, unless the root already holds
// anything else (then it stays unmarked and is never swept).
void mark_root(const QString& root);
// Disk: marks the root (if it can) and makes the entry folder.
QString ensure_entry_dir(const QString& root, const QString& kind, const QString& entry_id);

} // namespace derived_cache
