/*
 * Builds small cases on disk, plans an export of them and checks the plan without copying a byte.
 * The fixture holds a snapshot of the case and a set of options; a test adjusts both, then passes
 * them to plan_export(), which yields either a refusal or a root folder with copied, rendered and
 * skipped entries. The lists are compared in order, so the tests pin the sequence of entries as
 * well as their names. Files have to be written before the plan is made, since it looks at the
 * disk for sizes, missing files and folders already taken.
 */
#include "core/case/export_plan.h"

#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace case_export;

namespace {

// A case folder "Smith" with nothing in it yet, and a destination beside it.
struct PlanFixture : ::testing::Test
{
    QTemporaryDir dir;
    CaseSnapshot snapshot;
    ExportOptions options;

    void SetUp() override
    {
        snapshot.case_dir = dir.filePath("cases/Smith");
        snapshot.case_name = "Smith";
        QDir().mkpath(snapshot.case_dir);
        QDir().mkpath(dir.filePath("out"));
        options.destination_root = dir.filePath("out");
    }
    // Writes a real file under the case folder and returns its path, ready for add_document() or a
    // deposition row. The default content is one byte, which the byte totals below count on.
    QString in_case(const QString& relative, const QByteArray& bytes = "x")
    {
        return test_files::write_file(QDir(snapshot.case_dir).filePath(relative), bytes);
    }
    // Only adds a row to the snapshot and creates nothing on disk, so a test can name a file that
    // is missing or still pending.
    void add_document(const QString& path, ExportClass cls = ExportClass::EXHIBITS, const QString& exhibit = {},
                      bool pending = false)
    {
        snapshot.documents.append({path, cls, exhibit, pending});
    }
    static QStringList dests(const ExportPlan& plan)
    {
        QStringList out;
        for (const CopiedEntry& entry : plan.copied)
            out << entry.dest;
        return out;
    }
    static QStringList rendered(const ExportPlan& plan)
    {
        QStringList out;
        for (const RenderedEntry& entry : plan.rendered)
            out << entry.dest;
        return out;
    }
};

} // namespace

TEST(ExportClasses, ValuesFoldersAndTicksFollowTheOneTable)
{
    // The counts hang together: 6 copied and 4 rendered classes make 10, and the 8 ticked by
    // default are those 10 without scrap and slides. A new class has to be reflected in each of
    // these numbers.
    ASSERT_EQ(all_export_classes().size(), 10);
    EXPECT_EQ(to_string(ExportClass::DEPOSITIONS), "depositions");
    EXPECT_EQ(to_string(ExportClass::MANIFEST), "manifest");
    for (const ExportClass cls : all_export_classes())
        EXPECT_EQ(export_class_from_string(to_string(cls)), cls);
    // The lookup takes the exact lower-case key and gives no value for a capitalised spelling.
    EXPECT_FALSE(export_class_from_string("Exhibits").has_value());
    EXPECT_EQ(DEFAULT_FOLDERS().value(ExportClass::VIDEOS), "Videos");
    // The manifest has no folder because it is written to the root itself.
    EXPECT_TRUE(DEFAULT_FOLDERS().value(ExportClass::MANIFEST).isEmpty());
    EXPECT_EQ(DEFAULT_ENABLED().size(), 8);
    EXPECT_FALSE(DEFAULT_ENABLED().contains(ExportClass::SCRAP));
    EXPECT_FALSE(DEFAULT_ENABLED().contains(ExportClass::SLIDES));
    EXPECT_EQ(COPIED_CLASSES().size(), 6);
    EXPECT_EQ(RENDERED_CLASSES(),
              (QList<ExportClass>{ExportClass::DESIGNATIONS, ExportClass::REPORTS, ExportClass::SLIDES,
                                  ExportClass::MANIFEST}));
}

