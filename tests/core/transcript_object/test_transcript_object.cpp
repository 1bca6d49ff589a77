/*
 * Drives the transcript reader, the slide objects that host it and the editor around them through
 * their public calls and synthetic mouse, wheel and resize events, then checks state, signals and
 * painted pixels. Plain reader tests load an in-memory model; fixture tests work on a temporary
 * case, where a text file is registered as a source, placed on a slide and then marked, linked or
 * edited. The item class takes its sources, designation manager and editor hook through static
 * setters, so tests set them before placing an object. Places are written page:line, while
 * document rows count from 0.
 */
#include "import_rig.h"
#include "wait.h"

#include "core/transcript_object/transcript_adoption.h"
#include "core/transcript_object/transcript_editor.h"
#include "core/transcript_object/transcript_navigation.h"
#include "core/input/keybinding_registry.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_placement.h"
#include "core/transcript_object/transcript_sources.h"
#include "core/transcript_object/transcript_view.h"
#include "core/stage/global_stage_canvas.h"
#include "core/engines/transcript/transcript_error.h"
#include "core/engines/transcript/transcript_view.h"
#include "core/runtime/app_context.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/managers/hydrator.h"
#include "core/services/designation/designation_service.h"
#include "core/storage/object_store.h"
#include "core/storage/video_store.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using qh::transcript::TranscriptLine;
using qh::transcript::TranscriptModel;

namespace {

// Two pages of two lines each: a five-digit row opens a page and each numbered row below it is a
// line. Valid places are thus 1:1, 1:2, 2:1 and 2:2, and ranges used with this text must stay
// inside them.
const QByteArray TRANSCRIPT = "00001\n  1   first line\n  2   Q.  Second?\n00002\n  1   A.  Third.\n  2   fourth\n";

// Rows 0, 1 and 2 hold 1:1, 1:2 and 2:1. The second page starts its line numbers again, so row and
// line number differ there. The tests count on the text lengths: "alpha" has 5 characters, "bravo
// charlie" 13, with "charlie" at columns 6 to 13.
std::shared_ptr<TranscriptModel> small_model()
{
    return std::make_shared<TranscriptModel>(
        QStringLiteral("t.txt"),
        QList<TranscriptLine>{{1, 1, QStringLiteral("alpha"), {}, {}, false},
                              {1, 2, QStringLiteral("bravo charlie"), {}, {}, false},
                              {2, 1, QStringLiteral("delta"), {}, {}, false}});
}

// Page 1 with `count` numbered lines, the fourth of them the words of the
// word-snapping case.
std::shared_ptr<TranscriptModel> numbered_model(int count)
{
    QList<TranscriptLine> lines;
    for (int l = 1; l <= count; ++l)
        lines.append(
            {1, l, l == 4 ? QStringLiteral("I don't recall that") : QStringLiteral("line %1").arg(l), {}, {}, false});
    return std::make_shared<TranscriptModel>(QStringLiteral("n.txt"), lines);
}

// An interactive reader on screen, a few rows tall.
struct Reader
{
    // The model is loaded before the reader is shown, and each test may choose its own height. The
    // default 120 pixels leave most rows of a long model off screen, which the scrolling tests
    // need; tests that click on specific rows pass a taller size so that those rows are visible.
    explicit Reader(int count, QSize size = {360, 120})
    {
        view.resize(size);
        view.load(numbered_model(count));
        view.set_interactive(true);
        view.show();
    }
    // Gives the viewport point of a character, for use with send(). The column counts from the
    // start of the block, gutter included, so a column in the line's own words needs the gutter
    // length added. The row has to be scrolled into view, or the point falls outside the viewport.
    QPoint at_row(int row, int column = 0) const
    {
        QTextCursor c(view.document()->findBlockByNumber(row));
        c.setPosition(c.position() + column);
        const QRect r = view.cursorRect(c);
        // One pixel right of the caret position keeps the hit nearest to this column rather than
        // on the border with the character before it.
        return {r.left() + 1, r.center().y()};
    }
    // Delivers the event straight to the viewport, which is where a Qt scroll area receives its
    // mouse input, and does so synchronously: the effects can be checked as soon as this returns.
    void send(QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Qt reports the buttons held after the event, so a release carries none while a press and
        // a move carry the left one. The button that caused the event is a separate argument, and
        // a move has none. A drag handler that tests the held buttons would ignore moves sent
        // without them.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(at), QPointF(view.viewport()->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, mods);
        QCoreApplication::sendEvent(view.viewport(), &e);
    }
    // Turns the picked page:line keys into row numbers, in the order the reader gives them. Each
    // key is looked up without a check, so picked lines have to belong to the loaded model.
    QList<int> picked_rows() const
    {
        QList<int> rows;
        for (const qh::transcript::LineKey& k : view.picked_lines())
            rows.append(*view.row_of(k.page, k.line));
        return rows;
    }
    TranscriptView view;
};

} // namespace

