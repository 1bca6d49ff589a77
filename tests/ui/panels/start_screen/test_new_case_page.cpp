/*
 * Exercises the form for creating a case through its own widgets: dropped paths propose a name and
 * a file count, and the fields become a request emitted on the create button. The held paths, the
 * name field and the base directory are the state the tests push on, and the labels and the
 * payload are where they look for the effect. Tests that check visibility show the page first, as
 * a child of a hidden window is not visible.
 */
#include "ui/panels/start_screen/new_case_page.h"
#include "test_files.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using start_screen::NewCasePage;

namespace {

} // namespace

class NewCasePageTest : public ::testing::Test
{
protected:
    // The base directory points into the temporary directory, so the payload and preview have a
    // known value to compare against.
    NewCasePageTest() { page.set_base_dir(dir.filePath("cases")); }
    QTemporaryDir dir;
    NewCasePage page;
};

TEST_F(NewCasePageTest, APrefillProposesTheFirstDropsNameButNeverReplacesATypedOne)
{
    const QString folder = dir.filePath("Smith v Jones");
    EXPECT_FALSE(test_files::write_file(folder + "/one.pdf").isEmpty());
    EXPECT_FALSE(test_files::write_file(dir.filePath("Exhibit 12.pdf")).isEmpty());

    // The trailing slash matters: taking the text after the last slash would give an empty name,
    // yet the folder's own name is expected.
    page.prefill_from_drop({folder + "/", dir.filePath("Exhibit 12.pdf")});
    EXPECT_EQ(page.name_edit()->text(), "Smith v Jones");
    EXPECT_TRUE(page.create_button()->isEnabled());
    EXPECT_EQ(page.pending_paths().size(), 2);

    // The name has to be emptied first, otherwise the next prefill would find text in the field.
    page.name_edit()->clear();
    // The empty path in the middle is dropped from the held list, and the name comes from the
    // first entry without its extension.
    page.prefill_from_drop({dir.filePath("Exhibit 12.pdf"), QString(), folder});
    EXPECT_EQ(page.name_edit()->text(), "Exhibit 12");
    EXPECT_EQ(page.pending_paths(), QStringList({dir.filePath("Exhibit 12.pdf"), folder}));

    page.name_edit()->setText("Typed");
    page.prefill_from_drop({folder});
    EXPECT_EQ(page.name_edit()->text(), "Typed");
    // A prefill replaces the held paths and does not append to them: two were held before, one
    // remains, even though the typed name was kept.
    EXPECT_EQ(page.pending_paths(), QStringList{folder});
}

TEST_F(NewCasePageTest, TheCountExpandsFoldersAndSkipsCacheFolders)
{
    const QString folder = dir.filePath("drop");
    // i % 3 spreads the twelve files over n0, n1 and n2, four in each, so the count is right only
    // if subfolders are searched.
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(test_files::write_file(QStringLiteral("%1/n%2/f%3.pdf").arg(folder).arg(i % 3).arg(i)).isEmpty());
    // Three more files sit in Cache; counting them would give 15 instead of 12.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(test_files::write_file(QStringLiteral("%1/Cache/c%2.pdf").arg(folder).arg(i)).isEmpty());
    QDir().mkpath(dir.filePath("empty"));
    page.show();

    page.prefill_from_drop({folder});
    EXPECT_TRUE(page.count_label()->isVisible());
    EXPECT_EQ(page.count_label()->text(), "12 file(s) will be added");

    page.prefill_from_drop({dir.filePath("empty")});
    // An empty folder counts zero files, and the label is hidden instead of announcing zero.
    EXPECT_FALSE(page.count_label()->isVisible());

    page.prefill_from_drop({folder});
    // Taking hands over the paths as dropped, with the folder unexpanded, and clears the page's
    // own list, so a second take would not yield them again.
    const QStringList taken = page.take_pending_paths();
    EXPECT_EQ(taken, QStringList{folder});
    EXPECT_TRUE(page.pending_paths().isEmpty());
    EXPECT_FALSE(page.count_label()->isVisible());
}

