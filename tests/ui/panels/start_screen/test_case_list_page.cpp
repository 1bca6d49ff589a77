/*
 * Exercises the case list page in its two roles: picking a recent case, and holding files that
 * wait to be merged into one. Searching narrows the list and the action button emits the path of
 * the selected row. Held files are expanded and deduplicated as they are set, but their rows are
 * built only when the disclosure is opened, and only up to a cap. Removing or taking files must
 * keep the count, the rows and the visibility in step.
 */
#include "ui/panels/start_screen/case_list_page.h"
#include "wait.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace start_screen;

namespace {

// Numbers are padded to four digits (index 3 gives f0003.pdf), so sorting by name keeps the order
// of the returned list.
QStringList make_files(const QString& folder, int n)
{
    QDir().mkpath(folder);
    QStringList out;
    for (int i = 0; i < n; ++i) {
        const QString p = QStringLiteral("%1/f%2.pdf").arg(folder).arg(i, 4, 10, QLatin1Char('0'));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        out << p;
    }
    return out;
}

// Reads the path stored under Qt::UserRole, not the visible text. A row without that data comes
// out as an empty string.
QStringList shown_paths(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->data(Qt::UserRole).toString();
    return out;
}

// The page has no parent, so the caller owns it; the tests wrap it in a unique_ptr.
CaseListPage* merge_page()
{
    return new CaseListPage("open", "MERGE TO CASE", CaseListPage::Options{"Merge into Case", true, true});
}

} // namespace

TEST(CaseListPageTest, SearchMatchesNameOrPathAndChoosingEmitsThePath)
{
    CaseListPage page("open", "OPEN");
    const RecentCases items{{"Smith v Jones", "/c/a/Smith v Jones.qhproj"},
                            {"Other", "/c/smith/Other.qhproj"},
                            {"Brown", "/c/b/Brown.qhproj"}};
    page.populate(items);
    EXPECT_EQ(page.case_list()->count(), 3);
    // The first item matches by name despite the capital S, the second only through its folder
    // /c/smith, and the third not at all.
    page.search_edit()->setText("smith");
    EXPECT_EQ(shown_paths(page.case_list()), QStringList({items[0].path, items[1].path}));
    page.search_edit()->clear();
    EXPECT_EQ(shown_paths(page.case_list()), QStringList({items[0].path, items[1].path, items[2].path}));
    EXPECT_EQ(page.filing_options(), QVariantMap());

    QSignalSpy chosen(&page, &CaseListPage::case_selected);
    QTest::mouseClick(page.action_button(), Qt::LeftButton); // nothing selected
    EXPECT_EQ(chosen.count(), 0);
    page.case_list()->setCurrentRow(2);
    QTest::mouseClick(page.action_button(), Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), items[2].path);
}

TEST(CaseListPageTest, HeldFilesAreExpandedDedupedAndShownLazilyUpToTheCap)
{
    QTemporaryDir dir;
    const QStringList files = make_files(dir.filePath("drop"), 150);
    std::unique_ptr<CaseListPage> page(merge_page());
    // isVisible() is true only for widgets whose window is shown, so the visibility checks below
    // depend on this call.
    page->show();
    // The folder and a file inside it: that file once.
    page->set_pending_paths({dir.filePath("drop"), files.at(3), QString()});
    EXPECT_EQ(page->pending_paths().size(), 150);
    EXPECT_EQ(page->disclosure()->text(), "Files to Merge (150) ▸");
    EXPECT_FALSE(page->rows_built());
    EXPECT_EQ(page->held_list()->count(), 0);

    QTest::mouseClick(page->disclosure(), Qt::LeftButton);
    EXPECT_TRUE(page->held_box()->isVisible());
    EXPECT_EQ(page->disclosure()->text(), "Files to Merge (150) ▾");
    // The extra row is the summary: 150 held files less the 50 it announces leaves 100 file rows,
    // 101 rows in all.
    ASSERT_EQ(page->held_list()->count(), CaseListPage::MERGE_ROW_CAP + 1);
    QListWidgetItem* more = page->held_list()->item(CaseListPage::MERGE_ROW_CAP);
    EXPECT_EQ(more->text(), "…and 50 more file(s)");
    EXPECT_EQ(more->flags(), Qt::NoItemFlags);

    page->remove_pending(files.at(5));
    EXPECT_EQ(page->pending_paths().size(), 149);
    EXPECT_EQ(page->disclosure()->text(), "Files to Merge (149) ▾");
    // 149 files are held now: 99 file rows, the summary, and still 50 files without a row. The
    // summary therefore moves up one index.
    EXPECT_EQ(page->held_list()->count(), CaseListPage::MERGE_ROW_CAP); // one row out, none moved up
    EXPECT_FALSE(shown_paths(page->held_list()).contains(files.at(5)));
    EXPECT_EQ(page->held_list()->item(CaseListPage::MERGE_ROW_CAP - 1)->text(), "…and 50 more file(s)");
    EXPECT_TRUE(page->rows_built());

    // The row's own remove button works too (queued).
    auto* row = page->held_list()->itemWidget(page->held_list()->item(0));
    auto* remove = row->findChild<QPushButton*>("remove_held_file");
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    // The removal arrives through the event loop after mouseClick has returned, so the count is
    // waited for.
    WAIT_EQ(page->pending_paths().size(), 148);
}

TEST(CaseListPageTest, TakingTheLastHeldFileHidesAndEmptiesTheBox)
{
    QTemporaryDir dir;
    const QStringList files = make_files(dir.path(), 1);
    std::unique_ptr<CaseListPage> page(merge_page());
    page->show();
    page->set_pending_paths(files);
    EXPECT_TRUE(page->disclosure()->isVisible());
    QTest::mouseClick(page->disclosure(), Qt::LeftButton);
    page->remove_pending(files.first());
    EXPECT_FALSE(page->disclosure()->isVisible());
    // Unchecked as well as hidden, so the next set of files starts with a closed box.
    EXPECT_FALSE(page->disclosure()->isChecked());
    EXPECT_FALSE(page->held_box()->isVisible());
    EXPECT_EQ(page->held_list()->count(), 0);

    const QVariantMap options = page->filing_options();
    EXPECT_EQ(options.value("auto_sort"), true);
    EXPECT_EQ(options.value("copy_linked"), true);
    EXPECT_EQ(options.value("ocr"), false);

    page->set_pending_paths(files);
    QSignalSpy cancelled(page.get(), &CaseListPage::cancelled);
    QTest::mouseClick(page->back_button(), Qt::LeftButton);
    EXPECT_EQ(cancelled.count(), 1);
    // Going back only announces the cancel and keeps the files; taking them hands them over and
    // empties the page.
    EXPECT_EQ(page->take_pending_paths(), files);
    EXPECT_TRUE(page->pending_paths().isEmpty());
}