TEST(ExportOptions, FolderForSanitisesAndLeavesOutBlankOrUntickedClasses)
{
    ExportOptions options;
    options.folders[ExportClass::VIDEOS] = "MyCaseVideos";
    options.folders[ExportClass::IMAGES] = "   ";
    // These characters are all stripped, yet the result is not treated as blank: it becomes the
    // fallback name "NewCase". Only a name that was blank to begin with, like the one for images,
    // leaves its class out.
    options.folders[ExportClass::TRANSCRIPTS] = "?!*";
    options.folders.remove(ExportClass::EXHIBITS);
    EXPECT_EQ(options.folder_for(ExportClass::VIDEOS), "MyCaseVideos");
    EXPECT_EQ(options.folder_for(ExportClass::IMAGES), "");
    EXPECT_FALSE(options.includes(ExportClass::IMAGES));
    EXPECT_EQ(options.folder_for(ExportClass::TRANSCRIPTS), "NewCase");
    EXPECT_EQ(options.folder_for(ExportClass::EXHIBITS), "Exhibits"); // the default when the map lacks it
    EXPECT_EQ(options.folder_for(ExportClass::SCRAP), ""); // not ticked
    // The manifest is included although its folder name is empty, so for this class the tick alone
    // decides. A plain test for a non-empty folder would drop it.
    EXPECT_TRUE(options.includes(ExportClass::MANIFEST));
    options.enabled.remove(ExportClass::MANIFEST);
    EXPECT_FALSE(options.includes(ExportClass::MANIFEST));
}

TEST_F(PlanFixture, RefusalsKeepTheRootAndPlanNoEntries)
{
    // With a real document in the case, the empty lists checked below can only come from the
    // refusal, not from having nothing to export.
    in_case("Exhibits/memo.pdf");
    add_document(QDir(snapshot.case_dir).filePath("Exhibits/memo.pdf"));
    QDir().mkpath(QDir(snapshot.case_dir).filePath("Exports"));
    // The link lies outside the case by its spelling but leads into it, so comparing path text
    // alone would let the export write into the case.
    ASSERT_TRUE(QFile::link(snapshot.case_dir, dir.filePath("case-link")));
    const struct
    {
        const char* name;
        QString destination;
        const char* reason;
    } rows[] = {
        {"empty", "", FAIL_NO_DESTINATION},
        {"blank", "   ", FAIL_NO_DESTINATION},
        {"relative", "exports/here", FAIL_DEST_NOT_ABSOLUTE},
        {"the case folder", snapshot.case_dir, FAIL_DEST_INSIDE_CASE},
        {"its Exports bucket", QDir(snapshot.case_dir).filePath("Exports"), FAIL_DEST_INSIDE_CASE},
        {"a link to the case", dir.filePath("case-link"), FAIL_DEST_INSIDE_CASE},
    };
    for (const auto& row : rows) {
        options.destination_root = row.destination;
        const ExportPlan plan = plan_export(snapshot, options);
        EXPECT_FALSE(plan.ok()) << row.name;
        EXPECT_EQ(plan.refusal_reason, row.reason) << row.name;
        EXPECT_FALSE(plan.refusal.isEmpty()) << row.name;
        EXPECT_TRUE(plan.copied.isEmpty() && plan.rendered.isEmpty() && plan.skipped.isEmpty()) << row.name;
        // Without a usable destination there is no root to name.
        const bool rootless = QString(row.reason) == FAIL_NO_DESTINATION ||
            QString(row.reason) == FAIL_DEST_NOT_ABSOLUTE;
        // A destination inside the case is refused too, but it is usable as a path, so the plan
        // still names the root it would have had.
        EXPECT_EQ(plan.root.isEmpty(), rootless) << row.name;
    }
}

TEST_F(PlanFixture, ACaseInsideTheRootIsRefused)
{
    // A snapshot whose case would lie inside the export root it is about to make.
    snapshot.case_dir = dir.filePath("out/Smith/inner");
    // The root is the destination plus the case name, here out/Smith, and the case at
    // out/Smith/inner lies below it. This is the reverse of the check in the test above, where the
    // destination lies in the case.
    const ExportPlan plan = plan_export(snapshot, options);
    EXPECT_EQ(plan.refusal_reason, FAIL_CASE_INSIDE_DEST);
    EXPECT_EQ(plan.root, dir.filePath("out/Smith"));
}

TEST_F(PlanFixture, FolderNamesWithSeparatorsAreRefusedAndRootFileNamesLoseTheirDot)
{
    // Forward and back slashes are both refused, whatever the platform, and so is an absolute
    // path. The name has to stay a single folder directly under the root.
    const QString names[] = {"Videos/2024", "..\\up", "/etc"};
    for (const QString& name : names) {
        ExportOptions typed = options;
        typed.folders[ExportClass::VIDEOS] = name;
        const ExportPlan plan = plan_export(snapshot, typed);
        EXPECT_EQ(plan.refusal_reason, FAIL_BAD_FOLDER_NAME) << name.toStdString();
        EXPECT_TRUE(plan.copied.isEmpty());
    }
    // A folder name never holds a dot, so it never meets a file of the root.
    for (const QString& name : {QStringLiteral("index.html"), QStringLiteral("manifest.CSV")}) {
        ExportOptions typed = options;
        typed.folders[ExportClass::VIDEOS] = name;
        // Sanitising drops the dot, so "index.html" becomes "indexhtml" and the plan goes ahead
        // instead of being refused.
        EXPECT_EQ(typed.folder_for(ExportClass::VIDEOS), QString(name).remove(QLatin1Char('.')));
        EXPECT_TRUE(plan_export(snapshot, typed).ok()) << name.toStdString();
    }
    // An unticked class is not written, whatever its box holds.
    options.folders[ExportClass::SCRAP] = "a/b";
    EXPECT_TRUE(plan_export(snapshot, options).ok());
}

