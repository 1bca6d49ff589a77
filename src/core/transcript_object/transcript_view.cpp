/*
 * Shows a transcript as read-only plain text with one text block per line, so a block number
 * doubles as a row number and two tables filled together by load translate between rows and
 * page:line keys. Picks, the followed line, bands and text highlights are kept as page:line data
 * apart from the text, and rebuild_layers turns them into one list of extra selections after a
 * change. Full-row picks and bands are built just around the visible rows, so scrolling and
 * resizing check whether that window must move. Mouse handlers run two separate gestures, a Ctrl
 * drag that picks lines and a plain drag that selects text, each with its own timer for scrolling
 * past an edge. Requests for clips, highlights, copying and seeking leave as signals, and the
 * owner decides what they do.
 */
#include "core/transcript_object/transcript_view.h"

#include "core/engines/transcript/transcript_view.h"
#include "core/engines/transcript/word_select.h"
#include "core/runtime/translation.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tv = qh::transcript::transcript_view;
using qh::transcript::LineKey;

namespace {

// One row per 50 ms tick makes a drag held outside the view scroll at about 20 rows a second.
constexpr int AUTO_SCROLL_MS = 50;
// A wider margin means fewer rebuilds while scrolling, but more selections built each time.
constexpr int PAINT_MARGIN_ROWS = 40;
constexpr int AUTO_SCROLL_ROWS = 1;

} // namespace

TranscriptView::TranscriptView(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // The reader is paper on a slide: on the canvas and in the courtroom it
    // shows no controls. The Transcript Editor scrolls it by the stage's own
    // gestures, which set the scroll bars' values all the same.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The paper palette on the widget itself: a style sheet would fight the
    // full-width band formats.
    QPalette p = palette();
    p.setColor(QPalette::Base, tv::PAGE_BACKGROUND);
    p.setColor(QPalette::Window, tv::PAGE_BACKGROUND);
    p.setColor(QPalette::Text, tv::PAGE_TEXT);
    p.setColor(QPalette::Highlight, tv::SELECTION_FILL);
    p.setColor(QPalette::HighlightedText, tv::PAGE_TEXT);
    setPalette(p);
    setAutoFillBackground(true);
    // The application theme's sheet would paint the page dark; a sheet of
    // the widget's own names only the paper and ink, so the bands (extra
    // selections) still paint over it.
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; selection-background-color: %3;"
                                 " selection-color: %2; border: none; }")
                      .arg(tv::PAGE_BACKGROUND.name(), tv::PAGE_TEXT.name(), tv::SELECTION_FILL.name()));
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    setFont(mono);
    // Both timers are children of the widget, which deletes them. They repeat until a tick, a move
    // back inside the view or the end of the gesture stops them.
    m_pick_timer = new QTimer(this);
    m_pick_timer->setInterval(AUTO_SCROLL_MS);
    connect(m_pick_timer, &QTimer::timeout, this, &TranscriptView::pick_tick);
    m_selection_timer = new QTimer(this);
    m_selection_timer->setInterval(AUTO_SCROLL_MS);
    connect(m_selection_timer, &QTimer::timeout, this, &TranscriptView::selection_tick);
    // Bands and picks exist only for the window built last, so without this connection rows
    // scrolled into view from beyond it would show none.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TranscriptView::follow_paint_window);
    set_interactive(false);
}

void TranscriptView::resizeEvent(QResizeEvent* event)
{
    // The base class goes first so that the viewport has its new height when the window is
    // checked; a taller view can show rows that have no layers yet.
    QPlainTextEdit::resizeEvent(event);
    follow_paint_window();
}

std::pair<int, int> TranscriptView::paint_window() const
{
    const int rows = document()->blockCount();
    const QTextBlock top = firstVisibleBlock();
    const int height = viewport()->height();
    // Before the widget is shown its visible rows mean nothing, so the window covers the whole
    // document and the layers are already there when it appears.
    if (!isVisible() || height <= 0 || !top.isValid())
        return {0, rows - 1};
    const int first = top.blockNumber();
    const double row_height = std::max(1.0, blockBoundingRect(top).height());
    // The two extra rows cover a partly visible row at the top and at the bottom. A 600 pixel view
    // with 20 pixel rows gives 30 + 2 = 32.
    const int span = static_cast<int>(std::floor(height / row_height)) + 2;
    // With the first row at 100, a span of 32 and 1000 rows, the window is 60 to 172. The upper
    // end may equal the row count, one past the last row, so callers must use it only as a limit
    // on rows they already know to exist.
    return {std::max(0, first - PAINT_MARGIN_ROWS), std::min(rows, first + span + PAINT_MARGIN_ROWS)};
}

