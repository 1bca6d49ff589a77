/*
 * Drives TextBoxItem through its public calls, its live editor and its undo commands, and checks
 * what ends up in the document, on the undo stack and in the stored Content metadata. Tests build
 * a box with make_canvas_item, put it on the fixture's scene and work on its QTextDocument. For
 * persistence they note the box's id, call reopen_and_rebuild and look the box up again, because
 * the old pointer belongs to the canvas from before. Undo tests either push a command on a local
 * QUndoStack or lend an UndoManager to context(), which they take back before it goes out of
 * scope. The last test covers a box and a line as children of a scaled host.
 */
#include "image_tools_fixture.h"

#include "core/canvas/child_host.h"
#include "core/canvas/stored_metadata.h"
#include "core/image_tools/selectable_line_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/image_tools/text_edit_commands.h"
#include "core/managers/matrix.h"
#include "core/models/metadata_sections.h"
#include "core/runtime/app_context.h"
#include "core/undo/undo_manager.h"
#include "wait.h"

#include <QGraphicsView>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTextCursor>
#include <QUndoStack>

using TextBoxes = ImageToolsFixture;

// A box made without a text argument reports empty text, so code that asks for its words cannot
// mistake the hint for content. The style values are the defaults that later tests build on, above
// all the size of 24.
TEST_F(TextBoxes, ANewBoxHoldsNoWordsInTheBoxStyle)
{
    auto* box = make_canvas_item<TextBoxItem>(QRectF(0, 0, 200, 50), options("Text Box"));
    scene.addItem(box);
    EXPECT_TRUE(box->to_plain_text().isEmpty()) << "the hint is not the box's text";
    EXPECT_EQ(box->font_family(), QStringLiteral("Arial"));
    EXPECT_EQ(box->font_size(), 24);
    EXPECT_EQ(box->color(), QColor(0, 0, 0));
    EXPECT_EQ(int(box->alignment()), 33);
}

// Ranges go in as start and length and come back as start and stop, with stop just past the last
// character. A range that is empty after clamping is refused by set_range_highlight, which then
// returns false.
TEST_F(TextBoxes, RangesAreClampedToTheText)
{
    auto* box = make_canvas_item<TextBoxItem>(QRectF(0, 0, 200, 50), options("Text Box"), nullptr,
                                              QStringLiteral("abcdef"));
    scene.addItem(box);
    // The start is clamped first and the length counted from there: (-5, 2) gives 0 to 2, whereas
    // adding first would give -3 and an empty range. (2, 100) stops at 6, the length of the text,
    // a start of 10 falls back to 6, and a negative length counts as none, so (3, -4) gives 3 to
    // 3.
    const struct
    {
        int start, length;
        int from, to;
        bool formats;
    } cases[] = {
        {0, 3, 0, 3, true},   {2, 100, 2, 6, true}, {-5, 2, 0, 2, true},
        {10, 2, 6, 6, false}, {3, -4, 3, 3, false}, {6, 1, 6, 6, false},
    };
    for (const auto& c : cases) {
        const TextBoxItem::Range r = box->clamp_range(c.start, c.length);
        EXPECT_EQ(r.start, c.from) << c.start << "," << c.length;
        EXPECT_EQ(r.stop, c.to) << c.start << "," << c.length;
        EXPECT_EQ(box->set_range_highlight(c.start, c.length, QColor(255, 255, 0)), c.formats);
    }
    // The first three cases together left all six characters yellow. Setting the text again drops
    // that, without which the check of 0 to 4 below would find a full highlight.
    box->set_text(QStringLiteral("abcdef"));
    box->set_range_highlight(0, 3, QColor(255, 255, 0));
    EXPECT_TRUE(box->is_range_highlighted(0, 3));
    EXPECT_FALSE(box->is_range_highlighted(0, 4)) << "half highlighted";
    // An alpha of 0 still sets a background brush on the characters, so the query has to look at
    // the colour and not just at whether a background exists.
    box->set_range_highlight(3, 2, QColor(255, 255, 0, 0));
    EXPECT_FALSE(box->is_range_highlighted(3, 2)) << "a transparent background is no highlight";
    box->set_color(QColor(0, 0, 200));
    EXPECT_TRUE(box->is_range_highlighted(0, 3)) << "a colour change keeps the highlights";
    box->set_text(QStringLiteral("abcdef"));
    EXPECT_FALSE(box->is_range_highlighted(0, 3)) << "plain text drops them";
}

