#include "ui/panels/feedback/feedback_panel.h"

#include "core/diagnostics/logger.h"
#include "core/registries/ui_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/services/feedback/feedback_store.h"
#include "core/snackbar_events/status_snackbar.h"
#include "ui/panels/feedback/masked_capture.h"
#include "ui/panels/feedback/screenshot_previewer.h"
#include "ui/panels/feedback/screenshot_strip.h"
#include "ui/panels/feedback/star_rating.h"
#include "ui/stages/main_stage_window.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace {

Logger& logger()
{
    static Logger& instance = get_logger(QStringLiteral("ui.panels.feedback"));
    return instance;
}

// Literal catalogue texts for each question; an id without one shows the
// table's English text.
QString question_label(const feedback::FeedbackQuestion& q)
{
    static const QHash<QString, const char*> labels = {
        {QStringLiteral("overall"), QT_TRANSLATE_NOOP("QuillHarbor", "Overall, how do you like QuillHarbor?")},
        {QStringLiteral("canvas"), QT_TRANSLATE_NOOP("QuillHarbor", "How is the canvas to work with?")},
        {QStringLiteral("sync"), QT_TRANSLATE_NOOP("QuillHarbor", "How is syncing video to a transcript?")},
        {QStringLiteral("exhibits"), QT_TRANSLATE_NOOP("QuillHarbor", "How is working with exhibits and documents?")},
        {QStringLiteral("courtroom"), QT_TRANSLATE_NOOP("QuillHarbor", "How does it hold up on the day, in the room?")},
    };
    const char* source = labels.value(q.id);
    const QString shown = source ? qh::tr(source) : QString();
    return shown.isEmpty() ? q.label : shown;
}

QString followup_prompt(const feedback::FeedbackQuestion& q)
{
    static const QHash<QString, const char*> prompts = {
        {QStringLiteral("overall"), QT_TRANSLATE_NOOP("QuillHarbor", "What would make it better?")},
        {QStringLiteral("canvas"), QT_TRANSLATE_NOOP("QuillHarbor", "What gets in your way?")},
        {QStringLiteral("sync"), QT_TRANSLATE_NOOP("QuillHarbor", "Where does it fall short?")},
        {QStringLiteral("exhibits"), QT_TRANSLATE_NOOP("QuillHarbor", "What is missing?")},
        {QStringLiteral("courtroom"), QT_TRANSLATE_NOOP("QuillHarbor", "What worried you?")},
    };
    const char* source = prompts.value(q.id);
    const QString shown = source ? qh::tr(source) : QString();
    return shown.isEmpty() ? q.followup : shown;
}

// Replaces an editor's text without change signals, caret kept where it was
// (at most at the end of the new text).
void set_text_quietly(QPlainTextEdit* editor, const QString& text)
{
    const int caret = editor->textCursor().position();
    const QSignalBlocker quiet(editor);
    editor->setPlainText(text);
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(std::min(caret, int(editor->document()->characterCount()) - 1));
    editor->setTextCursor(cursor);
}

