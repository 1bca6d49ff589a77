/*
 * Checks how an intake plan becomes a list of summary lines, how one line becomes text, and how
 * the import mode follows from the open case. The fixture builds a real case folder and a drop
 * folder on disk; a test arranges files, takes a plan, then hands the plan, its byte count, the
 * free space and a fits flag to summary_lines. Line order is part of the result: the tests compare
 * the whole list of kinds first and then read counts by position. The mode test needs no plan and
 * works from the project's metadata and the saved defaults.
 */
#include "ui/panels/case_pages/import_mode.h"
#include "ui/panels/case_pages/import_summary.h"

#include "core/case/case_defaults.h"
#include "core/project/project_manager.h"
#include "core/services/intake/intake.h"
#include "core/storage/database_manager.h"

#include "test_support.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using import_summary::Line;
using intake::IntakeMode;

// Flattens the lines so that one comparison covers both which lines exist and their order. Bucket
// lines all share one kind, so they also carry name and count, as in bucket:Exhibits=3. The count
// is dereferenced without a check, so a bucket line must have n set.
QStringList kinds(const QList<Line>& lines)
{
    QStringList out;
    for (const Line& line : lines)
        out << (line.kind == QLatin1String("bucket")
                    ? QStringLiteral("bucket:") + line.params.value(QStringLiteral("bucket")).toString() +
                        QLatin1Char('=') + QString::number(*line.n)
                    : line.kind);
    return out;
}

// A real case folder and a folder of incoming files: three PDFs, two
// videos and one file of a type the registry does not know.
class PlanFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(state.isValid());
        db = std::make_unique<DatabaseManager>(state.path());
        ProjectManager projects(db.get());
        // create_project returns the path of the project file, while planning needs the folder
        // that holds it.
        case_folder = QFileInfo(projects.create_project(QStringLiteral("Smith"), base.path())).absolutePath();
        // Each file starts with its own name, so no two have the same content, yet all are the
        // same size: 5 bytes of name plus 100 of filler, 105 each and 630 for the drop.
        for (const char* name : {"a.pdf", "b.pdf", "c.pdf", "d.mp4", "e.mov", "f.xyz"})
            EXPECT_FALSE(test_files::write_file(incoming.filePath(QString::fromLatin1(name)),
                                                QByteArray(name) + QByteArray(100, 'x'))
                             .isEmpty());
    }

    // Nothing is cached here, so every change to the drop or the case folder has to be made before
    // the call.
    intake::IntakePlan plan(IntakeMode mode) const { return intake::plan_intake({incoming.path()}, case_folder, mode); }

    // Members are destroyed in reverse order: db goes first, while the temporary folder it was
    // opened on still exists.
    QTemporaryDir state;
    QTemporaryDir base;
    QTemporaryDir incoming;
    QString case_folder;
    std::unique_ptr<DatabaseManager> db;
};

TEST_F(PlanFixture, AutoSortListsBucketsInBucketOrderAndUnsupportedOnce)
{
    const intake::IntakePlan p = plan(IntakeMode::AUTO_SORT);
    // The cast comes before the shift because shifting a 32-bit int by 40 is undefined. The result
    // is 1 TiB, far more than the drop needs.
    const QList<Line> lines = import_summary::summary_lines(p, intake::planned_bytes(p), qint64(1) << 40, true);
    EXPECT_EQ(kinds(lines),
              (QStringList{"files", "copying", "size", "free", "unsupported", "bucket:Exhibits=3", "bucket:Videos=2"}));
    // The unsupported file still counts as a file to import: 3 exhibits + 2 videos + 1 unsupported
    // = 6.
    EXPECT_EQ(lines.at(0).n, 6);
    EXPECT_EQ(lines.at(4).n, 1);
}

TEST_F(PlanFixture, TheLinesFollowTheModeAndTheDisk)
{
    // Free space and the fits flag are separate inputs. Without a free value the free line is left
    // out, and wont_fit appears in the row whose flag is false, where 10 bytes stand against 630.
    struct Row
    {
        IntakeMode mode;
        std::optional<qint64> free;
        bool fits;
        QStringList expected;
    };
    const Row rows[] = {
        // Nothing is filed into Scrap by a link-only import: no unsupported line.
        {IntakeMode::LINK_ONLY, qint64(1) << 40, true, {"files", "no_copy"}},
        {IntakeMode::SCRAP, std::nullopt, true, {"files", "copying", "size", "unsupported"}},
        {IntakeMode::SCRAP, 10, false, {"files", "copying", "size", "free", "unsupported", "wont_fit"}},
    };
    for (const Row& row : rows) {
        const intake::IntakePlan p = plan(row.mode);
        EXPECT_EQ(kinds(import_summary::summary_lines(p, intake::planned_bytes(p), row.free, row.fits)), row.expected)
            << intake::intake_mode_key(row.mode).toStdString();
    }
}

