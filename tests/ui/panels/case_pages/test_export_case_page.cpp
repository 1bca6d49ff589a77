/*
 * Runs ExportCasePage over a real case on disk and checks how a snapshot plus a destination become
 * a plan, and how that plan reaches the row details, summary, hint, capacity bar and Export
 * button. The fixture publishes the case's database before it builds the page, and choose()
 * supplies the snapshot and destination most tests start from. No export is carried out: tests spy
 * on the page's signals and play the exporter by calling begin_running(), report_progress() and
 * end_running(). A parameterised test at the end covers how destination paths are shortened for
 * display.
 */
#include "ui/panels/case_pages/export_case_page.h"

#include "core/case/export_defaults.h"
#include "core/runtime/app_context.h"
#include "core/services/export_slides/export_slides.h"
#include "core/storage/database_manager.h"
#include "ui/widgets/start_screen/capacity_bar.h"
#include "ui/widgets/start_screen/capacity_legend.h"

#include "case_on_disk.h"
#include "test_files.h"
#include "wait.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using case_export::ExportClass;
using case_export::ExportPlan;

namespace {

// The open case "Smith" holding two exhibits and an image, a destination
// beside it, and the page over the published database.
class ExportCasePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(open_case.is_valid());
        // Set before the page is built, because a new page takes its saved layout from this
        // database while it is being constructed.
        context().database_manager = &open_case.db();
        EXPECT_FALSE(test_files::write_file(open_case.folder() + "/Exhibits/memo.pdf", "memo bytes").isEmpty());
        EXPECT_FALSE(test_files::write_file(open_case.folder() + "/Exhibits/letter.pdf", "letter bytes").isEmpty());
        EXPECT_FALSE(test_files::write_file(open_case.folder() + "/Images/photo.png", "photo bytes").isEmpty());
        destination = open_case.root_file("out");
        QDir().mkpath(destination);
        page = std::make_unique<ExportCasePage>(QStringLiteral("__export__"));
        export_slides::Deck deck;
        deck.database = &open_case.db();
        // The deck is captured by value, as the local ends with SetUp(). It still points at the
        // open case's database, so the page must go before that case does.
        page->set_slides_check([deck](const QString& dir) { return export_slides::available(deck, dir); });
    }
    void TearDown() override
    {
        // The page goes while the database is still published; only then is the pointer cleared.
        page.reset();
        context().database_manager = nullptr;
    }

    // The name comes from the case and the paths from the folder, so the two can disagree. The
    // slides test uses this to describe another case's folder while "Smith" stays the open one.
    case_export::CaseSnapshot snapshot_of(const CaseOnDisk& c, const QString& folder) const
    {
        case_export::CaseSnapshot s;
        s.case_dir = folder;
        s.case_name = QFileInfo(c.project()).completeBaseName();
        s.documents.append({folder + "/Exhibits/memo.pdf", ExportClass::EXHIBITS, QStringLiteral("1"), false});
        s.documents.append({folder + "/Exhibits/letter.pdf", ExportClass::EXHIBITS, QStringLiteral("2"), false});
        s.documents.append({folder + "/Images/photo.png", ExportClass::IMAGES, {}, false});
        s.slide_count = 1;
        return s;
    }
    case_export::CaseSnapshot snapshot() const { return snapshot_of(open_case, open_case.folder()); }

    // Puts the page where a plan can be made: the case first, then where it goes.
    void choose(const QString& folder)
    {
        page->set_snapshot(snapshot());
        page->set_destination(folder);
    }

    // Dereferences without a check, so ask only for classes that have a row on the page; the loop
    // that unticks all classes tests for null instead.
    const ExportCasePage::ClassRow& row(ExportClass cls) const { return *page->row(cls); }

    CaseOnDisk open_case{QStringLiteral("Smith")};
    QString destination;
    std::unique_ptr<ExportCasePage> page;
};

} // namespace

