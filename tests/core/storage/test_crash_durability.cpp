// A writer process killed with SIGKILL in the middle of a stream of object
// writes: every write that returned before the kill must be in the file.
#include "core/storage/object_store.h"
#include "core/storage/project_database.h"
#include "storage_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {
// The parent sets this variable to the case path for the child alone. In an ordinary run it is
// unset, so the writer test skips instead of writing two million rows.
const char* const WRITER_ENV = "STORAGE_TEST_WRITER_CASE";
}

// The child half: runs only when re-invoked by the test below.
TEST(CrashDurability, WriterChild)
{
    const QString file = qEnvironmentVariable(WRITER_ENV);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the child of KilledWriterLosesNoReturnedWrite";
    ProjectDatabase db(QFileInfo(file).absolutePath() + "/writer_state");
    db.open_project(file);
    for (int i = 0; i < 2000000; ++i) {
        db.objects().update_object(QString("obj_%1").arg(i),
                                   {{"slide_id", "s1"}, {"rel_x", i}, {"metadata_json", QString("{\"n\":%1}").arg(i)}});
        // Printed only after the write has returned, so a line the parent reads stands for a
        // finished write. The flush matters: output to a pipe is buffered in blocks, and lines
        // still held in the child would die with it.
        std::printf("W %d\n", i);
        std::fflush(stdout);
    }
}

TEST(CrashDurability, KilledWriterLosesNoReturnedWrite)
{
    QTemporaryDir dir;
    StorageFixture setup;
    const QString file = setup.db().create_case_project("Crash", dir.path());

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(WRITER_ENV, file);
    QDir().mkpath(dir.filePath("tmp"));
    env.insert("TMPDIR", dir.filePath("tmp")); // the child's private HOME is left there
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CrashDurability.WriterChild"});
    ASSERT_TRUE(child.waitForStarted(30000));

    int confirmed = -1;
    QByteArray pending;
    // A chunk from the pipe can end in the middle of a line, so the tail waits in pending for its
    // newline. "W 41\nW 4" sets confirmed to 41 and keeps "W 4". The test framework's own output
    // lines lack the prefix and are dropped.
    auto drain = [&] {
        pending += child.readAllStandardOutput();
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(nl).trimmed();
            pending.remove(0, nl + 1);
            if (line.startsWith("W "))
                confirmed = line.mid(2).toInt();
        }
    };
    while (confirmed < 400 && child.state() == QProcess::Running) {
        child.waitForReadyRead(1000);
        drain();
    }
    // The kill must hit a writer that is still busy; a child that had already ended would prove
    // nothing about interrupted writes.
    ASSERT_EQ(child.state(), QProcess::Running) << "the writer stopped on its own";
    child.kill(); // SIGKILL
    ASSERT_TRUE(child.waitForFinished(30000));
    // Lines sent before the kill can still be waiting in the pipe, and they raise the number of
    // writes to be checked.
    drain();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    ASSERT_GE(confirmed, 400);

    EXPECT_EQ(sqlite3_cli(file, "PRAGMA integrity_check;"), QStringList{"ok"});
    ProjectDatabase check(dir.filePath("check_state"));
    check.open_project(file);
    const QVariantList rows = check.objects().get_slide_objects("s1");
    // Ids start at 0, so confirmed = 400 means at least 401 rows. More are allowed, as the writer
    // may have finished writes whose lines never arrived.
    EXPECT_GE(rows.size(), confirmed + 1);
    QSet<QString> present;
    for (const QVariant& r : rows)
        present.insert(r.toMap().value("object_id").toString());
    int missing = 0;
    for (int i = 0; i <= confirmed; ++i)
        missing += present.contains(QString("obj_%1").arg(i)) ? 0 : 1;
    EXPECT_EQ(missing, 0);
    const auto last = check.objects().get_object(QString("obj_%1").arg(confirmed));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->value("rel_x").toInt(), confirmed);
    EXPECT_EQ(last->value("metadata_json").toString(), QString("{\"n\":%1}").arg(confirmed));
    check.close_all();
    // WAL mode is recorded in the file itself, so a separate process can see that it survived the
    // kill.
    EXPECT_EQ(sqlite3_cli(file, "PRAGMA journal_mode;"), QStringList{"wal"});
}
