#include "core/storage/project_database.h"

#include "core/storage/case_bucket.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/storage/designation_store.h"
#include "core/storage/exhibit_store.h"
#include "core/storage/file_closer.h"
#include "core/storage/identity_store.h"
#include "core/storage/object_store.h"
#include "core/storage/ocr_store.h"
#include "core/storage/tag_store.h"
#include "core/storage/part_file.h"
#include "core/storage/private_files.h"
#include "core/storage/project_schema.h"
#include "core/storage/slide_store.h"
#include "core/storage/sqlite_transaction.h"
#include "core/storage/storage_error.h"
#include "core/storage/video_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>
#include <QUuid>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

static Logger& logger = get_logger(QStringLiteral("core.storage.project_database"));

namespace {

// The case files this process uses (an open case, a check under way), each
// with how many use it and how many of them are checks. The index a check's
// reader made beside a file is taken away only by the last one to let go,
// and an open of a file waits for the checks of it still running (a switch
// replaced while its check ran): their reader may be rebuilding the index
// from the journal, which holds every writer off, and a removed index under
// a live connection would let the next connection of the file make a second.
struct FileUses
{
    int uses = 0;
    int checks = 0;
};

struct Uses
{
    QMutex lock;
    QWaitCondition checks_done;
    QHash<QString, FileUses> files;
};

Uses& uses()
{
    static Uses all;
    return all;
}

void claim_use(const QString& path, bool check)
{
    const QMutexLocker locked(&uses().lock);
    FileUses& use = uses().files[path];
    ++use.uses;
    if (check)
        ++use.checks;
}

void release_use(const QString& path, const QString& index_to_remove, bool check = false)
{
    const QMutexLocker locked(&uses().lock);
    const auto it = uses().files.find(path);
    if (it == uses().files.end())
        return;
    if (check && --it->checks == 0)
        uses().checks_done.wakeAll();
    if (--it->uses > 0)
        return;
    uses().files.erase(it);
    if (!index_to_remove.isEmpty())
        QFile::remove(index_to_remove);
}

// Waits (a check stops within moments of being told to; never for ever)
// until no check of the file runs.
void wait_for_checks(const QString& path)
{
    QMutexLocker locked(&uses().lock);
    QDeadlineTimer deadline(30000);
    while (uses().files.value(path).checks > 0)
        if (!uses().checks_done.wait(&uses().lock, deadline))
            break;
}

void create_global_tables(const SqliteConnection& global)
{
    SqliteTransaction tx(global);
    global.exec("CREATE TABLE IF NOT EXISTS app_preferences (key TEXT PRIMARY KEY, value TEXT)");
    global.exec("CREATE TABLE IF NOT EXISTS recent_projects (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                " path TEXT UNIQUE, last_opened TEXT)");
    tx.commit();
}

// A first start's global database, whole before it takes its name: its
// tables and the WAL flag written under a part name without syncs, then one
// sync of the file and one of the folder. Made in place, turning the empty
// file to WAL and committing the tables took seven syncs, which a busy disk
// stretched to 40-500 ms of the first window's wait. False (nothing named)
// when another start named it first.
bool create_global_database(const QString& path)
{
    part_file::remove_stale(QFileInfo(path).absolutePath());
    part_file::PartWriter writer(path);
    private_files::restrict_database(writer.part());
    {
        SqliteConnection fresh;
        fresh.open(writer.part(), SqliteConnection::Mode::ReadWrite, SqliteConnection::Journal::AsFound);
        fresh.exec("PRAGMA synchronous=OFF");
        fresh.use_wal();
        create_global_tables(fresh);
        // Closing checkpoints the tables into the file and removes its log.
    }
    return writer.commit(part_file::PartWriter::Naming::Keep);
}

void remove_database_files(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::remove(path + QStringLiteral("-journal"));
}

// Moves `from` to `to` only when nothing exists at `to`, atomically.
bool rename_no_replace(const QString& from, const QString& to, bool* exists)
{
    *exists = false;
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST) {
        *exists = true;
        return false;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // File systems without the flag: a hard link fails when the name is taken.
    if (::link(src.constData(), dst.constData()) == 0) {
        ::unlink(src.constData());
        return true;
    }
    *exists = (errno == EEXIST);
    return false;
}

// Creates a fresh, empty database in WAL mode.
void create_empty_database(const QString& path)
{
    // Created owner-only first; SQLite gives its journal files the same mode.
    if (!private_files::create_file(path))
        throw StorageError(QStringLiteral("io"), QStringLiteral("Could not create %1").arg(path));
    SqliteConnection conn;
    conn.open(path, SqliteConnection::Mode::ReadWriteCreate);
    // A file only becomes a database once a page is written.
    conn.exec("PRAGMA user_version=0; CREATE TABLE IF NOT EXISTS project_metadata (key TEXT PRIMARY KEY, value TEXT)");
    conn.close();
}

} // namespace

