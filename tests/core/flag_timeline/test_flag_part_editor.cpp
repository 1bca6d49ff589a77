/*
 * Exercises typing into the parts of a flag: an editor is opened over a part, receives key events
 * through the scene, and closes by Enter, Escape, loss of focus, a second editor or a change of
 * view. When changed text is committed, it goes to the recorder that SetUp() installs, which notes
 * the step and writes the text into the flag. The tests can therefore compare the noted steps with
 * the flag's own text. The last test removes the recorder and checks what happens without one.
 */
#include "flag_test_fixture.h"

#include "core/flag_timeline/flag_part_editor.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QTextDocument>

namespace {

struct Recorded
{
    QString part;
    QString old_text;
    QString new_text;
};

class FlagPartEditing : public FlagFixture
{
protected:
    void SetUp() override
    {
        FlagFixture::SetUp();
        // Keyboard focus needs an active scene.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&scene, &activate);
        line = timeline();
        FlagSkeleton s = FlagSkeleton::default_skeleton();
        s.header_text = QStringLiteral("Arrival");
        s.bodies[0].text = QStringLiteral("by car");
        // The card needs the timeline as its parent: begin_part_edit() returns null for a flag
        // that stands alone.
        card = flag({s, 2.0, false}, line);
        card->set_render_mode(FlagRenderMode::Edit);
        // An installed recorder takes over the writing as well, so it must call set_part_text()
        // itself or the typed text would be lost.
        set_flag_part_text_recorder(
            [this](FlagItem* f, const FlagPartId& part, const QString& old_text, const QString& new_text) {
                steps.append({part.to_string(), old_text, new_text});
                f->set_part_text(part, new_text);
            });
    }
    void TearDown() override
    {
        // The order matters: an editor left open still commits through the recorder, and the
        // recorder captures this fixture, so it must be gone before the fixture is.
        commit_active();
        set_flag_part_text_recorder({});
        FlagFixture::TearDown();
    }

    // Delivers a key press straight to the given item, whichever item has the focus. No release
    // event follows.
    void key(QGraphicsItem* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        scene.sendEvent(to, &event);
    }
    // Sends one key press per character; the event's text carries the character itself, with its
    // case. 'c' becomes Key_A + 2, and anything that is not a letter uses Key_Space as its key
    // code. The sum only fits the letters A to Z.
    void type(QGraphicsItem* to, const QString& text)
    {
        for (const QChar c : text)
            key(to, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_Space, Qt::NoModifier, c);
    }

    FlagTimelineItem* line = nullptr;
    FlagItem* card = nullptr;
    QList<Recorded> steps;
};

} // namespace

TEST_F(FlagPartEditing, TypingReplacesThePartAndEnterRecordsOneStep)
{
    FlagPartEditor* editor = begin_part_edit(card, FlagPartId::header());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(active_editor(), editor);
    EXPECT_EQ(editor->parentItem(), card);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Arrival"));
    EXPECT_EQ(card->selected_part(), FlagPartId::header());
    EXPECT_EQ(card->editing_part(), FlagPartId::header());
    EXPECT_TRUE(editor->hasFocus());

    type(editor, QStringLiteral("Departure"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Departure")) << "the whole text was selected";
    key(editor, Qt::Key_Return);
    // The pointer is still read after the commit, so closing must not delete the editor at once.
    EXPECT_TRUE(editor->is_closed());
    EXPECT_EQ(active_editor(), nullptr);
    // The ASSERT stops the test here, as steps[0] on an empty list would be invalid.
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0].part, QStringLiteral("header"));
    EXPECT_EQ(steps[0].old_text, QStringLiteral("Arrival"));
    EXPECT_EQ(steps[0].new_text, QStringLiteral("Departure"));
    EXPECT_EQ(card->display_name(), QStringLiteral("Departure"));
    EXPECT_EQ(card->editing_part(), std::nullopt) << "the card paints the part again";
    EXPECT_EQ(card->selected_part(), FlagPartId::header()) << "the part stays selected";
}

