/*
 * Drives the directory listing functions, the open and save dialog, the media import dialog and
 * the blocking file question the way a user would, by finding child widgets by object name and
 * typing or clicking in them. Cases that need files make them in a temporary folder. Dialogs built
 * directly are not executed, so their state can be read between clicks. The two calls that block
 * until the user answers, get_media and ask, are answered from timers, which have to be started
 * before the call.
 */
#include "ui/widgets/dialogs/custom_file_dialog.h"
#include "ui/widgets/dialogs/directory_listing.h"
#include "ui/widgets/dialogs/file_dialogs.h"
#include "ui/widgets/dialogs/media_import_dialog.h"

#include "test_files.h"
#include "wait.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using directory_listing::list_directory;

// A temporary directory with helpers that take names relative to it. The directory is removed with
// the Folder, so a Folder is declared before the dialogs that list it.
struct Folder
{
    QTemporaryDir dir;
    QString at(const QString& name) const { return dir.filePath(name); }
    void file(const QString& name) const { test_files::write_file(at(name)); }
    // mkpath also makes missing parents and accepts a folder that is already there.
    void folder(const QString& name) const { QDir(dir.path()).mkpath(name); }
};

TEST(DirectoryListing, ShowsWhatTheFilterTakesFoldersFirstWithoutCaseAndNoHiddenNames)
{
    Folder f;
    // Each name tries a rule: b.pdf and A.PDF differ in case for matching and for sorting,
    // .hidden.pdf fits the filter but starts with a dot, archive.tar.gz has two dots and README
    // has none.
    for (const char* name : {"b.pdf", "A.PDF", "notes.txt", ".hidden.pdf", "archive.tar.gz", "README"})
        f.file(QString::fromLatin1(name));
    for (const char* name : {"zeta", "Alpha", ".git"})
        f.folder(QString::fromLatin1(name));

    const DirectoryListing pdf = list_directory(f.dir.path(), {QStringLiteral(".pdf")});
    EXPECT_EQ(pdf.folders, (QStringList{"Alpha", "zeta"}));
    EXPECT_EQ(pdf.files, (QStringList{"A.PDF", "b.pdf"}));

    // The star takes names without an extension too, yet the dot file still stays out. The order
    // ignores case: a plain character order would put README ahead of archive.tar.gz.
    const DirectoryListing all = list_directory(f.dir.path(), {QStringLiteral("*")});
    EXPECT_EQ(all.files, (QStringList{"A.PDF", "archive.tar.gz", "b.pdf", "notes.txt", "README"}));
    // Only what follows the last dot counts as the extension, so archive.tar.gz is matched by .gz
    // and not by .tar.gz.
    EXPECT_EQ(list_directory(f.dir.path(), {QStringLiteral(".gz")}).files, QStringList{"archive.tar.gz"});
    EXPECT_TRUE(list_directory(f.dir.path(), {QStringLiteral(".tar.gz")}).files.isEmpty());
    // A folder that does not exist gives an empty listing, not an error.
    EXPECT_TRUE(list_directory(f.at("missing"), {QStringLiteral("*")}).folders.isEmpty());
}