QString sanitize_case_name(const QString& name)
{
    // Letters and digits of any script, blanks, underscores and hyphens; every
    // other character (separators, dots, colons) is dropped, never read as a
    // path, so no name can make ".." or a hidden folder.
    QString out;
    out.reserve(name.size());
    for (const QChar ch : name) {
        if (ch.isLetterOrNumber() || ch == QLatin1Char(' ') || ch == QLatin1Char('_') || ch == QLatin1Char('-'))
            out.append(ch);
    }
    qsizetype start = 0;
    qsizetype end = out.size();
    while (start < end && out.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && out.at(end - 1) == QLatin1Char(' '))
        --end;
    out = out.mid(start, end - start);
    return out.isEmpty() ? QStringLiteral("NewCase") : out;
}

ProjectDatabase::ProjectDatabase(const QString& global_db_dir, Callbacks callbacks)
    : m_global_db_dir(global_db_dir), m_callbacks(std::move(callbacks))
{
    // The state folder holds case paths: owner-only, even when an older run made it open.
    if (!private_files::ensure_dir(m_global_db_dir, true))
        throw StorageError(QStringLiteral("io"), QStringLiteral("Could not create folder: %1").arg(m_global_db_dir));
    const QString path = QDir(m_global_db_dir).filePath(QString::fromLatin1(GLOBAL_DB_NAME));
    if (!QFileInfo::exists(path)) {
        try {
            create_global_database(path);
        } catch (const StorageError& e) {
            logger.warning(
                QStringLiteral("Global database not prepared whole, made in place: %1").arg(redact_text(e.message())));
        }
    }
    private_files::create_file(path);
    private_files::restrict_database(path);
    m_global.open(path, SqliteConnection::Mode::ReadWriteCreate);
    // Preferences and the recent cases: every case switch writes here on
    // the window thread, and a sync per commit there waited on a busy disk.
    // In WAL a lost power can cost the last entries, never the file.
    m_global.exec("PRAGMA synchronous=NORMAL");
    create_global_tables(m_global);
    m_objects = std::make_unique<ObjectStore>(*this);
    m_slides = std::make_unique<SlideStore>(*this);
    m_exhibits = std::make_unique<ExhibitStore>(*this);
    m_identities = std::make_unique<IdentityStore>(*this);
    m_designations = std::make_unique<DesignationStore>(*this);
    m_video = std::make_unique<VideoStore>(*this);
    m_ocr = std::make_unique<OcrStore>(*this);
    m_tags = std::make_unique<TagStore>(*this);
}

ProjectDatabase::~ProjectDatabase()
{
    m_project.close();
    m_global.close();
    file_closer::wait_for_all();
}

const SqliteConnection* ProjectDatabase::project_conn() const { return m_project.is_open() ? &m_project : nullptr; }

const SqliteConnection* ProjectDatabase::global_conn() const { return m_global.is_open() ? &m_global : nullptr; }

void ProjectDatabase::notify_write()
{
    // Nothing reaches a case held read-only: no "saved" is told for it.
    if (m_read_only)
        return;
    if (m_callbacks.on_write)
        m_callbacks.on_write();
}

bool ProjectDatabase::require_project() const
{
    if (m_project.is_open())
        return true;
    logger.debug(QStringLiteral("DB operation skipped — no project open."));
    return false;
}

void ProjectDatabase::watch_object_rows()
{
    if (!m_project.handle())
        return;
    sqlite3_update_hook(
        m_project.handle(),
        [](void* self, int, const char*, const char* table, sqlite3_int64) {
            if (std::strcmp(table, "canvas_objects") == 0 || std::strcmp(table, "object_placements") == 0)
                ++static_cast<ProjectDatabase*>(self)->m_object_rows_revision;
        },
        this);
}

