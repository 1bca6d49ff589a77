#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The report a user composes on the Feedback page: five rated questions with
// follow-ups, a free message and masked screenshots. Every widget that edits
// the draft asks it whether there is anything to submit.
namespace feedback {

inline constexpr int MAX_SCORE = 5;
inline constexpr int UNANSWERED = 0;
// Scores below this (and above 0) open the follow-up box.
inline constexpr int FOLLOWUP_THRESHOLD = 4;
inline constexpr int THUMB_UP_MIN = 5;
inline constexpr int THUMB_DOWN_MAX = 2;
inline constexpr int MAX_QUESTIONS = 5;
inline constexpr int MESSAGE_LIMIT = 1000;
inline constexpr int MESSAGE_WARN_REMAINING = 50;
inline constexpr int MAX_SCREENSHOTS = 5;

enum class Sentiment { Up, Down };
// "up" or "down".
QString sentiment_key(Sentiment sentiment);

// `id` is the persisted key a stored draft and any receiver aggregate by;
// `label` and `followup` are English and translated where they are shown.
struct FeedbackQuestion
{
    QString id;
    QString label;
    QString followup;
};

// The questions in display order.
const QList<FeedbackQuestion>& FEEDBACK_QUESTIONS();
std::optional<FeedbackQuestion> question(const QString& question_id);

bool is_valid_score(int score);
// A score as stored: only a whole number from 0 to 5; a boolean, a fraction
// or text is refused, so a stored draft never holds `true` in place of 1.
std::optional<int> score_from_json(const QJsonValue& value);
bool wants_followup(int score);
std::optional<Sentiment> sentiment(int score);
// The one place the character limit is applied (Unicode code points).
QString clamp_message(const QString& text);

// One attached image as PNG bytes. It names no case: the flag only says the
// image was taken before another case was opened.
struct Screenshot
{
    QByteArray png;
    bool from_previous_case = false;
};

using Answers = QList<std::pair<QString, int>>;
using Texts = QList<std::pair<QString, QString>>;

// What a submission hands on: only what the user can see now.
struct FeedbackPayload
{
    Answers ratings;
    Texts followups;
    QString message;
    int screenshot_count = 0;
};

class FeedbackDraft
{
public:
    void set_rating(const QString& question_id, int score);
    void set_rating(const QString&, bool) = delete;
    int rating(const QString& question_id) const;
    void set_followup(const QString& question_id, const QString& text);
    QString followup(const QString& question_id) const;
    QString set_message(const QString& text);
    const QString& message() const { return m_message; }
    int remaining() const;

    bool can_add_screenshot() const { return m_screenshots.size() < MAX_SCREENSHOTS; }
    bool add_screenshot(const QByteArray& png);
    // Appends as stored, with its flag (the store's read).
    bool restore_screenshot(const Screenshot& shot);
    bool remove_screenshot(int index);
    bool replace_screenshot(int index, const QByteArray& png);
    void mark_screenshots_stale();
    const QList<Screenshot>& screenshots() const { return m_screenshots; }

    // Scores in the order first rated, 0s (cleared ratings) included.
    const Answers& ratings() const { return m_ratings; }
    // Follow-up texts as typed, hidden ones included.
    const Texts& followups() const { return m_followups; }
    Answers answered() const;
    Texts visible_followups() const;
    bool has_content() const;
    FeedbackPayload payload() const;

private:
    Answers m_ratings;
    Texts m_followups;
    QString m_message;
    QList<Screenshot> m_screenshots;
};

} // namespace feedback

Q_DECLARE_METATYPE(feedback::FeedbackPayload)