TEST(DirectoryListing, TypesAndFilterTexts)
{
    EXPECT_EQ(directory_listing::type_text(QStringLiteral("report.pdf")), QStringLiteral("PDF file"));
    EXPECT_EQ(directory_listing::type_text(QStringLiteral("README")), QStringLiteral("File"));
    EXPECT_EQ(directory_listing::filter_text({QStringLiteral("Video"), {".mp4", ".avi"}}),
              QStringLiteral("Video (*.mp4 *.avi)"));
    // The catch-all pattern is held as a bare star but displayed as *.*, while ordinary extensions
    // get a star put in front.
    EXPECT_EQ(directory_listing::filter_text({QStringLiteral("All files"), {"*"}}), QStringLiteral("All files (*.*)"));
    // Parsing drops the star and lowers the case, so *.PNG is held as .png. The assertion comes
    // before the dereference because reading an empty optional is undefined.
    const auto parsed = directory_listing::parse_filter(QStringLiteral("Images (*.PNG *.jpg)"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, (FileFilter{QStringLiteral("Images"), {".png", ".jpg"}}));
    EXPECT_TRUE(directory_listing::parse_filter(QStringLiteral("All files (*)"))->takes_all());
    // Text without a list of patterns in brackets gives no filter at all, which is different from
    // a filter that takes everything.
    EXPECT_FALSE(directory_listing::parse_filter(QStringLiteral("no patterns")));
}

TEST(CustomFileDialog, StartsAtHomeWhenTheFolderIsMissingAndRefusesBlankOrMissingPaths)
{
    Folder f;
    CustomFileDialog missing(CustomFileDialog::Mode::Open, QStringLiteral("Open"), f.at("gone"), {});
    EXPECT_EQ(missing.current_folder(), QDir::cleanPath(QDir::homePath()));

    f.folder(QStringLiteral("sub"));
    CustomFileDialog d(CustomFileDialog::Mode::Open, QStringLiteral("Open"), f.dir.path(), {});
    auto* path = d.findChild<QLineEdit*>(QStringLiteral("cfd_path"));
    // Empty text, blanks alone and a missing folder are refused alike: Return keeps the current
    // folder and writes its path back into the field. The folder must stay put each time for the
    // next round to compare equal.
    for (const QString& text : {QString(), QStringLiteral("   "), f.at("nowhere")}) {
        path->setText(text);
        QTest::keyClick(path, Qt::Key_Return);
        EXPECT_EQ(path->text(), QDir::cleanPath(f.dir.path())) << text.toStdString();
    }
    path->setText(f.at("sub"));
    QTest::keyClick(path, Qt::Key_Return);
    EXPECT_EQ(d.current_folder(), QDir::cleanPath(f.at("sub")));
    d.go_up();
    EXPECT_EQ(d.current_folder(), QDir::cleanPath(f.dir.path()));
}

TEST(CustomFileDialog, TildeInThePathFieldIsTheHomeFolder)
{
    // The test main points HOME at a private folder.
    QDir(QDir::homePath()).mkpath(QStringLiteral("cases"));
    CustomFileDialog d(CustomFileDialog::Mode::Open, QStringLiteral("Open"), QString(), {});
    auto* path = d.findChild<QLineEdit*>(QStringLiteral("cfd_path"));
    // The blanks are trimmed before the tilde is expanded. The folder had to be made first, since
    // a path that does not exist is refused.
    path->setText(QStringLiteral(" ~/cases "));
    QTest::keyClick(path, Qt::Key_Return);
    EXPECT_EQ(d.current_folder(), QDir::cleanPath(QDir::homePath() + QStringLiteral("/cases")));
}

TEST(CustomFileDialog, SaveModeAddsTheChosenFiltersExtensionOnlyWhenTheNameHasNone)
{
    Folder f;
    const QList<FileFilter> filters{{QStringLiteral("Video"), {".mp4"}}, {QStringLiteral("All files"), {"*"}}};
    struct Row
    {
        const char* name;
        int filter;
        const char* expected;
    };
    // The rows in turn: a bare name gets .mp4 from the Video filter, clip.mov keeps its own
    // extension although the filter differs, the star filter has no extension to add, and blanks
    // round a name go before the extension is added.
    for (const Row& row : {Row{"clip", 0, "clip.mp4"}, Row{"clip.mov", 0, "clip.mov"}, Row{"clip", 1, "clip"},
                           Row{"  clip  ", 0, "clip.mp4"}}) {
        // A new dialog for each row, because accepting one leaves behind the path and result that
        // the checks read.
        CustomFileDialog d(CustomFileDialog::Mode::Save, QStringLiteral("Export"), f.dir.path(), filters);
        d.findChild<QLineEdit*>(QStringLiteral("cfd_name"))->setText(QString::fromLatin1(row.name));
        d.findChild<QComboBox*>(QStringLiteral("cfd_type"))->setCurrentIndex(row.filter);
        auto* ok = d.findChild<QPushButton*>(QStringLiteral("cfd_ok"));
        // The second constructor argument also becomes the text of the accept button.
        EXPECT_EQ(ok->text(), QStringLiteral("Export"));
        ok->click();
        ASSERT_TRUE(d.selected_path()) << row.name;
        EXPECT_EQ(*d.selected_path(), QDir(f.dir.path()).filePath(QString::fromLatin1(row.expected))) << row.name;
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // With no name typed, the click must leave the dialog without a path.
    CustomFileDialog empty(CustomFileDialog::Mode::Save, QStringLiteral("Export"), f.dir.path(), filters);
    empty.findChild<QPushButton*>(QStringLiteral("cfd_ok"))->click();
    EXPECT_FALSE(empty.selected_path());
}

TEST(CustomFileDialog, OpenModeTakesAFileRowAndEntersAFolderRow)
{
    Folder f;
    f.folder(QStringLiteral("depositions"));
    // The video lies one level down, so the first listing has a single row, the folder. Folders
    // are listed whatever the filter is.
    f.file(QStringLiteral("depositions/smith.mp4"));
    CustomFileDialog d(CustomFileDialog::Mode::Open, QStringLiteral("Import"), f.dir.path(),
                       {{QStringLiteral("Video"), {".mp4"}}});
    auto* list = d.findChild<QTreeWidget*>(QStringLiteral("cfd_list"));
    auto* ok = d.findChild<QPushButton*>(QStringLiteral("cfd_ok"));
    EXPECT_EQ(ok->text(), QStringLiteral("Import"));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Folder"));
    list->setCurrentItem(list->topLevelItem(0));
    ok->click(); // a folder row is not a choice
    EXPECT_FALSE(d.selected_path());
    // Return acts on the current row where the button did not: it enters a folder and accepts a
    // file. The tree gets the focus first because the key is meant for it.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return); // entered
    EXPECT_EQ(d.current_folder(), QDir::cleanPath(f.at("depositions")));
    // Entering the folder replaced the rows, so row 0 is now smith.mp4 and has to be fetched and
    // made current again.
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("MP4 file"));
    list->setCurrentItem(list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(d.selected_path());
    EXPECT_EQ(*d.selected_path(), QDir(f.at("depositions")).filePath(QStringLiteral("smith.mp4")));
}

TEST(MediaImportDialog, EitherFieldIsEnoughAndBothBlankKeepsItOpen)
{
    MediaImportDialog d;
    auto* ok = d.findChild<QPushButton*>(QStringLiteral("mid_ok"));
    auto* transcript = d.findChild<QLineEdit*>(QStringLiteral("mid_transcript"));
    d.show();
    // Both fields are still blank. The dialog is shown beforehand because isVisible would be false
    // in any case for a dialog that was never shown.
    ok->click();
    EXPECT_TRUE(d.isVisible());
    // One filled field is enough. Its blanks are trimmed, and the untouched video field comes back
    // as no value, not as an empty string.
    transcript->setText(QStringLiteral("  /cases/smith.txt "));
    ok->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.video_path());
    EXPECT_EQ(d.transcript_path(), QStringLiteral("/cases/smith.txt"));

    // Cancelled: nothing for both.
    QTimer::singleShot(0, [] {
        // get_media does not return until the dialog closes, so this zero timer fires in the
        // dialog's own event loop and finds it as the active modal widget. A video path is typed
        // first to show that cancelling drops what was already entered.
        if (auto* open = qobject_cast<MediaImportDialog*>(QApplication::activeModalWidget())) {
            open->findChild<QLineEdit*>(QStringLiteral("mid_video"))->setText(QStringLiteral("/x.mp4"));
            open->findChild<QPushButton*>(QStringLiteral("mid_cancel"))->click();
        }
    });
    const MediaImportDialog::Choice none = MediaImportDialog::get_media();
    EXPECT_FALSE(none.video);
    EXPECT_FALSE(none.transcript);
}

// Answers the picker with `folder`/`name`, then the replace question with `reply`.
void answer_save(const QString& folder, const QString& name, QMessageBox::StandardButton reply, bool* asked)
{
    // The timer repeats because the file dialog and the replace question appear one after the
    // other during a single ask call. Its parent is qApp, which lets the caller find it and delete
    // it when no question comes.
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    // The lambda copies its captures and cannot change them, so the flag sits behind a shared
    // pointer. It keeps later ticks from filling in the name and clicking a second time while
    // waiting for the question.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        // The question is looked for first: once it is up, it is the active modal widget and the
        // only thing left to answer.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            *asked = true;
            // Stopped before the click, so that no later tick acts on whatever modal widget comes
            // next.
            poll->stop();
            poll->deleteLater();
            box->button(reply)->click();
            return;
        }
        // The object name is compared because the static_cast below makes no check of its own. A
        // dialog that is not visible yet is left for a later tick.
        if (!modal || modal->objectName() != QLatin1String("custom_file_dialog") || !modal->isVisible())
            return;
        auto* d = static_cast<CustomFileDialog*>(modal);
        if (!*answered) {
            *answered = true;
            d->set_directory(folder);
            d->findChild<QLineEdit*>(QStringLiteral("cfd_name"))->setText(name);
            d->findChild<QPushButton*>(QStringLiteral("cfd_ok"))->click();
        }
    });
    poll->start();
}