TEST(TranscriptPlacement, ReaderSizeIsATallPageOfTheCanvas)
{
    // The expected sizes fit a 3:4 page into 85% of the canvas. For 1920x1080 the height limits:
    // 1080 * 0.85 = 918, and 918 * 3/4 = 688.5. For 600x1000 the width limits: 600 * 0.85 = 510,
    // and 510 * 4/3 = 680. A zero or negative side gives no size at all.
    const struct
    {
        double w, h;
        std::optional<std::pair<double, double>> size;
    } cases[] = {
        {1920, 1080, std::pair{688.5, 918.0}},
        {600, 1000, std::pair{510.0, 680.0}},
        {0, 1000, std::nullopt},
        {800, -1, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = transcript_placement::reader_size(c.w, c.h);
        // Stops before the comparison below when only one of the two has a value, since reading an
        // empty optional there would be undefined.
        ASSERT_EQ(got.has_value(), c.size.has_value()) << c.w << "x" << c.h;
        if (got) {
            EXPECT_DOUBLE_EQ(got->width, c.size->first);
            EXPECT_DOUBLE_EQ(got->height, c.size->second);
        }
    }
}

TEST(TranscriptView, RowsRangesAndBands)
{
    TranscriptView view;
    view.load(small_model());
    EXPECT_EQ(view.document()->blockCount(), 3);
    EXPECT_EQ(view.row_of(2, 1), 2);
    EXPECT_FALSE(view.row_of(9, 9));
    // The range runs from row 1 to row 2 across the page break. The copied text holds the words
    // without gutter or page heading and joins the rows with a plain newline.
    ASSERT_TRUE(view.select_range(1, 2, 2, 1));
    EXPECT_EQ(view.selected_range(), (TranscriptView::LineRange{1, 2, 2, 1}));
    EXPECT_EQ(view.selected_transcript_text(), "bravo charlie\ndelta");
    EXPECT_FALSE(view.select_page_line(3, 1)) << "no nearest line";
    // Columns count in the line's own text, not the gutter.
    QTextCursor c(view.document()->findBlockByNumber(1));
    // A block's length counts its closing separator, so length - 1 is the visible text. Taking off
    // the 13 characters of "bravo charlie" leaves the gutter length, which is the offset of the
    // line's own column 0.
    const int body = view.document()->findBlockByNumber(1).length() - 1 - 13;
    c.setPosition(c.position() + body + 6);
    c.setPosition(c.position() + 7, QTextCursor::KeepAnchor);
    view.setTextCursor(c);
    // The columns are half open: 6 is the "c" of "charlie" and 13 is one past its last letter,
    // which is also the length of the line.
    EXPECT_EQ(view.selected_char_range(), (TranscriptView::CharRange{1, 2, 6, 1, 2, 13}));

    // The first band covers rows 0 and 1 and gives one extra selection for each. The second starts
    // on a real line but ends at 7:7, which the model lacks, and is left out whole instead of
    // being cut short.
    view.set_highlights({{{1, 1, 1, 2}, "#1F6FEB"}, {{1, 1, 7, 7}, "#D1242F"}});
    EXPECT_EQ(view.extraSelections().size(), 2) << "a band ending outside the transcript paints nothing";
    view.highlight_line(2, 1);
    EXPECT_EQ(view.extraSelections().size(), 3);
    // 5:5 does not exist, so the follow line set just before remains at 2:1 rather than being
    // cleared.
    view.highlight_line(5, 5);
    EXPECT_EQ(view.follow_line(), (qh::transcript::LineKey{2, 1}));
    view.load(small_model());
    EXPECT_TRUE(view.extraSelections().isEmpty()) << "nothing of a previous load stays";
}

// Text set without a model has no page:line places, so there is no line range. The copy still has
// to return newlines, although a Qt text cursor separates the blocks of its selected text with the
// paragraph separator character U+2029.
TEST(TranscriptView, WithoutLinesCopyTakesTheTextAsSelected)
{
    TranscriptView view;
    view.setPlainText(QStringLiteral("Transcript could not be read\nsecond row"));
    view.selectAll();
    EXPECT_FALSE(view.selected_range());
    EXPECT_EQ(view.selected_transcript_text(), "Transcript could not be read\nsecond row");
}

TEST(TranscriptView, TextHighlightsAddRemoveAndPaintOnlyTheirCharacters)
{
    using TH = TranscriptView::TextHighlight;
    TranscriptView view;
    view.load(small_model());
    EXPECT_FALSE(view.add_text_highlight()) << "no selection";
    EXPECT_FALSE(view.highlight_selection());
    // "charlie" of 1:2.
    const QTextBlock row1 = view.document()->findBlockByNumber(1);
    const int body = row1.length() - 1 - 13;
    QTextCursor c(row1);
    c.setPosition(row1.position() + body + 6);
    c.setPosition(row1.position() + body + 13, QTextCursor::KeepAnchor);
    view.setTextCursor(c);
    // The selection outlives the call, so the second add marks the same characters again. Equal
    // ranges are kept as two entries, and the colour comes back in the lower-case form of a Qt
    // colour name.
    ASSERT_TRUE(view.add_text_highlight(QStringLiteral("#1F6FEB")));
    ASSERT_TRUE(view.add_text_highlight());
    EXPECT_EQ(view.text_highlights(),
              (QList<TH>{{{1, 2, 6, 1, 2, 13}, "#1f6feb"},
                         {{1, 2, 6, 1, 2, 13}, qh::transcript::transcript_view::TEXT_HIGHLIGHT_DEFAULT.name()}}));
    ASSERT_TRUE(view.highlight_selection());
    EXPECT_EQ(view.user_highlights(), (QList<TranscriptView::Band>{{{1, 2, 1, 2}, {}}}));
    ASSERT_TRUE(view.highlight_selection());
    EXPECT_TRUE(view.user_highlights().isEmpty()) << "a second toggle removes the band";

    // 1:2 "charlie", and a reversed one from 2:1 col 2 back to 1:1 col 1.
    const QList<TH> pair{{{1, 2, 6, 1, 2, 13}, "#1f6feb"}, {{2, 1, 2, 1, 1, 1}, "#d1242f"}};
    // Both ends count as hits. Column 0 of 1:1 lies before the reversed highlight, which begins at
    // column 1, so two remain. Column 13 of 1:2 touches the end of "charlie" and also lies inside
    // the longer one, so both go. On 2:1 column 2 still hits the end, while column 3 misses.
    const struct
    {
        int page, line, column;
        bool removed;
        qsizetype left;
    } cases[] = {
        {9, 9, 0, false, 2}, {1, 1, 0, false, 2}, {1, 1, 1, true, 1},
        {1, 2, 13, true, 0}, {2, 1, 3, false, 2}, {2, 1, 2, true, 1},
    };
    for (const auto& k : cases) {
        // Set afresh for each case, since a hit removes entries and the counts assume that both
        // are there.
        view.set_text_highlights(pair);
        EXPECT_EQ(view.remove_text_highlight_at(k.page, k.line, k.column), k.removed) << k.page << ":" << k.line;
        EXPECT_EQ(view.text_highlights().size(), k.left) << k.page << ":" << k.line << "@" << k.column;
    }

    // Past the end of its line stops at the line's end; reversed paints as the
    // ordered one; a line the transcript lacks paints nothing.
    auto spans = [&](const QList<TH>& hs) {
        // Replaces the text highlights and returns what is painted as document positions. The line
        // band was toggled off above and no follow line is set, so the extra selections come from
        // the text highlights alone.
        view.set_text_highlights(hs);
        QList<std::pair<int, int>> out;
        for (const QTextEdit::ExtraSelection& s : view.extraSelections())
            out.append({s.cursor.selectionStart(), s.cursor.selectionEnd()});
        return out;
    };
    const QTextBlock row0 = view.document()->findBlockByNumber(0);
    const int body0 = row0.length() - 1 - 5;
    // Column 99 is far beyond the 5 letters of "alpha". The span starts at the "p", column 2, and
    // stops at the block's last visible position, before the separator.
    EXPECT_EQ(spans({{{1, 1, 2, 1, 1, 99}, "#1f6feb"}}),
              (QList<std::pair<int, int>>{{row0.position() + body0 + 2, row0.position() + row0.length() - 1}}));
    EXPECT_EQ(spans({{{2, 1, 2, 1, 1, 1}, "#1f6feb"}}), spans({{{1, 1, 1, 2, 1, 2}, "#1f6feb"}}));
    // One highlight from 1:1 to 2:1 is painted as a separate span on each of its three rows.
    EXPECT_EQ(spans({{{1, 1, 1, 2, 1, 2}, "#1f6feb"}}).size(), 3);
    EXPECT_TRUE(spans({{{1, 1, 1, 7, 7, 2}, "#1f6feb"}}).isEmpty());

    // On screen: the colour lies over "charlie" and nowhere in the gutter.
    view.set_text_highlights({{{1, 2, 6, 1, 2, 13}, "#00c853"}});
    view.moveCursor(QTextCursor::Start); // the user's selection would paint over it
    view.resize(500, 200);
    view.show();
    // The caret rectangles and the screenshot below need a reader that has been laid out at its
    // new size.
    WAIT_TRUE(view.isVisible());
    QTextCursor at(view.document());
    at.setPosition(row1.position() + body + 6);
    const QRect start = view.cursorRect(at);
    at.setPosition(row1.position() + body + 13);
    const QRect end = view.cursorRect(at);
    const QImage shot = view.viewport()->grab().toImage();
    // Counts pixels of exactly the highlight colour between two x positions, over the height of
    // the row with "charlie". Pixels blended with the edges of letters do not match.
    auto green_in = [&](int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = start.top(); y <= start.bottom(); ++y)
                n += shot.pixelColor(x, y) == QColor(0x00, 0xc8, 0x53);
        return n;
    };
    // A third of the area is enough, because the letters themselves and their smoothed edges cover
    // part of the highlight. The borders are taken just inside the word.
    EXPECT_GT(green_in(start.right() + 1, end.left()), (end.left() - start.right()) * start.height() / 3);
    EXPECT_EQ(green_in(0, view.cursorRect(QTextCursor(row1)).left() + 1), 0) << "the gutter stays white";
    view.clear_text_highlights();
    EXPECT_TRUE(view.text_highlights().isEmpty());
    EXPECT_TRUE(view.extraSelections().isEmpty());
    view.set_text_highlights(pair);
    view.load(small_model());
    EXPECT_TRUE(view.text_highlights().isEmpty()) << "nothing of a previous load stays";
}