void TranscriptView::follow_paint_window()
{
    // Rebuilt only when the visible rows leave what the last build covered.
    const QTextBlock top = firstVisibleBlock();
    const int height = viewport()->height();
    if (!top.isValid() || height <= 0)
        return;
    const int first = top.blockNumber();
    const int span = static_cast<int>(std::floor(height / std::max(1.0, blockBoundingRect(top).height()))) + 2;
    // For a window of 60 to 172 and a span of 32, scrolling rebuilds once the first row drops
    // below 60 or passes 141. The initial window of 0 to -1 fails this test for any view, so the
    // first check always builds.
    if (first < m_painted_rows.first || first + span > m_painted_rows.second + 1)
        rebuild_layers();
}

void TranscriptView::load(std::shared_ptr<const qh::transcript::TranscriptModel> model)
{
    // A null model empties the reader instead of keeping the previous transcript.
    if (!model) {
        clear_transcript();
        return;
    }
    // The model is held for as long as it is shown, because body_offset and the copy path read its
    // lines again later.
    shown = std::move(model);
    block_lines.clear();
    block_index.clear();
    const QList<qh::transcript::TranscriptLine>& lines = shown->lines();
    block_lines.reserve(lines.size());
    block_index.reserve(lines.size());
    // The whole text in one string, sized once: no string per row.
    qsizetype length = 0;
    for (const qh::transcript::TranscriptLine& line : lines)
        length += 16 + line.speaker.size() + line.text.size();
    QString text;
    text.reserve(length);
    for (const qh::transcript::TranscriptLine& line : lines) {
        // The size before the append is the row of this line, so the two tables stay in step. If a
        // page:line occurs twice, the hash keeps the later row while the list keeps both.
        block_index.insert(LineKey{line.page, line.line}, int(block_lines.size()));
        block_lines.append(LineKey{line.page, line.line});
        // The separator goes before each row but the first. A trailing newline would add an empty
        // block that has no entry in the tables.
        if (block_lines.size() > 1)
            text.append(QLatin1Char('\n'));
        // Row lookups hold only while each line yields exactly one block, so the appended text
        // must not contain a line break.
        tv::append_transcript_line(text, line);
    }
    // Old marks and gestures go before the text is replaced: setPlainText can move the scroll bar,
    // which may rebuild the layers at once, and marks from the previous transcript would then be
    // painted on the new rows.
    end_gestures();
    bands.clear();
    picked.clear();
    m_text_highlights.clear();
    follow.reset();
    setPlainText(text);
    moveCursor(QTextCursor::Start);
    rebuild_layers();
}

void TranscriptView::clear_transcript()
{
    end_gestures();
    shown.reset();
    block_lines.clear();
    block_index.clear();
    bands.clear();
    picked.clear();
    m_text_highlights.clear();
    follow.reset();
    clear();
    // An explicit empty list drops the painted layers, since rebuild_layers is not run here.
    setExtraSelections({});
}

void TranscriptView::highlight_line(int page, int line)
{
    // An unknown line returns early and leaves the line followed before in place.
    if (!block_index.contains(LineKey{page, line}))
        return;
    follow = LineKey{page, line};
    rebuild_layers();
    if (const std::optional<int> row = row_of(page, line)) {
        const QTextBlock block = document()->findBlockByNumber(*row);
        QTextCursor c(block);
        // Moving the text cursor replaces the selection, so the user's own cursor is saved here
        // and put back below; otherwise each call would drop whatever was selected.
        const QTextCursor keep = textCursor();
        setTextCursor(c);
        ensureCursorVisible();
        setTextCursor(keep);
    }
}

void TranscriptView::set_highlights(const QList<Band>& new_bands)
{
    bands = new_bands;
    rebuild_layers();
}

