/*
 * Exercises creating cases and quick canvases, writing case metadata and keeping the recent list,
 * all against real files. Each test drives a ProjectManager built over a DatabaseManager, then
 * looks at the resulting file through separate SQLite connections or the sqlite3 command line
 * tool, so what is checked is what reached the disk. The scratch folder for quick canvases comes
 * from a static function and not from the test's temporary directory, so the fixture empties it
 * before each test.
 */
#include "core/project/project_manager.h"
#include "core/storage/database_manager.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/storage_error.h"
#include "wait.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Needs the sqlite3 tool on the search path. If it cannot start, the output is empty and so is the
// returned list, which makes a comparison with expected lines fail. One list entry is one
// non-empty output line.
QStringList cli(const QString& file, const QString& sql)
{
    QProcess p;
    p.start("sqlite3", {file, sql});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split('\n', Qt::SkipEmptyParts);
}

// The "<absent>" marker tells a missing row from a row stored with an empty value. Opening
// read-only keeps the check from changing the file under test.
QString meta(const QString& file, const QString& key)
{
    SqliteConnection c;
    c.open(file, SqliteConnection::Mode::ReadOnly);
    auto st = c.prepare("SELECT value FROM project_metadata WHERE key=?");
    st.bind(1, key);
    return st.step() ? st.column(0).toString() : QStringLiteral("<absent>");
}

// The default open mode also creates a missing file, which the loose canvas test relies on. One
// call may carry several statements separated by semicolons.
void add_row(const QString& file, const char* sql)
{
    SqliteConnection c;
    c.open(file);
    c.exec(sql);
}

// Until a file written now is stamped later than `moment` (file times follow
// a coarser clock than the process's).
void wait_for_file_clock_past(const QDateTime& moment)
{
    QTemporaryDir probe_dir;
    const QString probe = probe_dir.filePath(QStringLiteral("probe"));
    // Each call rewrites the probe, so its time moves on until it passes the wanted moment. A
    // failed open or write counts as not yet.
    const auto written_later = [&] {
        QFile f(probe);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write("t", 1) != 1)
            return false;
        // Closing flushes the buffered byte, so the time read next belongs to this write.
        f.close();
        return QFileInfo(probe).lastModified() > moment;
    };
    WAIT_TRUE(written_later());
}

} // namespace

class ProjectManagerTest : public ::testing::Test
{
protected:
    ProjectManagerTest() : db(dir.filePath("state")), manager(&db)
    {
        // Canvases left by an earlier test would shift the numbers that the quick canvas tests
        // expect.
        QDir(ProjectManager::scratch_dir()).removeRecursively();
        QDir().mkpath(dir.filePath("cases"));
        db.set_base_cases_dir(dir.filePath("cases"));
    }
    // Declaration order matters: the database needs the folder and the manager needs the database.
    // Destruction runs the other way, so the folder is removed last.
    QTemporaryDir dir;
    DatabaseManager db;
    ProjectManager manager;
};