// Covers the three inputs of a clip request: nothing, picked lines and a selection. Picks give one
// signal for each unbroken run and are used up by the request; a selection gives one signal for
// its range.
TEST(TranscriptView, PickedRunsBecomeOneClipEachAndTheMenuFollowsTheState)
{
    TranscriptView view;
    view.load(small_model());
    view.set_interactive(true);
    QSignalSpy clips(&view, &TranscriptView::clip_requested);
    QSignalSpy highlights(&view, &TranscriptView::highlight_requested);
    // The returned menu belongs to the caller here, so a smart pointer holds it and deletes the
    // old one when the menu is built again.
    std::unique_ptr<QMenu> menu(view.build_context_menu(nullptr));
    // Separators and submenu entries are passed over because they may be enabled in any state; the
    // remaining actions need a selection or picks to work on.
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && !a->menu()) {
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString() << " without a selection or picks";
        }
    EXPECT_FALSE(view.request_clip());
    EXPECT_FALSE(view.request_highlight());
    // 2:1 and 1:1 picked, 1:2 between them not: two runs, in transcript order.
    view.toggle_picked_line(2, 1);
    view.toggle_picked_line(1, 1);
    view.toggle_picked_line(1, 2);
    view.toggle_picked_line(1, 2);
    view.toggle_picked_line(9, 9);
    EXPECT_EQ(view.picked_ranges(), (QList<TranscriptView::LineRange>{{1, 1, 1, 1}, {2, 1, 2, 1}}));
    menu.reset(view.build_context_menu(nullptr));
    EXPECT_TRUE(menu->actions().first()->isEnabled());
    EXPECT_TRUE(menu->actions().first()->text().contains("2"));
    // Two runs send two clip requests, and the picks are cleared afterwards, so the same lines
    // cannot be requested twice by repeating the command.
    EXPECT_TRUE(view.request_clip());
    EXPECT_EQ(clips.count(), 2);
    EXPECT_TRUE(view.picked_lines().isEmpty());
    view.toggle_picked_line(1, 1);
    view.toggle_picked_line(1, 2);
    view.toggle_picked_line(2, 1);
    // 1:2 and 2:1 are neighbouring rows, so the run goes on although the page changes.
    // Neighbourhood is judged by row, not by line number.
    EXPECT_EQ(view.picked_ranges(), (QList<TranscriptView::LineRange>{{1, 1, 2, 1}})) << "runs cross pages";
    view.clear_picked();
    view.select_range(1, 2, 1, 2);
    // The selection outlives the highlight request, which is why the clip request after it still
    // has a range to send.
    EXPECT_TRUE(view.request_highlight());
    EXPECT_EQ(highlights.count(), 1);
    EXPECT_TRUE(view.request_clip());
    // The signal carries start page, start line, end page and end line, here one whole line.
    EXPECT_EQ(clips.last(), (QList<QVariant>{1, 2, 1, 2}));
}

TEST(TranscriptView, CtrlDragPaintsOrErasesFromWhereItBegan)
{
    // At 400 pixels all eight rows are on screen, so the drag never reaches an edge and no
    // scrolling mixes into the result.
    Reader r(8, {360, 400});
    r.send(QEvent::MouseButtonPress, r.at_row(1), Qt::ControlModifier);
    r.send(QEvent::MouseMove, r.at_row(5), Qt::ControlModifier);
    EXPECT_EQ(r.picked_rows(), (QList<int>{1, 2, 3, 4, 5}));
    // The drag is worked out from its start row to the pointer each time. Going from row 5 back to
    // row 2 leaves 1 and 2 and gives rows 3 to 5 back the state they had before the drag.
    r.send(QEvent::MouseMove, r.at_row(2), Qt::ControlModifier);
    EXPECT_EQ(r.picked_rows(), (QList<int>{1, 2})) << "passing back restores the rows";
    r.send(QEvent::MouseButtonRelease, r.at_row(2), Qt::ControlModifier);
    EXPECT_EQ(r.picked_rows(), (QList<int>{1, 2}));
    EXPECT_FALSE(r.view.textCursor().hasSelection()) << "a pick drag selects no text";

    // Begun on a picked line it erases what it passes; line 6, picked
    // before and not passed, stays.
    r.view.toggle_picked_line(1, 7);
    // Row 2 is still picked from the first drag, and the state of the row under the press decides
    // the direction: the drag to row 0 clears 2, 1 and 0. Row 6, which holds 1:7, lies outside the
    // path.
    r.send(QEvent::MouseButtonPress, r.at_row(2), Qt::ControlModifier);
    r.send(QEvent::MouseMove, r.at_row(0), Qt::ControlModifier);
    r.send(QEvent::MouseButtonRelease, r.at_row(0), Qt::ControlModifier);
    EXPECT_EQ(r.picked_rows(), (QList<int>{6}));
}

TEST(TranscriptView, BlankPaperBelowTheLastRowNeitherPicksNorSeeks)
{
    Reader r(3, {360, 400});
    QSignalSpy seeks(&r.view, &TranscriptView::seek_requested);
    // Qt maps a point below the text to the nearest position, which is in the last row. Without a
    // check of its own the reader would treat this click as one on row 2.
    const QPoint blank(r.at_row(2).x(), r.view.viewport()->height() - 5);
    // Makes sure that the point really is blank paper; with larger rows or a smaller window it
    // could fall on the last row and the test would prove nothing.
    ASSERT_GT(blank.y(), r.at_row(2).y() + 30);
    for (const Qt::KeyboardModifiers mods :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        r.send(QEvent::MouseButtonPress, blank, mods);
        r.send(QEvent::MouseButtonRelease, blank, mods);
        EXPECT_TRUE(r.view.picked_lines().isEmpty()) << int(mods);
        EXPECT_EQ(seeks.count(), 0) << int(mods);
    }
    r.send(QEvent::MouseButtonPress, r.at_row(1, 3));
    r.send(QEvent::MouseButtonRelease, r.at_row(1, 3));
    ASSERT_EQ(seeks.count(), 1) << "a click on a row seeks to it";
    EXPECT_EQ(seeks.last(), (QList<QVariant>{1, 2}));
    r.send(QEvent::MouseButtonPress, r.at_row(0), Qt::ControlModifier);
    r.send(QEvent::MouseButtonRelease, r.at_row(0), Qt::ControlModifier);
    EXPECT_EQ(r.picked_rows(), (QList<int>{0}));
    EXPECT_EQ(seeks.count(), 1) << "a pick does not seek";
}

TEST(TranscriptView, ThePaperShowsNoScrollBarsYetScrollsToAPage)
{
    // Whatever the reader paints reaches the slide's picture and the
    // courtroom: a scroll bar there is a control nobody can use.
    for (bool interactive : {false, true}) {
        Reader r(60);
        // Set again after construction, since the helper makes its reader interactive.
        r.view.set_interactive(interactive);
        QCoreApplication::processEvents();
        EXPECT_FALSE(r.view.verticalScrollBar()->isVisible()) << "interactive " << interactive;
        EXPECT_FALSE(r.view.horizontalScrollBar()->isVisible()) << "interactive " << interactive;
        ASSERT_TRUE(r.view.select_range(1, 50, 1, 52));
        EXPECT_GT(r.view.verticalScrollBar()->value(), 0) << "a range far down is still scrolled to";
    }
}

TEST(TranscriptView, BandsAreBuiltForTheRowsNearTheViewAndFollowItsScroll)
{
    // A band over 2,000 rows: an unshown reader builds every row, a shown one
    // the visible rows and 40 on each side, and a scroll far down builds there.
    TranscriptView unshown;
    // Without a shown window there are no visible rows to limit the work to, so all 2,000 extra
    // selections are made.
    unshown.load(numbered_model(2000));
    unshown.set_highlights({{{1, 1, 1, 2000}, "#1F6FEB"}});
    EXPECT_EQ(unshown.extraSelections().size(), 2000);

    Reader r(2000);
    // The limit follows the visible rows, so the window has to be on screen before the highlights
    // are set.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&r.view));
    r.view.set_highlights({{{1, 1, 1, 2000}, "#1F6FEB"}});
    const auto built_rows = [&] {
        QList<int> rows;
        for (const QTextEdit::ExtraSelection& s : r.view.extraSelections())
            rows << s.cursor.blockNumber();
        return rows;
    };
    QList<int> rows = built_rows();
    // A 120-pixel view shows only a handful of rows. Near the top there are no rows above to add,
    // and further down the visible ones plus 40 on each side remain below 100.
    EXPECT_LT(rows.size(), 100) << "only near the view";
    EXPECT_TRUE(rows.contains(0));
    // The bar counts rows, so this brings row 1500 to the top. The rows are read right after it
    // with no events processed, which means that the new selections must be in place when the
    // value change returns.
    r.view.verticalScrollBar()->setValue(1500);
    rows = built_rows();
    EXPECT_TRUE(rows.contains(1500)) << "the rows scrolled to are built";
    EXPECT_FALSE(rows.contains(0));
    EXPECT_LT(rows.size(), 100);
}