TEST_F(ExportCasePageTest, BeforeACaseIsChosenItAsksForOneAndShowsTheDefaultDestinationsDrive)
{
    EXPECT_EQ(page->hint_label()->text(), QStringLiteral("Choose a case to export."));
    EXPECT_FALSE(page->export_button()->isEnabled());
    EXPECT_EQ(page->destination(), export_defaults::default_destination());
    // Capacity needs a destination but no case, so the bar is already filled in while there is
    // still no plan.
    EXPECT_TRUE(page->capacity_bar()->is_known());
    EXPECT_FALSE(page->plan().has_value());
}

TEST_F(ExportCasePageTest, APlanCountsEachTickedClassAndEnablesExport)
{
    choose(destination);
    ASSERT_TRUE(page->plan().has_value());
    EXPECT_TRUE(page->plan()->ok());
    EXPECT_TRUE(page->export_button()->isEnabled());
    EXPECT_TRUE(page->hint_label()->text().isEmpty());
    // Compares only the start, because the text after the dot depends on the byte total.
    EXPECT_TRUE(row(ExportClass::EXHIBITS).detail->text().startsWith(QStringLiteral("2 file(s) · ")))
        << row(ExportClass::EXHIBITS).detail->text().toStdString();
    // A ticked class without documents says so, while an unticked one, like the next, shows
    // nothing at all.
    EXPECT_EQ(row(ExportClass::VIDEOS).detail->text(), QStringLiteral("nothing to export"));
    EXPECT_TRUE(row(ExportClass::SCRAP).detail->text().isEmpty()) << "unticked by default";
    // Two exhibits and one image. The snapshot's one slide adds nothing to this count.
    EXPECT_TRUE(page->summary_label()->text().startsWith(QStringLiteral("3 file(s) · ")));
    EXPECT_EQ(page->capacity_bar()->incoming(), page->plan()->total_bytes());
}

TEST_F(ExportCasePageTest, ANameTypedJustBeforeExportReachesThePlanExported)
{
    choose(destination);
    QSignalSpy requested(page.get(), &ExportCasePage::exportRequested);
    QLineEdit* name = row(ExportClass::EXHIBITS).name;
    // Selects the default name so that the typing replaces it instead of adding to it.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Trial Exhibits"));
    // Clicked with no wait after the typing, so the page has to bring its plan up to date within
    // the click and may not export one made with the old name.
    QTest::mouseClick(page->export_button(), Qt::LeftButton);
    ASSERT_EQ(requested.count(), 1);
    const auto plan = requested.at(0).at(0).value<ExportPlan>();
    // Examines the plan carried by the signal, since that is the one an exporter would receive.
    ASSERT_EQ(plan.entries_for(ExportClass::EXHIBITS).size(), 2);
    EXPECT_TRUE(plan.entries_for(ExportClass::EXHIBITS).first().dest.startsWith(QStringLiteral("Trial Exhibits/")));
}

TEST_F(ExportCasePageTest, WithEveryClassUntickedNothingIsSelected)
{
    choose(destination);
    for (ExportClass cls : case_export::all_export_classes())
        if (const ExportCasePage::ClassRow* r = page->row(cls))
            r->tick->setChecked(false);
    EXPECT_EQ(page->hint_label()->text(), QStringLiteral("Nothing is selected to export."));
    // Files left out are counted by class: 2 for the exhibits here and 1 for the image below.
    EXPECT_TRUE(page->summary_label()->text().contains(QStringLiteral("2 not included")))
        << page->summary_label()->text().toStdString();
    EXPECT_TRUE(page->summary_label()->text().contains(QStringLiteral("1 not included")));
    EXPECT_FALSE(page->export_button()->isEnabled());
    EXPECT_FALSE(row(ExportClass::EXHIBITS).name->isEnabled()) << "a class left out cannot be named";
}