TEST_F(PlanFixture, TheFolderHoldingTheCaseStepsAroundTheCaseFolder)
{
    // This file makes the case folder non-empty. The root would be cases/Smith, which is the case
    // itself, so the plan moves on to "Smith (2)" and reports the folder it stepped around.
    in_case("Smith.qhproj");
    options.destination_root = dir.filePath("cases");
    const ExportPlan plan = plan_export(snapshot, options);
    EXPECT_TRUE(plan.ok()) << plan.refusal.toStdString();
    EXPECT_EQ(plan.root, dir.filePath("cases/Smith (2)"));
    EXPECT_EQ(plan.superseded, snapshot.case_dir);
}

TEST_F(PlanFixture, EarlierExportsAreSteppedAroundAndAnEmptyFolderIsUsed)
{
    test_files::write_file(dir.filePath("out/Smith/MANIFEST.csv"));
    test_files::write_file(dir.filePath("out/Smith (2)/MANIFEST.csv"));
    ExportPlan plan = plan_export(snapshot, options);
    EXPECT_EQ(plan.root, dir.filePath("out/Smith (3)"));
    // With "Smith" and "Smith (2)" both taken, the root becomes "Smith (3)", but superseded names
    // the first folder found in the way, not the latest export.
    EXPECT_EQ(plan.superseded, dir.filePath("out/Smith"));

    // The folder exists but holds nothing, so it is used as it is and nothing counts as
    // superseded.
    QDir().mkpath(dir.filePath("empty/Smith"));
    options.destination_root = dir.filePath("empty");
    plan = plan_export(snapshot, options);
    EXPECT_EQ(plan.root, dir.filePath("empty/Smith"));
    EXPECT_TRUE(plan.superseded.isEmpty());

    // A link in the root's place is content: the export never writes through it.
    QDir().mkpath(dir.filePath("elsewhere"));
    QDir().mkpath(dir.filePath("linked"));
    // The link's target is an empty folder, which would be reused if it stood here itself. Being a
    // link is enough to move the root on to "Smith (2)".
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath("linked/Smith")));
    options.destination_root = dir.filePath("linked");
    EXPECT_EQ(plan_export(snapshot, options).root, dir.filePath("linked/Smith (2)"));
}

TEST_F(PlanFixture, DifferentFilesOfOneNameAreNumberedAndTheSameSourceLandsOnce)
{
    add_document(in_case("Exhibits/memo.pdf", "one"), ExportClass::EXHIBITS, "E1");
    add_document(in_case("Exhibits/old/memo.pdf", "two"));
    add_document(in_case("Exhibits/older/memo.pdf", "one")); // same bytes, still another file
    add_document(in_case("Exhibits/x/Memo.PDF"));
    add_document(QDir(snapshot.case_dir).filePath("Exhibits/memo.pdf")); // the first again
    add_document(in_case("Exhibits/.notes"));
    add_document(in_case("Exhibits/y/.notes"));
    const ExportPlan plan = plan_export(snapshot, options);
    // Names are compared without regard to case, so "Memo.PDF" clashes with "memo.pdf" and becomes
    // "Memo (4).PDF", keeping its own spelling. Equal content does not merge files; only the same
    // source path does, which is why the fifth document adds no entry. In ".notes" the leading dot
    // does not start an extension, so the number goes at the end.
    EXPECT_EQ(dests(plan),
              (QStringList{"Exhibits/memo.pdf", "Exhibits/memo (2).pdf", "Exhibits/memo (3).pdf",
                           "Exhibits/Memo (4).PDF", "Exhibits/.notes", "Exhibits/.notes (2)"}));
    EXPECT_EQ(plan.copied.first().exhibit_id, "E1");
    EXPECT_EQ(plan.file_count(), 6);
    // The three memo files of 3 bytes and three default files of 1 byte make 12; the repeated
    // source is not counted twice.
    EXPECT_EQ(plan.total_bytes(), 3 + 3 + 3 + 1 + 1 + 1);
}