bool TranscriptView::highlight_selection()
{
    const std::optional<LineRange> range = selected_range();
    if (!range)
        return false;
    // Only a band with exactly the same range is removed, whatever its colour. With a band on rows
    // 3 to 6, selecting rows 4 to 5 adds a second band on top rather than cutting the first.
    const qsizetype removed = bands.removeIf([&](const Band& b) { return b.range == *range; });
    if (removed == 0)
        bands.append(Band{*range, {}});
    rebuild_layers();
    return true;
}

bool TranscriptView::add_text_highlight(const QString& color)
{
    const std::optional<CharRange> range = selected_char_range();
    if (!range)
        return false;
    QColor colour(color);
    if (color.isEmpty() || !colour.isValid())
        colour = tv::TEXT_HIGHLIGHT_DEFAULT;
    // The colour is stored in its normalised form, so different spellings of one colour compare
    // equal in TextHighlight.
    m_text_highlights.append(TextHighlight{*range, colour.name().toLower()});
    rebuild_layers();
    return true;
}

namespace {
// Both ends in the transcript, ordered: (start row, scol, end row, ecol).
std::optional<std::array<int, 4>> ordered_rows(const TranscriptView& view, const TranscriptView::CharRange& r)
{
    const std::optional<int> a = view.row_of(r[0], r[1]);
    const std::optional<int> b = view.row_of(r[3], r[4]);
    if (!a || !b)
        return std::nullopt;
    // Pairs compare by row first and by column only within the same row. A range from row 5 column
    // 12 back to row 5 column 3 comes out as 5, 3, 5, 12, so callers can loop upwards without
    // checking.
    if (std::pair(*a, r[2]) > std::pair(*b, r[5]))
        return std::array{*b, r[5], *a, r[2]};
    return std::array{*a, r[2], *b, r[5]};
}
} // namespace

bool TranscriptView::remove_text_highlight_at(int page, int line, int column)
{
    const std::optional<int> row = row_of(page, line);
    if (!row)
        return false;
    const std::pair point(*row, column);
    // Every highlight that covers the point goes, not just the topmost one. Those with an end
    // outside the transcript have no rows to compare and are kept.
    const qsizetype removed = m_text_highlights.removeIf([&](const TextHighlight& h) {
        const std::optional<std::array<int, 4>> r = ordered_rows(*this, h.range);
        return r && std::pair((*r)[0], (*r)[1]) <= point && point <= std::pair((*r)[2], (*r)[3]);
    });
    if (removed == 0)
        return false;
    rebuild_layers();
    return true;
}

void TranscriptView::set_text_highlights(const QList<TextHighlight>& highlights)
{
    m_text_highlights = highlights;
    rebuild_layers();
}

void TranscriptView::clear_text_highlights()
{
    m_text_highlights.clear();
    rebuild_layers();
}