TEST_F(ProjectManagerTest, CreateProjectSeedsMetadataAndKeepsTheTypedName)
{
    QSignalSpy created(&manager, &ProjectManager::project_created);
    // The empty second argument selects the base cases folder. The name is trimmed to "Smith:
    // v/Jones" for the metadata, while the folder and file names also lose the colon and slash and
    // become "Smith vJones".
    const QString path = manager.create_project("  Smith: v/Jones  ", {},
                                                {{"case_number", "24-1"},
                                                 {"court", ""},
                                                 {"ocr_enabled", ""},
                                                 {"future_autocopy", "1"},
                                                 {"bates_prefix", QVariant()}});
    EXPECT_EQ(path, QDir(dir.filePath("cases")).filePath("Smith vJones/Smith vJones.qhproj"));
    EXPECT_TRUE(QFileInfo(QDir(dir.filePath("cases")).filePath("Smith vJones/Scrap")).isDir());
    EXPECT_EQ(meta(path, "case_name"), QStringLiteral("Smith: v/Jones"));
    EXPECT_EQ(meta(path, "case_number"), QStringLiteral("24-1"));
    EXPECT_EQ(meta(path, "future_autocopy"), QStringLiteral("1"));
    // Empty strings and an invalid QVariant leave no row at all, so a reader can treat absence as
    // not set.
    for (const char* absent : {"court", "ocr_enabled", "bates_prefix"})
        EXPECT_EQ(meta(path, absent), QStringLiteral("<absent>")) << absent;
    // The T separates date and time in ISO 8601 text.
    EXPECT_TRUE(meta(path, "created_at").contains('T'));
    ASSERT_EQ(created.count(), 1);
    EXPECT_EQ(created.first().first().toString(), path);
    // WAL mode is recorded in the database file itself, so a separate process sees it too.
    EXPECT_EQ(cli(path, "PRAGMA journal_mode;"), QStringList{"wal"});
    EXPECT_EQ(cli(path, "PRAGMA integrity_check;"), QStringList{"ok"});

    // The same name again reuses the file and renews created_at only.
    const QString first_time = meta(path, "created_at");
    const qint64 stamped = QDateTime::currentMSecsSinceEpoch();
    WAIT_TRUE(QDateTime::currentMSecsSinceEpoch() > stamped); // created_at is kept to the millisecond
    // The folder is named outright this time but equals the base folder, so the path is the same.
    // The case number given only in the first call must survive the second.
    EXPECT_EQ(manager.create_project("Smith: v/Jones", dir.filePath("cases")), path);
    EXPECT_NE(meta(path, "created_at"), first_time);
    EXPECT_EQ(meta(path, "case_number"), QStringLiteral("24-1"));

    // Nothing of "%%%" is usable in a file name, so the fallback NewCase takes its place.
    EXPECT_EQ(QFileInfo(manager.create_project("%%%", dir.path())).fileName(), QStringLiteral("NewCase.qhproj"));
}

TEST_F(ProjectManagerTest, BlankNameIsRefusedAndNothingIsCreated)
{
    // A try block is used because the message is checked as well as the type. FAIL() ends the test
    // if the call returns normally.
    try {
        manager.create_project("   ", dir.filePath("blank"));
        FAIL();
    } catch (const StorageError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Case name cannot be empty."));
    }
    // The name is refused before any folder is made, so even the requested base folder does not
    // exist.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("blank")));
}

