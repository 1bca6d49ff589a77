#include "core/case/case_layout.h"
#include "core/services/intake/intake.h"
#include "intake_test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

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

} // namespace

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
        // Wait until a partial copy is on disk, then kill without warning.
        const auto partial = [&] {
            for (const QFileInfo& f : videos(case_folder))
                if (f.fileName().endsWith(".part") && f.size() > 0 && f.size() < BIG)
                    return true;
            return false;
        };
        if (QTest::qWaitFor([&] { return partial() || child.state() != QProcess::Running; }, 60000) && partial())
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