std::optional<int> TranscriptView::row_of(int page, int line) const
{
    const auto it = block_index.constFind(LineKey{page, line});
    if (it == block_index.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<LineKey> TranscriptView::line_of_row(int row) const
{
    if (row < 0 || row >= block_lines.size())
        return std::nullopt;
    return block_lines.at(row);
}

int TranscriptView::body_offset(int row) const
{
    if (!shown || row < 0 || row >= shown->lines().size())
        return 0;
    // A block's length counts its separator, hence the minus one. The line's own text is taken to
    // sit at the end of the row, so what remains is the width of the prefix: a 30 character row
    // with 20 characters of text has its body at offset 10.
    const int length = document()->findBlockByNumber(row).length() - 1;
    return std::max(0, length - int(shown->lines().at(row).text.size()));
}

int TranscriptView::body_position(int row, int column) const
{
    const QTextBlock block = document()->findBlockByNumber(row);
    const int offset = body_offset(row);
    const int last = std::max(0, block.length() - 1 - offset);
    // Columns outside the text are pulled to its nearest end. With the block at 500, offset 10 and
    // 20 characters of text, column 25 gives 530, the end of the row, and never a position in the
    // next block.
    return block.position() + offset + std::clamp(column, 0, last);
}

void TranscriptView::rebuild_layers()
{
    // Order matters: later selections paint over earlier ones, so picks lie at the bottom, then
    // the followed line, then the bands. The list is built from scratch because setExtraSelections
    // replaces the previous one.
    QList<QTextEdit::ExtraSelection> layers;
    auto full_row = [&](int row, const QColor& colour) {
        QTextEdit::ExtraSelection s;
        s.cursor = QTextCursor(document()->findBlockByNumber(row));
        s.format.setBackground(colour);
        s.format.setProperty(QTextFormat::FullWidthSelection, true);
        layers.append(s);
    };
    m_painted_rows = paint_window();
    const auto [low, high] = m_painted_rows;
    for (const LineKey& key : picked)
        if (const std::optional<int> row = row_of(key.page, key.line); row && *row >= low && *row <= high)
            full_row(*row, tv::PICKED_FILL);
    // The followed line is a single row, so it is added without checking the window.
    if (follow)
        if (const std::optional<int> row = row_of(follow->page, follow->line))
            full_row(*row, tv::FOLLOW_HIGHLIGHT);
    for (const Band& band : bands) {
        const std::optional<int> a = row_of(band.range[0], band.range[1]);
        const std::optional<int> b = row_of(band.range[2], band.range[3]);
        // A band with an end outside the transcript paints nothing.
        if (!a || !b)
            continue;
        QColor colour(band.color);
        if (band.color.isEmpty() || !colour.isValid())
            colour = tv::USER_HL;
        // Bands are translucent so that a pick or the followed line beneath them can still be
        // seen.
        colour.setAlpha(110);
        // The range is cut to the window, so a band over a whole transcript costs only the rows
        // near the view. A band on rows 10 to 500 with a window of 60 to 172 adds 113 selections.
        for (int row = std::max(low, std::min(*a, *b)); row <= std::min(high, std::max(*a, *b)); ++row)
            full_row(row, colour);
    }
    // Last, so a text highlight shows through every band; never full width,
    // so the gutters of the rows it spans stay white.
    for (const TextHighlight& h : m_text_highlights) {
        const std::optional<std::array<int, 4>> r = ordered_rows(*this, h.range);
        if (!r)
            continue;
        QColor colour(h.color);
        if (!colour.isValid())
            colour = tv::TEXT_HIGHLIGHT_DEFAULT;
        // A highlight from row 4 column 5 to row 6 column 3 becomes three pieces: row 4 from
        // column 5 to its end, the whole body of row 5, and the first three characters of row 6.
        for (int row = (*r)[0]; row <= (*r)[2]; ++row) {
            const QTextBlock block = document()->findBlockByNumber(row);
            const int from = row == (*r)[0] ? body_position(row, (*r)[1]) : block.position() + body_offset(row);
            const int to = row == (*r)[2] ? body_position(row, (*r)[3]) : block.position() + block.length() - 1;
            // An empty piece is skipped, for example on the last row when the end column is 0.
            if (to <= from)
                continue;
            QTextEdit::ExtraSelection s;
            s.cursor = QTextCursor(document());
            s.cursor.setPosition(from);
            s.cursor.setPosition(to, QTextCursor::KeepAnchor);
            s.format.setBackground(colour);
            layers.append(s);
        }
    }
    setExtraSelections(layers);
}

std::optional<TranscriptView::LineRange> TranscriptView::selected_range() const
{
    const QTextCursor c = textCursor();
    if (!c.hasSelection() || block_lines.isEmpty())
        return std::nullopt;
    const int first = document()->findBlock(c.selectionStart()).blockNumber();
    int last = document()->findBlock(c.selectionEnd()).blockNumber();
    // A selection ending at the very start of a row does not take that row.
    if (last > first && document()->findBlockByNumber(last).position() == c.selectionEnd())
        --last;
    const std::optional<LineKey> a = line_of_row(first);
    const std::optional<LineKey> b = line_of_row(last);
    if (!a || !b)
        return std::nullopt;
    return LineRange{a->page, a->line, b->page, b->line};
}

std::optional<TranscriptView::CharRange> TranscriptView::selected_char_range() const
{
    const QTextCursor c = textCursor();
    if (!c.hasSelection() || block_lines.isEmpty())
        return std::nullopt;
    const QTextBlock first = document()->findBlock(c.selectionStart());
    const QTextBlock last = document()->findBlock(c.selectionEnd());
    const std::optional<LineKey> a = line_of_row(first.blockNumber());
    const std::optional<LineKey> b = line_of_row(last.blockNumber());
    if (!a || !b)
        return std::nullopt;
    // Columns count from the line's own text, so an end that falls in the prefix becomes column 0.
    // Unlike selected_range, an end at the very start of a row keeps that row here, with column 0.
    const int sc = std::max(0, c.selectionStart() - first.position() - body_offset(first.blockNumber()));
    const int ec = std::max(0, c.selectionEnd() - last.position() - body_offset(last.blockNumber()));
    return CharRange{a->page, a->line, sc, b->page, b->line, ec};
}

bool TranscriptView::select_page_line(int page, int line) { return select_range(page, line, page, line); }

bool TranscriptView::select_range(int sp, int sl, int ep, int el)
{
    const std::optional<int> a = row_of(sp, sl);
    const std::optional<int> b = row_of(ep, el);
    if (!a || !b)
        return false;
    // The ends may come in either order; the selection always runs downwards over whole rows.
    const QTextBlock first = document()->findBlockByNumber(std::min(*a, *b));
    const QTextBlock last = document()->findBlockByNumber(std::max(*a, *b));
    QTextCursor c(first);
    // The last separator is left out, so the selection ends on its last row instead of at the
    // start of the next one.
    c.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    setTextCursor(c);
    ensureCursorVisible();
    return true;
}

std::optional<int> TranscriptView::first_line_of_page(int page) const
{
    std::optional<int> lowest;
    // The lowest line number wins, not the first row met, so the result does not depend on the
    // order of the model's lines.
    for (const LineKey& key : block_lines)
        if (key.page == page && (!lowest || key.line < *lowest))
            lowest = key.line;
    return lowest;
}

bool TranscriptView::goto_page(int page)
{
    const std::optional<int> line = first_line_of_page(page);
    if (!line)
        return false;
    // Without wrapping each row is one scroll unit, so the row number serves as the scroll value;
    // near the end the bar clamps it and the page starts lower in the view. The lookup cannot be
    // empty, as the line was just found in the table.
    verticalScrollBar()->setValue(*row_of(page, *line));
    return true;
}

std::optional<int> TranscriptView::page_at_top() const
{
    const std::optional<LineKey> key = line_of_row(firstVisibleBlock().blockNumber());
    if (!key)
        return std::nullopt;
    return key->page;
}

QString TranscriptView::selected_transcript_text() const
{
    const std::optional<LineRange> r = selected_range();
    // The range carries no columns, so selecting a few words still asks the model for the lines
    // they stand in.
    if (r && shown)
        return shown->range_text((*r)[0], (*r)[1], (*r)[2], (*r)[3]);
    // Nothing that names lines: the text as selected, one line per row.
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void TranscriptView::copy_selection()
{
    const QString text = selected_transcript_text();
    if (text.isEmpty())
        return;
    QApplication::clipboard()->setText(text);
    emit copy_requested();
}

void TranscriptView::set_interactive(bool on)
{
    // The flag is kept beside Qt's own interaction flags because the overridden mouse handlers
    // still receive events and must tell for themselves whether to pick or seek.
    interactive = on;
    setTextInteractionFlags(on ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard : Qt::NoTextInteraction);
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void TranscriptView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // A pick drag was painted while it ran, so release only ends it. Returning here also keeps the
    // release from toggling the line again or seeking to it.
    if (m_pick_anchor) {
        m_pick_anchor.reset();
        m_pick_snapshot.clear();
        m_pick_direction = 0;
        m_selection_direction = 0;
        m_pick_timer->stop();
        m_selection_timer->stop();
        event->accept();
        return;
    }
    m_selection_timer->stop();
    m_selection_direction = 0;
    m_dragging = false;
    // Reached when the press began no pick, for instance when Ctrl went down after the button.
    if (interactive && event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier) &&
        !below_last_row(at)) {
        if (const std::optional<LineKey> key = line_of_row(row_under(at).value_or(-1))) {
            toggle_picked_line(key->page, key->line);
            event->accept();
            return;
        }
    }
    QPlainTextEdit::mouseReleaseEvent(event);
    const QTextCursor caret = textCursor();
    // Only a plain left click seeks. The base class has handled the release by now, so the caret
    // and selection read here are final.
    if (!interactive || event->button() != Qt::LeftButton || caret.hasSelection() || !shown)
        return;
    // Qt leaves the caret on the last row for a click on the blank paper
    // below it: that is no line to seek to.
    if (at.y() > cursorRect().bottom())
        return;
    if (const std::optional<LineKey> key = line_of_row(caret.blockNumber()))
        emit seek_requested(key->page, key->line);
}

bool TranscriptView::toggle_picked_line(int page, int line)
{
    // Unknown lines are refused, so each picked key has a row, which the sorting in picked_lines
    // relies on.
    if (!row_of(page, line))
        return false;
    const LineKey key{page, line};
    if (!picked.removeOne(key))
        picked.append(key);
    rebuild_layers();
    return true;
}

QList<LineKey> TranscriptView::picked_lines() const
{
    QList<LineKey> out = picked;
    // Toggling appends in click order, so the picks are sorted by row for callers that need
    // transcript order.
    std::sort(out.begin(), out.end(), [this](const LineKey& a, const LineKey& b) {
        return row_of(a.page, a.line).value_or(0) < row_of(b.page, b.line).value_or(0);
    });
    return out;
}

QList<TranscriptView::LineRange> TranscriptView::picked_ranges() const
{
    QList<LineRange> runs;
    std::optional<LineKey> first;
    std::optional<LineKey> last;
    int last_row = -2;
    for (const LineKey& key : picked_lines()) {
        const int row = row_of(key.page, key.line).value_or(-1);
        // Runs are joined by row, not by line number, so a run may cross a page break. Picks on
        // rows 3, 4 and 7 give two ranges, 3 to 4 and 7 to 7.
        if (first && row == last_row + 1) {
            last = key;
        } else {
            if (first)
                runs.append({first->page, first->line, last->page, last->line});
            first = key;
            last = key;
        }
        last_row = row;
    }
    // The loop stores a run only when the next one starts, so the last run is added here.
    if (first)
        runs.append({first->page, first->line, last->page, last->line});
    return runs;
}

void TranscriptView::clear_picked()
{
    if (picked.isEmpty())
        return;
    picked.clear();
    rebuild_layers();
}

bool TranscriptView::select_whole_lines()
{
    const QTextCursor c = textCursor();
    if (!c.hasSelection())
        return false;
    const QTextBlock first = document()->findBlock(c.selectionStart());
    QTextBlock last = document()->findBlock(c.selectionEnd());
    if (!first.isValid() || !last.isValid())
        return false;
    // As for the cited range: an end at the very start of a row does not take that row.
    if (last.blockNumber() > first.blockNumber() && last.position() == c.selectionEnd())
        last = last.previous();
    QTextCursor whole(first);
    whole.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    setTextCursor(whole);
    return true;
}

bool TranscriptView::request_clip()
{
    // Picked lines take precedence over a text selection. The runs are a copy, so a slot that
    // changes the picks during the signals does not disturb the loop.
    const QList<LineRange> runs = picked_ranges();
    if (!runs.isEmpty()) {
        for (const LineRange& r : runs)
            emit clip_requested(r[0], r[1], r[2], r[3]);
        // The picks are used up by the request, whereas a text selection stays as it was.
        clear_picked();
        return true;
    }
    if (!textCursor().hasSelection())
        return false;
    const std::optional<LineRange> r = selected_range();
    if (!r)
        return false;
    emit clip_requested((*r)[0], (*r)[1], (*r)[2], (*r)[3]);
    return true;
}

bool TranscriptView::request_highlight()
{
    const std::optional<LineRange> r = textCursor().hasSelection() ? selected_range() : std::nullopt;
    if (!r)
        return false;
    emit highlight_requested((*r)[0], (*r)[1], (*r)[2], (*r)[3]);
    return true;
}

QMenu* TranscriptView::build_context_menu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // Enabled states and the line count are fixed when the menu is built; the request methods
    // check again when an action is triggered.
    const bool selection = textCursor().hasSelection() && selected_range().has_value();
    const int count = int(picked.size());
    QAction* clip = menu->addAction(count > 0 ? qh::trn("Make Designation Clip (%n lines)", nullptr, count)
                                              : qh::tr("Make Designation Clip"));
    clip->setEnabled(count > 0 || selection);
    connect(clip, &QAction::triggered, this, [this]() { request_clip(); });
    menu->addSeparator();
    QAction* copy = menu->addAction(qh::tr("Copy"));
    copy->setEnabled(selection);
    connect(copy, &QAction::triggered, this, &TranscriptView::copy_selection);
    QMenu* highlight = menu->addMenu(qh::tr("Highlight"));
    QAction* mark = highlight->addAction(qh::tr("Highlight selection"));
    mark->setEnabled(selection);
    connect(mark, &QAction::triggered, this, [this]() { request_highlight(); });
    return menu;
}

void TranscriptView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The test for blank paper is needed because Qt maps a point below the text to the nearest
    // position, which would pick the last line.
    if (interactive && event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier) &&
        !below_last_row(at)) {
        if (const std::optional<LineKey> key = line_of_row(row_under(at).value_or(-1))) {
            // The first line touched decides whether the whole drag picks or unpicks.
            m_pick_anchor = *key;
            m_pick_snapshot = picked;
            // Starting on an unpicked line makes the drag add lines, and starting on a picked one
            // makes it erase them.
            m_pick_paint = !picked.contains(*key);
            m_pick_direction = 0;
            // The anchor is painted at once, so a Ctrl+click without any movement already counts.
            paint_pick_run(*key, *key);
            event->accept();
            return;
        }
    }
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        QPlainTextEdit::mousePressEvent(event);
        // The anchor can be read only after the base class has placed the caret. It is kept apart
        // from the cursor's own anchor, which moves when the selection snaps to words.
        m_selection_anchor = textCursor().position();
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
}