void ProjectDatabase::open_project(const QString& path, const std::optional<FileCheck>& checked)
{
    // The case switched to does not wait for the one left to reach the disk:
    // the left file's checkpoint runs on the closer thread.
    const QString left = file_closer::skip_checkpoint(m_project);
    close_project();
    file_closer::checkpoint_later(left);
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo::exists(absolute))
        throw StorageError(QStringLiteral("not_found"), QStringLiteral("Project file not found: ") + absolute);
    // Another program's database, or a file that is no whole database, is
    // never claimed: looked at without a change first.
    switch (inspect_case_file(absolute)) {
    case CaseFileKind::Case:
        break;
    case CaseFileKind::Empty:
        // Nothing in it says it is a case: setting one up would write a case
        // into a file the user may have meant for something else.
        throw StorageError(QStringLiteral("empty"), QStringLiteral("Case file is empty: ") + absolute);
    case CaseFileKind::Foreign:
        throw StorageError(QStringLiteral("not_a_case"), QStringLiteral("Not a case file: ") + absolute);
    case CaseFileKind::Unreadable:
        throw StorageError(QStringLiteral("unreadable"), QStringLiteral("Not a readable case file: ") + absolute);
    }
    // Decided from the whole file before any write: a case with a damaged
    // page anywhere is never set up, journalled or written.
    const FileCheck check = checked ? *checked : check_file(absolute);
    const bool damaged = check.damaged;
    const QString folder = QFileInfo(absolute).absolutePath();
    bool read_only = ::access(QFile::encodeName(absolute).constData(), W_OK) != 0 ||
        ::access(QFile::encodeName(folder).constData(), W_OK) != 0;
    // A damaged file is opened only for reading: a connection that could
    // write would, on closing, fold a journal left beside it into the file
    // and remove the journal.
    const bool writable_on_disk = !read_only;
    if (damaged)
        read_only = true;
    wait_for_checks(absolute);
    claim_use(absolute, false);
    try {
        if (!read_only) {
            try {
                // The journal stays as found until the set-up has committed:
                // a file refused on the way keeps its header too.
                m_project.open(absolute, SqliteConnection::Mode::ReadWrite, SqliteConnection::Journal::AsFound);
            } catch (const StorageError& e) {
                if (e.code() != QLatin1String("read_only"))
                    throw;
                read_only = true;
            }
        }
        if (damaged) {
            // Read with a journal left beside it, as every reader of the
            // case sees it; the index such readers make beside the file is
            // taken away when the case is left (see close_project).
            m_sweep_index = QFileInfo::exists(absolute + QStringLiteral("-shm")) ? QString()
                                                                                 : absolute + QStringLiteral("-shm");
            m_project.open_reader(absolute);
            m_project.table_names();
        } else if (read_only) {
            // A folder we cannot write holds no journal files of ours: read in place.
            m_project.open(absolute, SqliteConnection::Mode::ReadOnly);
            try {
                m_project.table_names();
            } catch (const StorageError&) {
                m_project.open(absolute, SqliteConnection::Mode::Immutable);
                m_project.table_names();
            }
        }
    } catch (const StorageError& e) {
        m_project.close();
        release_use(absolute, m_sweep_index);
        m_sweep_index.clear();
        if (damaged)
            throw StorageError(QStringLiteral("unreadable"),
                               QStringLiteral("Not a readable case file: ") + absolute + QStringLiteral(" (") +
                                   e.message() + QLatin1Char(')'));
        if (read_only)
            throw StorageError(QStringLiteral("read_only"),
                               QStringLiteral("The case is read-only and could not be read: ") + e.message());
        throw;
    }
    m_project_path = absolute;
    m_read_only = read_only;
    m_damaged = damaged;
    if (m_damaged) {
        // A damaged case of an early layout could be shown only after an
        // upgrade, and an upgrade writes: it is refused, left as it is.
        bool current = false;
        try {
            const QStringList tables = m_project.table_names();
            current = tables.contains(QStringLiteral("slides")) && tables.contains(QStringLiteral("decks"));
        } catch (const StorageError&) {
        }
        if (!current) {
            m_project.close();
            m_project_path.clear();
            release_use(absolute, m_sweep_index);
            m_sweep_index.clear();
            throw StorageError(QStringLiteral("unreadable"), QStringLiteral("Not a readable case file: ") + absolute);
        }
    }
    if (m_damaged && writable_on_disk) {
        logger.warning(QStringLiteral("The case file %1 is damaged: it is held read-only").arg(redact_path(absolute)));
    }
    // Process-wide, so two database objects never hand out the same token.
    static quint64 next_token = 0;
    m_connection_token = ++next_token;
    m_slides->forget_writes();
    watch_object_rows();
    if (!m_read_only) {
        try {
            ProjectSchema::initialize_project_schema(m_project);
            m_project.use_wal();
        } catch (const StorageError& e) {
            // A file whose layout could not be set up is not left open for
            // writes; the set-up rolled back, so the file is as it was.
            logger.warning(
                QStringLiteral("Schema set-up failed for %1: %2").arg(redact_path(absolute), redact_text(e.message())));
            const bool found_damage = reports_damage(m_project);
            m_project.close();
            m_project_path.clear();
            release_use(absolute, QString());
            if (found_damage)
                throw StorageError(QStringLiteral("unreadable"),
                                   QStringLiteral("Not a readable case file: ") + absolute);
            throw;
        }
        // Part files of copies that died midway are never evidence.
        for (const QString& bucket : case_subdir_names())
            part_file::remove_stale(QDir(folder).filePath(bucket));
        // Nor is a drawing a run left unfinished (killed mid-drag) an object.
        try {
            const QStringList drafts = ObjectStore::drop_unfinished_drafts(m_project, check.drafts);
            if (!drafts.isEmpty())
                logger.info(
                    QStringLiteral("Dropped %1 unfinished drawing(s) left by an earlier run").arg(drafts.size()));
        } catch (const StorageError& e) {
            logger.warning(
                QStringLiteral("Unfinished drawings could not be dropped: %1").arg(redact_text(e.message())));
        }
    }
    logger.info(QStringLiteral("Opened project %1%2")
                    .arg(redact_path(absolute), m_read_only ? QStringLiteral(" (read-only)") : QString()));
    if (m_callbacks.on_opened)
        m_callbacks.on_opened(absolute);
}

