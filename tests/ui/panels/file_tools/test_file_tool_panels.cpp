/*
 * Checks the shred, scrub and batch rename panels against real files in temporary directories,
 * together with the size text and the confirm dialog they rely on. The shred and scrub panels
 * share one flow: files become rows, on_action() starts the work, and completed reports the paths
 * that succeeded, so the tests wait for that signal before they read rows and summary. The rename
 * panel works out a preview on each edit and has its result ready when run_rename() returns. Files
 * on disk are read back, because a correct status text alone would not prove that the data
 * survived.
 */
#include "ui/panels/file_tools/batch_rename_panel.h"
#include "ui/panels/file_tools/file_op_panel.h"
#include "ui/panels/file_tools/purge_theme.h"
#include "ui/panels/file_tools/shred_confirm_dialog.h"

#include "wait.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Finds a button's column in the first grid layout under the dialog, so the buttons have to sit in
// that grid. Row and spans are fetched only because getItemPosition() wants all four.
int column_of(QWidget* dialog, QPushButton* b)
{
    auto* grid = dialog->findChild<QGridLayout*>();
    const int i = grid->indexOf(b);
    int row = 0, col = 0, rs = 0, cs = 0;
    grid->getItemPosition(i, &row, &col, &rs, &cs);
    return col;
}

} // namespace

// Kilobytes are whole numbers with ties going to the even one: 1536 / 1024 = 1.5 gives 2, and 2560
// / 1024 = 2.5 gives 2 as well. Gigabytes keep one decimal, as 3 * 2^29 bytes are 1.5 GB.
TEST(PurgeTheme, HumanSizes)
{
    const std::vector<std::pair<qint64, const char*>> cases = {
        {0, "0 B"}, {1023, "1023 B"}, {1536, "2 KB"}, {2560, "2 KB"}, {5LL << 20, "5 MB"}, {3LL << 29, "1.5 GB"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(purge_theme::human_size(bytes), QString::fromUtf8(text)) << bytes;
}

// The second stage swaps the buttons: Cancel takes the place where the
// first Confirm stood, so a double click on Confirm ends on Cancel and
// shreds nothing; Confirm Shred at its own place confirms.
TEST(ShredConfirmDialog, TheSecondStageSwapsTheButtonsSoADoubleClickCancels)
{
    // Each pass builds a new dialog, since the first click moves it to stage two and the second
    // one closes it.
    for (const bool double_click : {true, false}) {
        SCOPED_TRACE(double_click ? "a double click" : "two considered clicks");
        ShredConfirmDialog dialog({QStringLiteral("/tmp/x/memo.pdf")});
        dialog.resize(400, 240);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(column_of(&dialog, dialog.confirm_button()), 0);
        EXPECT_EQ(column_of(&dialog, dialog.cancel_button()), 2);
        bool names_file = false;
        for (QLabel* l : dialog.findChildren<QLabel*>())
            names_file |= l->text() == QStringLiteral("memo.pdf");
        EXPECT_TRUE(names_file);
        // Taken in dialog coordinates before the click. Afterwards the Confirm button has moved,
        // and its own centre would no longer tell where the pointer still is.
        const QPoint first = dialog.confirm_button()->mapTo(&dialog, dialog.confirm_button()->rect().center());
        QTest::mouseClick(dialog.confirm_button(), Qt::LeftButton);
        EXPECT_EQ(dialog.stage(), 2);
        EXPECT_EQ(dialog.confirm_button()->text(), QStringLiteral("Confirm Shred"));
        EXPECT_EQ(column_of(&dialog, dialog.cancel_button()), 0);
        EXPECT_EQ(column_of(&dialog, dialog.confirm_button()), 2);
        bool count_line = false;
        for (QLabel* l : dialog.findChildren<QLabel*>())
            count_line |= l->text() == QStringLiteral("1 file will be shredded");
        EXPECT_TRUE(count_line);
        // Asks the dialog what now lies under the unmoved pointer. This fails if only the captions
        // were swapped, or if the two places did not overlap at that point.
        QWidget* under = dialog.childAt(first);
        ASSERT_EQ(under, dialog.cancel_button()) << "Cancel stands where Confirm stood";
        if (double_click) {
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&dialog, first));
            // A QDialog's result is Rejected even before it is answered, so the visibility check
            // below is what shows that the click closed it.
            EXPECT_EQ(dialog.result(), int(QDialog::Rejected)) << "the second half of the double click cancels";
            EXPECT_FALSE(dialog.isVisible());
        } else {
            QTest::mouseClick(dialog.confirm_button(), Qt::LeftButton);
            EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        }
    }
}