void TranscriptView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_pick_anchor) {
        arm_auto_scroll(m_pick_direction, m_pick_timer, at.y(), viewport()->height());
        // While the timer runs the pointer is outside the view, and pick_tick paints up to the
        // edge row instead.
        if (!m_pick_timer->isActive())
            if (const std::optional<LineKey> key = line_of_row(row_under(at).value_or(-1)))
                paint_pick_run(*m_pick_anchor, *key);
        event->accept();
        return;
    }
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        arm_auto_scroll(m_selection_direction, m_selection_timer, at.y(), viewport()->height());
        // While scrolling, the timer extends the selection, not Qt.
        if (m_selection_timer->isActive() || snap_words_in_row(at)) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::mouseMoveEvent(event);
}

std::optional<int> TranscriptView::row_under(QPoint at) const
{
    if (!shown || block_lines.isEmpty())
        return std::nullopt;
    const int row = cursorForPosition(at).blockNumber();
    if (row < 0 || row >= block_lines.size())
        return std::nullopt;
    return row;
}

bool TranscriptView::below_last_row(QPoint at) const
{
    const QTextBlock last = document()->lastBlock();
    if (!last.isValid())
        return false;
    // Block geometry is in content coordinates; the content offset brings it into the viewport,
    // where the pointer position is given.
    const QRectF rect = blockBoundingGeometry(last).translated(contentOffset());
    return rect.isValid() && at.y() > rect.bottom();
}