namespace {

// A connection that reads `path` as every reader of the case sees it, which
// setting `stop` from another thread interrupts.
void open_probe(SqliteConnection& probe, const QString& path, const std::atomic_bool* stop)
{
    probe.open_reader(path);
    if (stop)
        sqlite3_progress_handler(
            probe.handle(), 10000,
            [](void* flag) { return static_cast<const std::atomic_bool*>(flag)->load() ? 1 : 0; },
            const_cast<std::atomic_bool*>(stop));
}

} // namespace

ProjectDatabase::FileCheck ProjectDatabase::check_file(const QString& path, const std::atomic_bool* stop)
{
    // A journal holding pages the file does not have yet is read with it;
    // without one the file is read in place, so no journal files are made.
    // The index a reader of the journal makes is taken away again when
    // nobody had one before.
    const QString used = QFileInfo(path).absoluteFilePath();
    claim_use(used, true);
    const QString shm = path + QStringLiteral("-shm");
    const bool had_shm = QFileInfo::exists(shm);
    FileCheck check;
    // The drawings a run left unfinished, read beside the check through a
    // connection of their own (each is a pass over the whole file): the
    // open then drops them without a pass of its own over every row.
    std::optional<QStringList> drafts;
    std::thread scan([&drafts, &path, stop] {
        try {
            SqliteConnection probe;
            open_probe(probe, path, stop);
            if (probe.table_names().contains(QStringLiteral("canvas_objects")))
                drafts = ObjectStore::find_unfinished_drafts(probe);
        } catch (const StorageError&) {
        }
    });
    try {
        SqliteConnection probe;
        open_probe(probe, path, stop);
        check.damaged = reports_damage(probe);
    } catch (const StorageError&) {
    }
    scan.join();
    if (!check.damaged)
        check.drafts = std::move(drafts);
    release_use(used, had_shm ? QString() : shm, true);
    return check;
}

bool ProjectDatabase::is_case_file(const QString& path)
{
    const CaseFileKind kind = inspect_case_file(path);
    return kind == CaseFileKind::Case || kind == CaseFileKind::Empty;
}

