#include "core/storage/object_store.h"
#include "core/storage/private_files.h"
#include "core/storage/project_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <sys/stat.h>

namespace {

int mode_of(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

class UmaskGuard
{
public:
    explicit UmaskGuard(mode_t mask) : old(::umask(mask)) {}
    ~UmaskGuard() { ::umask(old); }

private:
    mode_t old;
};

} // namespace

// The state folder and the per-user database hold case paths; new cases hold
// evidence: none of it is readable by other users, whatever the umask.
TEST(PrivateFiles, StateAndNewCasesAreOwnerOnly)
{
    const UmaskGuard open_umask(022);
    QTemporaryDir tmp;
    const QString state = tmp.filePath("state");
    const QString global = QDir(state).filePath("quillharbor_db.sqlite");
    auto db = std::make_unique<ProjectDatabase>(state);
    const QString project = db->create_case_project("Roe v Acme Holdings", tmp.path());
    db->open_project(project);
    db->objects().update_object("o1", {{"rel_x", 0.5}});
    const QString copy = tmp.filePath("copy.qhproj");
    ASSERT_TRUE(db->save_project_copy(copy));
    const QString folder = QFileInfo(project).absolutePath();

    const struct
    {
        QString path;
        int mode;
    } expected[] = {
        {state, 0700},   {global, 0600},           {folder, 0700},           {QDir(folder).filePath("Exhibits"), 0700},
        {project, 0600}, {project + "-wal", 0600}, {project + "-shm", 0600}, {copy, 0600},
    };
    for (const auto& e : expected)
        EXPECT_EQ(mode_of(e.path), e.mode) << e.path.toStdString();

    // An older run left the state open to others: the next start closes it.
    db.reset();
    ASSERT_EQ(::chmod(QFile::encodeName(state).constData(), 0755), 0);
    for (const char* suffix : {"", "-wal", "-shm"})
        if (QFileInfo::exists(global + suffix)) {
            ASSERT_EQ(::chmod(QFile::encodeName(global + suffix).constData(), 0644), 0);
        }
    db = std::make_unique<ProjectDatabase>(state);
    EXPECT_EQ(mode_of(state), 0700);
    for (const char* suffix : {"", "-wal", "-shm"})
        if (QFileInfo::exists(global + suffix)) {
            EXPECT_EQ(mode_of(global + suffix), 0600) << suffix;
        }

    // A folder the user chose to share keeps its mode.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0750), 0);
    db->create_case_project("Roe v Acme Holdings", tmp.path());
    EXPECT_EQ(mode_of(folder), 0750);
}

// A copy of an open case carries the writes still in its -wal: read on its
// own it holds the object the original just stored.
TEST(PrivateFiles, ADatabaseCopyCarriesTheWritesStillInItsJournal)
{
    QTemporaryDir tmp;
    ProjectDatabase db(tmp.filePath("state"));
    const QString project = db.create_case_project("Roe v Acme Holdings", tmp.path());
    db.open_project(project);
    db.objects().update_object("o1", {{"rel_x", 0.5}});
    ASSERT_GT(QFileInfo(project + "-wal").size(), 0);

    const QString copy = tmp.filePath("copy.qhproj");
    QString error;
    ASSERT_TRUE(private_files::copy_database(project, copy, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(copy + "-wal"));
    EXPECT_EQ(QFileInfo(copy).lastModified(), QFileInfo(project).lastModified());

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(copy).constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT count(*) FROM canvas_objects WHERE object_id = 'o1'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
    sqlite3_finalize(stmt);
    sqlite3_close(raw);

    EXPECT_FALSE(private_files::copy_database(tmp.filePath("gone.qhproj"), tmp.filePath("gone-copy.qhproj"), &error));
    EXPECT_FALSE(error.isEmpty());
}
