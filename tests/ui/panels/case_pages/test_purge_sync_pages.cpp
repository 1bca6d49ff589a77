/*
 * Drives the purge page and the sync page through their buttons and public methods, with callbacks
 * that record instead of prompting. A purge click passes through the chosen row, an optional
 * folder check and a confirmation before the page emits a path. Loose files take another path:
 * blank names are dropped, then an installed tool is confirmed and run, or a notice is given when
 * none is installed. The fixture's lists of questions and notices show how far each action got.
 */
#include "ui/panels/case_pages/purge_page.h"
#include "ui/panels/case_pages/sync_page.h"

#include "core/project/project_manager.h"
#include "core/storage/database_manager.h"

#ifdef QH_HAVE_CASE_PURGE
#include "ui/panels/start_screen/case_purge.h"
#endif

#include "test_support.h"
#include "test_files.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every entry below `folder` with its size, links not followed.
QStringList snapshot(const QString& folder)
{
    QStringList out;
    // Hidden and system entries are included so that a change to them shows up too. Without the
    // FollowSymlinks flag the iterator lists a linked directory but does not enter it.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Directories get -1 because their reported size depends on the file system. A link to a
        // directory counts as one here, so its target needs a snapshot of its own.
        out << info.absoluteFilePath() + QLatin1Char(':') + QString::number(info.isDir() ? -1 : info.size());
    }
    // The iterator promises no order; sorting makes two snapshots comparable.
    out.sort();
    return out;
}

class PurgePageTest : public ::testing::Test
{
protected:
    // The callbacks capture the fixture and read answer_yes when they are called, so a test can
    // change the answer between two clicks.
    void SetUp() override
    {
        ASSERT_TRUE(state.isValid());
        db = std::make_unique<DatabaseManager>(state.path());
        projects = std::make_unique<ProjectManager>(db.get());
        page.set_purge_confirm([this](const QString& name) {
            asked << name;
            return answer_yes;
        });
        page.set_notice([this](const QString&, const QString& text) { notices << text; });
    }

    void select(int row) { page.case_list()->setCurrentRow(row); }

    QTemporaryDir state;
    QTemporaryDir base;
    std::unique_ptr<DatabaseManager> db;
    // Works on the raw pointer taken from db, so it is declared after db and destroyed before it.
    std::unique_ptr<ProjectManager> projects;
    PurgePage page;
    QStringList asked;
    QStringList notices;
    bool answer_yes = true;
};

TEST_F(PurgePageTest, TheButtonShowsItsWholeLabel)
{
    // What a push button shows: "&&" is a literal ampersand, a lone "&" marks a mnemonic and is not drawn.
    QString shown = page.purge_button()->text();
    // The doubled ampersand is parked as a control character before single ones are removed,
    // otherwise both would vanish. "Shred && Remove Case" ends as "Shred & Remove Case", while a
    // text with a single "&" would lose it and fail the comparison.
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QStringLiteral("\x01"), QStringLiteral("&"));
    EXPECT_EQ(shown, QStringLiteral("Shred & Remove Case"));
    EXPECT_TRUE(QKeySequence::mnemonic(page.purge_button()->text()).isEmpty());
}

TEST_F(PurgePageTest, AConfirmedPurgeNamesTheFileAndEmitsItsPath)
{
    const QString smith = projects->create_project(QStringLiteral("Smith"), base.path());
    page.populate({{QStringLiteral("Smith"), smith}});
    ASSERT_EQ(page.case_list()->count(), 1);
    EXPECT_EQ(page.case_list()->item(0)->text(), QStringLiteral("Smith"));
    QSignalSpy requests(&page, &PurgePage::purge_requested);

    QTest::mouseClick(page.purge_button(), Qt::LeftButton); // no row chosen
    EXPECT_TRUE(asked.isEmpty());

    select(0);
    answer_yes = false;
    page.purge_button()->click();
    // The single entry also shows that the click without a row asked nothing. The question gets
    // the bare file name, while the signal further down carries the full path.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Smith.qhproj")});
    EXPECT_EQ(requests.size(), 0);

    answer_yes = true;
    page.purge_button()->click();
    // One request after two confirmations: the declined one emitted nothing.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.at(0).at(0).toString(), smith);
    EXPECT_EQ(PurgePage::purge_question(QStringLiteral("Smith.qhproj")),
              QStringLiteral("Permanently shred and remove this case?\nSmith.qhproj\nThis cannot be undone."));
}

