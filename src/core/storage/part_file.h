#pragma once

#include <QFile>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <deque>
#include <functional>

// Writing a file under a hidden part name beside its destination and moving it
// into place only when complete, so no file under a real name is ever partial.
// Shared by intake, exhibit import, case export, Save As and printing. Failures
// throw StorageError("io") with the system's text.
namespace part_file {

inline constexpr const char* SUFFIX = ".part";

// Creates ".<name>.<8 hex>.part" next to `dest` exclusively and opens `out` on
// it, unbuffered. The part stays locked while `out` is open, so a sweep can
// tell a live copy from one whose writer died: keep it open until the part is
// named.
QString create(const QString& dest, QFile& out);
// All of `in` from its current position to `out`: a clone where the file
// system can share the blocks, else a copy into room reserved up front whose
// write-back starts chunk by chunk as it is copied, so a later sync waits for
// little. `out` ends at the last byte read, whatever size `in` claimed.
void copy_bytes(QFile& in, QFile& out);
// For a writer that copies block by block itself: room in `out`, from its
// position on, for the rest of `in` from its position, taken before the first
// byte, so a copy that cannot fit fails at once. A file system that cannot
// reserve lets the copy go on without.
void reserve_rest(QFile& in, QFile& out);
// After such a copy: `out` cut at its position, so a source that gave fewer
// bytes than its size said leaves no reserved room behind its last byte.
void trim_at_position(QFile& out);
// For such a writer: the disk starts on `length` bytes of `out` at `from`
// without the caller waiting, so the part's sync later waits for little.
void start_write_back(QFile& out, qint64 from, qint64 length);
// The part's data on the disk before its rename makes it visible.
void sync(QFile& out);
// The same for a part another program wrote and closed.
void sync_path(const QString& part);
// Moves `part` (a file or a folder) onto `dest` unless that name exists; false
// when the name is taken (nothing moved).
bool rename_no_replace(const QString& part, const QString& dest);
// Moves `part` onto `dest` in one step, replacing what has that name.
void rename_replacing(const QString& part, const QString& dest);
// The names in `folder` on the disk: after a rename into it, before anyone
// records the new name.
void sync_folder(const QString& folder);

// Complete parts made durable together before anyone records them: each
// part's data is synced, then it takes its real name, then each folder that
// received a name is synced once. A power cut thus leaves either a hidden part
// or a whole file under its real name, never a short one. Each sync also
// flushes the disk's cache, which costs most while the disk is busy writing,
// so the syncs wait for the end; at most WINDOW parts stay open meanwhile,
// and beyond that the oldest half (long since written back) is settled when
// another comes. A batch's syncs run SYNC_THREADS at a time: the kernel merges
// the cache flushes of syncs that wait together, so many small files cost a
// few flushes instead of one each. The names are then given one by one, in
// the order the parts were held, each after its own part's sync. Never
// throws: a file that could not be made durable is removed and named in
// finish()'s outcomes with the system's text.
class DurableSet
{
public:
    static constexpr int WINDOW = 256;
    static constexpr int SYNC_THREADS = 16;

    // Where a synced part came to rest.
    struct Landing
    {
        QString path;
        bool already_there = false; // an identical file had the name; the part was dropped
    };
    // Moves a synced part to its real name; throws StorageError.
    using Land = std::function<Landing(const QString& part)>;

    struct Outcome
    {
        QString part;
        Landing landing; // where it rests, when `failure` is empty
        QString failure; // nothing of it is left then
    };

    DurableSet() = default;
    ~DurableSet(); // parts never moved are removed
    DurableSet(const DurableSet&) = delete;
    DurableSet& operator=(const DurableSet&) = delete;

    // `out` (still open) holds the whole copy as `part`; `land` gives it its
    // name once its data is on the disk. A handle is kept until then.
    void hold(QFile& out, const QString& part, Land land);
    // `folder` was made by this run: its own name goes into its parent.
    void hold_new_folder(const QString& folder);
    // Syncs and moves every held part, then syncs the folders; one outcome
    // per part, in the order they were held.
    QList<Outcome> finish();

private:
    struct Held
    {
        int fd = -1;
        QString part;
        Land land;
    };
    // `sync_error` is the errno of the part's data sync, 0 when synced.
    void settle(int sync_error, const QString& part, const Land& land);
    // Syncs the `count` oldest held parts together, then names them in order.
    void settle_oldest(size_t count);

    std::deque<Held> m_open;
    QSet<QString> m_folders;
    QList<Outcome> m_outcomes;
};

// One file made whole or not at all by a writer that makes its bytes itself
// (a hashed copy, a PDF): they go to a part beside `dest`, and commit() syncs
// them, gives them the name and syncs the folder. Dropped uncommitted (a
// failure, an exception) the part is removed; a writer that dies leaves it to
// remove_stale().
class PartWriter
{
public:
    enum class Naming {
        Keep, // the name must be free: nothing is replaced
        Replace, // this writer's own earlier file under the name gives way
    };

    // Creates and opens the part (create()). Throws StorageError.
    explicit PartWriter(const QString& dest);
    ~PartWriter();
    PartWriter(const PartWriter&) = delete;
    PartWriter& operator=(const PartWriter&) = delete;

    // Open on the part until commit(); a writer that fills the part by its
    // path closes it first.
    QFile& file() { return m_out; }
    const QString& part() const { return m_part; }
    const QString& dest() const { return m_dest; }
    // False, with the part removed, when the name is taken under Keep.
    // Throws StorageError; the part is removed then too.
    bool commit(Naming naming = Naming::Keep);
    // Hands the complete part to `set`, which syncs it with others and then
    // names it through `land`; this writer is done with it.
    void hold_in(DurableSet& set, DurableSet::Land land);
    void discard();

private:
    QString m_dest;
    QFile m_out; // before m_part, which create() opens it for
    QString m_part;
    bool m_done = false;
};

// `bytes` as the whole of `dest`, through a PartWriter.
bool write_whole(const QString& dest, const QByteArray& bytes, PartWriter::Naming naming = PartWriter::Naming::Keep);

// A folder made whole or not at all: filled under a hidden part name beside
// `dest` while its writer holds a lock on it, and moved onto `dest` by
// commit() once complete. Dropped uncommitted it is removed with all in it;
// one whose writer died is left to remove_stale() beside it.
class PartFolder
{
public:
    // Throws StorageError.
    explicit PartFolder(const QString& dest);
    ~PartFolder();
    PartFolder(const PartFolder&) = delete;
    PartFolder& operator=(const PartFolder&) = delete;

    const QString& path() const { return m_path; }
    const QString& dest() const { return m_dest; }
    // Syncs the folder, names it (never replacing) and syncs its parent.
    // False, with nothing moved, when the name is taken. Throws StorageError.
    bool commit();

private:
    QString m_dest;
    QString m_path;
    int m_lock = -1;
    bool m_done = false;
};

// Whether `file_name` has the shape of a part name written by create().
bool is_part_name(const QString& file_name);
// Removes, in `folder` only, the part files whose writer is gone. Returns the
// number removed.
int remove_stale(const QString& folder);
// Removes, in `folder` only, the part folders whose writer is gone, with all
// in them. Returns the number removed.
int remove_stale_folders(const QString& folder);
// remove_stale() in `folder` and in every folder below it (links are not
// followed): what a writer that died left across a tree it was filling.
int remove_stale_below(const QString& folder);

} // namespace part_file
