#include "core/case/case_copy.h"
#include "core/storage/database_manager.h"
#include "case_on_disk.h"
#include "file_size_limit.h"
#include "killed_child.h"
#include "test_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace {

constexpr const char* SAVE_AS_CHILD_ENV = "QH_TEST_SAVE_AS_CHILD";

// Every file under `folder` but the project file's, relative to it, with its digest.
QMap<QString, QByteArray> bucket_digests(const QString& folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (!relative.contains(QLatin1Char('/')))
            continue; // the project file and its journals
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
            out.insert(relative, hash.result());
    }
    return out;
}

// What the sqlite3 program says of a project file's pages.
QString integrity_of(const QString& project)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-readonly"), project, QStringLiteral("PRAGMA integrity_check;")});
    if (!sqlite.waitForFinished(30000))
        return QStringLiteral("sqlite3 did not run");
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

// One Save As of the open case to `chosen`, the steps the window takes, on this thread.
bool save_as(DatabaseManager& db, const QString& chosen, const std::function<void(int, int)>& progress)
{
    const case_copy::Plan plan = case_copy::plan(db.project_path(), chosen);
    if (plan.refusal != case_copy::Refusal::None)
        return false;
    case_copy::Staging staging(plan);
    return db.save_project_copy(staging.project()) &&
        case_copy::copy_buckets(db.get_project_dir(), staging.folder(), progress) && staging.finish();
}

} // namespace

TEST(CaseCopy, SaveAsRefusesTheOpenProjectItsOwnFolderAndExistingFolders)
{
    QTemporaryDir root;
    const QString case_dir = root.filePath("Marsh");
    const QString project = case_dir + "/Marsh.qhproj";
    EXPECT_FALSE(test_files::write_file(project, "x").isEmpty());
    QDir().mkpath(root.filePath("Taken"));
    QDir().mkpath(root.filePath("elsewhere"));
    using R = case_copy::Refusal;
    const struct
    {
        QString chosen;
        R refusal;
        QString folder; // relative to root, when accepted
    } cases[] = {
        {project, R::OpenProject, {}},
        {case_dir + "/Inner.qhproj", R::InsideCase, {}},
        {case_dir + "/Exhibits/Deep", R::InsideCase, {}},
        {root.filePath("Marsh.qhproj"), R::OpenProject, {}}, // names the open case again
        {root.filePath("Taken.qhproj"), R::Exists, {}},
        {root.filePath("missing/Copy.qhproj"), R::Unwritable, {}},
        {root.filePath("elsewhere/Marsh Copy"), R::None, "elsewhere/Marsh Copy"},
        {root.filePath("Second.qhproj"), R::None, "Second"},
        {root.filePath("Bad:Name?.qhproj"), R::None, "BadName"},
    };
    for (const auto& c : cases) {
        const case_copy::Plan plan = case_copy::plan(project, c.chosen);
        EXPECT_EQ(plan.refusal, c.refusal) << c.chosen.toStdString();
        if (c.refusal == R::None) {
            EXPECT_EQ(plan.folder, root.filePath(c.folder)) << c.chosen.toStdString();
            EXPECT_EQ(QFileInfo(plan.project).fileName(), QFileInfo(plan.folder).fileName() + ".qhproj");
        }
    }
    EXPECT_EQ(case_copy::plan({}, root.filePath("Any.qhproj")).refusal, R::NoCase);
}

TEST(CaseCopy, BucketsAreCopiedFileByFileAndNothingIsOverwritten)
{
    QTemporaryDir root;
    const QString source = root.filePath("Marsh");
    EXPECT_FALSE(test_files::write_file(source + "/Exhibits/a.pdf", "pdf bytes").isEmpty());
    EXPECT_FALSE(test_files::write_file(source + "/Exhibits/Sub/b.png", "png bytes").isEmpty());
    EXPECT_FALSE(test_files::write_file(source + "/Transcripts/t.txt", "transcript").isEmpty());
    EXPECT_FALSE(test_files::write_file(source + "/not a bucket/private.txt", "stays").isEmpty());
    QDir().mkpath(source + "/Clips");
    const QString dest = root.filePath("Copy");
    QDir().mkpath(dest);
    QList<QPair<int, int>> steps;
    QString reason;
    ASSERT_TRUE(case_copy::copy_buckets(
        source, dest,
        [&](int done, int total) {
            steps.append({done, total});
        },
        &reason))
        << reason.toStdString();
    EXPECT_EQ(test_files::read_all(dest + "/Exhibits/a.pdf"), "pdf bytes");
    EXPECT_EQ(test_files::read_all(dest + "/Exhibits/Sub/b.png"), "png bytes");
    EXPECT_EQ(test_files::read_all(dest + "/Transcripts/t.txt"), "transcript");
    EXPECT_TRUE(QFileInfo(dest + "/Clips").isDir()) << "empty buckets come along";
    EXPECT_FALSE(QFileInfo::exists(dest + "/not a bucket")) << "only the case's buckets";
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.first(), qMakePair(0, 3));
    EXPECT_EQ(steps.last(), qMakePair(3, 3));

    // A second copy into the same place refuses instead of replacing.
    EXPECT_FALSE(test_files::write_file(source + "/Exhibits/a.pdf", "changed").isEmpty());
    EXPECT_FALSE(case_copy::copy_buckets(source, dest, {}, &reason));
    EXPECT_EQ(test_files::read_all(dest + "/Exhibits/a.pdf"), "pdf bytes") << "the earlier copy is untouched";
    for (const QString& name : QDir(dest + "/Exhibits").entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.endsWith(".part")) << "no part file is left behind: " << name.toStdString();
}