// The colour of a range and the highlighted runs, then the undoable edits:
// one step each, none when the text did not change, none for an empty range.
TEST_F(TextBoxes, RangeColoursRunsAndUndoableHighlights)
{
    auto* box = make_canvas_item<TextBoxItem>(QRectF(0, 0, 300, 50), options("Text Box"), nullptr,
                                              QStringLiteral("abcdefghij"));
    scene.addItem(box);
    const QColor yellow(255, 255, 0);
    const QColor green(0, 200, 0);
    // The two runs touch at position 3, so the checks below show that neighbours of different
    // colours are kept apart.
    box->set_range_highlight(0, 3, yellow);
    box->set_range_highlight(3, 2, green);
    // A range has a colour when all its characters share one. (0, 5) crosses from yellow to green,
    // (4, 3) runs from green into plain text, (7, 2) is plain and (20, 3) lies past the end, so
    // these four give an empty string.
    const struct
    {
        int start, length;
        const char* colour;
    } colours[] = {
        {0, 3, "#ffff00"}, {1, 1, "#ffff00"}, {3, 2, "#00c800"}, {0, 5, ""}, {4, 3, ""}, {7, 2, ""}, {20, 3, ""},
    };
    for (const auto& c : colours)
        EXPECT_EQ(box->range_highlight_color(c.start, c.length), QLatin1String(c.colour)) << c.start << "," << c.length;
    EXPECT_EQ(box->highlighted_ranges(), (QList<TextBoxItem::HighlightedRange>{{0, 3, "#ffff00"}, {3, 2, "#00c800"}}));

    // Installed after the two direct highlights, so they are not on this stack and belong to the
    // state that the undo steps return to.
    UndoManager undo;
    context().undo_manager = &undo;
    // The whole document as HTML, with the yellow and green runs in it, to compare against once
    // both steps are undone.
    const QString before = box->document()->toHtml();
    EXPECT_TRUE(box->set_range_highlight_undoable(6, 3, yellow));
    EXPECT_EQ(undo.stack()->count(), 1);
    EXPECT_EQ(undo.stack()->undoText(), QStringLiteral("Highlight text"));
    // The return value tells whether the range held text to format, not whether a step was added:
    // the count below stays at 1.
    EXPECT_TRUE(box->set_range_highlight_undoable(6, 3, yellow)) << "formatted, but nothing changed";
    EXPECT_EQ(undo.stack()->count(), 1);
    EXPECT_FALSE(box->set_range_highlight_undoable(30, 3, yellow)) << "an empty range";
    // One call removes both runs, since 0 to 5 covers the yellow three and the green two. It is a
    // single second step.
    EXPECT_TRUE(box->clear_range_highlight_undoable(0, 5));
    EXPECT_EQ(undo.stack()->undoText(), QStringLiteral("Remove highlight"));
    EXPECT_EQ(box->highlighted_ranges(), (QList<TextBoxItem::HighlightedRange>{{6, 3, "#ffff00"}}));
    // The first undo brings back the two cleared runs and the second takes away the highlight at
    // 6.
    undo.undo();
    undo.undo();
    EXPECT_EQ(box->document()->toHtml(), before);
    // Redoes the first step alone, so the highlight at 6 returns while the removal stays undone.
    undo.redo();
    EXPECT_EQ(box->range_highlight_color(6, 3), QStringLiteral("#ffff00"));
    // The last change was a redo, so this shows that the stored HTML follows undo and redo too and
    // not just the first edit.
    EXPECT_EQ(metadata_sections::read(*matrix->get_metadata(box->object_id()), MetadataSection::Content)
                  .value("text_html")
                  .toString(),
              box->document()->toHtml())
        << "each step is stored";
    // The manager lives on this function's stack, so the shared context must let go of it before
    // the function ends.
    context().undo_manager = nullptr;
    undo.clear();
}