TEST_F(FlagPartEditing, OpeningASecondEditorCommitsTheFirst)
{
    FlagPartEditor* first = begin_part_edit(card, FlagPartId::header());
    type(first, QStringLiteral("New"));
    // Opening this editor has to finish the first one before it takes over, since active_editor()
    // can name only one.
    FlagPartEditor* second = begin_part_edit(card, FlagPartId::body(0));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->is_closed());
    EXPECT_EQ(active_editor(), second);
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0].new_text, QStringLiteral("New"));
    EXPECT_EQ(second->toPlainText(), QStringLiteral("by car"));
    EXPECT_EQ(card->editing_part(), FlagPartId::body(0));
}

TEST_F(FlagPartEditing, UnchangedTextRecordsNothing)
{
    FlagPartEditor* editor = begin_part_edit(card, FlagPartId::header());
    key(editor, Qt::Key_Return); // as it was
    editor = begin_part_edit(card, FlagPartId::header());
    // Typing replaces the selected text with "Arrivax"; Backspace and "l" then bring it back to
    // "Arrival". Only the final text is compared with the text at the start, so the keys in
    // between leave no step.
    type(editor, QStringLiteral("Arrivax"));
    key(editor, Qt::Key_Backspace);
    type(editor, QStringLiteral("l"));
    key(editor, Qt::Key_Enter);
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(card->display_name(), QStringLiteral("Arrival"));
}

TEST_F(FlagPartEditing, EscapeCancelsAndLeavesTheText)
{
    FlagPartEditor* editor = begin_part_edit(card, FlagPartId::body(0));
    type(editor, QStringLiteral("changed"));
    // The event is built here and not by key(), because its accepted state has to be read
    // afterwards. An unaccepted key press could travel on to other handlers.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    scene.sendEvent(editor, &escape);
    EXPECT_TRUE(escape.isAccepted()) << "the canvas never sees it";
    EXPECT_TRUE(editor->is_closed());
    EXPECT_EQ(card->part_text(FlagPartId::body(0)), QStringLiteral("by car"));
    EXPECT_TRUE(steps.isEmpty());
    // Escape closes the editor alone; the flag stays in the edit view.
    EXPECT_EQ(card->render_mode(), FlagRenderMode::Edit);
}