// A Save As onto a disk that cannot take a file of the case stops at that
// file with the system's reason (here a file size limit; on a full disk "No
// space left on device"), before its first byte, and leaves no part of it in
// the copy; the case itself is untouched.
TEST(CaseCopy, AFileThatCannotFitStopsTheCopyAndLeavesNoPart)
{
    QTemporaryDir root;
    const QString source = root.filePath("Marsh");
    QByteArray records(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < records.size(); ++i)
        records[i] = char(i * 31 + i / 777);
    EXPECT_FALSE(test_files::write_file(source + "/Exhibits/records.pdf", records).isEmpty());
    const QString dest = root.filePath("Copy");
    QDir().mkpath(dest);
    if (!FileSizeLimit::can_reserve_in(dest))
        GTEST_SKIP() << "this file system cannot reserve room ahead of the bytes";
    QString reason;
    {
        const FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.is_set());
        EXPECT_FALSE(case_copy::copy_buckets(source, dest, {}, &reason));
    }
    EXPECT_EQ(reason, QString::fromStdString(std::generic_category().message(EFBIG)));
    EXPECT_EQ(QDir(dest + "/Exhibits").entryList(QDir::Files | QDir::Hidden), QStringList())
        << "neither a part nor the file under its name";
    EXPECT_TRUE(test_files::read_all(source + "/Exhibits/records.pdf") == records);
}

// The child half of the kill test: one Save As of the case it was given, a
// line as each file of the buckets begins.
TEST(KilledSaveAsChild, SavesWhenAsked)
{
    const QStringList orders = qEnvironmentVariable(SAVE_AS_CHILD_ENV).split('\n');
    if (orders.size() != 3)
        GTEST_SKIP() << "runs only as the kill test's child";
    DatabaseManager db(orders.at(2));
    db.open_project(orders.at(0));
    const bool saved = save_as(db, orders.at(1), [](int done, int) {
        std::printf("copying %d\n", done);
        std::fflush(stdout);
    });
    db.close_all();
    EXPECT_TRUE(saved);
}

// A Save As killed at random points leaves no folder under the chosen name,
// or one that holds the whole case; Save As to that name again then works
// and leaves nothing of the killed copy beside it.
TEST(KilledSaveAs, TheChosenNameHoldsTheWholeCaseOrNothingAndARetryWorks)
{
    CaseOnDisk disk(QStringLiteral("Marsh"));
    ASSERT_TRUE(disk.is_valid());
    for (int i = 1; i <= 8; ++i) {
        QByteArray bytes(6 << 20, Qt::Uninitialized);
        QRandomGenerator(quint32(i)).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        const QString bucket = i % 2 ? QStringLiteral("Exhibits") : QStringLiteral("Videos");
        ASSERT_FALSE(
            test_files::write_file(QStringLiteral("%1/%2/file %3.bin").arg(disk.folder(), bucket).arg(i), bytes)
                .isEmpty());
    }
    const QMap<QString, QByteArray> whole = bucket_digests(disk.folder());
    ASSERT_EQ(whole.size(), 8);
    QTemporaryDir target;
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator random(seed);

    int caught_midway = 0;
    QStringList not_whole; // the names a killed copy did not finish
    for (int kill = 0; kill < 10; ++kill) {
        const QString chosen = target.filePath(QStringLiteral("Copy %1").arg(kill));
        // Progress starts at 0 before the first file, so 1..9 spans the copy.
        const int after = int(random.bounded(1, 10));
        const int pause_us = int(random.bounded(0, 30000));
        SCOPED_TRACE(testing::Message() << "killed " << pause_us << " us after step " << after);
        const killed_child::Run run = killed_child::run_and_kill(
            QStringLiteral("KilledSaveAsChild.*"), SAVE_AS_CHILD_ENV,
            disk.project() + QLatin1Char('\n') + chosen + QLatin1Char('\n') +
                target.filePath(QStringLiteral("state%1").arg(kill)),
            "copying ", after, pause_us);
        ASSERT_TRUE(run.started);
        caught_midway += run.killed ? 1 : 0;
        const QString project = chosen + QStringLiteral("/Copy %1.qhproj").arg(kill);
        const bool there = QFileInfo::exists(chosen);
        const bool complete = there && bucket_digests(chosen) == whole && integrity_of(project) == QStringLiteral("ok");
        EXPECT_TRUE(!there || complete) << "a folder under the chosen name holds part of the case";
        if (!complete)
            not_whole << chosen;
    }
    EXPECT_GT(caught_midway, 0) << "every Save As finished before its kill";

    // Each name a kill left unfinished can be chosen again, and the copy is whole.
    for (const QString& chosen : std::as_const(not_whole)) {
        ASSERT_TRUE(save_as(disk.db(), chosen, {})) << "a retry after a kill is refused: " << chosen.toStdString();
        EXPECT_EQ(bucket_digests(chosen), whole);
        EXPECT_EQ(integrity_of(chosen + QLatin1Char('/') + QFileInfo(chosen).fileName() + QStringLiteral(".qhproj")),
                  QStringLiteral("ok"));
    }
    for (const QString& name : QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << "a killed copy is left beside: " << name.toStdString();
}