ProjectDatabase::CaseFileKind ProjectDatabase::inspect_case_file(const QString& path)
{
    // A case left a moment ago may still be checkpointed into its file.
    file_closer::wait_for(path);
    const QFileInfo info(path);
    if (!info.isFile())
        return CaseFileKind::Foreign;
    const QFileInfo journal(path + QStringLiteral("-wal"));
    if (info.size() == 0)
        // A journal beside it may hold the pages of a case never checkpointed.
        return journal.exists() && journal.size() > 0 ? CaseFileKind::Case : CaseFileKind::Empty;
    SqliteConnection probe;
    QStringList tables;
    try {
        probe.open(path, SqliteConnection::Mode::Immutable);
        tables = probe.table_names();
        // Without a journal holding later pages, a file shorter than its own
        // header says lost its end (a copy cut short, a full disk).
        if (!journal.exists() || journal.size() == 0) {
            const qint64 pages = probe.prepare("PRAGMA page_count").scalar().toLongLong();
            const qint64 page_size = probe.prepare("PRAGMA page_size").scalar().toLongLong();
            if (pages * page_size > info.size())
                return CaseFileKind::Unreadable;
        }
    } catch (const StorageError&) {
        return CaseFileKind::Unreadable;
    }
    // Every case this program ever wrote has one of these two.
    if (tables.isEmpty() || tables.contains(QStringLiteral("canvas_objects")) ||
        tables.contains(QStringLiteral("project_metadata")))
        return CaseFileKind::Case;
    return CaseFileKind::Foreign;
}

bool ProjectDatabase::reports_damage(const SqliteConnection& conn)
{
    // Damage found by the check, or met by it; a file that is merely locked
    // or busy is no damaged file.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(conn.handle(), "PRAGMA quick_check(1)", -1, &check, nullptr);
    bool damaged = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const unsigned char* verdict = sqlite3_column_text(check, 0);
            damaged = !verdict || std::strcmp(reinterpret_cast<const char*>(verdict), "ok") != 0;
        }
    }
    sqlite3_finalize(check);
    const int primary = rc & 0xff;
    return damaged || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void ProjectDatabase::hold_read_only()
{
    if (!m_project.is_open() || m_read_only)
        return;
    m_project.exec("PRAGMA query_only=1");
    m_read_only = true;
    logger.info(QStringLiteral("The open case is held read-only"));
}

void ProjectDatabase::close_project()
{
    if (!m_project.is_open())
        return;
    if (m_callbacks.on_closing)
        m_callbacks.on_closing(m_project_path);
    if (m_project.in_transaction()) {
        try {
            m_project.exec("COMMIT");
        } catch (const StorageError& e) {
            logger.warning(QStringLiteral("Commit on close failed: %1").arg(redact_text(e.message())));
        }
    }
    m_project.close();
    release_use(m_project_path, m_sweep_index);
    m_project_path.clear();
    m_slides->forget_writes();
    m_read_only = false;
    m_damaged = false;
    m_sweep_index.clear();
}

void ProjectDatabase::close_all()
{
    if (m_closed_all)
        return;
    close_project();
    if (m_global.in_transaction()) {
        try {
            m_global.exec("COMMIT");
        } catch (const StorageError& e) {
            logger.warning(QStringLiteral("Commit of the global database failed: %1").arg(redact_text(e.message())));
        }
    }
    m_global.close();
    file_closer::wait_for_all();
    m_closed_all = true;
}

QString ProjectDatabase::get_project_dir() const
{
    if (m_project_path.isEmpty())
        return QString();
    return QFileInfo(m_project_path).absolutePath();
}

void ProjectDatabase::save_now()
{
    if (!m_project.is_open())
        return;
    if (m_project.in_transaction())
        m_project.exec("COMMIT");
    if (m_callbacks.on_saved)
        m_callbacks.on_saved();
}

