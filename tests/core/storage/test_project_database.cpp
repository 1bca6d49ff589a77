/*
 * Drives the project database against real files: cases are opened, switched, copied and closed,
 * and names, recent cases, preferences, transactions, threads, logging and the per-user database
 * are checked along the way. A test usually writes through the database's own connection and then
 * looks again from outside, with a second read-only connection or sqlite3_cli, so the assertion is
 * about the file and not the writer's view of it. The fixture's opened and saved counters show
 * which calls took effect. Each test builds its own fixture or database, and only the captured log
 * lines live outside the tests.
 */
#include "core/diagnostics/logger.h"
#include "core/storage/exhibit_store.h"
#include "core/storage/object_store.h"
#include "core/storage/project_database.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/storage_error.h"
#include "storage_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/stat.h>

TEST(ProjectDatabase, OpenCloseReopenKeepsWrites)
{
    StorageFixture f;
    const QString file = f.open_case("Alpha");
    // The count is expected to rise by one per open: 1 here, 2 after the close and reopen, 3 when
    // the file is opened over itself.
    EXPECT_EQ(f.opened, 1);
    EXPECT_EQ(f.db().project_path(), QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(f.db().get_project_dir(), QFileInfo(file).absolutePath());
    f.db().objects().update_object("o1", {{"rel_x", 0.25}});
    f.db().set_project_meta("court", "Northern District");
    f.db().close_project();
    EXPECT_FALSE(f.db().has_project());
    // Without a case, reading a key gives an empty optional, not an error. The same key has to
    // come back after the reopen, which shows the value came from the file.
    EXPECT_FALSE(f.db().get_project_meta("court").has_value());
    f.db().open_project(file);
    EXPECT_EQ(f.opened, 2);
    // 0.25 is exact in binary floating point, so plain equality holds after the round trip through
    // the file.
    EXPECT_EQ(f.db().objects().get_object("o1")->value("rel_x").toDouble(), 0.25);
    EXPECT_EQ(f.db().get_project_meta("court"), QStringLiteral("Northern District"));
    f.db().open_project(file);
    EXPECT_EQ(f.opened, 3) << "reopening the open case opens it again";
}

// A case left by opening another finishes its close on the closer thread;
// whatever opens its file next (the same switch back, a worker's reader, a
// second look from outside) sees every write and never finds it busy, and
// closing everything leaves no journal of it behind.
TEST(ProjectDatabase, CaseLeftForAnotherKeepsItsWritesForEveryLaterReader)
{
    StorageFixture f;
    const QString alpha = f.open_case("Alpha");
    const QString beta = f.open_case("Beta");
    // Whether the reader overlaps the background close depends on timing, so the switch is made
    // five times rather than once.
    for (int round = 0; round < 5; ++round) {
        f.db().open_project(alpha);
        f.db().run_in_transaction([&] {
            // The round is part of the id, so each pass adds 200 new rows instead of updating old
            // ones. After round 2 the reader must count 200 * 3 = 600.
            for (int i = 0; i < 200; ++i)
                f.db().objects().update_object(QStringLiteral("o%1_%2").arg(round).arg(i),
                                               {{"slide_id", "s"}, {"rel_x", double(round)}});
        });
        f.db().open_project(beta);
        // The file left a moment ago, read at once as a worker reads it.
        SqliteConnection reader;
        // Both reader and statement end with the round, the statement first because it is declared
        // later. No outside connection to Alpha is left when the next round opens it for writing.
        reader.open(alpha, SqliteConnection::Mode::ReadOnly);
        auto count = reader.prepare("SELECT COUNT(*) FROM canvas_objects");
        ASSERT_TRUE(count.step());
        EXPECT_EQ(count.column(0).toInt(), 200 * (round + 1));
    }
    // Back to it at once: open, read and written as before.
    f.db().open_project(alpha);
    // Round 4, index 199 is the last row of the last transaction, and its rel_x is the round
    // number, hence 4.0.
    EXPECT_EQ(f.db().objects().get_object("o4_199")->value("rel_x").toDouble(), 4.0);
    f.db().objects().update_object("late", {{"slide_id", "s"}});
    f.db().open_project(beta);
    f.db().close_all();
    // SQLite removes the -wal file when the last connection closes cleanly. Checking before
    // close_all() would race with the close that the switch to Beta had only begun.
    EXPECT_FALSE(QFile::exists(alpha + QStringLiteral("-wal"))) << "the last close checkpointed the file";
    SqliteConnection after;
    after.open(alpha, SqliteConnection::Mode::ReadOnly);
    auto late = after.prepare("SELECT COUNT(*) FROM canvas_objects WHERE object_id='late'");
    ASSERT_TRUE(late.step());
    EXPECT_EQ(late.column(0).toInt(), 1);
}

TEST(ProjectDatabase, MissingFileFailsAndLeavesNoCaseOpen)
{
    StorageFixture f;
    // A case is open beforehand so that the test also covers what a failed open does to it:
    // afterwards there is no path and no connection, rather than the earlier case still in place.
    f.open_case();
    const QString missing = f.path("nowhere/none.qhproj");
    try {
        f.db().open_project(missing);
        // FAIL() returns from the test, so the checks after the catch block run only once the
        // expected exception has arrived. An exception of another type would escape and fail the
        // test too.
        FAIL() << "expected an error";
    } catch (const StorageError& e) {
        EXPECT_EQ(e.code(), QStringLiteral("not_found"));
        EXPECT_EQ(e.message(), QStringLiteral("Project file not found: ") + QFileInfo(missing).absoluteFilePath());
    }
    EXPECT_TRUE(f.db().project_path().isEmpty());
    EXPECT_EQ(f.db().project_conn(), nullptr);
}

TEST(ProjectDatabase, FileThatIsNotADatabaseFailsWithoutStayingOpen)
{
    StorageFixture f;
    const QString file = f.path("junk.qhproj");
    QFile junk(file);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The content must not be empty, because SQLite accepts a zero-length file as a new database.
    // 4096 bytes of 'x' lack the SQLite header and are refused.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    EXPECT_THROW(f.db().open_project(file), StorageError);
    EXPECT_FALSE(f.db().has_project());
    // A failed open must not be counted as an open, so listeners are not told of a case that is
    // not there.
    EXPECT_EQ(f.opened, 0);
}

TEST(ProjectDatabase, SanitizeCaseName)
{
    // Letters of any script shown here, digits, spaces, underscores and hyphens stay; dots,
    // commas, slashes, backslashes and colons go, and outer spaces are trimmed. ". Hidden" becomes
    // " Hidden" and then "Hidden". When nothing is left, as with "..", the name falls back to
    // "NewCase", so a case folder has a usable name and "../x" cannot climb out of the base
    // folder.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"Acme v. Beta, Inc.", "Acme v Beta Inc"},
        {"Alder v. Northwind Ltd.", "Alder v Northwind Ltd"},
        {"../x", "x"},
        {"..", "NewCase"},
        {". Hidden", "Hidden"},
        {"///", "NewCase"},
        {"", "NewCase"},
        {"  Smith_Jones-2024  ", "Smith_Jones-2024"},
        {"Müller 東京", "Müller 東京"},
        {"a:b/c\\d", "abcd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sanitize_case_name(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(ProjectDatabase, CreateCaseProjectTwiceKeepsTheFirstFile)
{
    StorageFixture f;
    // The folder and the file both take the sanitized name, so the dot after "v" is missing from
    // both parts of the expected path.
    const QString first = f.db().create_case_project("Acme v. Beta", f.dir());
    EXPECT_EQ(first, QDir(f.dir()).filePath("Acme v Beta/Acme v Beta.qhproj"));
    for (const char* bucket : {"Exhibits", "Videos", "Images", "Transcripts", "Clips", "Reports", "Exports", "Scrap"})
        EXPECT_TRUE(QFileInfo(QDir(f.dir()).filePath(QString("Acme v Beta/") + bucket)).isDir()) << bucket;
    f.db().open_project(first);
    // This key marks the first file. If the second create call replaced the file instead of
    // returning its path, the key would be gone at the next open.
    f.db().set_project_meta("k", "v");
    f.db().close_project();
    EXPECT_EQ(f.db().create_case_project("Acme v. Beta", f.dir()), first);
    f.db().open_project(first);
    EXPECT_EQ(f.db().get_project_meta("k"), QStringLiteral("v"));
    f.db().close_project();
    // WAL mode is recorded in the database header, so an outside process still sees it after every
    // connection is closed.
    EXPECT_EQ(sqlite3_cli(first, "PRAGMA journal_mode;"), QStringList{"wal"});
}

TEST(ProjectDatabase, RecentCasesAreNormalisedAndPruned)
{
    StorageFixture f;
    const QString a = f.db().create_case_project("A", f.dir());
    const QString b = f.db().create_case_project("B", f.dir());
    const QString other = f.path("notes.txt");
    // Opening for writing creates the file, and the temporary QFile closes it at once. The path
    // therefore exists, and has to be left out of the list for not being a project file rather
    // than for being missing.
    QFile(other).open(QIODevice::WriteOnly);
    const QString gone = f.db().create_case_project("Gone", f.dir());
    f.db().add_recent_project(gone);
    f.db().add_recent_project(other);
    f.db().add_recent_project(a);
    f.db().add_recent_project(b);
    // The same path written with a redundant "..": one row, moved to the top.
    f.db().add_recent_project(QFileInfo(a).absolutePath() + "/../A/A.qhproj");
    // The file goes only after its path was added, so the listing itself has to notice that it has
    // disappeared.
    QFile::remove(gone);

    const QVariantList rows = f.db().get_recent_projects();
    // Four distinct paths were added and two survive. A was added before B but again after it, so
    // it comes first.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap().value("path").toString(), QDir::cleanPath(a));
    EXPECT_EQ(rows[1].toMap().value("path").toString(), QDir::cleanPath(b));
    const QString global = QDir(f.path("state")).filePath("quillharbor_db.sqlite");
    // Counted in the file itself, where rows merely filtered out of the returned list would still
    // show.
    EXPECT_EQ(sqlite3_cli(global, "SELECT COUNT(*) FROM recent_projects"), QStringList{"2"}) << "stale rows deleted";

    f.db().remove_recent_project(b);
    EXPECT_EQ(f.db().get_recent_projects().size(), 1);
}

TEST(ProjectDatabase, BaseCasesFolderFallsBackWhenTheStoredOneIsGone)
{
    StorageFixture f;
    const QString fallback = f.path("cases");
    // With nothing stored, asking for the folder also creates it, as the next check requires.
    EXPECT_EQ(f.db().get_base_cases_dir(), fallback);
    EXPECT_TRUE(QFileInfo(fallback).isDir());
    QDir().mkpath(f.path("mine"));
    f.db().set_base_cases_dir(f.path("mine"));
    EXPECT_EQ(f.db().get_base_cases_dir(), f.path("mine"));
    QDir(f.path("mine")).removeRecursively();
    EXPECT_EQ(f.db().get_base_cases_dir(), fallback);
    // Falling back does not overwrite the preference: the stored path is kept although its folder
    // has gone.
    EXPECT_EQ(f.db().get_preference("base_cases_dir"), f.path("mine"));
}

// The cases folder lists every matter by name: owner-only however it comes
// to be made, as are the folders made on the way to it.
TEST(ProjectDatabase, TheCasesFolderIsOwnerOnlyWhetherAskedForOrMadeUnderTheFirstCase)
{
    // Keeps only the nine permission bits. A failed stat gives 0, which cannot equal 0700, so a
    // missing folder fails the check instead of slipping through.
    const auto mode = [](const QString& path) {
        struct stat info
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0u;
    };
    {
        SCOPED_TRACE("asked where cases go");
        StorageFixture f;
        const QString cases = f.db().get_base_cases_dir();
        EXPECT_EQ(cases, f.path("cases"));
        EXPECT_EQ(mode(cases), 0700u);
    }
    {
        SCOPED_TRACE("made under the first case");
        StorageFixture f;
        const QString base = f.path("Documents/QuillHarbor");
        const QString project = f.db().create_case_project("Smith v Jones", base);
        // The test makes none of these three folders itself; the one create call has to produce
        // the whole chain, and each level must be closed to group and others.
        for (const QString& folder : {f.path("Documents"), base, QFileInfo(project).absolutePath()})
            EXPECT_EQ(mode(folder), 0700u) << folder.toStdString();
    }
}

TEST(ProjectDatabase, NoCaseOpenSavesNothingAndCopiesNothing)
{
    StorageFixture f;
    f.db().save_now();
    EXPECT_EQ(f.saved, 0);
    QString reason;
    EXPECT_FALSE(f.db().save_project_copy(f.path("copy.qhproj"), &reason));
    EXPECT_EQ(reason, QStringLiteral("no_project"));
    EXPECT_FALSE(QFileInfo::exists(f.path("copy.qhproj")));
    EXPECT_FALSE(f.db().get_project_meta("x").has_value());
    // Storing a key with no case open is expected to pass quietly; an exception here would fail
    // the test.
    f.db().set_project_meta("x", "y");
    f.db().close_all();
    // The second call finds everything closed already and must be accepted just the same.
    f.db().close_all();
    EXPECT_EQ(f.db().global_conn(), nullptr);
}

TEST(ProjectDatabase, SaveProjectCopyIsCompleteAndNeverOverwrites)
{
    StorageFixture f;
    f.open_case();
    // The case stays open, so these rows may still sit in its write-ahead log. Finding all 50 in
    // the copy shows that it holds more than the bytes of the main file would guarantee.
    for (int i = 0; i < 50; ++i)
        f.db().objects().update_object(QString("o%1").arg(i), {{"rel_x", i}});
    const QString copy = f.path("copy.qhproj");
    EXPECT_TRUE(f.db().save_project_copy(copy));
    EXPECT_EQ(f.saved, 1);
    EXPECT_EQ(sqlite3_cli(copy, "SELECT COUNT(*) FROM canvas_objects"), QStringList{"50"});
    EXPECT_EQ(sqlite3_cli(copy, "PRAGMA integrity_check;"), QStringList{"ok"});
    EXPECT_EQ(sqlite3_cli(copy, "PRAGMA journal_mode;"), QStringList{"wal"});

    // An existing destination is left as it was.
    const QString taken = f.path("taken.qhproj");
    QFile t(taken);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("keep me");
    t.close();
    QString reason;
    // The reason is a short code, and reading the file again below proves that its bytes were not
    // touched by the refusal.
    EXPECT_FALSE(f.db().save_project_copy(taken, &reason));
    EXPECT_EQ(reason, QStringLiteral("destination_exists"));
    QFile check(taken);
    check.open(QIODevice::ReadOnly);
    EXPECT_EQ(check.readAll(), QByteArray("keep me"));

    // A failed copy reports failure and leaves nothing behind.
    EXPECT_FALSE(f.db().save_project_copy(f.path("missing_folder/copy.qhproj"), &reason));
    EXPECT_EQ(reason, QStringLiteral("io"));
    // Hidden files are listed too, because a partial copy may have a name starting with a dot,
    // which entryList() skips by default.
    const QStringList left = QDir(f.dir()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : left)
        EXPECT_FALSE(name.endsWith(".part") || name.contains(".part-")) << name.toStdString();
    // Neither the good copy nor the two failed ones may move the session to another file.
    EXPECT_EQ(f.db().project_path(), QFileInfo(f.path("Case/Case.qhproj")).absoluteFilePath());
}

TEST(ProjectDatabase, RunInTransactionCommitsAllOrNothing)
{
    StorageFixture f;
    f.open_case();
    // The exception must reach the caller with its type intact, after the rollback. The first
    // write alone would have created o1, so its absence afterwards shows that both writes were
    // undone.
    EXPECT_THROW(f.db().run_in_transaction([&] {
        f.db().objects().update_object("o1", {{"object_type", "text"}});
        f.db().objects().update_object("o1", {{"slide_id", "s1"}});
        throw std::runtime_error("crash between the two writes");
    }),
                 std::runtime_error);
    EXPECT_FALSE(f.db().objects().get_object("o1").has_value());
    // Running a second transaction on the same connection also shows that the failed one was not
    // left open.
    f.db().run_in_transaction([&] {
        f.db().objects().update_object("o1", {{"object_type", "text"}});
        f.db().objects().update_object("o1", {{"slide_id", "s1"}});
    });
    const auto row = f.db().objects().get_object("o1");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value("slide_id").toString(), QStringLiteral("s1"));
    EXPECT_FALSE(f.db().project_conn()->in_transaction());
}

TEST(ProjectDatabaseThreads, ConnectionsStayOnTheirThreadWhileWorkersReadTheirOwn)
{
    StorageFixture f;
    const QString file = f.open_case();
    f.db().objects().update_object("o1", {{"rel_x", 1}});
    QString wrong_thread_code;
    // -1 cannot be a row count, so a query that did not run is told apart from one that found no
    // rows.
    qint64 worker_rows = -1;
    std::thread worker([&] {
        try {
            // This uses the connection opened on the main thread and must be refused with an
            // error. The worker's own connection to the same file, opened next, has to work.
            f.db().objects().get_object("o1");
        } catch (const StorageError& e) {
            wrong_thread_code = e.code();
        }
        SqliteConnection own;
        own.open(file, SqliteConnection::Mode::ReadOnly);
        worker_rows = own.prepare("SELECT COUNT(*) FROM canvas_objects").scalar().toLongLong();
    });
    // Joining first makes the worker's results visible here, so the two variables need no lock.
    worker.join();
    EXPECT_EQ(wrong_thread_code, QStringLiteral("wrong_thread"));
    EXPECT_EQ(worker_rows, 1);
}

namespace {
// Kept at namespace scope because keep_line is a plain function with no object of its own to store
// lines in.
QByteArrayList log_lines;
void keep_line(const QByteArray& line) { log_lines << line; }
} // namespace

// Case and document names are the matter's and the people's: the default log
// carries neither.
TEST(ProjectDatabase, DefaultLogNamesNoCaseOrDocument)
{
    StorageFixture f;
    const QString source = f.path("medical records.pdf");
    QFile pdf(source);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();
    log_lines.clear();
    // The sink is set before the case is opened and the exhibit imported, the two steps whose
    // names must not leak, and removed again before the checks so that later logging does not
    // reach it.
    set_log_sink_for_tests(keep_line);
    f.open_case("Roe v Acme Holdings");
    f.db().exhibits().import_exhibit(source);
    set_log_sink_for_tests(nullptr);
    // With no lines captured, the loop below would pass without having checked anything.
    ASSERT_FALSE(log_lines.isEmpty());
    // The words are looked for one by one, so a line that holds only part of a name, or a path
    // containing it, is caught as well.
    for (const QByteArray& line : std::as_const(log_lines))
        for (const char* word : {"Roe", "Acme", "medical", "records"})
            EXPECT_FALSE(line.contains(word)) << line.constData();
}

// A first start's per-user database takes its name whole: in WAL, with its
// tables, owner-only, and nothing of its making left beside it (a part left
// by a start that died is swept). Read by an outside reader, and kept by the
// next start.
TEST(ProjectDatabase, AFirstStartsGlobalDatabaseTakesItsNameWhole)
{
    QTemporaryDir tmp;
    const QString state = tmp.filePath(QStringLiteral("state"));
    ASSERT_TRUE(QDir().mkpath(state));
    // The leftover has a leading dot, the database name, hex digits and a .part ending, which is
    // the shape the next start is expected to clear away.
    const QString stale = QDir(state).filePath(QStringLiteral(".quillharbor_db.sqlite.0badf00d.part"));
    {
        QFile dead(stale);
        ASSERT_TRUE(dead.open(QIODevice::WriteOnly));
        dead.write("half a database");
    }
    const QString global = QDir(state).filePath(QString::fromLatin1(ProjectDatabase::GLOBAL_DB_NAME));
    {
        // The inner scope closes this database before the outside checks and before the second
        // instance starts on the same folder.
        ProjectDatabase db(state);
        db.set_preference(QStringLiteral("base_cases_dir"), QStringLiteral("/cases"));
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(global).constData(), &st), 0);
        EXPECT_EQ(int(st.st_mode & 0777), 0600);
        // The planted leftover begins with a dot, so without QDir::Hidden the loop would not see
        // it and could not fail on it.
        for (const QString& name : QDir(state).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(name.endsWith(QLatin1String(".part"))) << name.toStdString();
    }
    EXPECT_EQ(sqlite3_cli(global, QStringLiteral("PRAGMA journal_mode;")), QStringList{QStringLiteral("wal")});
    EXPECT_EQ(sqlite3_cli(global,
                          QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT "
                                         "LIKE 'sqlite_%' ORDER BY name;")),
              (QStringList{QStringLiteral("app_preferences"), QStringLiteral("recent_projects")}));
    EXPECT_EQ(sqlite3_cli(global, QStringLiteral("PRAGMA integrity_check;")), QStringList{QStringLiteral("ok")});
    ProjectDatabase next(state);
    EXPECT_EQ(next.get_preference(QStringLiteral("base_cases_dir")), QStringLiteral("/cases"));
}

