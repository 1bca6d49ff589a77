/*
 * Brings dropped files into a case folder in two phases. Planning walks the paths, picks a bucket
 * and a free name for each file and writes nothing; running copies each planned file into a part
 * file, which gets its final name only after its bytes are synced. Names are checked again while
 * copying and while renaming, because the disk may change after the plan was made. During a run
 * the parts are held in one durable set and named together at the end, so the rows in the result
 * are final only after apply_outcomes().
 */
#include "core/services/intake/intake.h"

#include "core/case/case_layout.h"
#include "core/case/file_format_registry.h"
#include "core/engines/intake/collision_name.h"
#include "core/engines/intake/destination_planner.h"
#include "core/services/intake/file_byte_source.h"
#include "core/services/intake/intake_io_error.h"
#include "core/services/intake/regular_file.h"
#include "core/storage/part_file.h"
#include "core/storage/storage_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace intake {

namespace {

qint64 size_of(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

// exists() follows links and is false for a dangling one, yet such a link still occupies the name,
// hence the second test.
bool name_exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// One drop's files in walk order, each once, with the special files kept
// apart. A file is keyed by its folder's real path and its own name, so a
// folder dropped together with a file inside it (or reached by two routes)
// yields that file once, while two links of different names stay two files.
class Expansion
{
public:
    // One walk never meets a file twice (linked folders are not entered), so
    // a drop of one path keeps no keys.
    Expansion(const ScanProgress& on_progress, bool keyed) : report(on_progress), dedupe(keyed) {}

    // A folder is walked without claiming a key itself; its files are claimed one by one. Dropping
    // /a together with /a/x.jpg makes the key /a/x.jpg twice, and the second claim fails. A link
    // to a folder is followed when it is dropped directly, unlike one met during a walk.
    void add_path(const QString& path)
    {
        const QFileInfo info(path);
        if (info.isDir()) {
            walk(path, key_of_folder(info));
            return;
        }
        // Only the parent is resolved, so a link keeps its own name in the key. When the parent
        // cannot be resolved, the cleaned absolute path stands in.
        const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
        const QString key = parent.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                                             : parent + QLatin1Char('/') + info.fileName();
        if (!claim(key))
            return;
        if (!info.isFile()) {
            const QString special = special_file_reason(path);
            if (!special.isEmpty()) {
                skipped.append({path, special});
                return;
            }
        }
        // A path that is neither a regular file nor special, such as a missing one, stays in the
        // list with size 0, so it is not lost silently at this stage.
        append(path, info.isFile() ? info.size() : 0);
    }

    // append() reports only at multiples of SCAN_REPORT_EVERY, so the last partial batch needs
    // this closing report.
    void finish() const
    {
        if (report)
            report(files.size(), bytes);
    }

    QStringList files;
    QList<QPair<QString, QString>> skipped;

private:
    static QString key_of_folder(const QFileInfo& info)
    {
        const QString real = info.canonicalFilePath();
        return real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real;
    }

    bool claim(const QString& key)
    {
        if (!dedupe)
            return true;
        // Inserting a key that is already there leaves the size unchanged, so one insert both
        // tests and records it.
        const qsizetype before = seen.size();
        seen.insert(key);
        return seen.size() > before;
    }

    void append(const QString& path, qint64 size)
    {
        files << path;
        bytes += size;
        if (report && files.size() % SCAN_REPORT_EVERY == 0)
            report(files.size(), bytes);
    }

    void walk(const QString& folder, const QString& key)
    {
        const QDir dir(folder);
        // A folder that cannot be read adds nothing and raises no failure; the walk goes on with
        // its neighbours.
        if (!dir.isReadable())
            return;
        // The System flag is what makes the listing include broken links, pipes, sockets and
        // devices, which are told apart below.
        const QFileInfoList entries = dir.entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
        QList<std::pair<QString, QFileInfo>> here;
        QStringList folders;
        for (const QFileInfo& entry : entries) {
            if (entry.isDir()) {
                if (!entry.isSymLink() && entry.fileName() != QLatin1String(case_layout::CACHE_DIRNAME))
                    folders << entry.fileName();
            } else {
                here.append({entry.fileName(), entry});
            }
        }
        // By character code, upper case first.
        std::sort(here.begin(), here.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [name, entry] : here) {
            if (dedupe && !claim(key + QLatin1Char('/') + name))
                continue;
            const QString path = dir.filePath(name);
            if (entry.isFile()) {
                append(path, entry.size()); // size of what will be read: the link's target
                continue;
            }
            const QString special = special_file_reason(path);
            if (special.isEmpty())
                append(path, 0); // a broken link: the copy reports it
            else
                skipped.append({path, special});
        }
        // Linked folders were left out above, so adding the plain name to a real path gives a real
        // path again, with no further look-up on disk. Files of a folder come before those of its
        // subfolders.
        for (const QString& name : folders)
            walk(dir.filePath(name), key + QLatin1Char('/') + name);
    }

    // Held by reference, so the caller's callback must outlive this object.
    const ScanProgress& report;
    bool dedupe = true;
    QSet<QString> seen;
    qint64 bytes = 0;
};

Expansion expand(const QStringList& paths, bool follow_dirs, const ScanProgress& on_progress)
{
    // With two or more paths the same file may be reached twice, so only then are keys kept.
    Expansion expansion(on_progress, paths.size() > 1);
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        if (!follow_dirs && QFileInfo(path).isDir())
            continue;
        expansion.add_path(path);
    }
    expansion.finish();
    return expansion;
}

// The part-file steps are shared with exhibit import; intake reports their
// failures as its own.
template <typename F>
auto as_intake_error(F&& step)
{
    // run_intake() turns an IntakeIoError into a failed row, but a StorageError would fall to its
    // catch-all and end the whole run.
    try {
        return step();
    } catch (const StorageError& e) {
        throw IntakeIoError(e.message());
    }
}

QString create_part(const QString& dest, QFile& out)
{
    return as_intake_error([&] { return part_file::create(dest, out); });
}

void stream_bytes(QFile& in, QFile& out)
{
    as_intake_error([&] { part_file::copy_bytes(in, out); });
}

// The source's permission bits and times, read from the open source before
// the copy reads it (no second look-up of its name), put on the copy after.
// Best effort, as before: a copy that lands keeps its bytes either way.
class SourceStamp
{
public:
    explicit SourceStamp(QFile& in)
    {
#ifdef Q_OS_UNIX
        // Taken from the open handle, so the stamp belongs to the very file being copied even if
        // its name is given to another file meanwhile.
        m_ok = in.handle() >= 0 && ::fstat(in.handle(), &m_stat) == 0;
#else
        const QFileInfo info(in.fileName());
        m_permissions = info.permissions();
        m_read = info.lastRead();
        m_modified = info.lastModified();
#endif
    }