// Three rows meet three ends: a plain file is shredded, a file with a second hard link is refused,
// and a missing one reports an error. One failure does not stop the others.
TEST(FileShredderPanel, RowsReceiptAndHardLinkRefusalStaysVisible)
{
    QTemporaryDir dir;
    const QString plain = test_files::write_bytes(dir.filePath(QStringLiteral("notes")), QByteArray(1536, 'x'));
    const QString linked = test_files::write_bytes(dir.filePath(QStringLiteral("memo.pdf")), "m");
    // Gives memo.pdf a second name for the same data. Overwriting through one name would destroy
    // what the other shows, which is why the panel must refuse it.
    ASSERT_EQ(::link(QFile::encodeName(linked).constData(),
                     QFile::encodeName(dir.filePath(QStringLiteral("other"))).constData()),
              0);
    UIFileShredder panel;
    // Answers the confirmation in code, so no dialog opens and blocks the test.
    panel.set_confirm([](const QStringList&) { return true; });
    panel.add_files({plain, linked});
    // The plain file is already listed and gets no second row, so two calls with two paths each
    // make 3 rows. The missing path is accepted here and fails only when the work runs.
    panel.add_files({plain, dir.filePath(QStringLiteral("gone.txt"))});
    ASSERT_EQ(panel.table()->rowCount(), 3);
    // A name without an extension shows the type FILE. Its 1536 bytes read as 2 KB, and the
    // missing file as 0 B.
    EXPECT_EQ(panel.table()->item(0, 1)->text(), QStringLiteral("FILE"));
    EXPECT_EQ(panel.table()->item(0, 2)->text(), QStringLiteral("2 KB"));
    EXPECT_EQ(panel.table()->item(2, 2)->text(), QStringLiteral("0 B"));

    QStringList done;
    bool finished = false;
    QObject::connect(&panel, &FileOpPanel::completed, [&](const QStringList& ok) {
        done = ok;
        finished = true;
    });
    panel.on_action();
    WAIT_TRUE(finished);
    EXPECT_EQ(done, (QStringList{plain}));
    // Plural endings come from the catalogues; the count is what matters here.
    EXPECT_TRUE(panel.summary_label()->text().startsWith(QStringLiteral("Shredded 1 file")));
    // Waited for rather than read once, so the test does not depend on the row being updated
    // before completed is delivered.
    WAIT_EQ(panel.row_status(plain), QStringLiteral("shredded"));
    // A file whose data another name keeps is refused, and says why.
    EXPECT_TRUE(panel.row_status(linked).startsWith(QStringLiteral("error: refused: 2 hard links")))
        << panel.row_status(linked).toStdString();
    // The column is narrow: the whole reason shows on hover.
    EXPECT_EQ(panel.table()->item(1, 3)->toolTip(), panel.row_status(linked));
    // Both names must still give the old content, since a refusal that came after the first
    // overwrite would already have ruined the data.
    EXPECT_EQ(test_files::read_all(dir.filePath(QStringLiteral("other"))), QByteArray("m"));
    EXPECT_EQ(test_files::read_all(linked), QByteArray("m"));
    EXPECT_TRUE(panel.row_status(dir.filePath(QStringLiteral("gone.txt"))).startsWith(QStringLiteral("error: ")));
    EXPECT_TRUE(panel.action_button()->isEnabled());
}

// A file type the scrubber cannot handle is neither a success nor an error. The run still emits
// completed, and the summary counts the file apart from the scrubbed ones.
TEST(FileScrubberPanel, UnsupportedRowIsSkippedAndCounted)
{
    QTemporaryDir dir;
    const QString bmp = test_files::write_bytes(dir.filePath(QStringLiteral("photo.bmp")), "BM");
    UIFileScrubber panel;
    panel.set_files({bmp});
    bool finished = false;
    QObject::connect(&panel, &FileOpPanel::completed, [&](const QStringList&) { finished = true; });
    panel.on_action();
    WAIT_TRUE(finished);
    EXPECT_EQ(panel.row_status(bmp), QStringLiteral("skipped: skipped: unsupported .bmp"));
    EXPECT_TRUE(panel.summary_label()->text().startsWith(QStringLiteral("Scrubbed 0 file")));
    EXPECT_TRUE(panel.summary_label()->text().endsWith(QStringLiteral(", 1 skipped")));
}