QByteArray png_of(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

QuestionRow::QuestionRow(const feedback::FeedbackQuestion& q, QWidget* parent, UiRegistry* ui)
    : QWidget(parent), m_question(q)
{
    setObjectName(QStringLiteral("feedback_question_") + q.id);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* label = new QLabel(question_label(q), this);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-size: 14px;"));
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_stars = new StarRating(this, ui);
    top->addWidget(label, 1);
    top->addWidget(m_stars);
    column->addLayout(top);
    m_followup = new QPlainTextEdit(this);
    m_followup->setObjectName(QStringLiteral("feedback_followup_") + q.id);
    m_followup->setPlaceholderText(followup_prompt(q));
    m_followup->setStyleSheet(QStringLiteral("font-size: 15px;"));
    m_followup->setFixedHeight(78);
    m_followup->hide();
    column->addWidget(m_followup);
    connect(m_stars, &StarRating::scoreChanged, this, [this](int score) {
        m_followup->setVisible(feedback::wants_followup(score));
        emit scoreChanged(m_question.id, score);
    });
    connect(m_followup, &QPlainTextEdit::textChanged, this, &QuestionRow::on_followup_edited);
}

void QuestionRow::on_followup_edited()
{
    const QString text = m_followup->toPlainText();
    const QString kept = feedback::clamp_message(text);
    if (kept != text)
        set_text_quietly(m_followup, kept);
    emit followupChanged(m_question.id, m_followup->toPlainText());
}

void QuestionRow::restore(int score, const QString& followup)
{
    m_stars->set_score(score);
    {
        const QSignalBlocker quiet(m_followup);
        m_followup->setPlainText(followup);
    }
    m_followup->setVisible(feedback::wants_followup(score));
}

FeedbackPanel::FeedbackPanel(QWidget* parent, UiRegistry* ui) : QWidget(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("feedback_panel"));
    previewer_factory = [](const QImage& image, bool stale, QWidget* owner) -> QDialog* {
        return new ScreenshotPreviewer(image, stale, owner);
    };
    previewer_result = [](QDialog* dialog) {
        auto* previewer = qobject_cast<ScreenshotPreviewer*>(dialog);
        return previewer ? previewer->result_png() : QByteArray();
    };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);

    auto* heading_row = new QHBoxLayout;
    auto* heading = new QLabel(qh::tr("How are we doing?"), this);
    heading->setObjectName(QStringLiteral("feedback_heading"));
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    m_submit = new QPushButton(qh::tr("Submit"), this);
    m_submit->setObjectName(QStringLiteral("feedback_submit"));
    heading_row->addWidget(heading, 1);
    heading_row->addWidget(m_submit);
    column->addLayout(heading_row);

    auto* scroll = new QScrollArea(this);
    m_questions = scroll;
    scroll->setObjectName(QStringLiteral("feedback_questions"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* rows = new QWidget(scroll);
    auto* stack = new QVBoxLayout(rows);
    stack->setSpacing(2);
    const auto& questions = feedback::FEEDBACK_QUESTIONS();
    for (qsizetype i = 0; i < questions.size() && i < feedback::MAX_QUESTIONS; ++i) {
        auto* row = new QuestionRow(questions[i], rows, m_ui);
        stack->addWidget(row);
        m_rows.insert(questions[i].id, row);
        connect(row, &QuestionRow::scoreChanged, this, &FeedbackPanel::on_score);
        connect(row, &QuestionRow::followupChanged, this, &FeedbackPanel::on_followup);
    }
    stack->addStretch(1);
    scroll->setWidget(rows);
    column->addWidget(scroll, 1);

    auto* message_column = new QVBoxLayout;
    message_column->setSpacing(2);
    m_message = new QPlainTextEdit(this);
    m_message->setObjectName(QStringLiteral("feedback_message"));
    m_message->setPlaceholderText(qh::tr("Tell us more…"));
    m_message->setStyleSheet(QStringLiteral("font-size: 15px;"));
    m_message->setMinimumHeight(90);
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("feedback_counter"));
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    message_column->addWidget(m_message);
    message_column->addWidget(m_counter);
    column->addLayout(message_column);

    m_strip = new ScreenshotStrip(this, m_ui);
    column->addWidget(m_strip);

    m_autosave = new QTimer(this);
    m_autosave->setSingleShot(true);
    m_autosave->setInterval(AUTOSAVE_MS);
    connect(m_autosave, &QTimer::timeout, this, &FeedbackPanel::save_now);
    connect(m_message, &QPlainTextEdit::textChanged, this, &FeedbackPanel::on_message_edited);
    connect(m_submit, &QPushButton::clicked, this, &FeedbackPanel::submit);
    connect(m_strip, &ScreenshotStrip::addRequested, this, &FeedbackPanel::add_screenshot);
    connect(m_strip, &ScreenshotStrip::removeRequested, this, &FeedbackPanel::remove_screenshot);
    connect(m_strip, &ScreenshotStrip::openRequested, this, &FeedbackPanel::open_screenshot);

    load_draft(feedback_store::load());
}

void FeedbackPanel::fit_questions()
{
    // Never fewer rows than the questions: on a short screen the page
    // scrolls as a whole instead (the surface holds it in a scroll area).
    if (QWidget* rows = m_questions->widget())
        m_questions->setMinimumHeight(rows->sizeHint().height());
}

void FeedbackPanel::on_score(const QString& id, int score)
{
    // The row has shown or hidden its follow-up box.
    fit_questions();
    m_draft.set_rating(id, score);
    refresh_submit();
    changed();
}

void FeedbackPanel::on_followup(const QString& id, const QString& text)
{
    m_draft.set_followup(id, text);
    changed();
}

void FeedbackPanel::on_message_edited()
{
    const QString typed = m_message->toPlainText();
    const QString stored = m_draft.set_message(typed);
    if (stored != typed)
        set_text_quietly(m_message, stored);
    refresh_counter();
    refresh_submit();
    changed();
}

void FeedbackPanel::changed() { m_autosave->start(); }

void FeedbackPanel::refresh_submit() { m_submit->setEnabled(m_draft.has_content()); }

void FeedbackPanel::refresh_counter()
{
    const int used = feedback::MESSAGE_LIMIT - m_draft.remaining();
    m_counter->setText(qh::tr("{used} / {total}",
                              {{QStringLiteral("used"), used}, {QStringLiteral("total"), feedback::MESSAGE_LIMIT}}));
    const bool near = m_draft.remaining() <= feedback::MESSAGE_WARN_REMAINING;
    if (m_counter->property("nearLimit").toBool() != near || !m_counter->property("nearLimit").isValid()) {
        m_counter->setProperty("nearLimit", near);
        m_counter->style()->unpolish(m_counter);
        m_counter->style()->polish(m_counter);
    }
}