    void apply_to(QFile& out) const
    {
#ifdef Q_OS_UNIX
        // Masking with 0777 keeps the read, write and execute bits and drops set-user-id,
        // set-group-id and sticky: 04755 becomes 0755.
        if (!m_ok || out.handle() < 0)
            return;
        ::fchmod(out.handle(), m_stat.st_mode & 0777);
        const struct timespec times[2] = {m_stat.st_atim, m_stat.st_mtim};
        ::futimens(out.handle(), times);
#else
        out.setPermissions(m_permissions);
        out.setFileTime(m_read, QFileDevice::FileAccessTime);
        out.setFileTime(m_modified, QFileDevice::FileModificationTime);
#endif
    }

private:
#ifdef Q_OS_UNIX
    struct stat m_stat
    {
    };
    bool m_ok = false;
#else
    QFileDevice::Permissions m_permissions;
    QDateTime m_read;
    QDateTime m_modified;
#endif
};

// The destination folder and any missing folders above it; the new ones are
// handed to `durable` so their names reach the disk too.
void make_folder(const QString& folder, part_file::DurableSet& durable)
{
    if (QFileInfo(folder).isDir())
        return;
    QStringList missing;
    // Must run before the folders are created, since afterwards none would be missing. For
    // /case/a/b with only /case present it collects /case/a/b, then /case/a. The test for up == at
    // ends the climb at a root that does not exist.
    for (QString at = QDir::cleanPath(folder); !at.isEmpty() && !QFileInfo::exists(at);) {
        missing << at;
        const QString up = QFileInfo(at).absolutePath();
        if (up == at)
            break;
        at = up;
    }
    std::error_code ec;
    // This overload reports through `ec` instead of throwing, so the failure leaves here as an
    // IntakeIoError like the others.
    std::filesystem::create_directories(folder.toStdU16String(), ec);
    if (ec)
        throw IntakeIoError(QString::fromStdString(ec.message()));
    for (const QString& made : std::as_const(missing))
        durable.hold_new_folder(made);
}

// Gives a synced part the first free name from `candidate` on; a name taken
// meanwhile by an identical file ends it there (the part is dropped), by
// another file the next collision name is tried.
part_file::DurableSet::Landing land_part(const QString& part, const QString& source, const QString& planned_dest,
                                         QString candidate, int counter)
{
    // `counter` carries on from the copy stage. If the planned name and number 2 were taken then,
    // `candidate` is number 3 and `counter` is 4, so losing number 3 here leads to number 4.
    for (;;) {
        // The rename itself refuses a taken name (a dangling link too).
        if (part_file::rename_no_replace(part, candidate))
            return {candidate, false};
        if (FileByteSource::files_match(source, candidate)) {
            QFile::remove(part);
            return {candidate, true};
        }
        candidate = collision_name(planned_dest, counter++);
    }
}

// Puts what each held part became into the run's rows: where it rests, or
// a failure in place of its row when it could not be made durable.
void apply_outcomes(IntakeResult& result, const QHash<QString, qsizetype>& row_of_part,
                    const QList<part_file::DurableSet::Outcome>& outcomes)
{
    // Lost rows are only noted during the loop and removed after it, because removing one at once
    // would shift the row numbers that `row_of_part` still refers to.
    QSet<qsizetype> lost;
    for (const part_file::DurableSet::Outcome& outcome : outcomes) {
        const auto row = row_of_part.constFind(outcome.part);
        if (row == row_of_part.constEnd())
            continue;
        PlannedFile& file = result.written[row.value()];
        if (!outcome.failure.isEmpty()) {
            lost.insert(row.value());
            result.failed.append({file.source, outcome.failure});
            continue;
        }
        // The name may differ from the one noted while copying, if that was taken before the part
        // was renamed.
        file.dest = outcome.landing.path;
        if (outcome.landing.already_there) {
            file.copied = false;
            file.already_present = true;
        }
    }
    if (lost.isEmpty())
        return;
    QList<PlannedFile> kept;
    for (qsizetype i = 0; i < result.written.size(); ++i)
        if (!lost.contains(i))
            kept << result.written.at(i);
    result.written = kept;
}

} // namespace

