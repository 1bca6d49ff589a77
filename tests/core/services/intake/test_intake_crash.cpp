#include "core/case/case_layout.h"
#include "core/services/intake/intake.h"
#include "core/storage/part_file.h"
#include "intake_test_files.h"
#include "syscall_trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr qint64 BIG = 400LL << 20;

bool allocate(const QString& path, qint64 size)
{
    QProcess p;
    p.start("fallocate", {"-l", QString::number(size), path});
    if (p.waitForFinished(30000) && p.exitCode() == 0)
        return true;
    intake_test_files::write_large(path, size);
    return QFileInfo(path).size() == size;
}

QFileInfoList videos(const QString& case_folder)
{
    return QDir(case_layout::bucket_dir(case_folder, CaseBucket::Videos))
        .entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
}

// How far the process `pid` has written into a part in the case's videos
// folder (the offset of its handle on it), or -1 when it holds none open.
qint64 part_write_offset(qint64 pid, const QString& case_folder)
{
    const QString videos_folder =
        QFileInfo(case_layout::bucket_dir(case_folder, CaseBucket::Videos)).canonicalFilePath();
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    qint64 furthest = -1;
    for (const QFileInfo& fd :
         QDir(proc + QStringLiteral("/fd")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QFileInfo target(fd.symLinkTarget());
        if (target.absolutePath() != videos_folder || !part_file::is_part_name(target.fileName()))
            continue;
        QFile info(proc + QStringLiteral("/fdinfo/") + fd.fileName());
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("pos:"))
                furthest = std::max(furthest, line.mid(4).trimmed().toLongLong());
    }
    return furthest;
}

} // namespace

// A filing reports its files only once their bytes and names are on the disk
// (the catalogue rows are written from that report), so a power cut after it
// cannot take a file the case lists, and a file takes its real name only once
// its bytes are there. More files than are held open at once, and a bucket
// folder the filing has to make again.
TEST(IntakeCrash, EveryCopyIsOnTheDiskBeforeTheFilingReportsIt)
{
    using syscall_trace::Kind;
    if (syscall_trace::strace_program().isEmpty())
        GTEST_SKIP() << "needs strace to watch the system calls";
    QTemporaryDir tmp;
    QDir().mkpath(tmp.filePath("desk"));
    QStringList drop;
    const int pages = part_file::DurableSet::WINDOW + 8;
    for (int i = 0; i < pages; ++i)
        drop << intake_test_files::write_file(tmp.filePath(QStringLiteral("desk/page%1.pdf").arg(i)),
                                              QByteArray(3000 + i, char('a' + i % 26)));
    drop << intake_test_files::write_file(tmp.filePath("desk/depo.mp4"), QByteArray(5000, 'v'));
    const QString case_folder = case_layout::ensure_case_tree(tmp.filePath("cases/Doe"));
    const QString videos_folder = case_layout::bucket_dir(case_folder, CaseBucket::Videos);
    ASSERT_TRUE(QDir(videos_folder).removeRecursively());

    const syscall_trace::Trace trace = syscall_trace::run(
        QStringLiteral(QH_INTAKE_CHILD), QStringList{case_folder} + drop, QStringLiteral(" written, "));
    if (trace.exit_code != 0 && !QFileInfo(videos_folder).isDir())
        GTEST_SKIP() << "strace could not run the filing here: " << trace.error_text.toStdString();
    ASSERT_EQ(trace.exit_code, 0) << trace.error_text.toStdString();
    ASSERT_TRUE(trace.stopped) << "the filing never wrote its report";
    const QString exhibits_folder = case_layout::bucket_dir(case_folder, CaseBucket::Exhibits);
    QStringList landed;
    for (int i = 0; i < pages; ++i)
        landed << QDir(exhibits_folder).filePath(QStringLiteral("page%1.pdf").arg(i));
    landed << QDir(videos_folder).filePath("depo.mp4");
    // Each copy's bytes are on the disk while it still has its hidden name:
    // a power cut can then never leave a short file under the real one.
    for (const QString& path : landed) {
        ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
        const qsizetype moved = trace.move_onto(QFileInfo(path).canonicalFilePath());
        ASSERT_GE(moved, 0) << "never moved into place before the report: " << path.toStdString();
        const QString part = trace.steps.at(moved).from;
        EXPECT_TRUE(part_file::is_part_name(QFileInfo(part).fileName())) << part.toStdString();
        const qsizetype synced = trace.first(Kind::DataSync, part);
        EXPECT_GE(synced, 0) << "the hidden copy was never synced: " << path.toStdString();
        EXPECT_LT(synced, moved) << "renamed before its data was on the disk: " << path.toStdString();
    }
    // Each name lives in its folder, synced after the last name moved into it;
    // the made-again folder's own name lives in the case folder.
    for (const QString& folder : {exhibits_folder, videos_folder}) {
        const QString real = QFileInfo(folder).canonicalFilePath();
        EXPECT_GE(trace.first(Kind::FolderSync, real, trace.last_move_into(real) + 1), 0)
            << "folder not synced after its names and before the report: " << folder.toStdString();
    }
    EXPECT_GE(trace.first(Kind::FolderSync, QFileInfo(case_folder).canonicalFilePath()), 0)
        << "the new bucket's name was not synced before the report";
}