// A run killed with its case open leaves a journal the file lacks and no
// index beside it; the check reading it makes the index. A case opened while
// an earlier switch's check of the same file still ran shares that index:
// the check, ending later, leaves it to the open case.
TEST(ProjectDatabase, ACheckEndingAfterItsCaseOpenedLeavesTheCasesIndex)
{
    StorageFixture f;
    const QString live = f.open_case("Alpha");
    // One transaction with 40000 rows of 200 characters each puts at least 8 MB into the journal,
    // which gives the check enough work to still be running when the case is opened.
    f.db().run_in_transaction([&] {
        for (int i = 0; i < 40000; ++i)
            f.db().objects().update_object(QStringLiteral("o%1").arg(i),
                                           {{"slide_id", "s"}, {"metadata_json", QString(200, QLatin1Char('x'))}});
    });
    const QString file = f.path("Killed.qhproj");
    // Copied while Alpha is open, since closing it would fold the journal into the file and remove
    // it. Without the -shm file the pair looks like what a killed run leaves.
    ASSERT_TRUE(QFile::copy(live + "-wal", file + "-wal"));
    ASSERT_TRUE(QFile::copy(live, file));
    f.db().close_project();
    // These two checks confirm the starting state: a journal with content and no index. Otherwise
    // the wait below would prove nothing.
    ASSERT_GT(QFileInfo(file + "-wal").size(), 0);
    ASSERT_FALSE(QFileInfo::exists(file + "-shm"));

    std::atomic_bool checked = false;
    std::thread check([&] {
        ProjectDatabase::check_file(file);
        checked = true;
    });
    // The index appearing means the check has the file open. The flag ends the wait as well, so a
    // check that finishes early cannot leave this loop spinning.
    while (!QFileInfo::exists(file + "-shm") && !checked)
        std::this_thread::yield();
    // Read before the open starts, so true means the check had not yet reported its end at that
    // point.
    const bool opened_during_the_check = !checked;
    f.db().open_project(file, ProjectDatabase::FileCheck{.damaged = false, .drafts = QStringList()});
    check.join();
    ASSERT_TRUE(opened_during_the_check) << "the check ended before the open began";
    // Looked at only after the join, when the check has closed its connection and any removal of
    // the index by it would have happened.
    EXPECT_TRUE(QFileInfo::exists(file + "-shm")) << "the open case's index is still beside its file";
    // A second reader of the open case shares the live connection's index.
    f.db().objects().update_object("after", {{"slide_id", "s"}});
    SqliteConnection reader;
    reader.open(file, SqliteConnection::Mode::ReadOnly);
    auto count = reader.prepare("SELECT COUNT(*) FROM canvas_objects WHERE object_id = 'after'");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.column(0).toInt(), 1);
}
