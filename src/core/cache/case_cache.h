#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class DatabaseManager;

// Where the derived-file cache lies for the open case, and its tie to the
// case's opening and closing. The root is resolved once on the GUI thread
// when a case opens and read afterwards from any thread; a worker never
// resolves (the preference store belongs to the GUI thread).
namespace derived_cache {

inline constexpr char PREF_CACHE_ROOT[] = "cache/root";
inline constexpr char PREF_KEEP_FREE_GB[] = "cache/keep_free_gb";
inline constexpr int MIN_KEEP_FREE_GB = 20;
inline constexpr double KEEP_FREE_FRACTION = 0.05;
inline constexpr qint64 GIGABYTE = 1073741824;

QString stored_cache_root(DatabaseManager* db);
std::optional<qint64> stored_keep_free_gb(DatabaseManager* db);
// A failed write logs one warning and leaves the stored value as it was.
void set_stored_cache_root(DatabaseManager* db, const QString& path);
void set_stored_keep_free_gb(DatabaseManager* db, qint64 gigabytes);
// The free bytes of the volume holding the path (or its nearest folder).
std::optional<qint64> free_bytes(const QString& path);
// The deepest existing folder among the path and its ancestors.
std::optional<QString> nearest_existing(const QString& path);
// The larger of 20 and 5 per cent of the volume, whole gigabytes.
qint64 default_keep_free_gb(const QString& path);
bool is_reachable(const QString& path);
// Empty with neither a configured root nor a case folder.
QString effective_root(const QString& case_folder, const QString& configured);

// GUI thread: resolves and remembers the root of the open case (a
// configured root that cannot be reached falls back to the case's Cache
// folder for the session).
QString refresh_session_root(DatabaseManager* db);
void invalidate_session_root();
// Remembers `root` as the session's root until invalidated (a root chosen
// without a preference store: tests, tools).
void set_session_root(const QString& root);
// Any thread: the remembered root, else empty (no disk tier).
QString session_root();
// The remembered root; on the GUI thread one not yet resolved is resolved
// now (a worker still gets empty).
QString resolved_session_root(DatabaseManager* db);

// The open case's video sources are pinned; returns how many.
int pin_open_case(DatabaseManager* db);
qint64 keep_free_bytes(DatabaseManager* db, const QString& root);
// Evicts to headroom the kinds something pins (video).
qint64 sweep(DatabaseManager* db, const QString& root);

// Resolve, pin, then sweep, in that order, in this one call.
void on_case_opened(DatabaseManager* db);
// Pins released, root forgotten; entries stay.
void on_case_closed();

// For the purge of a closed case: every file of its video entries under
// the root its cache uses (the configured one, else its Cache folder), read
// from the project file opened read-only. Files reached through a link out
// of the root and files with a second hard link are left out; an unmarked
// root or an unreadable case gives nothing.
QStringList case_cache_files(const QString& project_path, DatabaseManager* db);

} // namespace derived_cache