TEST_F(ExportCasePageTest, ATickedClassWithABlankNameIsLeftOut)
{
    choose(destination);
    QLineEdit* name = row(ExportClass::IMAGES).name;
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    // Typing in a name box does not re-plan at once, so the test waits; the tick changes above are
    // checked without waiting.
    WAIT_TRUE(row(ExportClass::IMAGES).detail->text() == QStringLiteral("nothing to export"));
    EXPECT_TRUE(page->summary_label()->text().contains(QStringLiteral("1 not included")));
    EXPECT_TRUE(page->export_button()->isEnabled()) << "the exhibits still go";
}

TEST_F(ExportCasePageTest, ADestinationInsideTheCaseIsRefusedWithItsSentence)
{
    // This folder is never created: the path alone is enough for the refusal.
    choose(open_case.folder() + "/Exports");
    EXPECT_EQ(page->hint_label()->text(),
              QStringLiteral("The destination is inside the case being exported. Choose a folder outside it."));
    EXPECT_TRUE(page->summary_label()->text().isEmpty());
    EXPECT_FALSE(page->export_button()->isEnabled());
}

TEST_F(ExportCasePageTest, AfterAFinishedExportThePageStepsAroundIt)
{
    choose(destination);
    page->begin_running();
    // Plays the part of the exporter by leaving a finished "Smith" folder in the destination while
    // the page is running.
    EXPECT_FALSE(test_files::write_file(destination + "/Smith/MANIFEST.csv", "path\r\n").isEmpty());
    page->end_running();
    EXPECT_EQ(page->destination_note()->text(),
              QStringLiteral("A previous export is already there. This one will be saved as Smith (2)."));
    // No new destination was set, so end_running() itself has to plan again. It finds "Smith"
    // taken and moves on to "Smith (2)".
    EXPECT_TRUE(page->plan()->root.endsWith(QStringLiteral("/Smith (2)")));
}

TEST_F(ExportCasePageTest, SlidesOfACaseThatIsNotOpenCannotBeTicked)
{
    const QString other = open_case.make_case(QStringLiteral("Jones"));
    // Ticked beforehand, so the checks below show that the tick is taken away and not merely that
    // it was never there.
    page->row(ExportClass::SLIDES)->tick->setChecked(true);
    // The published database still belongs to "Smith", while this folder belongs to "Jones", so
    // the slides cannot be had.
    page->set_snapshot(snapshot_of(open_case, QFileInfo(other).absolutePath()));
    QCheckBox* slides = row(ExportClass::SLIDES).tick;
    EXPECT_FALSE(slides->isEnabled());
    EXPECT_FALSE(slides->isChecked());
    EXPECT_FALSE(row(ExportClass::SLIDES).name->isEnabled());
    EXPECT_EQ(slides->toolTip(), QStringLiteral("Open this case to include its slides."));

    // Choosing the open case again makes the tick available, unticked.
    page->set_snapshot(snapshot());
    EXPECT_TRUE(slides->isEnabled());
    EXPECT_FALSE(slides->isChecked());
    EXPECT_TRUE(slides->toolTip().isEmpty());
}