QStringList expand_paths(const QStringList& paths, bool follow_dirs, const ScanProgress& on_progress)
{
    return expand(paths, follow_dirs, on_progress).files;
}

IntakePlan plan_intake(const QStringList& paths, const QString& case_folder, IntakeMode mode, bool include_unsupported,
                       const ScanProgress& on_progress)
{
    IntakePlan plan;
    plan.mode = mode;
    DestinationPlanner planner;
    const case_layout::InsideCase inside_case(case_folder);
    const Expansion expansion = expand(paths, true, on_progress);
    plan.skipped = expansion.skipped;
    for (const QString& source : expansion.files) {
        PlannedFile file;
        file.source = source;
        file.supported = file_format_registry::is_supported(source);
        if (!file.supported) {
            plan.unsupported << source;
            // An unsupported file is always listed in `unsupported`; it gets a row in the plan
            // only when the caller asks for it, and outside link mode that row goes to the scrap
            // bucket.
            if (!include_unsupported)
                continue;
        }
        if (mode == IntakeMode::LINK_ONLY) {
            // Linking leaves the file where it is; the bucket is only noted, by format.
            file.dest = source;
            file.bucket = case_bucket_folder(file_format_registry::bucket_for(source));
            plan.files << file;
            continue;
        }
        const CaseBucket bucket = (mode == IntakeMode::SCRAP || !file.supported)
            ? CaseBucket::Scrap
            : file_format_registry::bucket_for(source);
        file.bucket = case_bucket_folder(bucket);
        // A file already in the case stays in its present folder, even if its format belongs to
        // another bucket.
        if (inside_case.contains(source)) {
            file.dest = source;
            plan.files << file;
            continue;
        }
        const QString first = QDir(case_layout::bucket_dir(case_folder, bucket)).filePath(QFileInfo(source).fileName());
        const DestinationPlanner::Choice choice = planner.choose(
            first, name_exists, [&source](const QString& candidate) {
                // A taken name may belong to a folder or a dangling link, which cannot hold the
                // same bytes, so files are compared only when the candidate is a file.
                return QFileInfo(candidate).isFile() && FileByteSource::files_match(source, candidate);
            });
        file.dest = choice.dest;
        file.already_present = choice.already_present;
        file.copied = !choice.already_present;
        plan.files << file;
    }
    return plan;
}