TEST_F(PlanFixture, ClassesSharingAFolderShareItsNamesAndBlankNamesAreSkipped)
{
    // Numbering goes by the folder written to, not by class: the image lands in Exhibits beside an
    // exhibit of the same name and becomes "a (2).png".
    options.folders[ExportClass::IMAGES] = "Exhibits";
    options.folders[ExportClass::TRANSCRIPTS] = " ";
    add_document(in_case("Exhibits/a.png"));
    add_document(in_case("Images/a.png"), ExportClass::IMAGES);
    add_document(in_case("Transcripts/t1.txt"), ExportClass::TRANSCRIPTS);
    add_document(in_case("Transcripts/t2.txt"), ExportClass::TRANSCRIPTS);
    add_document(in_case("Scrap/s.txt"), ExportClass::SCRAP);
    const ExportPlan plan = plan_export(snapshot, options);
    EXPECT_EQ(dests(plan), (QStringList{"Exhibits/a.png", "Exhibits/a (2).png"}));
    EXPECT_EQ(plan.entries_for(ExportClass::IMAGES).size(), 1);
    // Scrap is skipped because it is not ticked by default, transcripts because their folder name
    // is blank. Skips are gathered into one row per class with a count, so the two transcripts
    // give a single row.
    ASSERT_EQ(plan.skipped.size(), 2);
    EXPECT_EQ(plan.skipped[0].what, "scrap");
    EXPECT_EQ(plan.skipped[0].count, 1);
    EXPECT_EQ(plan.skipped[1].what, "transcripts");
    EXPECT_EQ(plan.skipped[1].count, 2);
    EXPECT_EQ(plan.skipped[1].reason, "not selected");
}

TEST_F(PlanFixture, DepositionsOfOneWitnessShareAFolderAndMissingFilesAreCountedApart)
{
    const QString video_a = in_case("Videos/day1.mp4", "vvvv");
    const QString video_b = test_files::write_file(dir.filePath("linked/day1.mp4"), "ww"); // outside the case
    const QString transcript = in_case("Transcripts/day1.txt", "tt");
    // The witness names the folder, with the dot in "Dr." dropped, and both sessions share it, so
    // the second day1.mp4 is numbered. The transcript keeps its plain name because its extension
    // differs. The third row has no witness and takes its folder from the title "Gone".
    snapshot.depositions.append({"s1", "day1.mp4", "Dr. Ada Jones", video_a, transcript, {}});
    snapshot.depositions.append({"s2", "", "Dr. Ada Jones", video_b, {}, {}});
    snapshot.depositions.append({"s3", "Gone", "", QDir(snapshot.case_dir).filePath("Videos/gone.mp4"), {}, {}});
    // Another row naming a file already carried adds no second copy.
    snapshot.depositions.append({"s4", "", "Bo Chen", {}, transcript, {}});
    ExportPlan plan = plan_export(snapshot, options);
    EXPECT_EQ(dests(plan),
              (QStringList{"Depositions/Dr Ada Jones/day1.mp4", "Depositions/Dr Ada Jones/day1.txt",
                           "Depositions/Dr Ada Jones/day1 (2).mp4", "Depositions/Gone/gone.mp4"}));
    // An entry is marked linked when its source lies outside the case folder, as video_b does.
    EXPECT_FALSE(plan.copied[0].linked);
    EXPECT_TRUE(plan.copied[2].linked);
    // A video the case links from outside its folder goes out like the rest.
    EXPECT_EQ(plan.copied[2].state, EntryState::LANDED);
    EXPECT_EQ(plan.copied[2].size, 2);
    // The missing video still gets an entry and a destination, so it can be reported, but it is
    // left out of the file count and the bytes: 4 entries, 3 files.
    EXPECT_EQ(plan.copied[3].state, EntryState::MISSING);
    EXPECT_EQ(plan.missing().size(), 1);
    EXPECT_EQ(plan.file_count(), 3);
    EXPECT_EQ(plan.total_bytes(), 4 + 2 + 2);

    options.enabled.remove(ExportClass::DEPOSITIONS);
    plan = plan_export(snapshot, options);
    EXPECT_TRUE(plan.copied.isEmpty());
    ASSERT_EQ(plan.skipped.size(), 1);
    EXPECT_EQ(plan.skipped[0].what, "depositions");
    EXPECT_EQ(plan.skipped[0].count, 4);
}