TEST_F(TextBoxes, StoredTextColourAndStyleComeBackAndHtmlFetchesNothing)
{
    auto* box = make_canvas_item<TextBoxItem>(QRectF(0, 0, 240, 60), options("Text Box"));
    scene.addItem(box);
    box->set_rect(QRectF(0, 0, 240, 60));
    // HTML from a paste or a stored row can name images on the disk or on the network. Both kinds
    // are put in to show that setting it keeps the words.
    box->set_html(QStringLiteral("<p>Exhibit <b>12</b><img src=\"file:///etc/passwd\"/>"
                                 "<img src=\"http://example.invalid/x.png\"/></p>"));
    // An empty QVariant means the document has no data for the file image, so nothing was read
    // from the disk for it.
    EXPECT_EQ(box->document()->resource(QTextDocument::ImageResource, QUrl("file:///etc/passwd")), QVariant());
    box->set_range_highlight(0, 7, QColor(255, 255, 0));
    const QString id = box->object_id();
    // Added as a tool or a paste adds it: its size goes with its place.
    ASSERT_TRUE(document.adopt_added({id}, {*Matrix::edit_of(*box)}, QStringLiteral("Add Text Box")));
    // What an older row or another process may hold: a fractional size.
    stored_metadata::write(*matrix, id, MetadataSection::Content,
                           QVariantMap{{"font_size", 13.7}, {"text_html", box->document()->toHtml()}}, nullptr);
    // The write just above passes a size and HTML but no colour, so the black found here was
    // stored earlier and survived that write.
    EXPECT_EQ(metadata_sections::read(*matrix->get_metadata(id), MetadataSection::Content).value("color"),
              QStringLiteral("#000000"))
        << "black is stored as black, not white";

    // From here on the box pointer must not be used. The id is what leads to the rebuilt item.
    reopen_and_rebuild();

    auto* back = find<TextBoxItem>(id);
    ASSERT_NE(back, nullptr);
    // Compares the beginning only, because the image places in the HTML can leave characters of
    // their own after the words.
    EXPECT_TRUE(back->to_plain_text().startsWith(QStringLiteral("Exhibit 12")));
    // The stored 13.7 is cut down to a whole number, not rounded up to 14.
    EXPECT_EQ(back->font_size(), 13);
    EXPECT_EQ(back->color(), QColor(0, 0, 0));
    EXPECT_TRUE(back->is_range_highlighted(0, 7)) << "highlights return with the HTML";
    EXPECT_EQ(back->rect().size(), QSizeF(240, 60));
}

// Commands name the box by id and look it up through the matrix, which is why they can outlive it.
// The middle part checks the way out of the editor that gives up the edit.
TEST_F(TextBoxes, EditingCommitsOneUndoStepAndEscapeRestores)
{
    auto* box = make_canvas_item<TextBoxItem>(QRectF(0, 0, 200, 50), options("Text Box"), nullptr,
                                              QStringLiteral("before"));
    scene.addItem(box);
    const QString id = box->object_id();
    QUndoStack stack;
    const QString before = box->document()->toHtml();
    box->set_text(QStringLiteral("after"));
    // QUndoStack::push runs redo at once, so the command is first applied to a box that already
    // holds the new text and must leave it unchanged.
    stack.push(new ChangeTextDocumentCommand(id, before, box->document()->toHtml(), "Edit text", matrix.get()));
    stack.undo();
    EXPECT_EQ(box->to_plain_text(), QStringLiteral("before"));
    stack.redo();
    EXPECT_EQ(box->to_plain_text(), QStringLiteral("after"));

    box->start_editing();
    ASSERT_TRUE(box->is_editing());
    // Changes the document behind the editor's back, in place of typing, so that there is
    // something to throw away.
    box->document()->setPlainText(QStringLiteral("scratch"));
    // nullopt means no text to commit, and the document goes back to what it was when editing
    // began. Passing a string, even an empty one, hands over a text instead.
    box->finish_editing(std::nullopt, true);
    EXPECT_FALSE(box->is_editing());
    EXPECT_EQ(box->to_plain_text(), QStringLiteral("after")) << "Escape restores the document";

    // Once the box is gone the command does nothing.
    scene.removeItem(box);
    // The registration goes before the object does, or the id would still lead to a deleted box
    // when the command runs below.
    matrix->unregister_object(id, box);
    delete box;
    stack.undo();
    stack.redo();
    // There is nothing left to compare: the test passes if undo and redo get here without touching
    // the deleted box.
    SUCCEED();
}