std::optional<int> TranscriptView::edge_row(int direction) const
{
    const int y = direction < 0 ? 0 : std::max(0, viewport()->height() - 1);
    return row_under(QPoint(0, y));
}

void TranscriptView::paint_pick_run(const LineKey& from, const LineKey& to)
{
    const std::optional<int> a = row_of(from.page, from.line);
    const std::optional<int> b = row_of(to.page, to.line);
    if (!a || !b)
        return;
    const int low = std::min(*a, *b);
    const int high = std::max(*a, *b);
    QList<LineKey> next;
    next.reserve(m_pick_snapshot.size() + high - low + 1);
    for (int row = 0; row < block_lines.size(); ++row) {
        const LineKey& key = block_lines.at(row);
        const bool in_run = row >= low && row <= high;
        const bool before = m_pick_snapshot.contains(key);
        // Starting from picks on rows 2 and 9, an adding drag over 4 to 6 gives 2, 4, 5, 6, 9, and
        // moving back to 4 gives 2, 4, 9. An erasing drag keeps the earlier picks outside the run.
        if (m_pick_paint ? (before || in_run) : (before && !in_run))
            next.append(key);
    }
    // Mouse moves within one row usually change nothing, and this saves a rebuild for each of
    // them.
    if (next == picked)
        return;
    picked = std::move(next);
    rebuild_layers();
}

