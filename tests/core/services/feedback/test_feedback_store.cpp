/*
 * Checks that a feedback draft survives a trip to disk and that damaged files on disk load only
 * their usable parts. The tests save drafts and read the folder directly, or write JSON and image
 * files by hand and load them. They all use the same draft folder, which is emptied before each
 * test, so leftovers can't affect the next one. Images lie beside the JSON file as numbered PNG
 * files, and the JSON refers to them by name.
 */
#include "core/services/feedback/feedback_store.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

using namespace feedback;

namespace {

// Sorted by name, so the result can be compared with a literal list; a missing folder gives an
// empty list.
QStringList shot_files()
{
    return QDir(feedback_store::draft_dir()).entryList({QStringLiteral("shot-*.png")}, QDir::Files, QDir::Name);
}

class FeedbackStore : public ::testing::Test
{
protected:
    void SetUp() override { QDir(feedback_store::draft_dir()).removeRecursively(); }
};

} // namespace

TEST_F(FeedbackStore, ADraftComesBackAsTheUserLeftIt)
{
    FeedbackDraft draft;
    draft.set_rating(QStringLiteral("sync"), 2);
    // The accents and the trailing space test that text is kept exactly; the reloaded value is
    // compared with what the draft itself holds.
    draft.set_followup(QStringLiteral("sync"), QStringLiteral("drift «après» 20 min "));
    draft.set_rating(QStringLiteral("canvas"), 4);
    draft.set_followup(QStringLiteral("canvas"), QStringLiteral("hidden under a four"));
    // A follow-up of blanks only is not stored, which is why the file is expected to hold two
    // follow-ups although three were set.
    draft.set_followup(QStringLiteral("overall"), QStringLiteral("   "));
    draft.set_message(QStringLiteral(" Ünïcode and \"quotes\"\n"));
    draft.add_screenshot("one");
    draft.add_screenshot("two");
    // Marks only the images added so far: the first two come back as from a previous case, the
    // third does not.
    draft.mark_screenshots_stale();
    draft.add_screenshot("three");
    ASSERT_TRUE(feedback_store::save(draft));

    QFile file(feedback_store::draft_path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray json = file.readAll();
    // Plain ASCII on disk, keys in their documented order.
    for (const char c : json)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80);
    EXPECT_LT(json.indexOf("\"version\""), json.indexOf("\"ratings\""));
    EXPECT_LT(json.indexOf("\"followups\""), json.indexOf("\"screenshots\""));
    EXPECT_EQ(QJsonDocument::fromJson(json).object().value(QStringLiteral("followups")).toObject().size(), 2);
    // The user's words and pictures: owner-only.
    EXPECT_EQ(QFileInfo(feedback_store::draft_path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());

    const FeedbackDraft back = feedback_store::load();
    EXPECT_EQ(back.ratings(), (Answers{{QStringLiteral("sync"), 2}, {QStringLiteral("canvas"), 4}}));
    EXPECT_EQ(back.followup(QStringLiteral("canvas")), QStringLiteral("hidden under a four"));
    EXPECT_EQ(back.followup(QStringLiteral("sync")), draft.followup(QStringLiteral("sync")));
    EXPECT_EQ(back.message(), draft.message());
    ASSERT_EQ(back.screenshots().size(), 3);
    EXPECT_EQ(back.screenshots()[2].png, QByteArray("three"));
    EXPECT_TRUE(back.screenshots()[0].from_previous_case);
    EXPECT_FALSE(back.screenshots()[2].from_previous_case);
}

TEST_F(FeedbackStore, AShorterListLeavesNoOlderImageAndNoContentClearsAll)
{
    FeedbackDraft draft;
    for (const char* bytes : {"a", "b", "c", "d", "e"})
        draft.add_screenshot(bytes);
    ASSERT_TRUE(feedback_store::save(draft));
    // Removing the highest index first keeps the other index valid. Images 0 to 2 remain, so the
    // second save must also delete shot-3.png and shot-4.png left by the first.
    draft.remove_screenshot(4);
    draft.remove_screenshot(3);
    ASSERT_TRUE(feedback_store::save(draft));
    EXPECT_EQ(shot_files(),
              (QStringList{QStringLiteral("shot-0.png"), QStringLiteral("shot-1.png"), QStringLiteral("shot-2.png")}));
    FeedbackDraft followup_only;
    followup_only.set_rating(QStringLiteral("overall"), 2);
    followup_only.set_followup(QStringLiteral("overall"), QStringLiteral("typed"));
    // With the score back at 0, the typed follow-up alone does not count as content. Saving still
    // returns true, and it removes the JSON file and the images of the previous save.
    followup_only.set_rating(QStringLiteral("overall"), 0);
    ASSERT_TRUE(feedback_store::save(followup_only));
    EXPECT_FALSE(QFile::exists(feedback_store::draft_path()));
    EXPECT_TRUE(shot_files().isEmpty());
}

TEST_F(FeedbackStore, ABadOrForeignFileLoadsWhatItCanNeverMore)
{
    const QString dir = feedback_store::draft_dir();
    // The two files differ in content, so the bytes of a loaded image show which folder it was
    // read from.
    EXPECT_FALSE(test_files::write_file(dir + QStringLiteral("/shot-0.png"), "inside").isEmpty());
    EXPECT_FALSE(
        test_files::write_file(QFileInfo(dir).absolutePath() + QStringLiteral("/secret.png"), "outside").isEmpty());
    // Each row gives a draft file and what must survive loading it: the number of answers, the
    // message and the number of images. Among the bad scores only "exhibits": 4 remains, as the
    // others are a boolean, a fraction, a score out of range and an unknown key. In the last row
    // "sub/shot-0.png" is cut to its file name and found, "../secret.png" becomes a name that does
    // not exist in the draft folder, and the empty name and the number are skipped, leaving one
    // image.
    const struct
    {
        const char* name;
        QByteArray json;
        int ratings;
        QString message;
        int shots;
    } rows[] = {
        {"newer version", R"({"version": 2, "message": "x"})", 0, {}, 0},
        {"array at the top", R"([1, 2])", 0, {}, 0},
        {"not json", "{", 0, {}, 0},
        {"not utf-8", "{\"version\": 1, \"message\": \"\xff\xfe\"}", 0, {}, 0},
        {"wrong member types", R"({"version": 1, "ratings": [5], "screenshots": 3, "message": "kept"})", 0,
         QStringLiteral("kept"), 0},
        {"bad scores dropped",
         R"({"version": 1, "ratings": {"overall": true, "sync": 2.5, "canvas": 9, "nope": 3, "exhibits": 4}})",
         1,
         {},
         0},
        {"a name that climbs out is read inside",
         R"({"version": 1, "screenshots": [{"file": "../secret.png"}, {"file": "sub/shot-0.png"}, {"file": ""}, 7]})",
         0,
         {},
         1},
    };
    for (const auto& row : rows) {
        // Replaces the previous row's draft file, while shot-0.png stays in place for all rows.
        EXPECT_FALSE(test_files::write_file(feedback_store::draft_path(), row.json).isEmpty());
        const FeedbackDraft draft = feedback_store::load();
        EXPECT_EQ(draft.answered().size(), row.ratings) << row.name;
        EXPECT_EQ(draft.message(), row.message) << row.name;
        EXPECT_EQ(draft.screenshots().size(), row.shots) << row.name;
        for (const Screenshot& shot : draft.screenshots())
            EXPECT_EQ(shot.png, QByteArray("inside")) << row.name;
    }
}

TEST_F(FeedbackStore, SevenListedImagesLoadAsFiveAndALongMessageIsCut)
{
    QByteArray shots;
    // Writes shot-0.png to shot-6.png, each holding its own digit, and builds the matching list
    // entries, with a comma before each but the first.
    for (int i = 0; i < 7; ++i) {
        EXPECT_FALSE(test_files::write_file(feedback_store::draft_dir() + QStringLiteral("/shot-%1.png").arg(i),
                                            QByteArray::number(i))
                         .isEmpty());
        // The flag is written as the number 1, not as a JSON boolean, and must still load as true.
        shots += (i ? "," : "") + QByteArray(R"({"file": "shot-)") + QByteArray::number(i) +
            R"(.png", "from_previous_case": 1})";
    }
    // The 1500 characters exceed the message limit, so loading has to shorten the text instead of
    // rejecting the file.
    EXPECT_FALSE(test_files::write_file(feedback_store::draft_path(),
                                        R"({"version": 1, "message": ")" + QByteArray(1500, 'm') +
                                            R"(", "screenshots": [)" + shots + "]}")
                     .isEmpty());
    const FeedbackDraft draft = feedback_store::load();
    // The limits apply on loading too, so a file written by hand can't bring in more than the
    // draft allows.
    EXPECT_EQ(draft.screenshots().size(), MAX_SCREENSHOTS);
    EXPECT_TRUE(draft.screenshots().last().from_previous_case);
    EXPECT_EQ(draft.message().size(), MESSAGE_LIMIT);
}

TEST_F(FeedbackStore, AStateFolderThatCannotBeWrittenReportsFailure)
{
    // A file where the feedback folder should be: nothing can be created.
    EXPECT_FALSE(test_files::write_file(feedback_store::draft_dir(), "in the way").isEmpty());
    FeedbackDraft draft;
    draft.set_message(QStringLiteral("words"));
    // The failure must come back as false, since the caller has no other sign that the words were
    // not stored.
    EXPECT_FALSE(feedback_store::save(draft));
    // With the blocking file gone there is no draft folder at all: loading then gives an empty
    // draft, and clearing succeeds although there is nothing to delete.
    QFile::remove(feedback_store::draft_dir());
    EXPECT_TRUE(feedback_store::load().ratings().isEmpty());
    EXPECT_TRUE(feedback_store::clear());
}