bool ProjectDatabase::save_project_copy(const QString& destination, QString* reason)
{
    auto fail = [reason](const char* code) {
        if (reason)
            *reason = QString::fromLatin1(code);
        return false;
    };
    if (!m_project.is_open())
        return fail("no_project");
    save_now();
    const QString target = QFileInfo(destination).absoluteFilePath();
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink())
        return fail("destination_exists");
    const QFileInfo info(target);
    if (!info.dir().exists())
        return fail("io");
    const QString temp = info.dir().filePath(
        QStringLiteral(".%1.%2.part").arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(8)));
    bool ok = false;
    try {
        sqlite3* dest = nullptr;
        // Raw open: the backup must copy the source's page size, which a
        // connection already in WAL mode would refuse.
        if (!private_files::create_file(temp))
            throw StorageError(QStringLiteral("io"), QStringLiteral("Could not create the copy"));
        int rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_backup* backup = sqlite3_backup_init(dest, "main", m_project.handle(), "main");
            if (backup) {
                rc = sqlite3_backup_step(backup, -1);
                sqlite3_backup_finish(backup);
                if (rc == SQLITE_DONE)
                    rc = sqlite3_errcode(dest);
                else
                    rc = rc == SQLITE_OK ? SQLITE_ERROR : rc;
            } else {
                rc = sqlite3_errcode(dest);
            }
            if (rc == SQLITE_OK)
                rc = sqlite3_exec(dest, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                logger.warning(QStringLiteral("Backup to %1 failed: %2")
                                   .arg(redact_path(target), redact_text(QString::fromUtf8(sqlite3_errmsg(dest)))));
        }
        if (dest && sqlite3_close(dest) != SQLITE_OK)
            rc = SQLITE_ERROR;
        ok = (rc == SQLITE_OK);
    } catch (const StorageError& e) {
        logger.warning(QStringLiteral("Copy of the project failed: %1").arg(redact_text(e.message())));
        ok = false;
    }
    if (!ok) {
        remove_database_files(temp);
        return fail("io");
    }
    bool exists = false;
    if (!rename_no_replace(temp, target, &exists)) {
        remove_database_files(temp);
        return fail(exists ? "destination_exists" : "io");
    }
    QFile::remove(temp + QStringLiteral("-wal"));
    QFile::remove(temp + QStringLiteral("-shm"));
    logger.info(QStringLiteral("Saved a copy of the project as %1").arg(redact_path(target)));
    return true;
}

QString ProjectDatabase::ensure_case_tree(const QString& folder)
{
    QDir dir(folder);
    if (!private_files::ensure_dir(folder))
        throw StorageError(QStringLiteral("io"), QStringLiteral("Could not create folder: %1").arg(folder));
    for (const QString& bucket : case_subdir_names()) {
        if (!private_files::ensure_dir(dir.filePath(bucket)))
            throw StorageError(QStringLiteral("io"),
                               QStringLiteral("Could not create folder: %1").arg(dir.filePath(bucket)));
    }
    return folder;
}

QString ProjectDatabase::create_case_project(const QString& case_name, const QString& base_dir)
{
    const QString base = base_dir.isEmpty() ? get_base_cases_dir() : base_dir;
    const QString safe = sanitize_case_name(case_name);
    const QString folder = QDir(base).filePath(safe);
    ensure_case_tree(folder);
    const QString file = QDir(folder).filePath(safe + QString::fromLatin1(PROJECT_SUFFIX));
    if (!QFileInfo::exists(file))
        create_empty_database(file);
    return file;
}

QString ProjectDatabase::get_base_cases_dir()
{
    const std::optional<QString> stored = get_preference(QString::fromLatin1(BASE_CASES_PREF));
    if (stored && !stored->isEmpty() && QFileInfo(*stored).isDir())
        return *stored;
    QString folder;
    if (m_callbacks.default_cases_dir_provider) {
        try {
            folder = m_callbacks.default_cases_dir_provider();
        } catch (...) {
            folder.clear();
        }
    }
    if (folder.isEmpty())
        folder = QDir(QDir::homePath()).filePath(QStringLiteral("Documents/QuillHarbor"));
    private_files::ensure_dir(folder);
    return folder;
}

void ProjectDatabase::set_base_cases_dir(const QString& path)
{
    set_preference(QString::fromLatin1(BASE_CASES_PREF), path);
}