bool TranscriptView::snap_words_in_row(QPoint at)
{
    // Across rows the range is cited by whole lines: Qt's own selection.
    const QTextBlock block = document()->findBlock(m_selection_anchor);
    const QTextCursor under = cursorForPosition(at);
    // Returning false hands the move to the base class.
    if (!block.isValid() || under.block() != block)
        return false;
    const qsizetype anchor = m_selection_anchor - block.position();
    const qsizetype current = under.position() - block.position();
    const auto [low, high] = qh::transcript::word_select::selection_bounds(block.text(), anchor, current);
    QTextCursor c(block);
    const bool forward = current >= anchor;
    // The caret goes to the side the pointer moved towards. If dragging back from offset 12 to 5
    // yields bounds 4 and 15, the anchor is set at 15 and the caret at 4.
    c.setPosition(block.position() + int(forward ? low : high));
    c.setPosition(block.position() + int(forward ? high : low), QTextCursor::KeepAnchor);
    setTextCursor(c);
    return true;
}

void TranscriptView::arm_auto_scroll(int& direction, QTimer* timer, int y, int height)
{
    // For a height of 600, y of -1 scrolls up, 0 to 600 does not scroll and 601 scrolls down. The
    // direction is written to the caller's field, where the tick reads it.
    direction = y < 0 ? -1 : y > height ? 1 : 0;
    // A running timer is not started again: each start resets the interval, so a pointer in steady
    // motion could hold off every tick.
    if (direction != 0 && !timer->isActive())
        timer->start();
    else if (direction == 0 && timer->isActive())
        timer->stop();
}