#ifdef QH_HAVE_CASE_PURGE
TEST_F(PurgePageTest, FoldersThatAreNoCaseOrAreLinkedAreNeverOffered)
{
    // The check has to be installed before the clicks, since it is what tells a real case from the
    // two lookalikes.
    page.set_case_check(&case_purge::check_case_folder);
    const QString real = projects->create_project(QStringLiteral("Smith"), base.path());
    EXPECT_FALSE(
        test_files::write_file(QFileInfo(real).dir().filePath(QStringLiteral("Exhibits/a.pdf")), "exhibit").isEmpty());

    // A folder of the user's that merely holds a file with the extension.
    const QString fake = base.filePath(QStringLiteral("Fake/Fake.qhproj"));
    EXPECT_FALSE(test_files::write_file(fake, "not a database").isEmpty());
    EXPECT_FALSE(test_files::write_file(base.filePath(QStringLiteral("Fake/letter.docx")), "private").isEmpty());

    // A case folder reached through a directory link.
    QTemporaryDir elsewhere;
    const QString target = projects->create_project(QStringLiteral("Doe"), elsewhere.path());
    EXPECT_FALSE(
        test_files::write_file(QFileInfo(target).dir().filePath(QStringLiteral("Exhibits/b.pdf")), "other exhibit")
            .isEmpty());
    // The link replaces the whole case folder, so the project file behind it is genuine and only
    // the way to it differs.
    ASSERT_TRUE(QFile::link(QFileInfo(target).absolutePath(), base.filePath(QStringLiteral("Doe"))));
    const QString linked = base.filePath(QStringLiteral("Doe/Doe.qhproj"));

    // Taken once all files and the link exist and before the first click, so that any difference
    // later comes from the page.
    const QStringList before_base = snapshot(base.path());
    const QStringList before_elsewhere = snapshot(elsewhere.path());
    page.populate({{QStringLiteral("Fake"), fake}, {QStringLiteral("Doe"), linked}, {QStringLiteral("Smith"), real}});
    QSignalSpy requests(&page, &PurgePage::purge_requested);
    // answer_yes is still true, so a refusal here cannot come from a declined question. Each row
    // ends in a notice before anything is asked.
    for (int row : {0, 1}) {
        select(row);
        page.purge_button()->click();
    }
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(requests.size(), 0);
    EXPECT_EQ(notices.size(), 2);
    EXPECT_EQ(snapshot(base.path()), before_base);
    EXPECT_EQ(snapshot(elsewhere.path()), before_elsewhere);

    // The genuine case goes through the same check, which rules out a check that refuses
    // everything.
    select(2);
    page.purge_button()->click();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.at(0).at(0).toString(), real);
}
#endif