TEST(TranscriptView, DragsPastAnEdgeScrollAndCarryTheirEndAlong)
{
    Reader r(60);
    QScrollBar* bar = r.view.verticalScrollBar();
    // The waits below need at least ten rows to scroll through; without that room they could not
    // be met.
    ASSERT_GT(bar->maximum(), 20);
    // Both points lie 15 pixels outside the viewport. A drag goes on receiving moves there, and
    // they are what starts the scrolling.
    const QPoint below(20, r.view.viewport()->height() + 15);
    const QPoint above(20, -15);

    // Above the top of the first page there is nothing to scroll to.
    r.send(QEvent::MouseButtonPress, r.at_row(0), Qt::ControlModifier);
    r.send(QEvent::MouseMove, above, Qt::ControlModifier);
    // Gives a scroll that should not happen the time to show itself, as the scrolling runs on
    // without further mouse events.
    QTest::qWait(120);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(r.picked_rows(), (QList<int>{0}));
    // Past the bottom edge the pick runs on with the rows revealed.
    r.send(QEvent::MouseMove, below, Qt::ControlModifier);
    // One move is sent and the pointer then rests. The view goes on scrolling by itself and takes
    // the pick along with it.
    WAIT_TRUE(bar->value() >= 10);
    r.send(QEvent::MouseButtonRelease, below, Qt::ControlModifier);
    const int scrolled = bar->value();
    const QList<int> rows = r.picked_rows();
    // Ten rows scrolled out above plus at least one still visible make 11 or more. The run must
    // also start at row 0, where the press was, even though that row has left the screen.
    ASSERT_GE(rows.size(), 11);
    EXPECT_EQ(rows.first(), 0);
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows.at(i), i) << "one unbroken run";
    // A scroll still running after the release would change the value during this pause.
    QTest::qWait(120);
    EXPECT_EQ(bar->value(), scrolled) << "released, the scrolling stops";

    // A plain drag selection keeps its anchor and follows to the revealed row.
    bar->setValue(0);
    r.send(QEvent::MouseButtonPress, r.at_row(0, 2));
    r.send(QEvent::MouseMove, below);
    WAIT_TRUE(bar->value() >= 10);
    r.send(QEvent::MouseButtonRelease, below);
    const auto range = r.view.selected_range();
    ASSERT_TRUE(range);
    EXPECT_EQ((*range)[1], 1);
    EXPECT_GE((*range)[3], 12) << "the selection reached past the first screen";
}

TEST(TranscriptView, ADragInsideOneRowSnapsToWordsOnceItLeavesItsWord)
{
    Reader r(6, {600, 300});
    // The row's text includes the gutter, so the place of the words is searched for instead of
    // assumed. In the words, "don't" spans columns 2 to 7, "recall" 8 to 14 and "that" 15 to 19.
    const QString row = r.view.document()->findBlockByNumber(3).text();
    const int body = int(row.indexOf("I don't"));
    ASSERT_GE(body, 0);
    auto selected = [&] { return r.view.textCursor().selectedText(); };
    // The press lands between "do" and "n", at column 4. One step right selects just "n". At
    // column 14 the drag has left its word, so both ends grow to word borders: 2 to 14, "don't
    // recall". At 15 the pointer touches "that", which is taken whole. Back at column 2, inside
    // the starting word, the exact range from 2 to 4 gives "do".
    r.send(QEvent::MouseButtonPress, r.at_row(3, body + 4)); // don|'t
    r.send(QEvent::MouseMove, r.at_row(3, body + 5));
    EXPECT_EQ(selected(), "n") << "exact inside the starting word";
    r.send(QEvent::MouseMove, r.at_row(3, body + 14)); // just after recall
    EXPECT_EQ(selected(), "don't recall");
    r.send(QEvent::MouseMove, r.at_row(3, body + 15)); // the start of that
    EXPECT_EQ(selected(), "don't recall that");
    r.send(QEvent::MouseMove, r.at_row(3, body + 2)); // back to the start of don't
    EXPECT_EQ(selected(), "do") << "back in the word, exact again";
    r.send(QEvent::MouseButtonRelease, r.at_row(3, body + 2));
}

TEST(TranscriptView, WholeLineGrowthTakesTheRowsTheSelectionTouches)
{
    Reader r(6);
    EXPECT_FALSE(r.view.select_whole_lines()) << "nothing selected";
    // Columns count from the start of the block here, gutter included. The third case selects
    // upwards, from row 3 to row 1, and must give the same kind of result as a downward selection.
    const struct
    {
        int from_row, from_col, to_row, to_col, first, last;
    } cases[] = {
        {1, 3, 2, 2, 1, 2},
        {2, 4, 2, 5, 2, 2},
        {3, 2, 1, 1, 1, 3},
        {1, 2, 3, 0, 1, 2}, // ending at the very start of a row leaves it out
    };
    for (const auto& c : cases) {
        QTextCursor cur(r.view.document()->findBlockByNumber(c.from_row));
        cur.setPosition(cur.position() + c.from_col);
        const QTextBlock to = r.view.document()->findBlockByNumber(c.to_row);
        cur.setPosition(to.position() + c.to_col, QTextCursor::KeepAnchor);
        r.view.setTextCursor(cur);
        ASSERT_TRUE(r.view.select_whole_lines());
        const QTextCursor got = r.view.textCursor();
        const QTextBlock first = r.view.document()->findBlockByNumber(c.first);
        const QTextBlock last = r.view.document()->findBlockByNumber(c.last);
        EXPECT_EQ(got.selectionStart(), first.position()) << c.from_row << ":" << c.to_row;
        // The end is the last visible position of the last row. Its separator is not selected,
        // which would put the cursor at the start of the following row and so touch it.
        EXPECT_EQ(got.selectionEnd(), last.position() + last.length() - 1) << c.from_row << ":" << c.to_row;
    }
}

// Sets up a case in a temporary folder together with the services a transcript object looks up at
// run time. Tests reach the sources and the designation service through these members, while the
// items find them through the static setter and the application context.
class TranscriptObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The case is created inside this folder, so nothing below can work without it.
        ASSERT_TRUE(dir.isValid());
        rig = std::make_unique<ImportRig>(dir.path());
        // The hydrator needs to know the transcript type before a slide is rebuilt from storage,
        // as happens when a test reopens the case.
        transcript_placement::register_transcript_item_types(*rig->hydrator);
        sources = std::make_unique<TranscriptSources>(rig->db.get());
        TranscriptControllerItem::set_deposition_sources(sources.get(), sources.get());
        service = std::make_unique<DesignationService>();
        // The service gets the database and the sources, so both must exist first. It enters the
        // application context once it is initialised.
        service->initialize({&rig->db->core(), sources.get()});
        context().designation_service = service.get();
    }
    void TearDown() override
    {
        // The context holds a bare pointer to a service owned by the fixture, so it is cleared
        // before that service is destroyed. The rig goes next, while the sources and the service
        // that its items use still exist.
        context().designation_service = nullptr;
        rig.reset();
    }
    // Built anew on each call so that it names the slide that is current at that moment.
    transcript_placement::Target target() const { return {rig->canvas.get(), nullptr, rig->current_slide()}; }
    // Returns the first transcript object on the rig's slide, or null if there is none. Needed
    // after a reopen, when the objects are rebuilt and a pointer from before must not be used.
    TranscriptControllerItem* transcript() const
    {
        for (CanvasObjectItem* o : rig->objects())
            if (auto* t = qobject_cast<TranscriptControllerItem*>(o))
                return t;
        return nullptr;
    }

    QTemporaryDir dir;
    std::unique_ptr<ImportRig> rig;
    std::unique_ptr<TranscriptSources> sources;
    std::unique_ptr<DesignationService> service;
};