TEST_F(FlagPartEditing, ShiftEnterBreaksTheLine)
{
    FlagPartEditor* editor = begin_part_edit(card, FlagPartId::footer());
    type(editor, QStringLiteral("one"));
    // Enter commits unless Shift is held. The keypad's Enter arrives with KeypadModifier set, and
    // that modifier must not keep it from committing.
    key(editor, Qt::Key_Return, Qt::ShiftModifier);
    type(editor, QStringLiteral("two"));
    EXPECT_FALSE(editor->is_closed());
    key(editor, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(card->part_text(FlagPartId::footer()), QStringLiteral("one\ntwo"));
}

TEST_F(FlagPartEditing, LosingFocusCommits)
{
    FlagPartEditor* editor = begin_part_edit(card, FlagPartId::body(0));
    type(editor, QStringLiteral("walked"));
    // Qt gives focus only to focusable items. Without this flag setFocus() would do nothing and
    // the editor would stay open.
    card->setFlag(QGraphicsItem::ItemIsFocusable, true);
    card->setFocus();
    EXPECT_TRUE(editor->is_closed());
    EXPECT_EQ(card->part_text(FlagPartId::body(0)), QStringLiteral("walked"));
    // Losing the focus and closing belong together, and they must not record the same text twice.
    EXPECT_EQ(steps.size(), 1);
}

TEST_F(FlagPartEditing, LeavingTheEditViewCommits)
{
    FlagPartEditor* editor = begin_part_edit(card, FlagPartId::header());
    type(editor, QStringLiteral("Done"));
    // Leaving the edit view keeps what was typed, in contrast to Escape.
    card->set_render_mode(FlagRenderMode::View);
    EXPECT_TRUE(editor->is_closed());
    EXPECT_EQ(card->display_name(), QStringLiteral("Done"));
}

TEST_F(FlagPartEditing, OnlyEditablePartsOfFlagsOnATimelineOpen)
{
    // The date row, a missing part and a missing flag are each refused with null and open nothing.
    EXPECT_EQ(begin_part_edit(card, FlagPartId::date()), nullptr);
    EXPECT_EQ(begin_part_edit(card, std::nullopt), nullptr);
    EXPECT_EQ(begin_part_edit(nullptr, FlagPartId::header()), nullptr);
    FlagItem* alone = flag();
    EXPECT_EQ(begin_part_edit(alone, FlagPartId::header()), nullptr) << "a reference flag's words are its source's";
    EXPECT_EQ(active_editor(), nullptr);
}

TEST_F(FlagPartEditing, TheEditorSitsOnThePaintedText)
{
    FlagItem* empty = flag({}, line);
    empty->set_render_mode(FlagRenderMode::Edit);
    FlagPartEditor* editor = begin_part_edit(empty, FlagPartId::header());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->toPlainText(), QString()) << "not the placeholder";
    // Position and width must equal the painted text's rectangle, x = 6 and width 148, so that the
    // words do not jump when editing starts. The y is only held to the row, from 6 up to 26.
    EXPECT_EQ(editor->pos().x(), 6.0);
    EXPECT_EQ(editor->textWidth(), 148.0);
    EXPECT_GE(editor->pos().y(), 6.0);
    EXPECT_LT(editor->pos().y(), 26.0);
    // Cancelling here keeps the next begin_part_edit() from having to commit this editor first.
    editor->cancel();

    FlagFormatOverrides right;
    right.align = FlagTextAlign::Right;
    card->set_part_format(FlagPartId::header(), right);
    editor = begin_part_edit(card, FlagPartId::header());
    // The mask drops any vertical flags, so only the horizontal alignment is compared.
    EXPECT_EQ(editor->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // The override sets nothing but the alignment; the header's bold font has to survive it.
    EXPECT_TRUE(editor->font().bold());
    editor->cancel();

    FlagItem* marker = flag({of_style(FlagStyle::Marker), 3.0, false}, line);
    editor = begin_part_edit(marker, FlagPartId::footer()); // no row of its own: the whole box
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->textWidth(), 60.0) << "at least 60 wide";
    EXPECT_EQ(editor->pos().x(), 0.0);
}

TEST_F(FlagPartEditing, ADoubleClickOnAFlagOfATimelineTypesIntoThePartUnderIt)
{
    // Builds the event by hand, with the position in both item and scene coordinates, and sends it
    // to the item without a view.
    const auto double_click = [this](FlagItem* on, QPointF at) {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseDoubleClick);
        event.setButton(Qt::LeftButton);
        event.setPos(at);
        event.setScenePos(on->mapToScene(at));
        scene.sendEvent(on, &event);
    };
    // In the rows of 20 after the top margin of 6, y = 30 falls in the body (26 to 46) and y = 50
    // in the date row (46 to 66).
    double_click(card, {20, 30}); // rows: header, body:0, date
    ASSERT_NE(active_editor(), nullptr);
    EXPECT_EQ(active_editor()->part(), FlagPartId::body(0));
    // The first editor is still open here and closes as the second one opens. A double click on
    // the date leads to the header, although begin_part_edit() refuses the date part itself.
    double_click(card, {20, 50});
    ASSERT_NE(active_editor(), nullptr);
    EXPECT_EQ(active_editor()->part(), FlagPartId::header()) << "the date row is typed as the header";
    active_editor()->cancel();

    FlagItem* alone = flag();
    double_click(alone, {20, 10});
    EXPECT_EQ(active_editor(), nullptr) << "a reference flag's words are its source's";
}

TEST_F(FlagPartEditing, WithoutARecorderTheTextIsWrittenAndStored)
{
    set_flag_part_text_recorder({});
    FlagPartEditor* editor = begin_part_edit(card, FlagPartId::header());
    type(editor, QStringLiteral("Stored"));
    key(editor, Qt::Key_Return);
    // Reads the stored section and not the flag in memory, which proves that the text was also
    // saved.
    const QVariantMap stored = section(card->object_id(), QStringLiteral("flag")).value("flag_skeleton").toMap();
    EXPECT_EQ(stored.value("header_text"), QStringLiteral("Stored"));
}