TEST_F(ExportCasePageTest, RunningLocksTheInputsAndTheButtonCancels)
{
    choose(destination);
    QSignalSpy cancel(page.get(), &ExportCasePage::cancelRequested);
    page->begin_running();
    EXPECT_EQ(page->export_button()->text(), QStringLiteral("Cancel"));
    // The same button starts and cancels, so it is the one control that stays usable while the
    // others are locked.
    EXPECT_TRUE(page->export_button()->isEnabled());
    EXPECT_FALSE(page->destination_button()->isEnabled());
    EXPECT_FALSE(page->save_default_button()->isEnabled());
    EXPECT_FALSE(row(ExportClass::EXHIBITS).tick->isEnabled());
    EXPECT_FALSE(row(ExportClass::EXHIBITS).name->isEnabled());
    EXPECT_FALSE(page->progress_bar()->isHidden());
    EXPECT_EQ(page->hint_label()->text(), QStringLiteral("Preparing to export…"));

    page->report_progress(2, 3, QStringLiteral("letter.pdf"));
    EXPECT_EQ(page->progress_bar()->maximum(), 3);
    EXPECT_EQ(page->progress_bar()->value(), 1) << "the first file is copied, the second under way";
    EXPECT_EQ(page->hint_label()->text(), QStringLiteral("Exporting 2 of 3 — letter.pdf"));

    QTest::mouseClick(page->export_button(), Qt::LeftButton);
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_EQ(page->export_button()->text(), QStringLiteral("Cancelling…"));
    // Disabled after the first click, so a second cancel cannot be sent. The page then waits for
    // end_running() to leave the running state.
    EXPECT_FALSE(page->export_button()->isEnabled());

    page->end_running(QStringLiteral("Export cancelled."));
    EXPECT_EQ(page->export_button()->text(), QStringLiteral("Export"));
    EXPECT_TRUE(page->export_button()->isEnabled());
    EXPECT_TRUE(page->progress_bar()->isHidden());
    EXPECT_TRUE(row(ExportClass::EXHIBITS).name->isEnabled());
    // The message passed to end_running() takes the hint's place, although a valid plan would
    // otherwise leave the hint empty.
    EXPECT_EQ(page->hint_label()->text(), QStringLiteral("Export cancelled."));
}

TEST_F(ExportCasePageTest, TheLayoutSavedAsDefaultSeedsTheNextPage)
{
    choose(destination);
    row(ExportClass::SCRAP).tick->setChecked(true);
    row(ExportClass::VIDEOS).name->setText(QStringLiteral("MyCaseVideos"));
    QTest::mouseClick(page->save_default_button(), Qt::LeftButton);
    EXPECT_EQ(page->saved_note()->text(), QStringLiteral("Saved as the default layout."));

    // Nothing is set on this page after construction, so the tick, the name and the destination
    // can only come from what was saved.
    ExportCasePage next;
    EXPECT_TRUE(next.row(ExportClass::SCRAP)->tick->isChecked());
    EXPECT_EQ(next.row(ExportClass::VIDEOS)->name->text(), QStringLiteral("MyCaseVideos"));
    EXPECT_EQ(next.destination(), destination);

    // With no database the save has to fail with a message. The page already exists, so just the
    // saving is affected.
    context().database_manager = nullptr;
    QTest::mouseClick(page->save_default_button(), Qt::LeftButton);
    EXPECT_EQ(page->saved_note()->text(), QStringLiteral("That could not be saved as the default."));
}

// Pairs a path with the text the screen should show for it. No case or page is needed, since
// shown_path() is called on the class itself.
class ShownPath : public ::testing::TestWithParam<std::pair<QString, QString>>
{
};

TEST_P(ShownPath, KeepsTheAccountNameOffTheScreen)
{
    // Cleaned so that a trailing or doubled separator in the home path cannot upset the
    // comparison.
    const QString home = QDir::cleanPath(QDir::homePath());
    QString path = GetParam().first;
    QString expected = GetParam().second;
    path.replace(QStringLiteral("$HOME"), home);
    expected.replace(QStringLiteral("$HOME"), home);
    EXPECT_EQ(ExportCasePage::shown_path(path), expected);
}

// Here $HOME is a marker that the test replaces with the real home folder in both strings. A path
// below home is shortened to ~, but home itself is shown in full. "$HOME-other" merely begins with
// the same letters, so a match has to end at a separator. Paths elsewhere stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Destinations, ShownPath,
    ::testing::Values(std::make_pair(QStringLiteral("$HOME/exports/Smith"), QStringLiteral("~/exports/Smith")),
                      std::make_pair(QStringLiteral("$HOME"), QStringLiteral("$HOME")),
                      std::make_pair(QStringLiteral("$HOME-other/x"), QStringLiteral("$HOME-other/x")),
                      std::make_pair(QStringLiteral("/mnt/usb/exports"), QStringLiteral("/mnt/usb/exports"))));