std::optional<QString> ProjectDatabase::get_preference(const QString& key) const
{
    if (!m_global.is_open())
        return std::nullopt;
    auto st = m_global.prepare("SELECT value FROM app_preferences WHERE key=?");
    st.bind(1, key);
    if (!st.step())
        return std::nullopt;
    const QVariant v = st.column(0);
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

void ProjectDatabase::set_preference(const QString& key, const QString& value)
{
    if (!m_global.is_open())
        throw StorageError(QStringLiteral("sqlite"), QStringLiteral("global database is closed"));
    m_global.prepare("INSERT OR REPLACE INTO app_preferences (key, value) VALUES (?, ?)")
        .bind(1, key)
        .bind(2, value)
        .run();
}

QString ProjectDatabase::normalised_absolute(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

QString ProjectDatabase::iso_now()
{
    const QDateTime now = QDateTime::currentDateTime();
    QString text = now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const int ms = now.time().msec();
    if (ms != 0)
        text += QStringLiteral(".%1").arg(ms * 1000, 6, 10, QLatin1Char('0'));
    return text;
}

QVariantList ProjectDatabase::get_recent_projects()
{
    if (!m_global.is_open())
        return {};
    QVariantList rows = m_global
                            .prepare("SELECT id, path, last_opened FROM recent_projects"
                                     " ORDER BY last_opened DESC, id DESC")
                            .all_rows();
    QVariantList keep;
    QVariantList stale;
    for (const QVariant& v : rows) {
        const QVariantMap row = v.toMap();
        const QString path = row.value(QStringLiteral("path")).toString();
        if (path.endsWith(QString::fromLatin1(PROJECT_SUFFIX), Qt::CaseInsensitive) && QFileInfo(path).isFile())
            keep.append(row);
        else
            stale.append(row.value(QStringLiteral("id")));
    }
    if (!stale.isEmpty()) {
        // One statement; ids are bound through a JSON array.
        QStringList ids;
        for (const QVariant& id : stale)
            ids.append(QString::number(id.toLongLong()));
        m_global.prepare("DELETE FROM recent_projects WHERE id IN (SELECT value FROM json_each(?))")
            .bind(1, QStringLiteral("[%1]").arg(ids.join(QLatin1Char(','))))
            .run();
    }
    return keep;
}

void ProjectDatabase::add_recent_project(const QString& path)
{
    if (!m_global.is_open())
        return;
    const QString normalised = normalised_absolute(path);
    SqliteTransaction tx(m_global);
    m_global.prepare("DELETE FROM recent_projects WHERE path=? OR path=?").bind(1, path).bind(2, normalised).run();
    m_global.prepare("INSERT INTO recent_projects (path, last_opened) VALUES (?, ?)")
        .bind(1, normalised)
        .bind(2, iso_now())
        .run();
    tx.commit();
}

void ProjectDatabase::remove_recent_project(const QString& path)
{
    if (!m_global.is_open())
        return;
    m_global.prepare("DELETE FROM recent_projects WHERE path=? OR path=?")
        .bind(1, path)
        .bind(2, normalised_absolute(path))
        .run();
}

std::optional<QString> ProjectDatabase::get_project_meta(const QString& key) const
{
    if (!require_project())
        return std::nullopt;
    auto st = m_project.prepare("SELECT value FROM project_metadata WHERE key=?");
    st.bind(1, key);
    if (!st.step() || st.column(0).isNull())
        return std::nullopt;
    return st.column(0).toString();
}

void ProjectDatabase::set_project_meta(const QString& key, const QString& value)
{
    if (!require_project())
        return;
    m_project.prepare("INSERT OR REPLACE INTO project_metadata (key, value) VALUES (?, ?)")
        .bind(1, key)
        .bind(2, value)
        .run();
}

QList<QPair<QString, QString>> ProjectDatabase::project_meta_with_prefix(const QString& prefix) const
{
    if (!require_project())
        return {};
    auto st = m_project.prepare(
        "SELECT key, value FROM project_metadata WHERE substr(key, 1, length(?1))=?1 ORDER BY key");
    st.bind(1, prefix);
    QList<QPair<QString, QString>> out;
    while (st.step())
        out.append({st.column(0).toString(), st.column(1).toString()});
    return out;
}

bool ProjectDatabase::delete_project_meta(const QStringList& keys, QString* error)
{
    if (!require_project()) {
        if (error)
            *error = QStringLiteral("no project open");
        return false;
    }
    try {
        SqliteTransaction tx(m_project);
        auto st = m_project.prepare("DELETE FROM project_metadata WHERE key=?");
        for (const QString& key : keys) {
            st.bind(1, key);
            st.run();
            st.reset();
        }
        tx.commit();
        return true;
    } catch (const StorageError& e) {
        if (error)
            *error = e.message();
        return false;
    }
}

void ProjectDatabase::run_in_transaction(const std::function<void()>& work)
{
    if (!require_project()) {
        work();
        return;
    }
    SqliteTransaction tx(m_project);
    work();
    tx.commit();
}