TEST_F(ProjectManagerTest, SetProjectMetadataWritesOnlyNonEmptyRowsOfExistingFiles)
{
    const QString path = manager.create_project("Merge");
    manager.set_project_metadata(path, {{"ocr_enabled", "1"}, {"court", ""}});
    EXPECT_EQ(meta(path, "ocr_enabled"), QStringLiteral("1"));
    EXPECT_EQ(meta(path, "court"), QStringLiteral("<absent>"));
    const QString missing = dir.filePath("none.qhproj");
    // A missing file is skipped silently: an exception here would fail the test, and opening it
    // for writing could have created it.
    manager.set_project_metadata(missing, {{"ocr_enabled", "1"}});
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// Metadata is never written into another program's database named like a case.
TEST_F(ProjectManagerTest, ForeignFilesGetNoMetadata)
{
    const QString foreign = dir.filePath("Other/Other.qhproj");
    QDir().mkpath(dir.filePath("Other"));
    cli(foreign,
        "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT); INSERT INTO moz_places (url) VALUES ('x');");
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Comparing every byte also catches changes that no table shows, such as a switch of journal
    // mode in the file header.
    const QByteArray before = f.readAll();
    f.close();
    EXPECT_THROW(manager.set_project_metadata(foreign, {{"ocr_enabled", "1"}}), StorageError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(ProjectManagerTest, QuickCanvasesAreReclaimedReusedOrNumbered)
{
    QSignalSpy created(&manager, &ProjectManager::project_created);
    const QString first = manager.create_quick_canvas();
    EXPECT_EQ(first, QDir(ProjectManager::scratch_dir()).filePath("QuickCanvas/QuickCanvas.qhproj"));
    EXPECT_EQ(meta(first, "case_name"), QStringLiteral("Quick Canvas"));
    EXPECT_EQ(created.count(), 1);

    // Untouched: handed back, nothing written, no signal.
    EXPECT_EQ(manager.create_quick_canvas(), first);
    EXPECT_EQ(created.count(), 1);

    // Once it holds objects, the next is numbered 2; a video source in 2 makes 3.
    add_row(first, "CREATE TABLE canvas_objects (object_id TEXT); INSERT INTO canvas_objects VALUES ('o');");
    const QString second = manager.create_quick_canvas();
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("QuickCanvas 2.qhproj"));
    // Here canvas_objects exists but is empty, so only the video source row marks the canvas as
    // used.
    add_row(second,
            "CREATE TABLE canvas_objects (object_id TEXT); CREATE TABLE video_sources (source_id TEXT);"
            " INSERT INTO video_sources VALUES ('s');");
    const QString third = manager.create_quick_canvas();
    EXPECT_EQ(QFileInfo(third).fileName(), QStringLiteral("QuickCanvas 3.qhproj"));
    // Three canvases were made and one was handed back, so reuse adds no signal.
    EXPECT_EQ(created.count(), 3);

    // A drop reuses the most recently changed canvas, even a touched one.
    wait_for_file_clock_past(std::max(QFileInfo(second).lastModified(), QFileInfo(third).lastModified()));
    add_row(first, "INSERT INTO canvas_objects VALUES ('o2');");
    EXPECT_EQ(manager.create_quick_canvas(true), first);

    // A canvas that cannot be inspected is never reclaimed.
    QFile junk(third);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A run of 'z' bytes lacks the SQLite header, so the file cannot be read as a database.
    junk.write(QByteArray(2048, 'z'));
    junk.close();
    EXPECT_FALSE(ProjectManager::is_untouched(third));
    // Canvases 1 and 2 hold content and 3 is unreadable, so the next free number is 4.
    EXPECT_EQ(QFileInfo(manager.create_quick_canvas()).fileName(), QStringLiteral("QuickCanvas 4.qhproj"));
}

TEST_F(ProjectManagerTest, DropWithNoScratchCanvasCreatesOne)
{
    // The fixture has just emptied the scratch folder, so the request to reuse a canvas falls back
    // to making the first, unnumbered one.
    EXPECT_EQ(QFileInfo(manager.create_quick_canvas(true)).fileName(), QStringLiteral("QuickCanvas.qhproj"));
}

TEST_F(ProjectManagerTest, LegacyLooseCanvasMovesIntoACaseFolderOnce)
{
    const QString root = dir.filePath("cases");
    const QString loose = QDir(root).filePath("QuickCanvas.qhproj");
    // A loose canvas lies directly in the base folder instead of in a folder of its own. The move
    // happens as a side effect of asking for a quick canvas, so the returned path is ignored.
    add_row(loose, "CREATE TABLE project_metadata (key TEXT PRIMARY KEY, value TEXT);");
    manager.create_quick_canvas();
    const QString moved = QDir(root).filePath("QuickCanvas/QuickCanvas.qhproj");
    EXPECT_TRUE(QFileInfo(moved).isFile());
    EXPECT_FALSE(QFileInfo::exists(loose));
    EXPECT_TRUE(QFileInfo(QDir(root).filePath("QuickCanvas/Exhibits")).isDir());

    // The first move left no loose file, so another is made to meet a destination that is now
    // taken.
    add_row(loose, "CREATE TABLE project_metadata (key TEXT PRIMARY KEY, value TEXT);");
    manager.create_quick_canvas();
    EXPECT_TRUE(QFileInfo(loose).isFile()) << "stays put when the destination exists";
}

TEST_F(ProjectManagerTest, RecentCasesPassThrough)
{
    const QString a = manager.create_project("A");
    db.add_recent_project(a);
    // This file does not exist, so the list of one below shows that missing cases are left out.
    db.add_recent_project(dir.filePath("gone.qhproj"));
    ASSERT_EQ(manager.get_recent_projects().size(), 1);
    manager.remove_recent_project(a);
    EXPECT_TRUE(manager.get_recent_projects().isEmpty());
    EXPECT_EQ(manager.get_default_base_dir(), dir.filePath("cases"));
}