// A box can carry colours and highlights on parts of its text that one property value per box
// cannot describe, so undo has to bring back the whole document.
TEST_F(TextBoxes, AStyleChangeIsUndoneToEachBoxsOwnDocument)
{
    auto* first = make_canvas_item<TextBoxItem>(QRectF(0, 0, 200, 50), options("Text Box"), nullptr,
                                                QStringLiteral("red and blue"));
    auto* second = make_canvas_item<TextBoxItem>(QRectF(0, 0, 200, 50), options("Text Box"), nullptr,
                                                 QStringLiteral("other"));
    scene.addItem(first);
    scene.addItem(second);
    QTextCharFormat red;
    red.setForeground(QColor(200, 0, 0));
    // Characters 0 to 3 are the word "red" and 8 to 12 are "blue", so one box holds a coloured
    // run, a highlighted run and plain text between them.
    first->apply_char_format(0, 3, red);
    first->set_range_highlight(8, 4, QColor(255, 255, 0));
    const QString first_before = first->document()->toHtml();
    const QString second_before = second->document()->toHtml();

    QUndoStack stack;
    // The old values are a single map with plain black for two boxes. Undoing from that map alone
    // would paint the red run black and leave the text bold.
    stack.push(new ChangeTextPropertiesCommand(
        {first->object_id(), second->object_id()}, {QVariantMap{{"color", QColor(0, 0, 0)}}},
        {{"color", QColor(0, 120, 0)}, {"bold", true}}, "Change text properties", matrix.get()));
    EXPECT_EQ(first->color(), QColor(0, 120, 0));
    // The second undo, after a redo, shows that the documents kept for undo are not spoiled by
    // applying the change again.
    stack.undo();
    stack.redo();
    stack.undo();
    EXPECT_EQ(first->document()->toHtml(), first_before) << "both run colours and the highlight return";
    EXPECT_EQ(second->document()->toHtml(), second_before);
    EXPECT_TRUE(first->is_range_highlighted(8, 4));
}

namespace {

// Pixels of `image` inside `area` darker than a light grey.
int dark_pixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    // Clipping keeps the pixel reads inside the image. When the two rectangles do not meet the
    // loops do not run and the count is 0.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 220)
                ++dark;
    return dark;
}

// Draws the scene straight into an image with no view involved, the way the hint must not appear.
// One scene unit becomes one pixel, as the image has the size of the area.
QImage rendered(QGraphicsScene& scene, const QRectF& area)
{
    QImage image(area.size().toSize(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, which could be counted as dark where the scene paints
    // nothing.
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), area);
    return image;
}

} // namespace

// The hint of an empty box shows on a view while it is edited and nowhere
// else: not in a render (the projector, thumbnails, printing and exports
// draw that way), not once editing ends.
TEST_F(TextBoxes, TheHintOfAnEmptyBoxShowsOnlyInItsEditorOnAView)
{
    auto* box = make_canvas_item<TextBoxItem>(QRectF(0, 0, 200, 50), options("Text Box"));
    scene.addItem(box);
    box->set_rect(QRectF(0, 0, 200, 50));
    // Eight units in from each side, so that what is drawn along the edge of the box is not
    // counted as text.
    const QRectF area = box->sceneBoundingRect().adjusted(8, 8, -8, -8);
    QGraphicsView view(&scene);
    view.setSceneRect(QRectF(-50, -50, 400, 200));
    view.resize(500, 300);
    view.show();
    // Grabs what the view really paints. The area is mapped to viewport coordinates on each call,
    // since the view places the scene itself.
    const auto on_view = [&] {
        return dark_pixels(view.viewport()->grab().toImage(), view.mapFromScene(area).boundingRect());
    };

    box->start_editing();
    ASSERT_TRUE(box->is_editing());
    EXPECT_GT(on_view(), 20) << "the editor shows the hint";
    // The box is still being edited here, so the difference from the check above comes from the
    // way of drawing and not from the state of the box.
    EXPECT_EQ(dark_pixels(rendered(scene, area), QRect(QPoint(0, 0), area.size().toSize())), 0)
        << "a render shows no hint";
    // Commits an empty text, so the box stays empty and the hint has to go because editing ended.
    box->finish_editing(QString(), true);
    EXPECT_EQ(on_view(), 0) << "an empty box out of editing shows nothing";
    EXPECT_TRUE(box->to_plain_text().isEmpty());
}

