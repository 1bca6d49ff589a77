#pragma once

#include "core/engines/feedback/feedback_draft.h"
#include "core/snackbar_events/snackbar_event_type.h"
#include "ui/stages/stage_page.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class ScreenshotStrip;
class StarRating;
class UiRegistry;

// One rated question: its label, the stars and the follow-up box that opens
// under a low score (hiding it never clears what was typed).
class QuestionRow : public QWidget
{
    Q_OBJECT

public:
    QuestionRow(const feedback::FeedbackQuestion& question, QWidget* parent = nullptr, UiRegistry* ui = nullptr);

    // Shows a stored answer without emitting.
    void restore(int score, const QString& followup);
    StarRating* stars() const { return m_stars; }
    QPlainTextEdit* followup_editor() const { return m_followup; }
    const feedback::FeedbackQuestion& question() const { return m_question; }

signals:
    void scoreChanged(const QString& question_id, int score);
    void followupChanged(const QString& question_id, const QString& text);

private:
    void on_followup_edited();

    feedback::FeedbackQuestion m_question;
    StarRating* m_stars = nullptr;
    QPlainTextEdit* m_followup = nullptr;
};

// The Feedback page: a view over one draft, saved 800 ms after each change
// so it survives leaving the tab and restarting the program.
class FeedbackPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int AUTOSAVE_MS = 800;
    using PreviewerFactory = std::function<QDialog*(const QImage& image, bool from_previous_case, QWidget* parent)>;
    using ImageResult = std::function<QByteArray(QDialog* previewer)>;

    // `ui`: whose current colour the stars and screenshot frames are drawn in.
    explicit FeedbackPanel(QWidget* parent = nullptr, UiRegistry* ui = nullptr);

    bool attach_capture(const QImage& image);
    // Takes a fresh masked screenshot of the view the user came from.
    bool add_screenshot();
    void remove_screenshot(int index);
    bool open_screenshot(int index);
    void mark_screenshots_stale();
    bool save_now();
    void load_draft(const feedback::FeedbackDraft& draft);

    const feedback::FeedbackDraft& draft() const { return m_draft; }
    // Empty unless a host sets one; nothing in the program does.
    std::function<void(const feedback::FeedbackPayload&)> submit_provider;
    // The dialog opened on a thumbnail (tests replace it).
    PreviewerFactory previewer_factory;
    ImageResult previewer_result;

    QPushButton* submit_button() const { return m_submit; }
    QPlainTextEdit* message_editor() const { return m_message; }
    QLabel* counter() const { return m_counter; }
    ScreenshotStrip* strip() const { return m_strip; }
    QuestionRow* row(const QString& question_id) const { return m_rows.value(question_id); }

signals:
    void submitted(const feedback::FeedbackPayload& payload);

private:
    QPointer<UiRegistry> m_ui;
    void on_score(const QString& id, int score);
    void on_followup(const QString& id, const QString& text);
    void on_message_edited();
    void submit();
    void changed();
    void refresh_submit();
    void refresh_counter();
    void notice(const QString& name, SnackbarEventType type);
    // The questions area holds every question whole, follow-ups shown.
    void fit_questions();

    feedback::FeedbackDraft m_draft;
    QScrollArea* m_questions = nullptr;
    QHash<QString, QuestionRow*> m_rows;
    QPlainTextEdit* m_message = nullptr;
    QLabel* m_counter = nullptr;
    ScreenshotStrip* m_strip = nullptr;
    QPushButton* m_submit = nullptr;
    QTimer* m_autosave = nullptr;
};

// The page of the Feedback surface; builds its form only on first use, so
// unless the user opens Feedback no stored draft is read.
class FeedbackSurface : public QWidget, public DeferredStagePage, public CaptureTakingPage
{
    Q_OBJECT

public:
    explicit FeedbackSurface(QWidget* parent = nullptr, UiRegistry* ui = nullptr);

    void ensure_built() override;
    bool attach_capture(const QImage& image) override;
    Q_INVOKABLE void mark_screenshots_stale();
    Q_INVOKABLE bool save_now();
    FeedbackPanel* panel() const { return m_panel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    FeedbackPanel* m_panel = nullptr;
    QPointer<UiRegistry> m_ui;
};