TEST_F(NewCasePageTest, PayloadTrimsAndAddsBatesKeysOnlyAwayFromTheDefaults)
{
    QSignalSpy created(&page, &NewCasePage::create_requested);
    // Typed as key events with spaces on both sides, so trimming has to happen when the request is
    // built.
    QTest::keyClicks(page.name_edit(), "  Smith  ");
    page.number_edit()->setText(" CV-1 ");
    page.future_box()->setChecked(false);
    page.ocr_box()->setChecked(false);
    QTest::mouseClick(page.create_button(), Qt::LeftButton);
    ASSERT_EQ(created.count(), 1);
    const auto payload = created.at(0).at(0).value<start_screen::NewCaseRequest>();
    EXPECT_EQ(payload.case_name, "Smith");
    EXPECT_EQ(payload.base_dir, dir.filePath("cases"));
    QVariantMap meta = payload.metadata;
    // QVariantMap keeps its keys sorted, which makes this exact list comparison stable. The
    // untouched court field still has a key, while no Bates key appears.
    EXPECT_EQ(meta.keys(), QStringList({"case_number", "court", "future_autocopy", "ocr_enabled"}));
    EXPECT_EQ(meta.value("case_number").toString(), "CV-1");
    EXPECT_EQ(meta.value("future_autocopy").toString(), "0");
    // The two unticked boxes are written differently: future_autocopy becomes "0", ocr_enabled an
    // empty string.
    EXPECT_EQ(meta.value("ocr_enabled").toString(), "");

    // Moving just the start number away from its default brings in the whole Bates group,
    // including the prefix that is still empty.
    page.bates_start_spin()->setValue(0);
    page.future_box()->setChecked(true);
    meta = page.payload().metadata;
    EXPECT_EQ(meta.value("bates_prefix").toString(), "");
    EXPECT_TRUE(meta.contains("bates_prefix"));
    EXPECT_EQ(meta.value("bates_start").toString(), "0");
    EXPECT_EQ(meta.value("bates_digits").toString(), "6");
    EXPECT_EQ(meta.value("future_autocopy").toString(), "1");

    // Spaces alone count as no name, so the button is disabled.
    page.name_edit()->setText("   ");
    EXPECT_FALSE(page.create_button()->isEnabled());
}

TEST_F(NewCasePageTest, PreviewShowsTheFolderThatWillBeMade)
{
    page.set_base_dir(QDir::homePath() + "/Cases");
    page.name_edit()->setText("Smith");
    EXPECT_EQ(page.location_button()->text(), "~/Cases/Smith");
    // None of these characters survive into a folder name, so the preview falls back to NewCase,
    // yet the name is not blank and creation stays allowed.
    page.name_edit()->setText("???");
    EXPECT_TRUE(page.create_button()->isEnabled());
    EXPECT_EQ(page.location_button()->text(), "~/Cases/NewCase");
    page.set_base_dir(dir.filePath("elsewhere"));
    EXPECT_EQ(page.location_button()->text(), dir.filePath("elsewhere") + "/NewCase");
    page.name_edit()->clear();
    // With no name at all the preview shows a different placeholder, New Case Name, and not the
    // NewCase fallback.
    EXPECT_EQ(page.location_button()->text(), dir.filePath("elsewhere") + "/New Case Name");
}

TEST_F(NewCasePageTest, MoreOptionsToggleSwapsTheArrow)
{
    page.show();
    EXPECT_FALSE(page.more_box()->isVisible());
    EXPECT_EQ(page.more_button()->text(), "More Options ▸");
    QTest::mouseClick(page.more_button(), Qt::LeftButton);
    EXPECT_TRUE(page.more_box()->isVisible());
    EXPECT_EQ(page.more_button()->text(), "More Options ▾");
}