TEST_F(TranscriptObjectTest, PlacedBoundBandedStretchedAndRebuiltAfterReopen)
{
    const QString path = test_files::write_bytes(dir.filePath("Morrow.txt"), TRANSCRIPT);
    const QString source = sources->register_transcript(path);
    // Registering copies the file into the case's Transcripts folder. Handing in that copy must
    // lead back to the same id, or one transcript would end up with two sources and its
    // designations split between them.
    EXPECT_EQ(sources->register_transcript(rig->in_case("Transcripts/Morrow.txt")), source)
        << "the filed copy is the same source";
    TranscriptControllerItem* item = transcript_placement::place_transcript_on_slide(source, target());
    ASSERT_TRUE(item && item->scene());
    const auto size = transcript_placement::reader_size(rig->canvas->canvas_width(), rig->canvas->canvas_height());
    EXPECT_DOUBLE_EQ(item->rect().height(), size->height);
    EXPECT_EQ(rig->row(item->object_id()).value("slide_id").toString(), rig->current_slide());
    EXPECT_EQ(rig->metadata(item->object_id()).value("transcript").toMap().value("source_id").toString(), source);
    ASSERT_TRUE(item->reader() && item->reader()->model());

    // A designation anywhere bands the reader in its scheme colour.
    service->create_affirmative(source, 1, 2, 2, 1);
    ASSERT_EQ(item->reader()->user_highlights().size(), 1);
    EXPECT_EQ(item->reader()->user_highlights().first().color, "#57606A");
    service->set_color_scheme_entry("catch", "*", "*", "#112233", {.ord = 1});
    EXPECT_EQ(item->reader()->user_highlights().first().color, "#112233") << "a scheme change repaints";

    // The editor's stretch keeps the stored size and the width.
    const QRectF stored = item->rect();
    // Only the height of the given rectangle counts. The extra 20 of width is dropped, and the
    // stored rectangle, the one kept with the slide, is untouched; clearing the editor rectangle
    // therefore restores the old bounds without any saved copy.
    item->set_editor_rect(QRectF(0, 0, stored.width() + 20, 1800));
    EXPECT_EQ(item->bounding_rect().size(), QSizeF(stored.width(), 1800));
    EXPECT_EQ(item->rect(), stored);
    EXPECT_EQ(item->norm_reference_rect(), stored);
    item->set_editor_rect(std::nullopt);
    EXPECT_EQ(item->bounding_rect(), stored);

    // Taken before the reopen, since the item does not outlive it. Equal ids then show that the
    // object was rebuilt from storage and not newly placed.
    const QString id = item->object_id();
    rig->reopen_case();
    TranscriptControllerItem* again = transcript();
    ASSERT_NE(again, nullptr) << "rebuilt as a transcript";
    EXPECT_EQ(again->object_id(), id);
    EXPECT_EQ(again->source_id(), source);
    // The model comes back from the filed file, without a slide switch.
    WAIT_TRUE(again->reader() && again->reader()->model());
    ASSERT_TRUE(again->reader() && again->reader()->model());
    EXPECT_EQ(again->reader()->user_highlights().size(), 1);
}

TEST_F(TranscriptObjectTest, RefusedFilesStoreNothing)
{
    // One text has rows but no page or line numbers, the other has no bytes at all. Both can be
    // read, yet neither is a transcript.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"shopping.txt", "milk\nbread\n"},
        {"empty.txt", ""},
    };
    for (const auto& c : cases) {
        const QString path = test_files::write_bytes(dir.filePath(c.name), c.bytes);
        EXPECT_THROW(sources->register_transcript(path), qh::transcript::TranscriptError) << c.name;
    }
    // A file that is not there is unreadable, in the reader's own words.
    try {
        sources->register_transcript(dir.filePath("missing.txt"));
        ADD_FAILURE() << "a missing transcript is refused";
    } catch (const qh::transcript::TranscriptUnreadable& e) {
        EXPECT_EQ(e.message(), QStringLiteral("could not read the transcript: No such file or directory"));
    } catch (const qh::transcript::TranscriptError& e) {
        ADD_FAILURE() << "not the reader's refusal: " << e.message().toStdString();
    }
    // A refusal must happen before anything is written: no source row and no copy in the case
    // folder.
    EXPECT_TRUE(rig->db->video().get_video_sources().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(rig->in_case("Transcripts/shopping.txt")));
    EXPECT_EQ(sources->model_for_source("nope"), nullptr);
}

TEST_F(TranscriptObjectTest, UnboundObjectPaintsItsPlaceholderAndUnknownSourcesLoadNothing)
{
    // Placing does not demand a known source. The object is created and stays without a reader,
    // and waking it tries nothing that would change this.
    TranscriptControllerItem* item = transcript_placement::place_transcript_on_slide("unknown-source", target());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->reader(), nullptr) << "no model, no reader";
    item->wake_up();
    EXPECT_EQ(item->reader(), nullptr);
}