bool TranscriptView::scroll_step(int direction)
{
    QScrollBar* bar = verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + direction * AUTO_SCROLL_ROWS);
    // The bar clamps to its range, so an unchanged value means that the end has been reached.
    return bar->value() != before;
}

void TranscriptView::pick_tick()
{
    // At an end of the transcript the timer stops rather than wake every
    // tick while the button is held there.
    if (!m_pick_anchor || m_pick_direction == 0 || !scroll_step(m_pick_direction)) {
        m_pick_timer->stop();
        return;
    }
    if (const std::optional<LineKey> key = line_of_row(edge_row(m_pick_direction).value_or(-1)))
        paint_pick_run(*m_pick_anchor, *key);
}

void TranscriptView::selection_tick()
{
    if (!m_dragging || m_selection_direction == 0 || !scroll_step(m_selection_direction)) {
        m_selection_timer->stop();
        return;
    }
    const std::optional<int> row = edge_row(m_selection_direction);
    if (!row)
        return;
    // The caret end follows the revealed row, so a long selection survives
    // the scroll instead of collapsing to a caret.
    const QTextBlock block = document()->findBlockByNumber(*row);
    QTextCursor c = textCursor();
    // The anchor stays where the drag began. The caret goes to the end of the bottom row when
    // scrolling down and to the start of the top row when scrolling up, so the edge row is taken
    // in whole.
    const int anchor = c.anchor();
    c.setPosition(anchor);
    c.setPosition(m_selection_direction > 0 ? block.position() + block.length() - 1 : block.position(),
                  QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void TranscriptView::end_gestures()
{
    // The anchor and snapshot name lines of the transcript being replaced, so a drag still under
    // way must not go on with them. The text anchor needs no reset, as it is read only while
    // m_dragging is set.
    m_pick_anchor.reset();
    m_pick_snapshot.clear();
    m_pick_direction = 0;
    m_selection_direction = 0;
    m_dragging = false;
    if (m_pick_timer)
        m_pick_timer->stop();
    if (m_selection_timer)
        m_selection_timer->stop();
}

void TranscriptView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (interactive && event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        // Going through the press handler sets a new anchor and snapshot, so the release that
        // follows ends this pick like any other.
        mousePressEvent(event);
        return;
    }
    QPlainTextEdit::mouseDoubleClickEvent(event);
}

void TranscriptView::contextMenuEvent(QContextMenuEvent* event)
{
    // A top-level popup: parented to the reader it would be embedded in the
    // canvas scene with the reader, under the editor's pointer routing.
    QMenu* menu = build_context_menu(nullptr);
    menu->exec(event->globalPos());
    // The menu has no parent to delete it. exec returns only once it has closed, so it can be
    // deleted here.
    delete menu;
}
