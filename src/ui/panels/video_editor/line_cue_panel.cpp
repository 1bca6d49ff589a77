/*
 * Shows the transcript line now playing and three timecode boxes, and turns the user's edits and
 * button presses into signals. Callers push state in through set_line, set_at, set_in_out and
 * set_media_length; nothing here moves the video itself. The stored pair m_in and m_out is the
 * last accepted clip range, while the boxes hold what is shown or typed. commit_range compares the
 * two and either accepts the boxes or puts the stored range back.
 */
#include "ui/panels/video_editor/line_cue_panel.h"
#include "ui/panels/video_editor/transport_glyph.h"

#include "core/engines/transcript/transcript_view.h"
#include "core/runtime/translation.h"
#include "ui/panels/video_editor/timecode_edit.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace video_editor {

namespace {
const QString PLACEHOLDER = QStringLiteral("\u2014");
}

LineCuePanel::LineCuePanel(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 2);
    outer->setSpacing(2);
    auto* paper = new QFrame(this);
    paper->setObjectName(QStringLiteral("cue_paper"));
    // The rule is tied to the object name because QLabel is itself a QFrame: a bare QFrame rule
    // would also put the border round the label inside.
    paper->setStyleSheet(QStringLiteral("QFrame#cue_paper { background: %1; border: 1px solid #c9c9c9; }")
                             .arg(qh::transcript::transcript_view::PAGE_BACKGROUND.name()));
    auto* paper_layout = new QVBoxLayout(paper);
    paper_layout->setContentsMargins(5, 4, 5, 4);
    line_label = new QLabel(PLACEHOLDER, paper);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    line_label->setFont(mono);
    // Plain text keeps characters such as < in a transcript line from being read as markup.
    line_label->setTextFormat(Qt::PlainText);
    line_label->setToolTip(qh::tr("The transcript line the video is playing"));
    line_label->setStyleSheet(label_style(false));
    paper_layout->addWidget(line_label);
    outer->addWidget(paper);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Makes the three boxes alike in width and parent, so they differ only in tooltip and in the
    // slot they are connected to below.
    const auto box = [this](const QString& tip) {
        auto* e = new TimecodeEdit(this);
        e->setFixedWidth(TC_WIDTH);
        e->setToolTip(tip);
        return e;
    };
    at_edit = box(qh::tr("Current position"));
    start_edit = box(qh::tr("Clip start"));
    end_edit = box(qh::tr("Clip end"));
    row->addWidget(new QLabel(qh::tr("At"), this));
    row->addWidget(at_edit);
    row->addSpacing(8);
    row->addWidget(new QLabel(qh::tr("Start"), this));
    row->addWidget(start_edit);
    row->addWidget(new QLabel(qh::tr("End"), this));
    row->addWidget(end_edit);
    auto* play = new QPushButton(this);
    play->setIcon(light_glyph(style(), QStyle::SP_MediaPlay));
    play->setToolTip(qh::tr("Play"));
    play->setFixedWidth(36);
    auto* pause = new QPushButton(this);
    pause->setIcon(light_glyph(style(), QStyle::SP_MediaPause));
    pause->setToolTip(qh::tr("Pause"));
    pause->setFixedWidth(36);
    row->addWidget(play);
    row->addWidget(pause);
    row->addStretch();
    outer->addLayout(row);

    connect(at_edit, &TimecodeEdit::value_changed, this, &LineCuePanel::seek_requested);
    // Start and end share one slot, since an edit to either can only be judged against the other.
    connect(start_edit, &TimecodeEdit::value_changed, this, &LineCuePanel::commit_range);
    connect(end_edit, &TimecodeEdit::value_changed, this, &LineCuePanel::commit_range);
    connect(play, &QPushButton::clicked, this, &LineCuePanel::play_requested);
    connect(pause, &QPushButton::clicked, this, &LineCuePanel::pause_requested);
}

// Greys the text of a stale line and keeps the highlight behind it; fresh text is near black.
QString LineCuePanel::label_style(bool stale) const
{
    return QStringLiteral("QLabel { color: %1; background: %2; border: none; padding: 2px 4px; }")
        .arg(stale ? QStringLiteral("#6b6b6b") : QColor(26, 26, 26).name(),
             qh::transcript::transcript_view::FOLLOW_HIGHLIGHT.name());
}

void LineCuePanel::set_line(const std::optional<qh::transcript::TranscriptLine>& line, qint64 stale_ms)
{
    // No line resets text, colours and tooltip together, so no mark of an earlier stale line is
    // left behind.
    if (!line) {
        line_label->setText(PLACEHOLDER);
        line_label->setStyleSheet(label_style(false));
        line_label->setToolTip(qh::tr("The transcript line the video is playing"));
        return;
    }
    // The limit itself counts as stale: 7999 ms shows the plain line, 8000 ms adds the ≈ sign. The
    // tooltip divides as integers, so 12500 ms reads as 12 s.
    const bool stale = stale_ms >= STALE_AFTER_MS;
    const QString text = qh::transcript::transcript_view::format_transcript_line(*line);
    line_label->setText(stale ? QStringLiteral("\u2248 ") + text : text);
    line_label->setStyleSheet(label_style(stale));
    line_label->setToolTip(
        stale ? qh::tr("Approximate — the last sync point was {secs}s ago", {{QStringLiteral("secs"), stale_ms / 1000}})
              : qh::tr("The transcript line the video is playing"));
}

QString LineCuePanel::line_text() const { return line_label->text(); }

void LineCuePanel::set_in_out(std::optional<qint64> in, std::optional<qint64> out)
{
    // Stored before the boxes are filled, so the accepted range is already in place if anything
    // reads it while they change.
    m_in = in;
    m_out = out;
    start_edit->set_value(in);
    end_edit->set_value(out);
}

void LineCuePanel::set_at(std::optional<qint64> ms)
{
    // While the user is typing in the box, position updates are dropped; otherwise playback would
    // overwrite the half-typed time.
    if (!at_edit->hasFocus())
        at_edit->set_value(ms);
}

void LineCuePanel::set_media_length(std::optional<qint64> ms)
{
    for (TimecodeEdit* e : {at_edit, start_edit, end_edit})
        e->set_maximum(ms);
}

void LineCuePanel::commit_range()
{
    // Without a complete clip there is no range to edit, so whatever was typed is replaced by the
    // stored values.
    if (!m_in || !m_out) {
        set_in_out(m_in, m_out);
        return;
    }
    const auto start = start_edit->value();
    const auto end = end_edit->value();
    // An empty box or an end not after the start is refused as a whole. With 1000 to 5000 stored,
    // typing 900 as the end fails 900 > 1000 and the box goes back to 5000. To move the clip to
    // 6000 to 9000 the end must be entered first, as a start of 6000 would lie past the old end.
    if (!start || !end || *end <= *start) {
        set_in_out(m_in, m_out);
        return;
    }
    // Unchanged values end here, so listeners are not told of an edit that did not happen.
    if (start == m_in && end == m_out)
        return;
    // The new range is stored before the signal, so a listener calling in_out() already reads the
    // new values.
    set_in_out(start, end);
    emit in_out_edited(*start, *end);
}

} // namespace video_editor