// Escape goes back to the words a box held; a box that held none keeps what
// was typed. Either way what is stored is the box's text, never the hint,
// and the words are stored while they are typed.
TEST_F(TextBoxes, EscapeKeepsTheWordsTypedIntoAnEmptyBoxAndTypingIsStored)
{
    // An empty box has nothing to go back to, so Escape keeps "Exhibit A". "Seen" becomes "Seen at
    // noon" while typing and is "Seen" again after Escape.
    const struct
    {
        const char* held;
        const char* typed;
        const char* after_escape;
    } cases[] = {
        {"", "Exhibit A", "Exhibit A"},
        {"Seen", " at noon", "Seen"},
    };
    for (const auto& c : cases) {
        auto* box = make_canvas_item<TextBoxItem>(QRectF(0, 0, 200, 50), options("Text Box"), nullptr,
                                                  QString::fromUtf8(c.held));
        scene.addItem(box);
        const QString id = box->object_id();
        const auto stored = [&] {
            return metadata_sections::read(*matrix->get_metadata(id), MetadataSection::Content)
                .value("text")
                .toString();
        };
        // Writes the row now, so that the empty case shows an empty stored text and not the hint.
        box->persist_state();
        EXPECT_EQ(stored(), QString::fromUtf8(c.held)) << c.held;
        box->start_editing();
        ASSERT_TRUE(box->is_editing());
        // textCursor returns a copy, but inserting through it edits the editor's own document,
        // which is all that typing needs here.
        QTextCursor cursor = box->editor()->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QString::fromUtf8(c.typed));
        const QString typing = QString::fromUtf8(c.held) + QString::fromUtf8(c.typed);
        // Storing follows the typing with a delay, so this waits for the row to catch up. The box
        // is still in editing at this point.
        WAIT_EQ(stored(), typing);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent to the editor through the scene, so the real key handling runs and not a direct
        // call to finish_editing.
        scene.sendEvent(box->editor(), &escape);
        EXPECT_FALSE(box->is_editing()) << c.held;
        EXPECT_EQ(box->to_plain_text(), QString::fromUtf8(c.after_escape)) << c.held;
        // Read without waiting: by the time Escape has been handled, the row must already have
        // replaced the typed words with the final text.
        EXPECT_EQ(stored(), QString::fromUtf8(c.after_escape)) << c.held;
        EXPECT_EQ(box->font_size(), 24);
        QTextCursor first(box->document());
        // A cursor reports the format of the character before it, so position 1 gives the format
        // of the first character.
        first.setPosition(1);
        EXPECT_EQ(first.charFormat().fontPointSize(), 24) << c.held << ": typed words take the box style";
    }
}

// Opening and closing the editor without a keystroke is no edit: no undo
// entry, for a new box and for one with words.
TEST_F(TextBoxes, AnEditorClosedWithoutTypingAddsNoUndoStep)
{
    UndoManager undo;
    context().undo_manager = &undo;
    for (const char* held : {"", "Seen"}) {
        auto* box = make_canvas_item<TextBoxItem>(QRectF(0, 0, 200, 50), options("Text Box"), nullptr,
                                                  QString::fromUtf8(held));
        scene.addItem(box);
        box->start_editing();
        ASSERT_TRUE(box->is_editing());
        // Hands back the text the box already has. For the new box that is an empty string, so the
        // hint in the editor must not count as a change either.
        box->finish_editing(box->to_plain_text(), true);
        EXPECT_EQ(undo.stack()->count(), 0) << '"' << held << "\": " << undo.stack()->undoText().toStdString();
    }
    context().undo_manager = nullptr;
    undo.clear();
}

// A box stored by an earlier version with the hint as its text, as HTML or
// as plain text, comes back empty; a box whose words merely include the
// hint keeps them.
TEST_F(TextBoxes, AStoredHintComesBackAsAnEmptyBox)
{
    // Builds the HTML form of the hint the way a document writes it, markup included, so
    // recognising it takes more than comparing strings.
    QTextDocument hint;
    hint.setPlainText(TextBoxItem::PLACEHOLDER);
    const struct
    {
        QVariantMap content;
        QString restored;
    } cases[] = {
        {{{"text_html", hint.toHtml()}, {"text", TextBoxItem::PLACEHOLDER}}, QString()},
        {{{"text", TextBoxItem::PLACEHOLDER}}, QString()},
        {{{"text", QStringLiteral("Type here... and here")}}, QStringLiteral("Type here... and here")},
    };
    QStringList ids;
    for (const auto& c : cases) {
        // Starts with "x" so that an empty box after reopening comes from the row written below
        // and not from a box that never had text.
        auto* box = make_canvas_item<TextBoxItem>(QRectF(0, 0, 200, 50), options("Text Box"), nullptr,
                                                  QStringLiteral("x"));
        scene.addItem(box);
        stored_metadata::write(*matrix, box->object_id(), MetadataSection::Content, c.content, nullptr);
        ids << box->object_id();
    }
    reopen_and_rebuild();
    // The ids were added in the order of the cases, so one index serves both lists.
    for (int i = 0; i < ids.size(); ++i) {
        auto* back = find<TextBoxItem>(ids.at(i));
        ASSERT_NE(back, nullptr) << i;
        EXPECT_EQ(back->to_plain_text(), cases[i].restored) << i;
    }
}

