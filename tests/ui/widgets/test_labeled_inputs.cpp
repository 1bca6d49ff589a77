/*
 * Drives a title that turns into a line edit on a double click, and a small labelled input that
 * shows a variant as text. The fixture puts the title above a second line edit whose job is to
 * take the focus away. A rename goes through start_rename() and type(), then ends by Return or by
 * losing focus, and signal spies show what was announced. Keyboard focus decides when an edit
 * starts and ends, so the window has to be active before a test body runs.
 */
#include "ui/widgets/inputs/labeled_input.h"
#include "ui/widgets/inputs/labeled_input_title_rename.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TitleRenameTest : public ::testing::Test
{
protected:
    // Runs before each test on a new fixture object. A failed ASSERT here keeps the test body from
    // running, so the bodies can rely on an active window.
    void SetUp() override
    {
        window.resize(200, 60);
        title = new LabeledInputTitleRename(QStringLiteral("Slide 1"), &window);
        title->setGeometry(0, 0, 200, 30);
        other = new QLineEdit(&window);
        other->setGeometry(0, 30, 200, 30);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // A widget has keyboard focus only in the active window. Being exposed is not enough:
        // hasFocus() would stay false and moving the focus would not end an edit.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Opens the editor and checks that the whole title is selected, so that typing would replace
    // it. An ASSERT failing in here leaves this helper only, not the calling test.
    void start_rename()
    {
        QTest::mouseDClick(title->label, Qt::LeftButton);
        ASSERT_TRUE(title->is_editing());
        ASSERT_TRUE(title->edit->hasFocus());
        EXPECT_EQ(title->edit->selectedText(), title->text());
    }

    // Empties the field before typing, so the result is exactly `text` whatever was there. Real
    // key events are sent, as from a user, rather than a call to setText().
    void type(const QString& text)
    {
        title->edit->selectAll();
        QTest::keyClick(title->edit, Qt::Key_Delete);
        QTest::keyClicks(title->edit, text);
    }

    // Parent of both widgets below, so it deletes them; the raw pointers own nothing.
    QWidget window;
    LabeledInputTitleRename* title = nullptr;
    QLineEdit* other = nullptr;
};

} // namespace

TEST_F(TitleRenameTest, CommitsTheTrimmedTitleOnce)
{
    QSignalSpy changed(title, &LabeledInputTitleRename::textChanged);
    QSignalSpy finished(title, &LabeledInputTitleRename::editingFinished);
    // The spies count each signal separately and cannot tell which came first, so the order is
    // recorded here: textChanged has to come before editingFinished.
    QStringList order;
    QObject::connect(title, &LabeledInputTitleRename::textChanged, [&] { order << "changed"; });
    QObject::connect(title, &LabeledInputTitleRename::editingFinished, [&] { order << "finished"; });

    start_rename();
    type(QStringLiteral("  Opening statement  "));
    QTest::keyClick(title->edit, Qt::Key_Return);

    EXPECT_FALSE(title->is_editing());
    EXPECT_EQ(title->text(), QStringLiteral("Opening statement"));
    ASSERT_EQ(changed.count(), 1);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("Opening statement"));
    EXPECT_EQ(finished.at(0).at(0).toString(), QStringLiteral("Opening statement"));
    EXPECT_EQ(order, (QStringList{"changed", "finished"}));

    // The later triggers of the same edit find the label shown.
    other->setFocus();
    // Lets the focus change be handled before counting. Return has already committed, and a second
    // commit on focus loss would raise the counts to 2.
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(TitleRenameTest, EmptyTextRestoresTheOldTitle)
{
    QSignalSpy changed(title, &LabeledInputTitleRename::textChanged);
    start_rename();
    // Three spaces trim to nothing, which counts as an empty title: the edit closes, "Slide 1"
    // stays and textChanged is not emitted.
    type(QStringLiteral("   "));
    QTest::keyClick(title->edit, Qt::Key_Return);
    EXPECT_FALSE(title->is_editing());
    EXPECT_EQ(title->text(), QStringLiteral("Slide 1"));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(TitleRenameTest, FocusLossCommitsAndSameTitleStillEmits)
{
    QSignalSpy finished(title, &LabeledInputTitleRename::editingFinished);
    start_rename();
    type(QStringLiteral("Exhibit A"));
    // No Return is pressed, so the loss of focus alone has to store the title and emit
    // editingFinished.
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(title->is_editing());
    EXPECT_EQ(title->text(), QStringLiteral("Exhibit A"));
    EXPECT_EQ(finished.count(), 1);

    start_rename();
    // The count goes from 1 to 2 with the title unchanged, so a listener must not read
    // editingFinished as proof of a change.
    QTest::keyClick(title->edit, Qt::Key_Return); // unchanged title
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(finished.at(1).at(0).toString(), QStringLiteral("Exhibit A"));
}

TEST_F(TitleRenameTest, SetTextAndStyles)
{
    QSignalSpy changed(title, &LabeledInputTitleRename::textChanged);
    // Setting the title from code updates label and editor together, emits no textChanged and
    // leaves the label page in front.
    title->set_text(QStringLiteral("Closing"));
    EXPECT_EQ(title->text(), QStringLiteral("Closing"));
    EXPECT_EQ(title->edit->text(), QStringLiteral("Closing"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(title->stack->currentWidget(), title->label);

    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(title->label->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(title->edit->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    // Alignment is shared by both pages, but each page has its own style sheet; setting one must
    // not touch the other.
    title->set_label_style(QStringLiteral("color: red;"));
    title->set_edit_style(QStringLiteral("color: blue;"));
    EXPECT_EQ(title->label->styleSheet(), QStringLiteral("color: red;"));
    EXPECT_EQ(title->edit->styleSheet(), QStringLiteral("color: blue;"));

    // A single click does not start a rename.
    QTest::mouseClick(title->label, Qt::LeftButton);
    EXPECT_FALSE(title->is_editing());
}

TEST(LabeledInput, ShowsAnyValueAsText)
{
    // Integers, fractions and strings appear in their plain text form, and an invalid QVariant
    // appears as empty text.
    const struct
    {
        QVariant value;
        const char* text;
    } cases[] = {
        {QVariant(1920), "1920"},
        {QVariant(12.5), "12.5"},
        {QVariant(QStringLiteral("abc")), "abc"},
        {QVariant(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each value goes in by both routes, the constructor and setText(), since they must format
        // it alike.
        LabeledInput input(QStringLiteral("W"), c.value);
        EXPECT_EQ(input.text(), QString::fromLatin1(c.text));
        LabeledInput later(QStringLiteral("H"));
        later.setText(c.value);
        EXPECT_EQ(later.text(), QString::fromLatin1(c.text));
    }

    LabeledInput input(QStringLiteral("X"), 10);
    EXPECT_EQ(input.label->objectName(), QStringLiteral("LabeledInputLabel"));
    // The label is 15 pixels wide and the edit 45 by 18; these exact sizes are part of what the
    // test holds fixed.
    EXPECT_EQ(input.label->width(), 15);
    EXPECT_EQ(input.line_edit->size(), QSize(45, 18));
    EXPECT_EQ(input.line_edit->alignment(), Qt::AlignCenter);
    EXPECT_EQ(input.lineEdit(), input.line_edit);
}