TEST(FileQuestions, SavingOverAnExistingFileAsksFirstUnlessTheCallerTakesAFreeName)
{
    Folder f;
    f.file(QStringLiteral("designations.csv"));
    const QStringList filters{QStringLiteral("Comma separated (*.csv)")};
    struct Row
    {
        bool ask_before_replacing;
        QMessageBox::StandardButton reply;
        bool expect_question;
        bool expect_answer;
    };
    // Refusing the question gives no answer, agreeing gives the path, and with
    // ask_before_replacing off the path comes back with no question, so the reply in the last row
    // goes unused.
    for (const Row& row : {Row{true, QMessageBox::No, true, false}, Row{true, QMessageBox::Yes, true, true},
                           Row{false, QMessageBox::No, false, true}}) {
        bool asked = false;
        // The name is typed without an extension; the filter completes it to designations.csv,
        // which is the file that already exists.
        answer_save(f.dir.path(), QStringLiteral("designations"), row.reply, &asked);
        const auto answer = file_dialogs::ask(
            nullptr, {true, QStringLiteral("Export"), filters, QString(), row.ask_before_replacing});
        EXPECT_EQ(asked, row.expect_question);
        EXPECT_EQ(answer.has_value(), row.expect_answer);
        if (answer) {
            EXPECT_EQ(answer->path, f.at("designations.csv"));
        }
        // Stop a poll left waiting for a question that was not asked.
        for (QTimer* t : qApp->findChildren<QTimer*>())
            t->deleteLater();
    }
    // ask only returns a path and writes nothing: the file still reads x after all three rows,
    // even the one answered with Yes.
    EXPECT_EQ(test_files::read_all(f.at("designations.csv")), QByteArray("x"));
}

} // namespace
