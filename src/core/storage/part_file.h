#pragma once

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <deque>

class QFile;

// Writing a file under a hidden part name beside its destination and moving it
// into place only when complete, so no file under a real name is ever partial.
// Shared by intake and exhibit import. Failures throw StorageError("io") with
// the system's text.
namespace part_file {

inline constexpr const char* SUFFIX = ".part";

// Creates ".<name>.<8 hex>.part" next to `dest` exclusively and opens `out` on
// it, unbuffered. The part stays locked while `out` is open, so a sweep can
// tell a live copy from one whose writer died.
QString create(const QString& dest, QFile& out);
// All of `in` from its current position to `out`. The disk starts writing each
// chunk as soon as it is copied, so a later sync waits for little.
void copy_bytes(QFile& in, QFile& out);
// The part's data on the disk before its rename makes it visible.
void sync(QFile& out);
// Moves `part` onto `dest` unless that name exists; false when the name is
// taken (nothing moved).
bool rename_no_replace(const QString& part, const QString& dest);

// Files that landed under their real names, made durable together before
// anyone records them: their data, then the folders that hold their names.
// Each sync also flushes the disk's cache, which costs most while the disk is
// busy writing, so the syncs wait for the end; at most WINDOW files stay open
// meanwhile, and beyond that the oldest (long since written back) is synced
// when another comes. Never throws: a file that could not be made durable is
// named by finish() with the system's text.
class DurableSet
{
public:
    static constexpr int WINDOW = 256;

    DurableSet() = default;
    ~DurableSet();
    DurableSet(const DurableSet&) = delete;
    DurableSet& operator=(const DurableSet&) = delete;

    // `out` (still open) has just landed as `path`; a handle on it is kept
    // until synced, whatever its name becomes.
    void hold(QFile& out, const QString& path);
    // `folder` was made by this run: its own name goes into its parent.
    void hold_new_folder(const QString& folder);
    // Syncs every held file and folder; returns (path, reason) of each file
    // whose data or name may not be on the disk.
    QList<QPair<QString, QString>> finish();

private:
    struct Held
    {
        int fd = -1;
        QString path;
    };
    void sync_oldest();

    std::deque<Held> m_open;
    QSet<QString> m_folders;
    QList<QPair<QString, QString>> m_landed; // (folder, path) of each file held
    QList<QPair<QString, QString>> m_failed;
};

// Whether `file_name` has the shape of a part name written by create().
bool is_part_name(const QString& file_name);
// Removes, in `folder` only, the part files whose writer is gone. Returns the
// number removed.
int remove_stale(const QString& folder);

} // namespace part_file