TEST_F(PlanFixture, FilesAlreadyInTheCaseAndCollisionsAreCounted)
{
    // Land two of the PDFs, and put a different file under the third's name.
    intake::intake_files({incoming.filePath("a.pdf"), incoming.filePath("b.pdf")}, case_folder);
    EXPECT_FALSE(test_files::write_file(QDir(case_folder).filePath("Exhibits/c.pdf"), "another c").isEmpty());
    const intake::IntakePlan p = plan(IntakeMode::AUTO_SORT);
    const QList<Line> lines = import_summary::summary_lines(p, intake::planned_bytes(p), std::nullopt, true);
    EXPECT_EQ(kinds(lines),
              (QStringList{"files", "copying", "size", "present", "renamed", "unsupported", "bucket:Exhibits=1",
                           "bucket:Videos=2"}));
    // a.pdf and b.pdf are already in the case, which leaves c.pdf, d.mp4, e.mov and f.xyz. c.pdf
    // counts twice, as a file to import and as the one to be renamed.
    EXPECT_EQ(lines.at(0).n, 4);
    EXPECT_EQ(lines.at(3).n, 2);
    EXPECT_EQ(lines.at(4).n, 1);
}

TEST_F(PlanFixture, SpecialFilesOfTheDropHaveTheirOwnLine)
{
    // Both special entries have extensions the registry knows. Sorted by name alone they would
    // raise the buckets to Exhibits=4 and Videos=3.
    ASSERT_EQ(::mkfifo(QFile::encodeName(incoming.filePath("pipe.pdf")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", incoming.filePath("zero.mp4")));
    const intake::IntakePlan p = plan(IntakeMode::AUTO_SORT);
    const QList<Line> lines = import_summary::summary_lines(p, intake::planned_bytes(p), std::nullopt, true);
    // Counted nowhere else: not among the files, the size or the buckets.
    EXPECT_EQ(
        kinds(lines),
        (QStringList{"files", "copying", "size", "unsupported", "skipped", "bucket:Exhibits=3", "bucket:Videos=2"}));
    EXPECT_EQ(lines.at(0).n, 6);
    EXPECT_EQ(lines.at(4).n, 2);
    EXPECT_EQ(import_summary::render_summary_line(lines.at(4)),
              QStringLiteral("2 special files (pipes, devices, sockets) will be skipped."));
}

TEST(ImportSummaryText, EveryKindRendersItsOwnText)
{
    // The line's own n stays empty here, so the number in the text has to come from the params.
    const auto render = [](const char* kind, QVariantMap params = {}) {
        return import_summary::render_summary_line(Line{QString::fromLatin1(kind), params, std::nullopt});
    };
    EXPECT_EQ(render("files", {{"n", 1}}), QStringLiteral("1 files to import"));
    // Sizes use binary units: 5368709120 is 5 × 1024 × 1024 × 1024.
    EXPECT_EQ(render("size", {{"size", qint64(5368709120)}}), QStringLiteral("5.0 GB total"));
    EXPECT_EQ(render("bucket", {{"n", 3}, {"bucket", "Exhibits"}}), QStringLiteral("3 files → Exhibits/"));
    EXPECT_EQ(render("no_copy"), QStringLiteral("This case leaves files where they are; nothing will be copied."));
    EXPECT_EQ(render("wont_fit"), QStringLiteral("Not enough free space on the case volume."));
    EXPECT_TRUE(render("something_new").isEmpty());
}

TEST_F(PlanFixture, TheOpenCasesOwnRowDecidesTheImportMode)
{
    // Creates a case with the given metadata and leaves it open, so the next resolve_import_mode
    // reads that case's own row. The folder is asked for after opening because it belongs to the
    // open case.
    const auto open_with = [this](const QString& name, const QVariantMap& meta) {
        ProjectManager projects(db.get());
        db->open_project(projects.create_project(name, base.path(), meta));
        return db->get_project_dir();
    };
    EXPECT_EQ(resolve_import_mode(open_with("One", {{"future_autocopy", "1"}}), db.get()), IntakeMode::AUTO_SORT);
    EXPECT_EQ(resolve_import_mode(open_with("Zero", {{"future_autocopy", "0"}}), db.get()), IntakeMode::LINK_ONLY);
    db->set_project_meta(QStringLiteral("future_autocopy"), QString());
    EXPECT_EQ(resolve_import_mode(db->get_project_dir(), db.get()), IntakeMode::LINK_ONLY);

    // No row: the application's copy default decides.
    const QString none = open_with("None", {});
    CaseDefaults defaults;
    defaults.copy_linked = false;
    ASSERT_TRUE(case_defaults::save(defaults, db.get()));
    // The case stays the same for both calls; only the saved default changes, so the switch from
    // LINK_ONLY to AUTO_SORT comes from it alone.
    EXPECT_EQ(resolve_import_mode(none, db.get()), IntakeMode::LINK_ONLY);
    defaults.copy_linked = true;
    ASSERT_TRUE(case_defaults::save(defaults, db.get()));
    EXPECT_EQ(resolve_import_mode(none, db.get()), IntakeMode::AUTO_SORT);
}

} // namespace