// Changing a rename step updates the preview at once. A file whose new name is in use shows the
// reason in place of a name and is left out, while the others are still renamed.
TEST(BatchRenamePanel, PreviewFollowsEditsAndProblemsShowAsProblems)
{
    QTemporaryDir dir;
    const QString a = test_files::write_bytes(dir.filePath(QStringLiteral("name.txt")), "a");
    const QString b = test_files::write_bytes(dir.filePath(QStringLiteral("taken.txt")), "b");
    // Occupies the name that taken.txt would get in upper case. The two can exist side by side
    // only on a file system that tells upper from lower case, which this test needs.
    test_files::write_bytes(dir.filePath(QStringLiteral("TAKEN.txt")), "c");
    UIBatchRename panel;
    EXPECT_FALSE(panel.rename_button()->isEnabled());
    panel.set_files({a, b});
    EXPECT_TRUE(panel.rename_button()->isEnabled());
    panel.add_action(QStringLiteral("case"));
    auto* mode = qobject_cast<QComboBox*>(panel.accordions().first()->control(QStringLiteral("Mode:")));
    ASSERT_TRUE(mode);
    mode->setCurrentText(QStringLiteral("upper"));
    // Just the stem is changed; the suffix stays in lower case.
    EXPECT_EQ(panel.preview_table()->item(0, 1)->text(), QStringLiteral("NAME.txt"));
    EXPECT_TRUE(panel.preview_table()->item(1, 1)->text().contains(QStringLiteral("name already taken")));

    QStringList renamed;
    QObject::connect(&panel, &UIBatchRename::renamed, [&](const QStringList& p) { renamed = p; });
    panel.run_rename();
    // The signal carries a path for each listed file in list order: the new path for the renamed
    // one and the old path for the one held back.
    EXPECT_EQ(renamed, (QStringList{dir.filePath(QStringLiteral("NAME.txt")), b}));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("NAME.txt"))));
    QFile keep(dir.filePath(QStringLiteral("TAKEN.txt")));
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    // The content shows that the existing file was not overwritten by the one that wanted its
    // name.
    EXPECT_EQ(keep.readAll(), QByteArray("c"));
}

TEST(BatchRenamePanel, ReferencedFilesAreRefusedNotRenamed)
{
    QTemporaryDir dir;
    const QString a = test_files::write_bytes(dir.filePath(QStringLiteral("exhibit.pdf")), "a");
    UIBatchRename panel;
    // The guard is asked about a path and answers with a reason. Here the text refuses the file,
    // and the same text appears in the preview.
    panel.set_reference_guard([](const QString&) { return QStringLiteral("the case refers to this file"); });
    panel.set_files({a});
    panel.add_action(QStringLiteral("case"))->findChild<QComboBox*>()->setCurrentText(QStringLiteral("upper"));
    EXPECT_TRUE(panel.preview_table()->item(0, 1)->text().contains(QStringLiteral("the case refers to this file")));
    panel.run_rename();
    // The new name was free, so the guard alone kept the file where it was.
    EXPECT_TRUE(QFileInfo::exists(a));
}

// An editor dragged onto the list lands in the gap under the pointer: the
// number of editors whose centre lies above it.
TEST(BatchRenamePanel, TheDropIndexIsTheNumberOfEditorsAboveThePointer)
{
    QWidget host;
    QList<QWidget*> rows;
    for (int i = 0; i < 3; ++i) {
        auto* w = new QWidget(&host);
        // QRect takes the middle of the first and last pixel row, (0 + 39) / 2 = 19. A pointer at
        // 18 is above that centre and gives 0; at 19 it counts as past it and gives 1.
        w->setGeometry(0, i * 50, 100, 40); // centres at 19, 69, 119
        rows << w;
    }
    const struct
    {
        int y;
        int index;
    } cases[] = {{0, 0}, {18, 0}, {19, 1}, {68, 1}, {70, 2}, {200, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(DraggableAccordionContainer::drop_index(rows, c.y), c.index) << c.y;
    // With no editors there is one gap, so the index is 0 wherever the pointer is.
    EXPECT_EQ(DraggableAccordionContainer::drop_index({}, 30), 0);
}