void FeedbackPanel::notice(const QString& name, SnackbarEventType type)
{
    if (StatusSnackbar* bar = context().status_snackbar)
        bar->log_event(name, type);
}

bool FeedbackPanel::save_now()
{
    m_autosave->stop();
    const bool landed = feedback_store::save(m_draft);
    if (!landed)
        notice(QString(), SnackbarEventType::FEEDBACK_ERROR);
    return landed;
}

void FeedbackPanel::load_draft(const feedback::FeedbackDraft& draft)
{
    m_draft = draft;
    for (QuestionRow* row : std::as_const(m_rows))
        row->restore(m_draft.rating(row->question().id), m_draft.followup(row->question().id));
    {
        const QSignalBlocker quiet(m_message);
        m_message->setPlainText(m_draft.message());
    }
    m_strip->refresh(m_draft.screenshots());
    refresh_counter();
    refresh_submit();
    fit_questions();
}

bool FeedbackPanel::attach_capture(const QImage& image)
{
    if (image.isNull() || !m_draft.add_screenshot(png_of(image)))
        return false;
    m_strip->refresh(m_draft.screenshots());
    refresh_submit();
    notice(QString::number(m_draft.screenshots().size()), SnackbarEventType::FEEDBACK_CAPTURE);
    changed();
    return true;
}

bool FeedbackPanel::add_screenshot()
{
    if (!m_draft.can_add_screenshot())
        return false;
    MainStageWindow* shell = nullptr;
    for (QWidget* w = parentWidget(); w && !shell; w = w->parentWidget())
        shell = qobject_cast<MainStageWindow*>(w);
    // The shell shows the tab the user came from for the grab; lent to a
    // stage window, the page grabs what is there.
    const QImage image = shell ? shell->recapture_for_surface() : masked_capture::capture_all();
    return !image.isNull() && attach_capture(image);
}

void FeedbackPanel::remove_screenshot(int index)
{
    if (!m_draft.remove_screenshot(index))
        return;
    m_strip->refresh(m_draft.screenshots());
    refresh_submit();
    changed();
}

bool FeedbackPanel::open_screenshot(int index)
{
    if (index < 0 || index >= m_draft.screenshots().size())
        return false;
    const feedback::Screenshot shot = m_draft.screenshots().at(index);
    std::unique_ptr<QDialog> previewer(
        previewer_factory(QImage::fromData(shot.png, "PNG"), shot.from_previous_case, this));
    if (!previewer || previewer->exec() != QDialog::Accepted)
        return false;
    const QByteArray png = previewer_result(previewer.get());
    if (png.isEmpty() || !m_draft.replace_screenshot(index, png))
        return false;
    m_strip->refresh(m_draft.screenshots());
    changed();
    return true;
}

void FeedbackPanel::mark_screenshots_stale()
{
    if (m_draft.screenshots().isEmpty())
        return;
    m_draft.mark_screenshots_stale();
    m_strip->refresh(m_draft.screenshots());
    changed();
}

void FeedbackPanel::submit()
{
    if (!m_draft.has_content())
        return;
    const feedback::FeedbackPayload payload = m_draft.payload();
    if (submit_provider)
        submit_provider(payload);
    else
        // Counts only: no word of the report reaches the log.
        logger().info(QStringLiteral("feedback submitted locally: %1 rated, %2 chars, %3 shots")
                          .arg(payload.ratings.size())
                          .arg(payload.message.size())
                          .arg(payload.screenshot_count));
    emit submitted(payload);
    m_autosave->stop();
    feedback_store::clear();
    load_draft(feedback::FeedbackDraft());
    notice(QString(), SnackbarEventType::FEEDBACK_SAVED);
}

FeedbackSurface::FeedbackSurface(QWidget* parent, UiRegistry* ui) : QWidget(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("feedback_surface"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

void FeedbackSurface::ensure_built()
{
    if (m_panel)
        return;
    // A surface shorter than the form (a laptop's screen under the other
    // panels) scrolls it whole, every question and the message in reach.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("feedback_page_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_panel = new FeedbackPanel(scroll, m_ui);
    scroll->setWidget(m_panel);
    layout()->addWidget(scroll);
}

void FeedbackSurface::showEvent(QShowEvent* event)
{
    ensure_built();
    QWidget::showEvent(event);
}

bool FeedbackSurface::attach_capture(const QImage& image)
{
    ensure_built();
    return m_panel->attach_capture(image);
}

void FeedbackSurface::mark_screenshots_stale()
{
    if (m_panel)
        m_panel->mark_screenshots_stale();
}

bool FeedbackSurface::save_now() { return m_panel ? m_panel->save_now() : true; }
