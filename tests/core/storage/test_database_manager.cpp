/*
 * Checks when the manager announces that a case was opened or saved. A write to a case starts a
 * debounce timer, and project_saved is given once when it runs out, at once on save_now, or early
 * when the case is switched or closed. The tests count those signals with spies and wait past the
 * interval to show that no second one follows. Other tests cover calls with no case open and the
 * default folders.
 */
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "core/storage/slide_store.h"
#include "storage_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The folder is declared before the manager because the manager's constructor argument uses it; it
// is also destroyed after it, so the files outlive their connections.
class DatabaseManagerTest : public ::testing::Test
{
protected:
    DatabaseManagerTest() : manager(dir.filePath("state")) {}
    QString make_case(const QString& name) { return manager.create_case_project(name, dir.path()); }
    QTemporaryDir dir;
    DatabaseManager manager;
};

TEST_F(DatabaseManagerTest, NoCaseOpenGivesEmptyResults)
{
    EXPECT_FALSE(manager.has_project());
    EXPECT_TRUE(manager.objects().get_slide_objects("s").isEmpty());
    EXPECT_TRUE(manager.slides().get_ordered_slides().isEmpty());
    EXPECT_FALSE(manager.get_project_meta("case_name"));
    QSignalSpy saved(&manager, &DatabaseManager::project_saved);
    // With no case open the write is dropped quietly: it neither throws nor starts the timer, and
    // save_now has nothing to announce.
    manager.objects().update_object("o", {{"rel_x", 1}});
    manager.save_now();
    EXPECT_FALSE(manager.save_pending());
    EXPECT_EQ(saved.count(), 0);
}

TEST_F(DatabaseManagerTest, ProjectOpenedFiresInsideOpenBeforeAnythingIsRestored)
{
    const QString file = make_case("A");
    bool returned = false;
    QStringList seen_tables;
    QString seen_path;
    // The slot must run inside open_project. The flag turns true only after that call returns, so
    // a queued or late signal would fail the first check.
    QObject::connect(&manager, &DatabaseManager::project_opened, [&](const QString& path) {
        EXPECT_FALSE(returned);
        seen_path = path;
        seen_tables = manager.core().project_conn()->table_names();
        EXPECT_TRUE(manager.slides().get_ordered_slides().isEmpty());
    });
    manager.open_project(file);
    returned = true;
    EXPECT_EQ(seen_path, QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(seen_tables.size(), 26) << "schema current for listeners";
}

TEST_F(DatabaseManagerTest, BurstOfWritesGivesOneDebouncedNotice)
{
    EXPECT_EQ(manager.save_debounce_interval(), 1500);
    const QString file = make_case("A");
    manager.open_project(file);
    QSignalSpy saved(&manager, &DatabaseManager::project_saved);
    // All ten writes fall within one interval, so they share a single notice.
    for (int i = 0; i < 10; ++i)
        manager.objects().update_object("o", {{"rel_x", i}});
    EXPECT_TRUE(manager.save_pending());
    EXPECT_EQ(saved.count(), 0);
    ASSERT_TRUE(saved.wait(10000));
    QTest::qWait(200); // time for a second notice that must not come
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.first().first().toString(), QFileInfo(file).absoluteFilePath());

    // Silent writes never start the timer.
    manager.slides().save_slide_thumbnail("s", "png");
    // These three calls change the case too, but must not lead to a notice. The timer is idle here
    // since the earlier notice has already fired, so a pending save could only come from them.
    manager.set_project_meta("k", "v");
    manager.objects().delete_placement("o", "s");
    EXPECT_FALSE(manager.save_pending());
}

TEST_F(DatabaseManagerTest, SaveNowReplacesThePendingNotice)
{
    manager.open_project(make_case("A"));
    QSignalSpy saved(&manager, &DatabaseManager::project_saved);
    manager.objects().update_object("o", {{"rel_x", 1}});
    manager.save_now();
    EXPECT_EQ(saved.count(), 1);
    EXPECT_FALSE(manager.save_pending());
    // 1800 ms is the 1500 ms interval plus a margin.
    QTest::qWait(1800); // past the debounce: the replaced notice must not come
    EXPECT_EQ(saved.count(), 1);
}

TEST_F(DatabaseManagerTest, PendingNoticeNamesItsOwnCaseAcrossASwitch)
{
    const QString a = QFileInfo(make_case("A")).absoluteFilePath();
    const QString b = QFileInfo(make_case("B")).absoluteFilePath();
    manager.open_project(a);
    QStringList events;
    QObject::connect(&manager, &DatabaseManager::project_saved, [&](const QString& p) { events.append("saved " + p); });
    QObject::connect(&manager, &DatabaseManager::project_opened,
                     [&](const QString& p) { events.append("opened " + p); });
    // This leaves a notice pending for the first case. Opening the second must give it first, with
    // the first case's path, so the list reads saved A, then opened B.
    manager.objects().update_object("o", {{"rel_x", 1}});
    manager.open_project(b);
    EXPECT_FALSE(manager.save_pending());
    QTest::qWait(1800); // past the debounce: no late notice for either case
    EXPECT_EQ(events, (QStringList{"saved " + a, "opened " + b}));

    // Pending at close: given at once for the closed case, never later.
    manager.objects().update_object("o", {{"rel_x", 2}});
    manager.close_project();
    QTest::qWait(1800); // past the debounce: nothing more after the close
    EXPECT_EQ(events.last(), "saved " + b);
    // Three in total: saved A, opened B, saved B. A timer still running after the close would add
    // a fourth.
    EXPECT_EQ(events.size(), 3);
}

TEST_F(DatabaseManagerTest, CloseAllStopsTheTimerAndIsIdempotent)
{
    manager.open_project(make_case("A"));
    QSignalSpy saved(&manager, &DatabaseManager::project_saved);
    manager.objects().update_object("o", {{"rel_x", 1}});
    // Unlike close_project, close_all drops the pending notice instead of giving it. The second
    // call finds everything closed already and must do no harm.
    manager.close_all();
    manager.close_all();
    EXPECT_FALSE(manager.save_pending());
    EXPECT_FALSE(manager.has_project());
    EXPECT_EQ(manager.core().global_conn(), nullptr);
    EXPECT_EQ(saved.count(), 0);
}

// Constructing the manager is enough to create its database file; no case has to be opened.
TEST(DatabaseManagerStateFolder, TheProgramsManagerKeepsItsFileInTheStateFolder)
{
    const DatabaseManager manager(DatabaseManager::GLOBAL_DB_DIR());
    EXPECT_EQ(manager.parent(), nullptr);
    EXPECT_EQ(DatabaseManager::GLOBAL_DB_DIR(), QDir::home().filePath(".quillharbor"));
    EXPECT_TRUE(QFileInfo(QDir::home().filePath(".quillharbor/quillharbor_db.sqlite")).isFile());
    EXPECT_EQ(DatabaseManager::qt_default_cases_dir(), QDir::home().filePath("Documents/QuillHarbor"));
}