qint64 planned_bytes(const IntakePlan& plan)
{
    qint64 total = 0;
    for (const PlannedFile& file : plan.files) {
        // Files that are linked, already in the case or already present need no new space.
        if (file.copied)
            total += size_of(file.source);
    }
    return total;
}

std::optional<qint64> free_bytes(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady())
        return std::nullopt;
    const qint64 available = storage.bytesAvailable();
    if (available < 0)
        return std::nullopt;
    return available;
}

bool fits_on_disk(const IntakePlan& plan, const QString& case_folder, qint64 headroom)
{
    const std::optional<qint64> free = free_bytes(case_folder);
    // Unknown free space counts as enough, so a volume that cannot be measured does not block the
    // intake; a copy that runs out of room then fails by itself.
    if (!free)
        return true;
    return planned_bytes(plan) + headroom <= *free;
}

// Ends in one of three ways: an identical file was found and nothing is written; the part is
// handed to `durable`, with a provisional path and its part name returned; or, without `durable`,
// the part is synced and named before returning. An unreadable source throws before a part is
// created.
CopyOutcome copy_without_overwriting(const QString& source, const QString& planned_dest, part_file::DurableSet* durable)
{
    QFile in;
    QString refused;
    if (!open_regular_file(in, source, &refused))
        throw IntakeIoError(refused);
    // Taken before any byte is read, since reading may change the source's access time.
    const SourceStamp stamp(in);

    // An identical file already under the planned name (or a later rung) ends it early.
    QString candidate = planned_dest;
    int counter = 2;
    // Looks for a name that is free or already holds the same bytes. Both `candidate` and
    // `counter` are kept for land_part(), which continues from them.
    while (name_exists(candidate)) {
        if (FileByteSource::files_match(source, candidate))
            return {candidate, true, {}};
        candidate = collision_name(planned_dest, counter++);
    }

    QFile out;
    const QString part = create_part(candidate, out);
    part_file::DurableSet::Landing landing;
    try {
        stream_bytes(in, out);
        // Comes after the last byte because writing would set a new modification time, and before
        // the sync.
        stamp.apply_to(out);
        if (durable) {
            // Named once synced, with the others: the name stays free meanwhile.
            durable->hold(out, part, [=](const QString& synced) {
                return land_part(synced, source, planned_dest, candidate, counter);
            });
            out.close();
            return {candidate, false, part};
        }
        // Syncing before the rename means the final name never stands for bytes that have not
        // reached the disk.
        as_intake_error([&] { part_file::sync(out); });
        out.close();
        // Closing flushes what is still buffered, and a failure there shows only in error().
        if (out.error() != QFileDevice::NoError)
            throw IntakeIoError(out.errorString());
        landing = as_intake_error([&] { return land_part(part, source, planned_dest, candidate, counter); });
    } catch (...) {
        // Whatever went wrong, the unfinished part is removed before the error travels on.
        out.close();
        QFile::remove(part);
        throw;
    }
    // Syncing the folder makes the new name itself durable; when an identical file was already
    // there, no name was added.
    if (!landing.already_there) {
        try {
            part_file::sync_folder(QFileInfo(landing.path).absolutePath());
        } catch (const StorageError& e) {
            // Its name may not outlive a power cut: not filed.
            QFile::remove(landing.path);
            throw IntakeIoError(e.message());
        }
    }
    return {landing.path, landing.already_there, {}};
}