// A user who types exactly the hint's words keeps them after reopening,
// and so does a row that says it was stored since the hint left the text;
// only a row from before is cleaned.
TEST_F(TextBoxes, WordsThatReadLikeTheHintAreTheUsersOwn)
{
    auto* typed = make_canvas_item<TextBoxItem>(QRectF(0, 0, 200, 50), options("Text Box"), nullptr);
    scene.addItem(typed);
    typed->start_editing();
    ASSERT_TRUE(typed->is_editing());
    typed->editor()->textCursor().insertText(TextBoxItem::PLACEHOLDER);
    typed->finish_editing(typed->to_plain_text(), true);
    ASSERT_EQ(typed->to_plain_text(), TextBoxItem::PLACEHOLDER);

    auto* marked = make_canvas_item<TextBoxItem>(QRectF(0, 0, 200, 50), options("Text Box"), nullptr,
                                                 QStringLiteral("x"));
    scene.addItem(marked);
    // The same text without the version key comes back empty in the test above. The key is what
    // tells the user's own words from a hint stored as text.
    stored_metadata::write(*matrix, marked->object_id(), MetadataSection::Content,
                           QVariantMap{{"text", TextBoxItem::PLACEHOLDER},
                                       {TextBoxItem::CONTENT_VERSION_KEY, TextBoxItem::CONTENT_VERSION}},
                           nullptr);
    const QStringList ids{typed->object_id(), marked->object_id()};
    reopen_and_rebuild();
    for (const QString& id : ids) {
        auto* back = find<TextBoxItem>(id);
        ASSERT_NE(back, nullptr) << id.toStdString();
        EXPECT_EQ(back->to_plain_text(), TextBoxItem::PLACEHOLDER) << id.toStdString();
    }
}

// A page or picture that grows or shrinks sizes its children with it: a
// text box's type by the smaller factor (never under 1 point), a line's two
// ends by the stretch along each axis; both are stored.
TEST_F(TextBoxes, AHostsScaleSizesATextsTypeAndALinesEnds)
{
    auto* host = make_canvas_item<SelectableRectItem>(QRectF(0, 0, 600, 800), options("Rectangle"));
    scene.addItem(host);
    auto* text = make_canvas_item<TextBoxItem>(QRectF(0, 0, 100, 40), options("Text Box"), host,
                                               QStringLiteral("words"));
    auto* line = make_canvas_item<SelectableLineItem>(QLineF(0, 0, 100, 40), options("Line"), host);
    // The sizes below are worked out from 24, so a different default has to stop the test here.
    ASSERT_EQ(text->font_size(), 24);

    // The box goes from 100 by 40 to 200 by 20. Its type takes the smaller factor, 0.5, and goes
    // from 24 to 12, so it still fits the lower box.
    child_host::scale_children(*host, 2, 0.5);
    EXPECT_EQ(text->rect(), QRectF(0, 0, 200, 20));
    EXPECT_EQ(text->font_size(), 12);
    EXPECT_EQ(line->line(), QLineF(0, 0, 200, 20));
    // The stretch goes into the end points. If it also went into the item's scale, the line would
    // be stretched twice.
    EXPECT_DOUBLE_EQ(line->scale(), 1.0);
    EXPECT_DOUBLE_EQ(section(line->object_id(), "transform").value("line_x2").toDouble(), 200);
    EXPECT_EQ(metadata_sections::read(matrix->get_metadata(text->object_id()).value_or(QVariantMap()),
                                      MetadataSection::Content)
                  .value("font_size")
                  .toInt(),
              12);

    // Factors apply to the present size, not to the original one: 12 times 2 is 24.
    child_host::scale_children(*host, 2, 2);
    EXPECT_EQ(text->font_size(), 24) << "scaled back, the type is as it was";
    // 24 times 0.01 is 0.24, which the lower limit raises to 1.
    child_host::scale_children(*host, 0.01, 0.01);
    EXPECT_EQ(text->font_size(), 1) << "never under one point";
}
