/*
 * Runs a child program under strace once for each way of copying a file into or out of a case,
 * then reads the order of its system calls from the trace. The parent builds the input files and
 * the list of paths that should appear; the child gets the door's name, the source and the target
 * and does the copying. For each landed path the test finds the move onto it, takes the part name
 * it came from, and looks for the syncs around that move.
 */
#include "core/storage/case_bucket.h"
#include "core/case/case_layout.h"
#include "core/storage/part_file.h"
#include "syscall_trace.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Two seconds of colour in WMV2, a codec that gets a working copy.
QString make_wmv(const QString& path)
{
    // ffmpeg does not create the folder of its output file, so it has to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QProcess ff;
    ff.start(QStringLiteral("ffmpeg"),
             {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=160x90:r=25:d=2", "-c:v", "wmv2", path});
    // A missing program, a timeout or a failed encode all give an empty path, which the caller's
    // check on the source turns into a test failure.
    return ff.waitForFinished(60000) && ff.exitCode() == 0 ? path : QString();
}

// The name does double duty: it picks the set-up branch in the test and is the first argument to
// the child.
struct Door
{
    const char* name;
    bool needs_ffmpeg;
    bool name_recorded; // a case row will name the copy: its folder must be synced too
};

} // namespace

// Every door that copies a file in gives it its real name only once its bytes
// are on the disk, so a power cut leaves a hidden part or the whole file, never
// a short one under the real name; where a case row will name the copy, the
// folder holding the new name is synced before the door returns.
TEST(CopyDoors, EachCopyIsOnTheDiskBeforeItTakesItsName)
{
    if (syscall_trace::strace_program().isEmpty())
        GTEST_SKIP() << "needs strace to watch the system calls";
    const bool ffmpeg = !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
    // The exported frame is the one door whose folder sync is not demanded.
    const Door doors[] = {
        {"exhibit", false, true},      {"video", false, true},     {"working_copy", true, true},
        {"frame_export", true, false}, {"case_copy", false, true}, {"picture_version", false, true},
    };
    for (const Door& door : doors) {
        SCOPED_TRACE(door.name);
        if (door.needs_ffmpeg && !ffmpeg)
            continue;
        // A fresh folder for each door, so a name taken by one copy cannot change where the next
        // one lands.
        QTemporaryDir tmp;
        const QString case_folder = case_layout::ensure_case_tree(tmp.filePath("cases/Doe"));
        const QString exhibits = case_layout::bucket_dir(case_folder, CaseBucket::Exhibits);
        const QString videos = case_layout::bucket_dir(case_folder, CaseBucket::Videos);
        QString from;
        QString into;
        QStringList landed;
        const QString name(QLatin1String(door.name));
        if (name == "exhibit") {
            from = test_files::write_file(tmp.filePath("desk/records.pdf"), QByteArray(200000, 'r'));
            into = exhibits;
            landed << QDir(exhibits).filePath("records.pdf");
        } else if (name == "video") {
            from = test_files::write_file(tmp.filePath("desk/depo.mp4"), QByteArray(300000, 'v'));
            into = videos;
            landed << QDir(videos).filePath("depo.mp4");
        } else if (name == "working_copy") {
            from = make_wmv(tmp.filePath("desk/depo.wmv"));
            // Here the target is the full path of the new file, while the exhibit and video doors
            // are given a folder.
            into = QDir(videos).filePath("source-1.work.webm");
            landed << into;
        } else if (name == "frame_export") {
            from = make_wmv(tmp.filePath("desk/depo.wmv"));
            into = tmp.filePath("desk/frame.png");
            landed << into;
        } else if (name == "picture_version") {
            const QString images = case_layout::bucket_dir(case_folder, CaseBucket::Images);
            from = test_files::write_file(QDir(images).filePath("scan.png"), QByteArray(4000, 's'));
            // No target is passed for this door: the new version is expected beside its source
            // under a derived name.
            landed << QDir(images).filePath("scan_edited.png");
        } else {
            // The source is the whole case, with a file in each of two buckets, so the order is
            // checked for both copies and not just one.
            from = case_folder;
            test_files::write_file(QDir(exhibits).filePath("a.pdf"), QByteArray(5000, 'a'));
            test_files::write_file(case_layout::bucket_dir(case_folder, CaseBucket::Images) + "/b.png",
                                   QByteArray(6000, 'b'));
            into = tmp.filePath("copies/Doe copy");
            QDir().mkpath(into);
            landed << QDir(into).filePath("Exhibits/a.pdf") << QDir(into).filePath("Images/b.png");
        }
        ASSERT_FALSE(from.isEmpty());

        const syscall_trace::Trace trace = syscall_trace::run(QStringLiteral(QH_COPY_DOOR_CHILD), {name, from, into},
                                                              QStringLiteral("landed "));
        // Where tracing is refused the run proves nothing, so it skips instead of failing. The
        // skip leaves the test function, so the remaining doors are not tried either.
        if (!trace.ran || (trace.exit_code != 0 && trace.error_text.contains("ptrace")))
            GTEST_SKIP() << "strace could not run here: " << trace.error_text.toStdString();
        ASSERT_EQ(trace.exit_code, 0) << trace.error_text.toStdString();
        ASSERT_TRUE(trace.stopped) << "the door never said where the copy landed";
        for (const QString& path : landed) {
            ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
            // The canonical form has symlinks in the temporary path resolved; the file must exist
            // by now, since this is empty for a missing one.
            const QString real = QFileInfo(path).canonicalFilePath();
            const qsizetype moved = trace.move_onto(real);
            ASSERT_GE(moved, 0) << "never moved into place: " << path.toStdString();
            const QString part = trace.steps.at(moved).from;
            EXPECT_TRUE(part_file::is_part_name(QFileInfo(part).fileName())) << part.toStdString();
            // The sync is looked up under the part's name, because the bytes must be down before
            // the move. With the move at step 15, a sync at step 12 passes, while one at step 18
            // or none at all (negative) fails.
            const qsizetype synced = trace.first(syscall_trace::Kind::DataSync, part);
            EXPECT_TRUE(synced >= 0 && synced < moved)
                << "named before its bytes were on the disk: " << path.toStdString();
            if (door.name_recorded) {
                // The search starts after the move: a folder synced earlier would not have held
                // the new name yet.
                EXPECT_GE(trace.first(syscall_trace::Kind::FolderSync, QFileInfo(real).path(), moved + 1), 0)
                    << "its folder was not synced after the name: " << path.toStdString();
            }
        }
    }
}