IntakeResult run_intake(const IntakePlan& plan, const CancelTest& should_cancel, const CopyProgress& on_progress,
                        IntakeQueue* queue)
{
    IntakeResult result;
    result.plan = plan;
    const qint64 total = plan.files.size();
    IntakeQueue own(plan.files);
    // A caller's queue takes the place of the private one, while `total` still comes from the
    // plan.
    IntakeQueue& work = queue ? *queue : own;
    // Parts left by a copier that died; a live one keeps its lock and stays.
    QSet<QString> folders;
    for (const PlannedFile& file : plan.files)
        if (file.copied)
            folders.insert(QFileInfo(file.dest).absolutePath());
    for (const QString& folder : std::as_const(folders))
        part_file::remove_stale(folder);
    QHash<QString, qsizetype> row_of_part;
    part_file::DurableSet durable;
    qint64 count = 0;
    for (;;) {
        if (should_cancel && should_cancel()) {
            // Only the remaining work is dropped. The loop is left normally, so files copied
            // before the cancel are still named by finish() below.
            result.cancelled = true;
            work.drain();
            break;
        }
        std::optional<PlannedFile> next = work.take_next();
        if (!next)
            break;
        ++count;
        PlannedFile entry = *next;
        if (!entry.copied) {
            // Rows that need no copy are recorded as well, so `written` also holds files that were
            // linked or already present.
            result.written << entry;
        } else {
            try {
                make_folder(QFileInfo(entry.dest).absolutePath(), durable);
                const CopyOutcome outcome = copy_without_overwriting(entry.source, entry.dest, &durable);
                entry.dest = outcome.path;
                if (outcome.skipped) {
                    entry.copied = false;
                    entry.already_present = true;
                }
                // The size before the append is the index the row is about to get: with 3 rows
                // present, the part maps to row 3.
                if (!outcome.held_part.isEmpty())
                    row_of_part.insert(outcome.held_part, result.written.size());
                result.written << entry;
            } catch (const IntakeIoError& e) {
                result.failed.append({entry.source, e.reason().isEmpty() ? QStringLiteral("io_error") : e.reason()});
            } catch (const std::filesystem::filesystem_error& e) {
                result.failed.append({entry.source, QString::fromStdString(e.code().message())});
            } catch (...) {
                // The current item is closed even when the run ends by an exception, so a shared
                // queue is not left with it open.
                work.finish_current();
                throw;
            }
        }
        work.finish_current();
        if (on_progress)
            on_progress(count, total, QFileInfo(entry.source).fileName());
    }
    // Parts get their final names here; until then the rows carry provisional paths, and a part
    // that fails now moves from `written` to `failed`.
    apply_outcomes(result, row_of_part, durable.finish());
    return result;
}

QStringList undo_intake(const IntakeResult& result)
{
    QStringList deleted;
    for (const PlannedFile& file : result.undoable()) {
        // A file that is already gone or cannot be deleted is left out of the answer. Folders made
        // by the run stay.
        if (QFile::remove(file.dest))
            deleted << file.dest;
    }
    return deleted;
}

IntakeResult intake_files(const QStringList& paths, const QString& case_folder, IntakeMode mode)
{
    return run_intake(plan_intake(paths, case_folder, mode));
}

} // namespace intake