TEST(TranscriptAdoption, SameFileNeedsEqualBytesWhenOnlyTheNameAgrees)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("a"));
    QDir().mkpath(dir.filePath("b"));
    // Both files share name and content and differ only in folder. The third differs in size, and
    // the fourth has the same 10 bytes of length with other letters, so it can be told apart only
    // by reading the content.
    const QString one = test_files::write_bytes(dir.filePath("a/depo.txt"), "same bytes");
    const QString copy = test_files::write_bytes(dir.filePath("b/depo.txt"), "same bytes");
    QDir().mkpath(dir.filePath("c"));
    const QString longer = test_files::write_bytes(dir.filePath("c/depo.txt"), "other witness, longer");
    QDir().mkpath(dir.filePath("d"));
    const QString same_size = test_files::write_bytes(dir.filePath("d/depo.txt"), "SAME BYTES");
    const struct
    {
        QString a, b;
        bool same;
        const char* why;
    } cases[] = {
        {one, dir.filePath("a/../a/depo.txt"), true, "one path"},
        {one, copy, true, "a byte-identical copy"},
        {one, longer, false, "another size"},
        {one, same_size, false, "same size, other bytes"},
        {one, dir.filePath("gone/depo.txt"), false, "a size that cannot be read proves nothing"},
        {one, dir.filePath("a/other.txt"), false, "another name"},
        {one, QString(), false, "no path"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(transcript_adoption::same_file(c.a, c.b), c.same) << c.why;
}

TEST_F(TranscriptObjectTest, ALinkRebindsObjectsOfTheSameFileAndMovesTheirDesignations)
{
    const QString path = test_files::write_bytes(dir.filePath("Morrow.txt"), TRANSCRIPT);
    const QString alone = sources->register_transcript(path);
    // The object and its designation are first filed under the transcript's own id; the link must
    // move both to the video source.
    TranscriptControllerItem* item = transcript_placement::place_transcript_on_slide(alone, target());
    service->create_affirmative(alone, 1, 1, 1, 2);
    // The link: a video source that records the case's copy of the transcript.
    const QString filed = rig->in_case("Transcripts/Morrow.txt");
    rig->db->video().add_video_source("video-src", "Morrow video", "", filed, "");
    // Stands in for the engine's lookup from a source id to its file paths. An unknown id gives no
    // value, which differs from a source whose transcript path is empty.
    const transcript_adoption::SourcePathsLookup paths = [this](const QString& id) {
        const auto row = rig->db->video().get_video_source(id);
        // The engine answers absolute paths; the stand-in stores case-relative ones.
        const QString t = row ? row->value("transcript_path").toString() : QString();
        return row ? std::make_optional(transcript_adoption::SourcePaths{row->value("video_path").toString(),
                                                                         QDir::isRelativePath(t) ? rig->in_case(t) : t})
                   : std::nullopt;
    };
    // Another witness's file of the same name never rebinds anything.
    QDir().mkpath(dir.filePath("other"));
    // The name matches the filed transcript but the bytes do not. The result 0 is the number of
    // objects rebound, and the item keeps its old source.
    const QString stranger = test_files::write_bytes(dir.filePath("other/Morrow.txt"),
                                                     "00001\n  1   someone else entirely\n");
    MatrixSlideObjects& registry = *MatrixSlideObjects::of(item);
    EXPECT_EQ(transcript_adoption::adopt_transcript_objects_for_source(registry, "video-src", stranger, paths,
                                                                       service.get()),
              0);
    EXPECT_EQ(item->source_id(), alone);

    // The path now leads to the same file as the item's current source, so one object is rebound.
    // The checks after it follow the new id through each place that holds it: the live item, the
    // stored metadata, the designation list and the band in the reader.
    EXPECT_EQ(transcript_adoption::adopt_transcript_objects_for_source(registry, "video-src", filed, paths,
                                                                       service.get()),
              1);
    EXPECT_EQ(item->source_id(), "video-src");
    EXPECT_EQ(rig->metadata(item->object_id()).value("transcript").toMap().value("source_id").toString(), "video-src")
        << "the binding is stored";
    EXPECT_EQ(service->list_designations("video-src").size(), 1) << "the designation followed";
    EXPECT_TRUE(service->list_designations(alone).isEmpty());
    EXPECT_EQ(item->reader()->user_highlights().size(), 1);
    // The refresh finds the object under its new id and also answers with the number of objects it
    // reached.
    EXPECT_EQ(transcript_adoption::refresh_transcript_objects_for_source(registry, "video-src"), 1);
}

TEST_F(TranscriptObjectTest, StepsThroughDesignationsInReadingOrderAndRevealsOnlyItsOwnSource)
{
    QByteArray text;
    for (int page = 1; page <= 9; ++page) {
        // Four zeros and one digit make the five-digit page row, which works because the pages end
        // at 9.
        text += QByteArray("0000") + QByteArray::number(page) + "\n";
        for (int line = 1; line <= 10; ++line)
            text += QByteArray("  ") + QByteArray::number(line) + "   testimony\n";
    }
    const QString source = sources->register_transcript(test_files::write_bytes(dir.filePath("Steps.txt"), text));
    TranscriptControllerItem* item = transcript_placement::place_transcript_on_slide(source, target());
    ASSERT_TRUE(item && item->reader() && item->reader()->model());
    // Filed out of reading order: stepping follows page:line, not creation.
    const auto late = service->create_affirmative(source, 9, 2, 9, 4);
    service->create_affirmative(source, 3, 1, 3, 2);
    service->create_affirmative(source, 5, 10, 6, 1);
    ASSERT_TRUE(late);
    TranscriptView* reader = item->reader();
    const auto caret_on = [&](int page, int line) {
        QTextCursor c(reader->document()->findBlockByNumber(*reader->row_of(page, line)));
        reader->setTextCursor(c);
    };
    // Answers 0:0 when nothing is selected. No line has that place, so a missing selection fails
    // the comparison instead of passing by chance.
    const auto selected_start = [&]() -> std::pair<int, int> {
        const auto r = reader->selected_range();
        return r ? std::pair{(*r)[0], (*r)[1]} : std::pair{0, 0};
    };
    struct Step
    {
        std::optional<std::pair<int, int>> caret; // else from the selection left before
        int step;
        std::pair<int, int> lands;
    };
    // From 5:10 forward, the designation starting at the caret itself is passed over and 9:2
    // follows. Another step forward stays there, and one back returns to 5:10. From 1:1 backward
    // there is nothing earlier, so the first one, 3:1, is taken. From 4:1, between two
    // designations, the next is 5:10. Each step reports success, even when it stays.
    const Step steps[] = {
        {std::pair{5, 10}, 1, {9, 2}}, {std::nullopt, 1, {9, 2}}, // stays at the end
        {std::nullopt, -1, {5, 10}},   {std::pair{1, 1}, -1, {3, 1}}, // stays at the start
        {std::pair{4, 1}, 1, {5, 10}},
    };
    for (const Step& s : steps) {
        if (s.caret)
            caret_on(s.caret->first, s.caret->second);
        EXPECT_TRUE(item->step_designation(s.step));
        EXPECT_EQ(selected_start(), s.lands);
    }
    EXPECT_EQ(reader->selected_range(), (TranscriptView::LineRange{5, 10, 6, 1})) << "the whole range is selected";

    // Revealing selects a designation of this source only.
    const QString other = sources->register_transcript(test_files::write_bytes(dir.filePath("Other.txt"), TRANSCRIPT));
    // 1:1 to 1:2 exists in both transcripts, so only the source of the designation can be the
    // ground for refusing it.
    const auto foreign = service->create_affirmative(other, 1, 1, 1, 2);
    ASSERT_TRUE(foreign);
    EXPECT_FALSE(item->reveal_designation(*foreign));
    EXPECT_FALSE(item->reveal_designation(QString()));
    EXPECT_TRUE(item->reveal_designation(*late));
    // The refused calls leave no trace that matters here; the accepted one selects the whole
    // stored range.
    EXPECT_EQ(reader->selected_range(), (TranscriptView::LineRange{9, 2, 9, 4}));
    EXPECT_EQ(service->list_designations(source).size(), 3) << "navigation changes no designation";
}

namespace {

// A transcript of `pages` pages of ten lines each.
QByteArray pages_of_testimony(int pages)
{
    QByteArray text;
    for (int page = 1; page <= pages; ++page) {
        // The page row has five digits for pages 1 to 9 only; page 10 would give six.
        text += QByteArray("0000") + QByteArray::number(page) + "\n";
        for (int line = 1; line <= 10; ++line)
            text += QByteArray("  ") + QByteArray::number(line) + "   testimony " + QByteArray::number(line) + "\n";
    }
    return text;
}

// Puts the caret at the start of the line and drops any selection, since the new cursor has no
// anchor elsewhere. The line must exist in the loaded model, as its row is used without a check.
void caret_on(TranscriptView* reader, int page, int line)
{
    reader->setTextCursor(QTextCursor(reader->document()->findBlockByNumber(*reader->row_of(page, line))));
}

} // namespace

TEST_F(TranscriptObjectTest, MarksRefuseAloudAndCommitAndCancelKeepToTheirOwnDeposition)
{
    DesignationManager manager;
    manager.set_service(service.get());
    // The item class keeps this bare pointer for all transcripts, while the manager lives on this
    // test's stack. The last statement of the test therefore sets it back to null.
    TranscriptControllerItem::set_designation_manager(&manager);
    QSignalSpy refused(&manager, &DesignationManager::mark_refused);
    // Both files have the same lines, so any place in one exists in the other and only the source
    // id can keep their drafts apart.
    const QString a = sources->register_transcript(
        test_files::write_bytes(dir.filePath("A.txt"), pages_of_testimony(3)));
    const QString b = sources->register_transcript(
        test_files::write_bytes(dir.filePath("B.txt"), pages_of_testimony(3)));
    TranscriptControllerItem* on_a = transcript_placement::place_transcript_on_slide(a, target());
    TranscriptControllerItem* on_b = transcript_placement::place_transcript_on_slide(b, target());
    ASSERT_TRUE(on_a && on_b && on_a->reader() && on_b->reader());

    // An unbound transcript cannot take a mark, and says so.
    TranscriptControllerItem* unbound = transcript_placement::place_transcript_on_slide(a, target());
    ASSERT_TRUE(unbound);
    unbound->set_source_id(QString());
    EXPECT_FALSE(unbound->mark_clip_start());
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), "mark_no_source");
    EXPECT_FALSE(manager.has_draft());

    // The caret alone marks its line, with no trim.
    caret_on(on_a->reader(), 2, 5);
    ASSERT_TRUE(on_a->mark_clip_start());
    EXPECT_EQ(manager.draft().source_id, a);
    EXPECT_EQ(manager.draft().from, (DesignationManager::Mark{2, 5}));
    EXPECT_EQ(manager.draft().start_trim_ms, 0);
    // A drag selection marked at both ends marks the whole of it.
    ASSERT_TRUE(on_a->reader()->select_range(2, 5, 3, 3));
    ASSERT_TRUE(on_a->mark_clip_end());
    EXPECT_EQ(manager.draft().to, (DesignationManager::Mark{3, 3}));

    // In B the draft of A is not B's: D clips B's pick and Escape drops
    // only B's pick, then has nothing left to drop.
    QSignalSpy b_clips(on_b->reader(), &TranscriptView::clip_requested);
    caret_on(on_b->reader(), 1, 4);
    ASSERT_TRUE(on_b->toggle_pick_at_caret());
    EXPECT_FALSE(on_b->own_draft());
    ASSERT_TRUE(on_b->commit_clip());
    ASSERT_EQ(b_clips.size(), 1);
    EXPECT_EQ(b_clips.at(0).at(0).toInt(), 1);
    EXPECT_EQ(b_clips.at(0).at(1).toInt(), 4);
    EXPECT_TRUE(manager.has_draft()) << "A's draft is left alone";
    // The commit above used up the pick, so this toggle picks 1:4 again rather than dropping it.
    ASSERT_TRUE(on_b->toggle_pick_at_caret());
    EXPECT_TRUE(on_b->cancel_authoring());
    EXPECT_TRUE(on_b->reader()->picked_lines().isEmpty());
    EXPECT_TRUE(manager.has_draft());
    // False tells the caller that there was nothing to cancel, so Escape can go on to close the
    // editor. A's draft does not count, although the shared manager still holds it.
    EXPECT_FALSE(on_b->cancel_authoring()) << "nothing left: the editor may leave";

    // With its own complete draft and a pick, A files the draft only.
    QSignalSpy a_clips(on_a->reader(), &TranscriptView::clip_requested);
    // The draft from 2:5 to 3:3 is still complete. The pick at 1:1 lies outside it, so filing the
    // wrong one of the two would show in the stored start line and end page.
    caret_on(on_a->reader(), 1, 1);
    ASSERT_TRUE(on_a->toggle_pick_at_caret());
    ASSERT_TRUE(on_a->commit_clip());
    EXPECT_TRUE(a_clips.isEmpty());
    const QVariantList filed = service->list_designations(a);
    ASSERT_EQ(filed.size(), 1);
    EXPECT_EQ(filed.front().toMap().value("start_line").toInt(), 5);
    EXPECT_EQ(filed.front().toMap().value("end_page").toInt(), 3);
    EXPECT_FALSE(manager.has_draft());
    EXPECT_EQ(on_a->reader()->picked_lines().size(), 1) << "the pick stays";

    // A draft with one end takes precedence but files nothing, and stays.
    ASSERT_TRUE(on_a->mark_clip_start());
    // True here means that the command was handled, not that something was filed: the count stays
    // at 1 and the draft waits for its other end.
    EXPECT_TRUE(on_a->commit_clip());
    EXPECT_EQ(service->list_designations(a).size(), 1);
    EXPECT_TRUE(manager.has_draft());
    // Escape drops the draft and the pick in one step.
    EXPECT_TRUE(on_a->cancel_authoring());
    EXPECT_FALSE(manager.has_draft());
    EXPECT_TRUE(on_a->reader()->picked_lines().isEmpty());
    TranscriptControllerItem::set_designation_manager(nullptr);
}

