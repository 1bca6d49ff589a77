/*
 * Exercises the rules of a feedback draft and of the strokes drawn on its screenshots, without any
 * window. Setters feed a FeedbackDraft, which keeps what the user entered, while payload() derives
 * from it the trimmed and filtered form to send. The free functions for scores decide which
 * follow-up questions show and which mood a score stands for. Annotations takes strokes in a fixed
 * order: begin, add points, then commit or undo.
 */
#include "core/engines/feedback/feedback_draft.h"
#include "core/engines/feedback/screenshot_annotations.h"

#include <gtest/gtest.h>

#include <QJsonValue>

using namespace feedback;

namespace {
// The draft takes these bytes though they form no complete image, so the tests need no real
// picture.
const QByteArray PNG("\x89PNG-bytes");
} // namespace

// A refused score must not reset the valid one, so canvas still holds 2 after the calls with 6 and
// -1, and the unknown id adds no entry.
TEST(FeedbackDraft, ScoresOutsideTheTableOrRangeLeaveTheDraftAsItWas)
{
    FeedbackDraft draft;
    draft.set_rating(QStringLiteral("canvas"), 2);
    draft.set_rating(QStringLiteral("unknown"), 3);
    draft.set_rating(QStringLiteral("canvas"), 6);
    draft.set_rating(QStringLiteral("canvas"), -1);
    EXPECT_EQ(draft.ratings(), (Answers{{QStringLiteral("canvas"), 2}}));
    // What a stored draft may hold: a boolean or a fraction is never a score.
    const struct
    {
        QJsonValue value;
        std::optional<int> score;
    } stored[] = {{QJsonValue(true), std::nullopt},
                  {QJsonValue(2.5), std::nullopt},
                  {QJsonValue(QStringLiteral("3")), std::nullopt},
                  {QJsonValue(6), std::nullopt},
                  {QJsonValue(-1), std::nullopt},
                  {QJsonValue(1e12), std::nullopt},
                  {QJsonValue(0), 0},
                  {QJsonValue(5), 5}};
    // Scores are whole numbers from 0 to 5. The 1e12 row needs its range checked before any
    // narrowing to int, which could not hold it, and the string "3" is refused rather than
    // converted.
    for (const auto& row : stored)
        EXPECT_EQ(score_from_json(row.value), row.score) << row.value.toVariant().toString().toStdString();
}

// Zero means a rating was taken back: it stays in ratings() but is missing from answered().
// Neither a follow-up text on its own nor a message of white space turns the draft into one worth
// sending.
TEST(FeedbackDraft, AClearedRatingIsKeptButIsNoContent)
{
    FeedbackDraft draft;
    draft.set_rating(QStringLiteral("overall"), 3);
    draft.set_rating(QStringLiteral("overall"), 0);
    EXPECT_EQ(draft.ratings(), (Answers{{QStringLiteral("overall"), 0}}));
    EXPECT_TRUE(draft.answered().isEmpty());
    EXPECT_FALSE(draft.has_content());
    draft.set_followup(QStringLiteral("overall"), QStringLiteral("only a follow-up"));
    EXPECT_FALSE(draft.has_content());
    draft.set_message(QStringLiteral(" \n\t "));
    EXPECT_FALSE(draft.has_content());
}

// The score decides at reading time whether a follow-up counts, so raising it to 4 hides the text
// without deleting it and lowering it to 1 brings it back. followup() returns the text as typed,
// whereas visible_followups() and the payload trim it and leave out blank ones.
TEST(FeedbackDraft, AHiddenFollowUpIsKeptButNeverSent)
{
    FeedbackDraft draft;
    const QString id = QStringLiteral("canvas");
    draft.set_rating(id, 2);
    draft.set_followup(id, QStringLiteral("  the snapping  "));
    EXPECT_EQ(draft.visible_followups(), (Texts{{id, QStringLiteral("the snapping")}}));
    draft.set_rating(id, 4);
    EXPECT_EQ(draft.followup(id), QStringLiteral("  the snapping  "));
    EXPECT_TRUE(draft.visible_followups().isEmpty());
    EXPECT_TRUE(draft.payload().followups.isEmpty());
    draft.set_rating(id, 1);
    EXPECT_EQ(draft.payload().followups, (Texts{{id, QStringLiteral("the snapping")}}));
    draft.set_followup(id, QStringLiteral("   "));
    EXPECT_TRUE(draft.payload().followups.isEmpty());
}

TEST(FeedbackDraft, TextIsCutToTheLimitInCodePoints)
{
    FeedbackDraft draft;
    EXPECT_EQ(draft.set_message(QString(1200, QLatin1Char('a'))).size(), MESSAGE_LIMIT);
    EXPECT_EQ(draft.remaining(), 0);
    // A character outside the basic plane is one of the thousand, never cut in half.
    const QString face = QStringLiteral("\U0001F600");
    QString faces;
    for (int i = 0; i < 1001; ++i)
        faces += face;
    const QString kept = draft.set_message(faces);
    // QString::size() counts UTF-16 units and each face takes two, so the thousand characters kept
    // out of 1001 measure 2000.
    EXPECT_EQ(kept.size(), 2 * MESSAGE_LIMIT);
    EXPECT_EQ(draft.remaining(), 0);
    draft.set_message(QStringLiteral("  hello  "));
    EXPECT_EQ(draft.payload().message, QStringLiteral("hello"));
    // The limit counts the text as typed: five letters and four blanks use up 9, although the
    // payload carries only the five letters.
    EXPECT_EQ(draft.remaining(), MESSAGE_LIMIT - 9);
}

