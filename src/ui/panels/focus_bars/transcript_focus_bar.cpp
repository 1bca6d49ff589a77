/*
 * Builds the two-row bars for a transcript and for a video in focus, and turns their clicks into
 * calls on the bound reader or into signals for the owner. In the transcript bar the reader's
 * selection feeds the From and To marks, and clip and counter reduce marks or selection to one
 * line range through target_range before they emit it. Marks are timed through the bound source's
 * sync index each time they are redrawn. Page turns and search matches move the same page index,
 * so the page label follows both. Binding a reader drops marks, matches and page position, while
 * source, party and designation flag stay.
 */
#include "ui/panels/focus_bars/transcript_focus_bar.h"

#include "core/transcript_object/transcript_view.h"
#include "core/engines/transcript/sync_index.h"
#include "core/engines/transcript/transcript_search.h"
#include "core/runtime/translation.h"
#include "core/services/designation/deposition_sources.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <set>

namespace {

QLabel* bar_label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

// The name is read as Latin-1 and becomes the object name, through which style sheets and
// findChild can reach the button.
QPushButton* bar_button(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // The band colours every button's words alike; a button that waits
    // for a selection has to look it.
    button->setStyleSheet(QStringLiteral("QPushButton:disabled { color: #8A8684; }"));
    return button;
}

} // namespace

// The controls are made and filled first and connected last, so the first texts and combo items
// run none of the handlers. No reader is bound yet, so the closing refresh_enabled leaves the
// selection buttons, Counter and Object disabled.
TranscriptFocusModeBar::TranscriptFocusModeBar(QWidget* parent) : FocusModeToolbar(parent)
{
    setObjectName(QStringLiteral("transcript_focus_bar"));
    set_color_picker_visible(false);
    highlight_button = bar_button(qh::tr("Highlight"), "transcript_bar_highlight", this);
    clip_button = bar_button(qh::tr("Clip"), "transcript_bar_clip", this);
    copy_button = bar_button(qh::tr("Copy"), "transcript_bar_copy", this);
    from_label = bar_label(qh::tr("From \u2014"), this);
    set_button = bar_button(qh::tr("Set"), "transcript_bar_set", this);
    from_time = bar_label(timecode(std::nullopt), this);
    to_label = bar_label(qh::tr("To \u2014"), this);
    end_button = bar_button(qh::tr("End"), "transcript_bar_end", this);
    to_time = bar_label(timecode(std::nullopt), this);
    // The element type is spelled out because the list mixes labels and buttons, from which no
    // common type can be deduced. List order is the order in the row.
    for (QWidget* w : std::initializer_list<QWidget*>{highlight_button, clip_button, copy_button, from_label,
                                                      set_button, from_time, to_label, end_button, to_time})
        add_widget_to_row1(w);
    add_stretch_to_row1();

    prev_button = bar_button(qh::tr("Prev"), "transcript_bar_prev", this);
    page_label = bar_label(qh::tr("Page \u2014"), this);
    next_button = bar_button(qh::tr("Next"), "transcript_bar_next", this);
    search_edit = new QLineEdit(this);
    search_edit->setObjectName(QStringLiteral("transcript_bar_search"));
    search_edit->setClearButtonEnabled(true);
    search_edit->setPlaceholderText(qh::tr("Search transcripts"));
    party_combo = new QComboBox(this);
    party_combo->setObjectName(QStringLiteral("transcript_bar_party"));
    party_combo->setToolTip(qh::tr("Party for new clips"));
    // Its list opens outside the band: dark like the band, so the band's
    // light words stay readable on it.
    party_combo->setStyleSheet(
        QStringLiteral("QComboBox QAbstractItemView { background: #3E3A39; color: #ECEFF1; "
                       "selection-background-color: #2F6FD0; selection-color: #FFF; }"
                       "QComboBox QAbstractItemView::item { color: #ECEFF1; min-height: 22px; }"));
    // Each item carries its Party value as data, so the change handler and show_party go by value
    // and the rows can be reordered freely. Adding the first item moves the current index from -1
    // to 0, which would announce a party if the signal were connected by then.
    party_combo->addItem(qh::tr("No party"), int(Party::None));
    party_combo->addItem(qh::tr("Plaintiff"), int(Party::Plaintiff));
    party_combo->addItem(qh::tr("Defendant"), int(Party::Defendant));
    party_combo->addItem(qh::tr("Third Party"), int(Party::ThirdParty));
    counter_button = bar_button(qh::tr("Counter"), "transcript_bar_counter", this);
    counter_button->setToolTip(qh::tr("File these lines as a counter to the selected designation"));
    object_button = bar_button(qh::tr("Object"), "transcript_bar_object", this);
    object_button->setToolTip(qh::tr("Object to the selected designation for the chosen party"));
    play_button = bar_button(qh::tr("Play Reel"), "transcript_bar_play", this);
    play_button->setToolTip(qh::tr("Play this deposition's designations in order"));
    for (QWidget* w : std::initializer_list<QWidget*>{prev_button, page_label, next_button, search_edit, party_combo,
                                                      counter_button, object_button, play_button})
        add_widget_to_row2(w);
    add_stretch_to_row2();

    connect(clip_button, &QPushButton::clicked, this, &TranscriptFocusModeBar::clip);
    connect(counter_button, &QPushButton::clicked, this, &TranscriptFocusModeBar::counter);
    connect(object_button, &QPushButton::clicked, this, &TranscriptFocusModeBar::objection_requested);
    connect(play_button, &QPushButton::clicked, this, &TranscriptFocusModeBar::play_requested);
    // The reader's own Highlight gesture: a toggle over the selected lines.
    connect(highlight_button, &QPushButton::clicked, this, [this] {
        // The reader is tested at the click, not when connecting: it can be changed by set_reader,
        // and the QPointer turns null when the reader is destroyed.
        if (m_reader)
            m_reader->request_highlight();
    });
    connect(copy_button, &QPushButton::clicked, this, [this] {
        if (m_reader)
            m_reader->copy_selection();
    });
    connect(set_button, &QPushButton::clicked, this, &TranscriptFocusModeBar::set_from);
    connect(end_button, &QPushButton::clicked, this, &TranscriptFocusModeBar::set_to);
    connect(prev_button, &QPushButton::clicked, this, &TranscriptFocusModeBar::prev_page);
    connect(next_button, &QPushButton::clicked, this, &TranscriptFocusModeBar::next_page);
    // Each edit of the text searches afresh and jumps to the first match; Return then steps
    // through the matches found.
    connect(search_edit, &QLineEdit::textChanged, this, &TranscriptFocusModeBar::do_search);
    connect(search_edit, &QLineEdit::returnPressed, this, &TranscriptFocusModeBar::next_match);
    // This signal also fires when code changes the index, which is why show_party blocks the combo
    // while it sets one.
    connect(party_combo, &QComboBox::currentIndexChanged, this,
            [this](int index) { emit party_chosen(Party(party_combo->itemData(index).toInt())); });
    refresh_enabled();
}

