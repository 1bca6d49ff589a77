/*
 * Tests the dialog that asks for a new case's name and checks it against the folders already in
 * the base folder. Typing a name reruns the check, which sets the create button and the warning
 * together; changing the base folder does the same. Accepting checks once more, because the disk
 * may have changed since the last keystroke.
 */
#include "ui/panels/title_bar/new_case_dialog.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One typed name and the state the dialog must show for it.
struct Case
{
    const char* typed;
    bool create_enabled;
    const char* warning; // empty: hidden
};

class NewCaseDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        // One folder for an ordinary clash, and one with the name used when nothing of the typed
        // text survives.
        QDir(base.path()).mkdir(QStringLiteral("Smith v Jones"));
        QDir(base.path()).mkdir(QStringLiteral("NewCase"));
    }
    QTemporaryDir base;
};

TEST_F(NewCaseDialogTest, ValidationFollowsEveryKeystroke)
{
    const Case cases[] = {
        {"", false, ""},
        {"    ", false, ""},
        {"Doe/Roe", false, "Case name cannot contain path separators."},
        // The safe form drops the trailing full stop and names the existing folder.
        {"Smith v Jones.", false, "A folder named \"Smith v Jones\" already exists."},
        // An inner one is dropped too: the same folder.
        {"Smith v. Jones", false, "A folder named \"Smith v Jones\" already exists."},
        {"Smith v. Jones Ltd", true, ""},
        // Nothing survives the safe form: tested against "NewCase".
        {"...", false, "A folder named \"NewCase\" already exists."},
        {"  Doe v Roe  ", true, ""},
    };
    // One dialog serves all the rows, so a warning or an enabled button left over from the row
    // before would be caught.
    NewCaseDialog dialog(base.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog.name_field()->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.create_button()->isEnabled(), c.create_enabled);
        // isHidden() is used because the dialog is never shown here, and isVisible() would be
        // false for every row.
        EXPECT_EQ(dialog.warning_label()->isHidden(), QByteArray(c.warning).isEmpty());
        if (*c.warning) {
            EXPECT_EQ(dialog.warning_label()->text(), QString::fromUtf8(c.warning));
        }
    }
    // The last row was typed with spaces on both sides; the name comes back trimmed.
    EXPECT_EQ(dialog.case_name(), QStringLiteral("Doe v Roe"));
}

TEST_F(NewCaseDialogTest, PreviewShowsTheNameAsTyped)
{
    NewCaseDialog dialog(base.path());
    EXPECT_EQ(dialog.preview_label()->text(), QDir::toNativeSeparators(base.path()) + QDir::separator());
    dialog.name_field()->setText(QStringLiteral("Doe v. Roe"));
    // The preview keeps the full stop, although the check works on the safe form, "Doe v Roe".
    EXPECT_EQ(dialog.preview_label()->text(), QDir::toNativeSeparators(base.path() + "/Doe v. Roe"));
    EXPECT_TRUE(dialog.create_button()->isEnabled());
}

TEST_F(NewCaseDialogTest, ADanglingLinkTakesTheName)
{
    // The link's target does not exist, and a plain existence test follows links and would call
    // the name free. The link itself still occupies it.
    ASSERT_TRUE(QFile::link(base.path() + "/gone", base.path() + "/Doe v Roe"));
    const NewCaseDialog::Verdict verdict = NewCaseDialog::validate(QStringLiteral("Doe v Roe"), base.path());
    EXPECT_FALSE(verdict.ok);
    EXPECT_FALSE(verdict.warning.isEmpty());
}

TEST_F(NewCaseDialogTest, ANewBaseFolderRerunsTheChecks)
{
    NewCaseDialog dialog(base.path());
    dialog.name_field()->setText(QStringLiteral("Smith v Jones"));
    EXPECT_FALSE(dialog.create_button()->isEnabled());
    QTemporaryDir other;
    // The name is not typed again: setting the folder alone must clear the clash.
    dialog.set_base_dir(other.path());
    EXPECT_TRUE(dialog.create_button()->isEnabled());
    EXPECT_TRUE(dialog.warning_label()->isHidden());
    EXPECT_EQ(dialog.base_dir(), other.path());
}

TEST_F(NewCaseDialogTest, ReturnAcceptsOnlyWhileCreateIsEnabled)
{
    NewCaseDialog dialog(base.path());
    dialog.show();
    dialog.name_field()->setText(QStringLiteral("Smith v Jones"));
    QTest::keyClick(dialog.name_field(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    // Rejected is also the result a dialog starts with, so it is the dialog staying visible that
    // shows Return was ignored.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    dialog.name_field()->setText(QStringLiteral("Doe v Roe"));
    QTest::keyClick(dialog.name_field(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(NewCaseDialogTest, CreateIsRefusedWhenTheFolderAppearsAfterTyping)
{
    NewCaseDialog dialog(base.path());
    dialog.show();
    dialog.name_field()->setText(QStringLiteral("Doe v Roe"));
    ASSERT_TRUE(dialog.create_button()->isEnabled());
    // Made behind the dialog's back: the button is still enabled, so the click gets through and
    // only a check at that moment can refuse it.
    QDir(base.path()).mkdir(QStringLiteral("Doe v Roe"));
    QTest::mouseClick(dialog.create_button(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.warning_label()->isHidden());
}

} // namespace