TEST_F(PlanFixture, PendingAndMissingDocumentsAreTold)
{
    // This file is not on disk either, yet its state is PENDING and not MISSING: the pending flag
    // is the stronger of the two. Neither document adds to the file count or the bytes.
    add_document(QDir(snapshot.case_dir).filePath("Exhibits/copying.pdf"), ExportClass::EXHIBITS, "E2", true);
    add_document(QDir(snapshot.case_dir).filePath("Exhibits/lost.pdf"));
    const ExportPlan plan = plan_export(snapshot, options);
    ASSERT_EQ(plan.copied.size(), 2);
    EXPECT_EQ(plan.copied[0].state, EntryState::PENDING);
    EXPECT_EQ(plan.copied[1].state, EntryState::MISSING);
    EXPECT_EQ(plan.counts_by_state(EntryState::PENDING), 1);
    EXPECT_EQ(plan.file_count(), 0);
    EXPECT_EQ(plan.total_bytes(), 0);
}

TEST_F(PlanFixture, RenderedArtifactsFollowTheCaseAndTheOptions)
{
    ExportPlan plan = plan_export(snapshot, options);
    // An empty case still gets these two root files. The other artifacts appear once the snapshot
    // gives them something to render.
    EXPECT_EQ(rendered(plan), (QStringList{"index.html", "MANIFEST.csv"}));

    snapshot.designation_count = 7;
    snapshot.report_kinds = {"court", "objection", "list"};
    snapshot.slide_count = 3;
    // Slides are off by default, so a slide count alone would not produce slides.pdf.
    options.enabled.insert(ExportClass::SLIDES);
    plan = plan_export(snapshot, options);
    EXPECT_EQ(rendered(plan),
              (QStringList{"Designations/designations.csv", "Designations/designations.qhdesig", "Reports/court.html",
                           "Reports/objection.html", "Reports/list.html", "Slides/slides.pdf", "index.html",
                           "MANIFEST.csv"}));
    // A rendered entry carries the number of items behind it: index 0 is the designations file
    // with 7, index 5 the slides file with 3.
    EXPECT_EQ(plan.rendered[0].count, 7);
    EXPECT_EQ(plan.rendered[5].count, 3);
    // Sizes of rendered files are not known before the run, so they add nothing to the byte total.
    EXPECT_EQ(plan.total_bytes(), 0);

    // A copied file in a folder shared with the reports yields the name.
    options.folders[ExportClass::REPORTS] = "Exhibits";
    add_document(in_case("Exhibits/court.html"));
    plan = plan_export(snapshot, options);
    EXPECT_EQ(dests(plan), QStringList{"Exhibits/court (2).html"});
    EXPECT_TRUE(rendered(plan).contains("Exhibits/court.html"));
}

TEST_F(PlanFixture, FreeSpaceDecidesUnlessItCannotBeRead)
{
    add_document(in_case("Exhibits/big.bin", QByteArray(1000, 'b')));
    QDir().mkpath(dir.filePath("out/deep"));
    // Neither "er" nor the root below it exists yet, so the volume is judged by the nearest folder
    // that does, out/deep.
    options.destination_root = dir.filePath("out/deep/er");
    const ExportPlan plan = plan_export(snapshot, options);
    EXPECT_EQ(destination_volume(plan), dir.filePath("out/deep"));
    // Builds a probe that reports a fixed amount of free space whatever path it is asked about, so
    // the limits can be tested without depending on the real disk.
    const auto free_of = [](qint64 bytes) { return [bytes](const QString&) { return std::optional<qint64>(bytes); }; };
    // An exact fit is enough: 1000 bytes go into 1000 but not into 999. The second argument is
    // added to the need, so 1000 + 10 = 1010 does not fit into 1005.
    EXPECT_TRUE(fits_on_disk(plan, 0, free_of(1000)));
    EXPECT_FALSE(fits_on_disk(plan, 0, free_of(999)));
    EXPECT_FALSE(fits_on_disk(plan, 10, free_of(1005)));
    // No reading at all counts as enough room, so a volume that cannot report its free space does
    // not block the export.
    EXPECT_TRUE(fits_on_disk(plan, 0, [](const QString&) { return std::optional<qint64>(); }));
    EXPECT_TRUE(fits_on_disk(plan)); // the real volume has room for a kilobyte
}