TEST_F(PurgePageTest, LooseFileToolsStayGuardedUntilInstalled)
{
    QTemporaryDir loose;
    const QString file = loose.filePath(QStringLiteral("note.txt"));
    EXPECT_FALSE(test_files::write_file(file, "keep me").isEmpty());
    EXPECT_FALSE(page.shred_button()->isEnabled());
    EXPECT_FALSE(page.scrub_button()->isEnabled());
    EXPECT_FALSE(page.shred_button()->toolTip().isEmpty());

    // The list holds one blank name. Once that is dropped no work remains, and the call ends
    // before it reaches the missing tool.
    page.shred_os_files({QString()}); // nothing left: no notice
    EXPECT_TRUE(notices.isEmpty());
    // Called directly, since the disabled buttons would swallow a click. Each call gives one
    // notice and leaves the file in place.
    page.shred_os_files({file});
    page.scrub_os_files({file});
    EXPECT_EQ(notices.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(PurgePageTest, InstalledToolsRunOnlyAfterConfirmation)
{
    QList<QStringList> confirm_asked;
    QList<QStringList> shredded;
    bool confirm = false;
    // The first callback decides and the second acts. Both capture by reference, so setting
    // confirm later changes the answer without installing the tool again.
    page.set_shredder(
        [&](const QStringList& files) {
            confirm_asked << files;
            return confirm;
        },
        [&](const QStringList& files) { shredded << files; });
    QList<QPair<QStringList, bool>> scrubbed;
    page.set_scrubber([&](const QStringList& files, bool deep) { scrubbed.append({files, deep}); });
    QList<int> scrub_asked;
    page.set_scrub_confirm([&](int n) {
        scrub_asked << n;
        return true;
    });
    EXPECT_TRUE(page.shred_button()->isEnabled());
    EXPECT_TRUE(page.scrub_button()->isEnabled());

    page.shred_os_files({QStringLiteral("/x/a"), QString(), QStringLiteral("/x/b")});
    ASSERT_EQ(confirm_asked.size(), 1);
    // Blank names are gone before the question is asked, so the user confirms exactly the files
    // that would be handed on.
    EXPECT_EQ(confirm_asked.at(0), (QStringList{"/x/a", "/x/b"}));
    EXPECT_TRUE(shredded.isEmpty()); // declined
    confirm = true;
    page.shred_os_files({QStringLiteral("/x/a")});
    // A single entry, because the declined call never reached the shredder.
    EXPECT_EQ(shredded, QList<QStringList>{QStringList{"/x/a"}});

    page.scrub_os_files({QStringLiteral("/x/a"), QStringLiteral("/x/b"), QStringLiteral("/x/c")});
    // The scrub question gets only the number of files, unlike the shred question, which gets
    // their names.
    EXPECT_EQ(scrub_asked, QList<int>{3});
    ASSERT_EQ(scrubbed.size(), 1);
    EXPECT_FALSE(scrubbed.at(0).second); // never deep unless asked
    EXPECT_TRUE(notices.isEmpty());
}

// The loose-file buttons wear the file tools' colours: red for destroying,
// blue for cleaning.
TEST_F(PurgePageTest, TheLooseFileButtonsWearThePurgeThemesRedAndBlue)
{
    // Installing the tools enables the buttons, so the colours sampled below are those of the
    // enabled state.
    page.set_shredder([](const QStringList&) { return false; }, [](const QStringList&) {});
    page.set_scrubber([](const QStringList&, bool) {});
    page.resize(600, 700);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Samples one pixel near the left edge at half height, clear of the outer border. The
    // comparison is exact, so the face must be one flat colour at that spot.
    const auto face = [](QPushButton* b) {
        const QImage shot = b->grab().toImage();
        return shot.pixelColor(6, shot.height() / 2);
    };
    EXPECT_EQ(face(page.shred_button()), QColor(0xB7, 0x1C, 0x1C));
    EXPECT_EQ(face(page.scrub_button()), QColor(0x15, 0x65, 0xC0));
}

TEST(SyncPage, EveryServiceIsComingSoon)
{
    SyncPage page;
    const QList<QPushButton*> buttons = page.service_buttons();
    // Stops the test on a wrong count, so first() and last() below never run on an empty list.
    ASSERT_EQ(buttons.size(), 8);
    QStringList names;
    for (QPushButton* button : buttons) {
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->toolTip(), QStringLiteral("Coming soon"));
        // The page is never shown, so the height must already hold before any show event.
        EXPECT_EQ(button->height(), 40);
        names << button->text();
    }
    EXPECT_EQ(names.first(), QStringLiteral("  OneDrive"));
    EXPECT_EQ(names.last(), QStringLiteral("  Filevine"));
}

} // namespace