TEST(FeedbackDraft, ScreenshotsAreCappedNeverEvictedAndCountAsContent)
{
    FeedbackDraft draft;
    EXPECT_FALSE(draft.add_screenshot({}));
    ASSERT_TRUE(draft.add_screenshot(PNG));
    EXPECT_TRUE(draft.has_content());
    const FeedbackPayload only = draft.payload();
    EXPECT_TRUE(only.ratings.isEmpty() && only.followups.isEmpty() && only.message.isEmpty());
    EXPECT_EQ(only.screenshot_count, 1);
    // Starts at 1 because one screenshot is already in, so the loop fills the draft exactly to its
    // limit and the next add has to fail.
    for (int i = 1; i < MAX_SCREENSHOTS; ++i)
        ASSERT_TRUE(draft.add_screenshot(PNG + QByteArray::number(i)));
    EXPECT_FALSE(draft.add_screenshot(QByteArray("sixth")));
    // The refused picture must not push out the oldest one, which is still in first place.
    EXPECT_EQ(draft.screenshots().first().png, PNG);
    EXPECT_FALSE(draft.remove_screenshot(5));
    EXPECT_FALSE(draft.remove_screenshot(-1));
    EXPECT_EQ(draft.screenshots().size(), MAX_SCREENSHOTS);
    draft.mark_screenshots_stale();
    for (const Screenshot& shot : draft.screenshots())
        EXPECT_TRUE(shot.from_previous_case);
}

TEST(FeedbackRules, FollowUpsAndSentimentFollowTheScore)
{
    const struct
    {
        int score;
        bool followup;
        // Empty means no mood at all, which holds for an unanswered 0 and also for the middling 3
        // and 4. The follow-up limit differs from the mood limit: 3 asks for a follow-up but is
        // not Down.
        std::optional<Sentiment> mood;
    } rows[] = {{0, false, std::nullopt}, {1, true, Sentiment::Down}, {2, true, Sentiment::Down},
                {3, true, std::nullopt},  {4, false, std::nullopt},   {5, false, Sentiment::Up}};
    for (const auto& row : rows) {
        EXPECT_EQ(wants_followup(row.score), row.followup) << row.score;
        EXPECT_EQ(sentiment(row.score), row.mood) << row.score;
    }
}

TEST(ScreenshotAnnotations, StrokesWithoutExtentAreDroppedOnCommit)
{
    const struct
    {
        const char* name;
        AnnotationTool tool;
        QList<QPointF> points;
        bool kept;
    } rows[] = {
        {"pen click", AnnotationTool::Pen, {{5, 5}}, false},
        {"pen drag", AnnotationTool::Pen, {{5, 5}, {6, 9}, {7, 7}}, true},
        {"box click", AnnotationTool::Rect, {{5, 5}, {5, 5}}, false},
        {"box flat", AnnotationTool::Rect, {{5, 5}, {50, 5.5}}, false},
        {"arrow flat", AnnotationTool::Arrow, {{5, 5}, {50, 5}}, false},
        {"arrow diagonal", AnnotationTool::Arrow, {{5, 5}, {50, 40}}, true},
        {"redact", AnnotationTool::Redact, {{0, 0}, {10, 10}}, true},
    };
    for (const auto& row : rows) {
        Annotations notes;
        Stroke* stroke = notes.begin(row.tool, row.points[0].x(), row.points[0].y());
        for (qsizetype i = 1; i < row.points.size(); ++i)
            stroke->add_point(row.points[i].x(), row.points[i].y());
        EXPECT_EQ(notes.commit(), row.kept) << row.name;
        EXPECT_EQ(notes.count(), row.kept ? 1 : 0) << row.name;
    }
}

// Rect keeps its starting point and lets each further point replace the second corner, as when a
// mouse drag reports many positions. After (30, 40) and (60, 10) only the last remains beside (1,
// 2).
TEST(ScreenshotAnnotations, ATwoPointStrokeMovesItsSecondCorner)
{
    Annotations notes;
    Stroke* box = notes.begin(AnnotationTool::Rect, 1, 2);
    box->add_point(1, 2);
    box->add_point(30, 40);
    box->add_point(60, 10);
    EXPECT_EQ(box->points, (QList<QPointF>{{1, 2}, {60, 10}}));
    EXPECT_EQ(box->bounds(), QRectF(QPointF(1, 2), QPointF(60, 10)));
    // The box was never committed, yet undo() removes it as the stroke in progress. That leaves
    // nothing for a second undo or for commit(), and both report false.
    EXPECT_TRUE(notes.undo());
    EXPECT_FALSE(notes.undo());
    EXPECT_FALSE(notes.commit());
}