// Each sync ends in a flush of the disk's cache; syncs that wait together
// share their flushes, so a filing of many small files syncs them side by
// side (each still before its own rename, as above) instead of one by one.
TEST(IntakeCrash, ManySmallCopiesAreSyncedSideBySide)
{
    if (syscall_trace::strace_program().isEmpty())
        GTEST_SKIP() << "needs strace to watch the system calls";
    QTemporaryDir tmp;
    QDir().mkpath(tmp.filePath("desk"));
    QStringList drop;
    for (int i = 0; i < 64; ++i)
        drop << intake_test_files::write_file(tmp.filePath(QStringLiteral("desk/note%1.pdf").arg(i)),
                                              QByteArray(100 + i, 'n'));
    const QString case_folder = case_layout::ensure_case_tree(tmp.filePath("cases/Roe"));

    const syscall_trace::Trace trace = syscall_trace::run(
        QStringLiteral(QH_INTAKE_CHILD), QStringList{case_folder} + drop, QStringLiteral(" written, "));
    if (trace.exit_code != 0 && !trace.stopped)
        GTEST_SKIP() << "strace could not run the filing here: " << trace.error_text.toStdString();
    ASSERT_TRUE(trace.stopped) << "the filing never wrote its report";
    EXPECT_EQ(trace.exit_code, 0);
    qsizetype synced = 0;
    for (const syscall_trace::Step& step : trace.steps)
        synced += step.kind == syscall_trace::Kind::DataSync ? 1 : 0;
    EXPECT_EQ(synced, 64);
    EXPECT_GT(trace.most_data_syncs_at_once, 1) << "every copy was synced alone, one flush each";
}

// A filing process killed in the middle of a large copy leaves no file under a
// real name that is shorter than its source; the next intake completes it.
TEST(IntakeCrash, KillingTheCopierNeverLeavesATruncatedFileUnderARealName)
{
    QTemporaryDir tmp;
    const QString a = tmp.filePath("desk/depo one.mp4");
    const QString b = tmp.filePath("desk/depo two.mp4");
    QDir().mkpath(tmp.filePath("desk"));
    ASSERT_TRUE(allocate(a, BIG));
    ASSERT_TRUE(allocate(b, BIG));

    bool caught_midway = false;
    QString case_folder;
    for (int attempt = 0; attempt < 6 && !caught_midway; ++attempt) {
        case_folder = case_layout::ensure_case_tree(tmp.filePath(QStringLiteral("cases/Doe%1").arg(attempt)));
        QProcess child;
        child.start(QStringLiteral(QH_INTAKE_CHILD), {case_folder, a, b});
        ASSERT_TRUE(child.waitForStarted(30000));
        // Wait until the child is partway through writing a copy, then kill
        // without warning. The part's size says nothing (its room is reserved
        // up front); the offset of the child's handle on it does.
        const auto partial = [&] {
            const qint64 at = part_write_offset(child.processId(), case_folder);
            return at > 0 && at < BIG;
        };
        // Looked at without pausing: a copy of the zeros of an unwritten
        // source can end between two of qWaitFor's naps on a busy machine.
        QElapsedTimer waited;
        waited.start();
        bool midway = false;
        while (!(midway = partial()) && child.state() == QProcess::Running && waited.elapsed() < 60000)
            QCoreApplication::processEvents();
        if (midway)
            child.kill();
        child.waitForFinished(30000);

        bool part_left = false;
        for (const QFileInfo& f : videos(case_folder)) {
            if (f.fileName().endsWith(".part")) {
                part_left = true;
                EXPECT_TRUE(f.fileName().startsWith('.')) << "a temporary name must not look like evidence";
            } else {
                EXPECT_EQ(f.size(), BIG) << "truncated under its real name: " << f.fileName().toStdString();
            }
        }
        caught_midway = part_left;
    }
    ASSERT_TRUE(caught_midway) << "the copy always finished before the kill";

    // Filing again after the crash completes the case under the real names.
    const intake::IntakeResult again = intake::intake_files({a, b}, case_folder);
    ASSERT_TRUE(again.ok());
    for (const QString& path : again.paths())
        EXPECT_EQ(QFileInfo(path).size(), BIG);
    EXPECT_EQ(QFileInfo(again.paths().at(0)).fileName(), "depo one.mp4");
    EXPECT_EQ(QFileInfo(again.paths().at(1)).fileName(), "depo two.mp4");
    for (const QFileInfo& f : videos(case_folder))
        EXPECT_FALSE(f.fileName().endsWith(".part")) << "the dead copier's part is swept by the next intake";
}