// Milliseconds are cut off, not rounded, and hours are neither padded nor wrapped at 24. For
// example 3725900 ms is 3725 s, which gives 1:02:05. A negative time counts as no time.
QString TranscriptFocusModeBar::timecode(std::optional<qint64> ms)
{
    if (!ms || *ms < 0)
        return QStringLiteral("\u2014");
    const qint64 seconds = *ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Null unbinds the bar, which leaves no pages and a dash in the page label.
void TranscriptFocusModeBar::set_reader(TranscriptView* reader)
{
    // The kept handle cuts just the link to the earlier reader, so its selection changes no longer
    // refresh this bar.
    QObject::disconnect(m_reader_link);
    m_reader = reader;
    if (reader)
        m_reader_link = connect(reader, &QPlainTextEdit::selectionChanged, this,
                                &TranscriptFocusModeBar::refresh_enabled);
    // Page and line numbers belong to one transcript; kept marks would make target_range send
    // lines of the old one.
    m_from.reset();
    m_to.reset();
    m_pages.clear();
    if (reader && reader->model()) {
        // The set sorts the page numbers and drops repeats: lines on pages 5, 5, 6 and 4 give 4,
        // 5, 6. Numbering may start anywhere and have gaps, so page turns move an index into this
        // list and not the number itself.
        std::set<int> pages;
        for (const auto& line : reader->model()->lines())
            pages.insert(line.page);
        m_pages = QList<int>(pages.begin(), pages.end());
    }
    m_page_index = 0;
    m_matches.clear();
    m_match_index = -1;
    refresh_marks();
    refresh_page_label();
    refresh_enabled();
}

// The marks survive a change of source; the refresh at the end looks up their times again on the
// new one. The bar does not own the sources object.
void TranscriptFocusModeBar::bind_source(const QString& source_id, DepositionSources* sources)
{
    m_source = source_id;
    m_sources = sources;
    // The interface type need not be a QObject, so the cast finds out at run time whether there is
    // an object for the QPointer to track. If there is none, the pointer stays null.
    m_sources_object = dynamic_cast<QObject*>(sources);
    refresh_marks();
}

bool TranscriptFocusModeBar::has_selection() const { return m_reader && m_reader->textCursor().hasSelection(); }

// Has to run after a change of selection, marks or designation flag, since nothing else updates
// these buttons. Counter takes its lines from the same two places as target_range, so both marks
// enable it even without a selection. Object needs a designation but no lines.
void TranscriptFocusModeBar::refresh_enabled()
{
    const bool selection = has_selection();
    for (QPushButton* b : {highlight_button, clip_button, copy_button, set_button, end_button})
        b->setEnabled(selection);
    counter_button->setEnabled(m_has_designation && (selection || (m_from && m_to)));
    object_button->setEnabled(m_has_designation);
}

void TranscriptFocusModeBar::show_party(Party party)
{
    const int index = party_combo->findData(int(party));
    // An unknown party gives -1 and leaves the combo as it is.
    if (index < 0 || index == party_combo->currentIndex())
        return;
    // Silences the combo until the method returns, so the handler that emits party_chosen does not
    // run.
    const QSignalBlocker quiet(party_combo);
    party_combo->setCurrentIndex(index);
}

void TranscriptFocusModeBar::set_has_selected_designation(bool selected)
{
    m_has_designation = selected;
    refresh_enabled();
}

// Takes the start of the selection, as set_to takes its end. With 12:3 to 12:9 selected, Set marks
// 12:3 and End marks 12:9. Without a range the earlier mark stays.
void TranscriptFocusModeBar::set_from()
{
    const auto range = m_reader ? m_reader->selected_range() : std::nullopt;
    if (!range)
        return;
    m_from = Mark{(*range)[0], (*range)[1]};
    refresh_marks();
    // A second mark can enable Counter, and no selection change comes along to trigger that.
    refresh_enabled();
}

void TranscriptFocusModeBar::set_to()
{
    const auto range = m_reader ? m_reader->selected_range() : std::nullopt;
    if (!range)
        return;
    m_to = Mark{(*range)[2], (*range)[3]};
    refresh_marks();
    refresh_enabled();
}

std::optional<qint64> TranscriptFocusModeBar::time_of(const std::optional<Mark>& mark) const
{
    // A service that was a QObject and has gone times nothing.
    if (!mark || !m_sources || m_source.isEmpty() || (m_sources_object.isNull() && dynamic_cast<QObject*>(m_sources)))
        return std::nullopt;
    // A failing lookup costs the time label its value but not the mark: the exception stops here
    // and the label shows a dash.
    try {
        const auto index = m_sources->sync_index_for_source(m_source);
        return index ? index->ms_at(mark->page, mark->line) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Looks both times up again on each call; nothing is cached, so a newly bound source shows at
// once.
void TranscriptFocusModeBar::refresh_marks()
{
    from_label->setText(
        m_from ? qh::tr("From {p}:{l}", {{QStringLiteral("p"), m_from->page}, {QStringLiteral("l"), m_from->line}})
               : qh::tr("From \u2014"));
    to_label->setText(m_to
                          ? qh::tr("To {p}:{l}", {{QStringLiteral("p"), m_to->page}, {QStringLiteral("l"), m_to->line}})
                          : qh::tr("To \u2014"));
    from_time->setText(timecode(time_of(m_from)));
    to_time->setText(timecode(time_of(m_to)));
}

std::optional<DesignationManager::LineRange> TranscriptFocusModeBar::target_range() const
{
    // Two marks win over the selection, while a single mark counts for nothing. With From at 10:5
    // alone and 11:1 to 11:4 selected, the result is 11:1 to 11:4.
    if (m_from && m_to)
        return DesignationManager::LineRange{m_from->page, m_from->line, m_to->page, m_to->line};
    const auto range = m_reader ? m_reader->selected_range() : std::nullopt;
    if (!range)
        return std::nullopt;
    return DesignationManager::LineRange{(*range)[0], (*range)[1], (*range)[2], (*range)[3]};
}

// Emits nothing when there is neither a pair of marks nor a selection. The marks are kept, so a
// second click sends the same range again.
void TranscriptFocusModeBar::clip()
{
    if (const auto r = target_range())
        emit clip_requested((*r)[0], (*r)[1], (*r)[2], (*r)[3]);
}

void TranscriptFocusModeBar::counter()
{
    if (const auto r = target_range())
        emit counter_requested((*r)[0], (*r)[1], (*r)[2], (*r)[3]);
}

void TranscriptFocusModeBar::refresh_page_label()
{
    if (m_pages.isEmpty()) {
        page_label->setText(qh::tr("Page \u2014"));
        return;
    }
    // Shows the transcript's own page numbers, not positions: pages 4, 5, 6 at index 1 read "Page
    // 5 / 6". The index has to lie within m_pages, which the page turns and show_match see to.
    page_label->setText(
        qh::tr("Page {cur} / {last}",
               {{QStringLiteral("cur"), m_pages.at(m_page_index)}, {QStringLiteral("last"), m_pages.last()}}));
}

// Stops at the last page without wrapping. The turn counts from the last page turn or match, since
// the bar does not follow the reader's own scrolling.
void TranscriptFocusModeBar::next_page()
{
    if (m_pages.isEmpty() || m_page_index + 1 >= m_pages.size())
        return;
    ++m_page_index;
    // Selecting the page's first line is what moves the reader. A page without one still becomes
    // the current page in the label.
    if (m_reader)
        if (const auto first = m_reader->first_line_of_page(m_pages.at(m_page_index)))
            m_reader->select_page_line(m_pages.at(m_page_index), *first);
    refresh_page_label();
}

void TranscriptFocusModeBar::prev_page()
{
    if (m_pages.isEmpty() || m_page_index == 0)
        return;
    --m_page_index;
    if (m_reader)
        if (const auto first = m_reader->first_line_of_page(m_pages.at(m_page_index)))
            m_reader->select_page_line(m_pages.at(m_page_index), *first);
    refresh_page_label();
}

// The old matches go before the early return, so a blank query or a missing model leaves a match
// count of 0 and Return has nothing to step through.
void TranscriptFocusModeBar::do_search(const QString& query)
{
    m_matches.clear();
    m_match_index = -1;
    const auto model = m_reader ? m_reader->model() : nullptr;
    if (!model || query.trimmed().isEmpty())
        return;
    for (const auto& key : qh::transcript::search_transcript(model.get(), query))
        m_matches.append(Mark{key.page, key.line});
    if (!m_matches.isEmpty())
        show_match(0);
}

void TranscriptFocusModeBar::next_match()
{
    if (m_matches.isEmpty())
        return;
    // Wraps to the first match after the last: with three matches and index 2, (2 + 1) % 3 is 0.
    show_match(int((m_match_index + 1) % m_matches.size()));
}

// The index must be valid for m_matches; both callers make sure the list is not empty.
void TranscriptFocusModeBar::show_match(int index)
{
    m_match_index = index;
    const Mark m = m_matches.at(index);
    if (m_reader)
        m_reader->select_page_line(m.page, m.line);
    // Keeps paging in step with the search, so Next after a match on page 6 goes on from page 6. A
    // page that is not in the list leaves the position alone.
    if (const qsizetype at = m_pages.indexOf(m.page); at >= 0) {
        m_page_index = int(at);
        refresh_page_label();
    }
}

// Holds no player and no state of playback: both buttons just pass their clicks on as signals.
VideoFocusModeBar::VideoFocusModeBar(QWidget* parent) : FocusModeToolbar(parent)
{
    setObjectName(QStringLiteral("video_focus_bar"));
    set_color_picker_visible(false);
    title_label = bar_label(qh::tr("Video"), this);
    title_label->setObjectName(QStringLiteral("video_bar_title"));
    play_button = bar_button(qh::tr("Play"), "video_bar_play", this);
    pause_button = bar_button(qh::tr("Pause"), "video_bar_pause", this);
    add_widget_to_row1(title_label);
    add_stretch_to_row1();
    add_widget_to_row2(play_button);
    add_widget_to_row2(pause_button);
    add_stretch_to_row2();
    connect(play_button, &QPushButton::clicked, this, &VideoFocusModeBar::play_requested);
    connect(pause_button, &QPushButton::clicked, this, &VideoFocusModeBar::pause_requested);
}

void VideoFocusModeBar::set_title(const QString& name)
{
    // An empty name brings back the general title, so the label does not go blank.
    title_label->setText(name.isEmpty() ? qh::tr("Video") : name);
}