TEST_F(TranscriptObjectTest, TheEditorSelectsItsObjectAndLeavingKeepsAPendingMark)
{
    DesignationManager manager;
    manager.set_service(service.get());
    TranscriptControllerItem::set_designation_manager(&manager);
    const QString source = sources->register_transcript(
        test_files::write_bytes(dir.filePath("A.txt"), pages_of_testimony(2)));
    TranscriptControllerItem* item = transcript_placement::place_transcript_on_slide(source, target());
    ASSERT_TRUE(item && item->reader());
    GlobalStageCanvas* view = rig->canvas.get();
    view->resize(1000, 700);
    view->show();
    // Entering the editor works with the viewport's real size, which is known only after the
    // window has been laid out.
    WAIT_TRUE(view->viewport()->width() > 300);
    SelectionManager selection(nullptr);
    view->set_selection_manager(&selection);
    TranscriptEditor editor(view, &manager);
    ASSERT_TRUE(editor.enter(item));
    EXPECT_EQ(selection.get_selected_items(), QList<CanvasObjectItem*>{item}) << "the edited object is selected alone";
    caret_on(item->reader(), 1, 3);
    ASSERT_TRUE(item->mark_clip_start());
    // A plain close keeps the draft in the manager, which outlives the editor session. Passing
    // true, as further down, drops it, because a mark must not be carried into another case.
    editor.close();
    EXPECT_FALSE(editor.is_active());
    EXPECT_TRUE(manager.has_draft()) << "the From mark waits for the next visit";
    EXPECT_EQ(manager.draft().from, (DesignationManager::Mark{1, 3}));
    ASSERT_TRUE(editor.enter(item));
    editor.close(true);
    EXPECT_FALSE(manager.has_draft()) << "another case: the mark goes";
    TranscriptControllerItem::set_designation_manager(nullptr);
}

TEST_F(TranscriptObjectTest, EditorKeysFollowTheUsersBindings)
{
    using Command = TranscriptEditor::Command;
    KeybindingRegistry bindings;
    KeybindingRegistry* keys = &bindings;
    // The last two rows must find no command: D with Ctrl shows that modifiers are compared, and
    // F9 is a key with no default use, which makes it free for the rebinding below.
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<Command> command;
    } defaults[] = {
        {Qt::Key_BracketLeft, Qt::NoModifier, Command::MarkFrom},
        {Qt::Key_BracketRight, Qt::NoModifier, Command::MarkTo},
        {Qt::Key_Backslash, Qt::NoModifier, Command::PickLine},
        {Qt::Key_F7, Qt::NoModifier, Command::Previous},
        {Qt::Key_F8, Qt::NoModifier, Command::Next},
        {Qt::Key_D, Qt::NoModifier, Command::Commit},
        {Qt::Key_Escape, Qt::NoModifier, Command::Exit},
        {Qt::Key_D, Qt::ControlModifier, std::nullopt},
        {Qt::Key_F9, Qt::NoModifier, std::nullopt},
    };
    for (const auto& c : defaults)
        EXPECT_EQ(TranscriptEditor::command_for(c.key, c.modifiers, keys), c.command) << c.key;
    // A rebinding replaces the default instead of adding to it: F9 now answers and F8 falls silent
    // until the reset.
    keys->assign(QStringLiteral("transcript.next_designation"), QStringLiteral("F9"));
    EXPECT_EQ(TranscriptEditor::command_for(Qt::Key_F9, Qt::NoModifier, keys), Command::Next);
    EXPECT_EQ(TranscriptEditor::command_for(Qt::Key_F8, Qt::NoModifier, keys), std::nullopt) << "the old key is free";
    keys->reset(QStringLiteral("transcript.next_designation"));
    EXPECT_EQ(TranscriptEditor::command_for(Qt::Key_F8, Qt::NoModifier, keys), Command::Next);

    // A binding with a modifier is matched with its modifier, and only so.
    keys->assign(QStringLiteral("transcript.mark_from"), QStringLiteral("Ctrl+M"));
    EXPECT_EQ(TranscriptEditor::command_for(Qt::Key_M, Qt::ControlModifier, keys), Command::MarkFrom);
    EXPECT_EQ(TranscriptEditor::command_for(Qt::Key_M, Qt::NoModifier, keys), std::nullopt);
    EXPECT_EQ(TranscriptEditor::command_for(Qt::Key_BracketLeft, Qt::NoModifier, keys), std::nullopt);
    keys->reset(QStringLiteral("transcript.mark_from"));
    // A shifted symbol is its own key; Shift with a letter is a combination.
    EXPECT_EQ(TranscriptEditor::command_for(Qt::Key_BracketLeft, Qt::ShiftModifier, keys), Command::MarkFrom);
    EXPECT_EQ(TranscriptEditor::command_for(Qt::Key_D, Qt::ShiftModifier, keys), std::nullopt);
    // Without the user's bindings the catalogue's keys act.
    for (const auto& c : defaults)
        EXPECT_EQ(TranscriptEditor::command_for(c.key, c.modifiers, nullptr), c.command) << c.key;
}

