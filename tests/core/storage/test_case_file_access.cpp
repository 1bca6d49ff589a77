#include "core/storage/object_store.h"
#include "core/storage/project_database.h"
#include "core/storage/storage_error.h"
#include "storage_fixture.h"
#include "test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* CHILD_ENV = "QH_TEST_READ_ONLY_CHILD";

// Another program's database, written with the SQLite C API as that program would.
void write_foreign(const QString& path, const char* journal)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    const QByteArray sql = QByteArray("PRAGMA journal_mode=") + journal +
        "; CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT);"
        " INSERT INTO moz_places (url) VALUES ('https://example.org');";
    ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
}

void set_mode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

} // namespace

// A database of another program named like a case is refused and left byte
// for byte as it was, and so is an empty file.
TEST(CaseFileAccess, ForeignDatabasesAndEmptyFilesAreRefusedUnchanged)
{
    StorageFixture f;
    for (const char* journal : {"DELETE", "WAL"}) {
        const QString path = f.path(QStringLiteral("places_%1.qhproj").arg(journal));
        write_foreign(path, journal);
        const QByteArray before = test_files::read_all(path);
        try {
            f.db().open_project(path);
            ADD_FAILURE() << journal << ": another program's file was opened";
        } catch (const StorageError& e) {
            EXPECT_EQ(e.code(), QStringLiteral("not_a_case")) << journal;
        }
        EXPECT_FALSE(f.db().has_project());
        EXPECT_EQ(test_files::read_all(path), before) << journal;
        EXPECT_FALSE(QFileInfo::exists(path + "-wal")) << journal;
    }

    // A file of no bytes says nothing of being a case: no case is set up in it.
    const QString empty = f.path("Empty.qhproj");
    QFile(empty).open(QIODevice::WriteOnly);
    ASSERT_EQ(QFileInfo(empty).size(), 0);
    try {
        f.db().open_project(empty);
        ADD_FAILURE() << "an empty file was opened";
    } catch (const StorageError& e) {
        EXPECT_EQ(e.code(), QStringLiteral("empty"));
    }
    EXPECT_FALSE(f.db().has_project());
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    for (const char* companion : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFileInfo::exists(empty + companion)) << companion;
}

// The child side: opens each case given as a user who may not write it.
TEST(CaseFileAccessChild, OpensReadOnly)
{
    const QStringList args = qEnvironmentVariable(CHILD_ENV).split('\n', Qt::SkipEmptyParts);
    if (args.size() < 2)
        GTEST_SKIP() << "runs only as the read-only test's child";
    if (::geteuid() == 0) {
        // Root writes anything; the test's user is nobody.
        ASSERT_EQ(::setgid(65534), 0);
        ASSERT_EQ(::setuid(65534), 0);
    }
    ProjectDatabase db(args.at(0));
    for (const QString& project : args.mid(1)) {
        SCOPED_TRACE(project.toStdString());
        db.open_project(project);
        ASSERT_TRUE(db.has_project());
        EXPECT_TRUE(db.is_read_only());
        ASSERT_TRUE(db.objects().get_object("o1").has_value());
        EXPECT_EQ(db.objects().get_object("o1")->value("rel_x").toDouble(), 0.25);
        try {
            EXPECT_FALSE(db.objects().update_object("o1", {{"rel_x", 0.75}}));
        } catch (const StorageError&) {
        }
        db.close_project();
    }
}

// A case file or folder the user may not write opens read-only instead of
// failing later on every edit; nothing in the file changes.
TEST(CaseFileAccess, ReadOnlyFileAndFolderOpenReadOnly)
{
    QTemporaryDir tmp;
    set_mode(tmp.path(), 0755);
    const QString state = tmp.filePath("child_state");
    ASSERT_TRUE(QDir().mkpath(state));
    set_mode(state, 0777);

    QStringList projects;
    {
        ProjectDatabase db(tmp.filePath("state"));
        for (const char* name : {"ReadOnlyFile", "ReadOnlyFolder"}) {
            const QString project = db.create_case_project(name, tmp.path());
            db.open_project(project);
            ASSERT_TRUE(db.objects().update_object("o1", {{"rel_x", 0.25}}));
            db.close_project();
            projects << project;
        }
    }
    set_mode(projects[0], 0444);
    set_mode(QFileInfo(projects[0]).absolutePath(), 0777);
    set_mode(projects[1], 0666);
    set_mode(QFileInfo(projects[1]).absolutePath(), 0555);
    const QByteArray before[] = {test_files::read_all(projects[0]), test_files::read_all(projects[1])};

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(CHILD_ENV, state + '\n' + projects.join('\n'));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CaseFileAccessChild.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[       OK ] CaseFileAccessChild.OpensReadOnly")) << out.toStdString();
    EXPECT_EQ(test_files::read_all(projects[0]), before[0]);
    EXPECT_EQ(test_files::read_all(projects[1]), before[1]);
    set_mode(QFileInfo(projects[1]).absolutePath(), 0755); // lets the temporary folder go
}
