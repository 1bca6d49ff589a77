/*
 * Holds a feedback form while it is being filled in and reduces it to what is to be sent. Setters
 * ignore unknown questions and invalid scores, and cut texts to the limit. Ratings and follow-ups
 * are lists of pairs, kept in the order in which each question was first set. Storage keeps more
 * than is shown: unanswered scores and follow-ups that no longer apply stay in the lists and are
 * filtered out on reading, by the same methods that feed the payload.
 */
#include "core/engines/feedback/feedback_draft.h"

#include <cmath>

namespace feedback {
namespace {

// Counts a surrogate pair as one and a lone surrogate as one too, so a letter, an emoji and a
// letter make 3 although the string holds 4 units.
int code_points(const QString& text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return count;
}

template <typename Value>
Value* find(QList<std::pair<QString, Value>>& list, const QString& key)
{
    for (auto& entry : list)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

template <typename Value>
const Value* find(const QList<std::pair<QString, Value>>& list, const QString& key)
{
    for (const auto& entry : list)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

template <typename Value>
void put(QList<std::pair<QString, Value>>& list, const QString& key, const Value& value)
{
    // Overwrites in place, so changing an answer does not move it in the list.
    if (Value* held = find(list, key))
        *held = value;
    else
        list.append({key, value});
}

} // namespace

QString sentiment_key(Sentiment s) { return s == Sentiment::Up ? QStringLiteral("up") : QStringLiteral("down"); }

const QList<FeedbackQuestion>& FEEDBACK_QUESTIONS()
{
    static const QList<FeedbackQuestion> questions = {
        {QStringLiteral("overall"), QStringLiteral("Overall, how do you like QuillHarbor?"),
         QStringLiteral("What would make it better?")},
        {QStringLiteral("canvas"), QStringLiteral("How is the canvas to work with?"),
         QStringLiteral("What gets in your way?")},
        {QStringLiteral("sync"), QStringLiteral("How is syncing video to a transcript?"),
         QStringLiteral("Where does it fall short?")},
        {QStringLiteral("exhibits"), QStringLiteral("How is working with exhibits and documents?"),
         QStringLiteral("What is missing?")},
        {QStringLiteral("courtroom"), QStringLiteral("How does it hold up on the day, in the room?"),
         QStringLiteral("What worried you?")},
    };
    return questions;
}

std::optional<FeedbackQuestion> question(const QString& id)
{
    for (const FeedbackQuestion& q : FEEDBACK_QUESTIONS())
        if (q.id == id)
            return q;
    return std::nullopt;
}

bool is_valid_score(int score) { return score >= UNANSWERED && score <= MAX_SCORE; }

std::optional<int> score_from_json(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Written as a negated range so that NaN, which fails every comparison, is refused as well.
    // The range is checked before the cast to int; 3.5 fails the whole-number test.
    if (!(number >= UNANSWERED && number <= MAX_SCORE) || std::floor(number) != number)
        return std::nullopt;
    return int(number);
}

bool wants_followup(int score) { return score > UNANSWERED && score < FOLLOWUP_THRESHOLD; }

std::optional<Sentiment> sentiment(int score)
{
    if (score >= THUMB_UP_MIN)
        return Sentiment::Up;
    // Scores between the two thumb limits are neutral and, like an unanswered one, give no
    // sentiment.
    if (score > UNANSWERED && score <= THUMB_DOWN_MAX)
        return Sentiment::Down;
    return std::nullopt;
}

QString clamp_message(const QString& text)
{
    // A text never has more code points than UTF-16 units, so a short one needs no counting.
    if (text.size() <= MESSAGE_LIMIT)
        return text;
    qsizetype i = 0;
    // Counts as code_points does and steps over whole pairs, so the cut cannot split an emoji.
    for (int count = 0; i < text.size() && count < MESSAGE_LIMIT; ++i, ++count)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return text.left(i);
}

void FeedbackDraft::set_rating(const QString& id, int score)
{
    if (question(id) && is_valid_score(score))
        put(m_ratings, id, score);
}

int FeedbackDraft::rating(const QString& id) const
{
    const int* score = find(m_ratings, id);
    return score ? *score : UNANSWERED;
}

void FeedbackDraft::set_followup(const QString& id, const QString& text)
{
    // Stored whatever the rating is; visible_followups decides later whether it counts.
    if (question(id))
        put(m_followups, id, clamp_message(text));
}

QString FeedbackDraft::followup(const QString& id) const
{
    const QString* text = find(m_followups, id);
    return text ? *text : QString();
}

QString FeedbackDraft::set_message(const QString& text)
{
    m_message = clamp_message(text);
    // Returns the text as stored, so the caller can see whether it was cut.
    return m_message;
}

// Counted in the same unit as the clamp, so it does not fall below 0 after set_message.
int FeedbackDraft::remaining() const { return MESSAGE_LIMIT - code_points(m_message); }

bool FeedbackDraft::add_screenshot(const QByteArray& png) { return restore_screenshot({png, false}); }

bool FeedbackDraft::restore_screenshot(const Screenshot& shot)
{
    // Shared by new and restored images, so both meet the same limit. Unlike add_screenshot, this
    // keeps the from_previous_case mark it is given.
    if (shot.png.isEmpty() || !can_add_screenshot())
        return false;
    m_screenshots.append(shot);
    return true;
}

bool FeedbackDraft::remove_screenshot(int index)
{
    if (index < 0 || index >= m_screenshots.size())
        return false;
    m_screenshots.removeAt(index);
    return true;
}

bool FeedbackDraft::replace_screenshot(int index, const QByteArray& png)
{
    if (index < 0 || index >= m_screenshots.size() || png.isEmpty())
        return false;
    // Only the image bytes change; the from_previous_case mark stays as it was.
    m_screenshots[index].png = png;
    return true;
}

void FeedbackDraft::mark_screenshots_stale()
{
    for (Screenshot& shot : m_screenshots)
        shot.from_previous_case = true;
}

Answers FeedbackDraft::answered() const
{
    Answers answers;
    for (const auto& [id, score] : m_ratings)
        if (score != UNANSWERED)
            answers.append({id, score});
    return answers;
}

Texts FeedbackDraft::visible_followups() const
{
    Texts texts;
    for (const auto& [id, text] : m_followups) {
        const QString trimmed = text.trimmed();
        // Raising a score to the threshold hides its text without deleting it, and lowering the
        // score again brings it back.
        if (!trimmed.isEmpty() && wants_followup(rating(id)))
            texts.append({id, trimmed});
    }
    return texts;
}

bool FeedbackDraft::has_content() const
{
    // Follow-ups need no test here: a visible one requires a rating above unanswered, which
    // already makes answered() non-empty. One typed without a rating does not count as content.
    return !answered().isEmpty() || !m_message.trimmed().isEmpty() || !m_screenshots.isEmpty();
}

FeedbackPayload FeedbackDraft::payload() const
{
    // Carries the number of screenshots, not their bytes.
    return {answered(), visible_followups(), m_message.trimmed(), int(m_screenshots.size())};
}

} // namespace feedback