TEST_F(TranscriptObjectTest, NavigationFindsTheSourcesTranscriptLiveOrStored)
{
    namespace nav = transcript_navigation;
    // Navigation finds the live objects and the slides through the application context. Both
    // pointers belong to the rig, so the test sets them back to null at its end.
    context().matrix = rig->registry.get();
    context().presentation_service = rig->service.get();
    QList<TranscriptControllerItem*> opened;
    // Records which objects are asked to open in the editor, in place of a real one. The hook
    // refers to a local list and is removed before that list goes away.
    TranscriptControllerItem::set_editor_hook([&](TranscriptControllerItem* item) { opened.append(item); });
    const QString source = sources->register_transcript(
        test_files::write_bytes(dir.filePath("Nav.txt"), pages_of_testimony(4)));
    TranscriptControllerItem* item = transcript_placement::place_transcript_on_slide(source, target());
    ASSERT_TRUE(item && item->reader());

    // The four outcomes separate a line that can be shown, a request without a line, a request
    // without a source, and a source that no object uses. Only the first may open the editor.
    const struct
    {
        QString source;
        std::optional<int> page, line;
        QString outcome;
    } reveals[] = {
        {source, 3, 4, nav::JUMPED},
        {source, 3, std::nullopt, nav::UNAVAILABLE},
        {QString(), 1, 1, nav::UNAVAILABLE},
        {QStringLiteral("no-such-source"), 1, 1, nav::NOT_PRESENT},
    };
    // Starts away from 3:4 with no selection, so the checks below see what the jump itself did.
    caret_on(item->reader(), 1, 2);
    for (const auto& r : reveals)
        EXPECT_EQ(nav::reveal_transcript_line(r.source, r.page, r.line), r.outcome) << r.source.toStdString();
    ASSERT_EQ(opened, QList<TranscriptControllerItem*>{item}) << "the editor opened once, on the live object";
    EXPECT_EQ(item->reader()->follow_line(), (qh::transcript::LineKey{3, 4})) << "the line is marked";
    EXPECT_FALSE(item->reader()->textCursor().hasSelection()) << "marked, not selected";

    // A stored object of another slide, its source id at the top level.
    ASSERT_TRUE(rig->db->objects().update_object(
        QStringLiteral("stored-transcript"),
        {{"object_type", "Transcript"}, {"slide_id", "slide-elsewhere"}, {"metadata_json", R"({"source_id":"old"})"}}));
    EXPECT_EQ(nav::hosting_slide_for(QStringLiteral("old")), QStringLiteral("slide-elsewhere"));
    EXPECT_EQ(nav::hosting_slide_for(source), rig->current_slide());

    // 9:9 is beyond the four pages, so the range is refused as a whole although its start exists.
    // The source "old" is known from storage but sits on another slide, which gives a different
    // answer from a bad range.
    const struct
    {
        QString source;
        std::optional<int> sp, sl, ep, el;
        QString outcome;
    } ranges[] = {
        {source, 2, 1, 2, 4, nav::SELECTED},
        {source, 2, 1, 9, 9, nav::UNAVAILABLE},
        {source, 2, std::nullopt, 2, 4, nav::UNAVAILABLE},
        {QStringLiteral("old"), 1, 1, 1, 2, nav::NOT_LOADED},
    };
    const QString slide = rig->current_slide();
    for (const auto& r : ranges)
        EXPECT_EQ(nav::select_transcript_range(r.source, r.sp, r.sl, r.ep, r.el), r.outcome)
            << r.source.toStdString() << " " << r.ep.value_or(0);
    // The refused requests that came after the good one have left its selection in place.
    EXPECT_EQ(item->reader()->selected_range(), (TranscriptView::LineRange{2, 1, 2, 4}));
    EXPECT_EQ(rig->current_slide(), slide) << "a marquee never switches slides";
    EXPECT_EQ(opened.size(), 1) << "nor opens the editor";

    TranscriptControllerItem::set_editor_hook({});
    context().presentation_service = nullptr;
    context().matrix = nullptr;
}

TEST_F(TranscriptObjectTest, EditorZoomStaysBetweenTheColumnFitAndItsCeilingAndAResizeRefits)
{
    const QString source = sources->register_transcript(
        test_files::write_bytes(dir.filePath("Morrow.txt"), TRANSCRIPT));
    TranscriptControllerItem* item = transcript_placement::place_transcript_on_slide(source, target());
    ASSERT_TRUE(item && item->scene());
    GlobalStageCanvas* view = rig->canvas.get();
    view->resize(1000, 700);
    view->show();
    WAIT_TRUE(view->viewport()->width() > 300);
    // Transform and scene rectangle are taken before entry, as these are what closing must bring
    // back.
    const QTransform before = view->transform();
    const QRectF slide_rect = view->sceneRect();
    TranscriptEditor editor(view, nullptr);
    EXPECT_FALSE(editor.zoom_range()) << "no range while closed";
    // With the editor closed there is no range to apply, so a zoom passes through unchanged.
    EXPECT_DOUBLE_EQ(editor.clamp_zoom(0.3), 0.3);
    ASSERT_TRUE(editor.enter(item));
    // The page's width plus 200 pixels of gutter fills the viewport. A viewport of 1000 and an
    // item 400 wide would give (1000 - 200) / 400 = 2, with a ceiling of 8; asking for 1 would
    // then end at 2. It is computed on each call because the viewport width changes later in the
    // test.
    auto fit_now = [&] { return (view->viewport()->width() - 200.0) / item->rect().width(); };
    const double fit = fit_now();
    const auto range = editor.zoom_range();
    ASSERT_TRUE(range);
    EXPECT_NEAR(range->first, fit, 1e-9);
    EXPECT_NEAR(range->second, 4 * fit, 1e-9);
    EXPECT_NEAR(view->transform().m11(), fit, 1e-9);

    view->set_zoom(fit / 2);
    EXPECT_NEAR(view->transform().m11(), fit, 1e-9) << "the slider's request below the fit becomes the floor";
    // Ctrl+wheel over the gutter and over the page zooms the view, within the range.
    auto wheel = [&](QPoint at, int delta) {
        QWheelEvent e(QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &e);
    };
    const QPoint gutter(40, 300);
    const QPoint page(view->viewport()->width() / 2 + 100, 300);
    wheel(page, 120);
    EXPECT_GT(view->transform().m11(), fit * 1.01) << "the page zooms, not the reader's letters";
    // Forty notches are more than enough to reach either end of the range, so the zoom must come
    // to rest exactly at the limit, first at the ceiling and then at the floor.
    for (int i = 0; i < 40; ++i)
        wheel(gutter, 120);
    EXPECT_NEAR(view->transform().m11(), 4 * fit, 1e-6);
    for (int i = 0; i < 40; ++i)
        wheel(gutter, -120);
    EXPECT_NEAR(view->transform().m11(), fit, 1e-6);

    // A wider window refits the column; leaving puts back the view from before entry.
    view->resize(1400, 700);
    // The refit may come after the resize call has returned, so the zoom is awaited and compared
    // with the fit for the new width.
    WAIT_TRUE(std::abs(view->transform().m11() - fit_now()) < 1e-9);
    EXPECT_GT(view->transform().m11(), fit);
    // Dividing the viewport's height by the zoom gives the height in scene units that the
    // stretched reader has to cover. The tolerance of one unit leaves room for rounding.
    EXPECT_NEAR(item->bounding_rect().height(), view->viewport()->height() / view->transform().m11(), 1.0)
        << "the reader still fills the column's height";
    editor.close();
    // The window is wider now than at entry, yet closing restores the saved view and does not
    // compute a new one.
    EXPECT_EQ(view->transform(), before);
    EXPECT_EQ(view->sceneRect(), slide_rect);
}

TEST_F(TranscriptObjectTest, EditorDarkensTheRestOfTheStageBehindThePageUntilItLeaves)
{
    const QString source = sources->register_transcript(
        test_files::write_bytes(dir.filePath("Morrow.txt"), TRANSCRIPT));
    TranscriptControllerItem* item = transcript_placement::place_transcript_on_slide(source, target());
    ASSERT_TRUE(item && item->scene());
    GlobalStageCanvas* view = rig->canvas.get();
    view->resize(1000, 700);
    view->show();
    WAIT_TRUE(view->viewport()->width() > 300);
    const QColor dark(24, 26, 30);
    // The point at x 40 lies left of the page, within the gutter the editor leaves beside the
    // column. It is grabbed from the painted viewport, so it shows what is really visible.
    auto gutter_colour = [&] { return view->viewport()->grab().toImage().pixelColor(40, 350); };
    // If the stage already had this colour there, the later check would pass without the editor
    // darkening anything.
    ASSERT_NE(gutter_colour(), dark);
    const qsizetype items_before = view->scene()->items().size();
    TranscriptEditor editor(view, nullptr);
    ASSERT_TRUE(editor.enter(item));
    EXPECT_EQ(gutter_colour(), dark) << "the gutter left of the page is dark";
    // Uses the bounding rectangle, which includes the editor's stretch, so the point is the centre
    // of the page as it is now shown.
    const QPoint page = view->mapFromScene(item->mapToScene(item->bounding_rect().center()));
    EXPECT_NE(view->viewport()->grab().toImage().pixelColor(page), dark) << "the page stays above it";
    editor.close();
    EXPECT_NE(gutter_colour(), dark);
    // An equal item count shows that the backdrop was removed from the scene and not merely
    // hidden.
    EXPECT_EQ(view->scene()->items().size(), items_before) << "leaving takes the backdrop away";
}
