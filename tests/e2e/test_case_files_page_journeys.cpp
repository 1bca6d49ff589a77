// The Case Files page of the Resource Manager through the real main window:
// its thin line under the search bar follows the program's work, its page
// field takes a page when the user leaves it as well as on Return, and its
// search bar filters the tree.
#include "resource_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/runtime/app_context.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/resource_search_bar.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/widgets/progress/progress_indicators.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace user;

namespace {

// A click on the row's arrow, left of its icon.
void click_arrow(ResourceFileExplorer* tree, QTreeWidgetItem* row)
{
    const QPoint at = point_of(tree, row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(tree->visualItemRect(row).left() - tree->indentation() / 2, at.y()));
}

// Types `text` over whatever the field held, as a user selecting it all first.
void retype(QWidget* window, QLineEdit* field, const QString& text)
{
    click(field);
    key(window, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

bool marked_red(const QLineEdit* field) { return field->styleSheet().contains(QStringLiteral("2px solid red")); }

} // namespace

// A 300-page exhibit unfolded in the tree: while its page pictures render,
// a 2-pixel blue line runs across the page between the search bar and the
// tree; once they are done it turns green and folds away to nothing. The
// case file keeps no progress entry naming the exhibit's path.
TEST(CaseFilesJourney, TheProgressLineRunsWhileAnExhibitsPicturesRender)
{
    constexpr int PAGES = 300;
    StartedCase started(QStringLiteral("Tamsin v. Orrell"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString exhibit = test_files::write_letter_pdf(
        QDir(exhibits_folder(project)).filePath(QStringLiteral("Ledger.pdf")), PAGES);
    ASSERT_FALSE(exhibit.isEmpty());

    ResourceFileExplorer* tree = case_files_tree(w);
    ASSERT_NE(tree, nullptr);
    CaseFilesWidget* page = resource_manager(w)->case_files();
    auto* line = page->findChild<ThinProgressOverlay*>();
    ASSERT_NE(line, nullptr) << "the page has no progress line";
    auto* bar = page->findChild<ResourceSearchBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(wait_for([&] { return line->height() == 0; })) << "no room taken while nothing runs";

    QTreeWidgetItem* exhibits = row_named(tree, QStringLiteral("Exhibits"));
    ASSERT_NE(exhibits, nullptr);
    click_arrow(tree, exhibits);
    QTreeWidgetItem* pdf = nullptr;
    ASSERT_TRUE(wait_for([&] { return (pdf = row_named(tree, QStringLiteral("Ledger.pdf"))) != nullptr; }));

    bool blue = false;
    bool green = false;
    int top = 0;
    const auto watch = [&] {
        if (line->isVisible() && line->height() == 2) {
            blue = blue || line->color() == QColor(QStringLiteral("#3498db"));
            green = green || line->color() == QColor(QStringLiteral("#2ecc71"));
            top = line->mapTo(page, QPoint(0, 0)).y();
        }
    };
    click_arrow(tree, pdf);
    ASSERT_TRUE(wait_for(
        [&] {
            watch();
            return blue;
        },
        60000))
        << "no blue line while the pictures render";
    EXPECT_EQ(line->width(), page->width()) << "across the whole page";
    EXPECT_GE(top, bar->mapTo(page, QPoint(0, bar->height())).y()) << "under the search bar";
    EXPECT_LE(top + 2, tree->mapTo(page, QPoint(0, 0)).y()) << "over the tree";
    EXPECT_TRUE(wait_for(
        [&] {
            watch();
            return green && !line->isVisible() && line->height() == 0;
        },
        60000))
        << "green: " << green << ", height " << line->height();
    EXPECT_EQ(tree->thumbnails_shown(exhibit), PAGES);
    for (const QVariantMap& row : file.rows(QStringLiteral("SELECT * FROM project_metadata")))
        for (const QVariant& value : row)
            EXPECT_FALSE(value.toString().contains(QStringLiteral("Ledger.pdf"))) << "the case file names the exhibit";
}

// A 3-page PDF dropped on the canvas: the user types 3 in the page field
// and presses Tab; the document goes to its third page. Typed 9 and left by
// a click on the canvas, the field turns red and the page stays; Return on
// 2 still takes the page.
TEST(CaseFilesJourney, ThePageFieldTakesAPageWhenTheUserLeavesIt)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath(QStringLiteral("deed.pdf")), 3);
    StartedCase started(QStringLiteral("Wren v. Dunmore"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    UIResourceManager* panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(drop_page(w, view, pdf), nullptr);
    ASSERT_TRUE(wait_for([&] { return total_pages_text(panel) == QStringLiteral("Total Pages: 3"); }));
    auto* field = panel->case_files()->findChild<QLineEdit*>(QStringLiteral("RMPageInput"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(wait_for([&] { return field->text() == QStringLiteral("1"); })) << field->text().toStdString();
    PDFManager* manager = context().pdf_manager;
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->current_page(), 0);
    EXPECT_EQ(file.count(QStringLiteral("exhibits")), 1) << "the dropped document is the case's exhibit";

    retype(w, field, QStringLiteral("3"));
    key(w, Qt::Key_Tab);
    EXPECT_TRUE(wait_for([&] { return manager->current_page() == 2; }))
        << "Tab out of the field left the page at " << manager->current_page();
    EXPECT_FALSE(marked_red(field));
    EXPECT_EQ(field->text(), QStringLiteral("3"));

    retype(w, field, QStringLiteral("9"));
    click_at(view->viewport(), QPoint(20, 20));
    EXPECT_TRUE(wait_for([&] { return marked_red(field); })) << "9 of 3 pages is not marked";
    EXPECT_EQ(manager->current_page(), 2);

    retype(w, field, QStringLiteral("2"));
    key(w, Qt::Key_Return);
    EXPECT_TRUE(wait_for([&] { return manager->current_page() == 1; }));
    EXPECT_FALSE(marked_red(field)) << "a page that exists clears the mark";
}

// Typing in "Search Keywords" leaves only the matching files once typing
// pauses; the filter row's Video toggle then hides the match too, and
// folding the row away keeps the toggle in force.
TEST(CaseFilesJourney, TheSearchBarFiltersTheTree)
{
    StartedCase started(QStringLiteral("Ives v. Halloran"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString exhibits = exhibits_folder(project);
    ASSERT_FALSE(
        test_files::write_letter_pdf(QDir(exhibits).filePath(QStringLiteral("harbour lease.pdf")), 1).isEmpty());
    ASSERT_FALSE(test_files::write_letter_pdf(QDir(exhibits).filePath(QStringLiteral("quay plan.pdf")), 1).isEmpty());
    ResourceFileExplorer* tree = case_files_tree(w);
    ASSERT_NE(tree, nullptr);
    CaseFilesWidget* page = resource_manager(w)->case_files();
    auto* bar = page->findChild<ResourceSearchBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    QTreeWidgetItem* folder = row_named(tree, QStringLiteral("Exhibits"));
    ASSERT_NE(folder, nullptr);
    click_arrow(tree, folder);
    ASSERT_TRUE(wait_for([&] {
        return row_named(tree, QStringLiteral("quay plan.pdf")) && row_named(tree, QStringLiteral("harbour lease.pdf"));
    }));

    ASSERT_TRUE(type_into(w, QStringLiteral("Search Keywords"), QStringLiteral("harbour")));
    EXPECT_EQ(bar->search_edit()->text(), QStringLiteral("harbour")) << "typed into the bar's field";
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("quay plan.pdf")) == nullptr; }))
        << "the other file is still listed";
    EXPECT_NE(row_named(tree, QStringLiteral("harbour lease.pdf")), nullptr);

    QPushButton* tab = bar->tab_btn();
    ASSERT_EQ(tab->text(), QStringLiteral("\u039E"));
    click(tab);
    ASSERT_TRUE(wait_for([&] { return bar->filter_btns()->isVisible(); }));
    QPushButton* video = nullptr;
    for (QPushButton* kind : bar->filter_btns()->kind_buttons())
        if (kind->text() == QStringLiteral("Video"))
            video = kind;
    ASSERT_TRUE(video && video->isVisible()) << "the filter row shows its kinds";
    click(video);
    EXPECT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("harbour lease.pdf")) == nullptr; }))
        << "the Video kind leaves the PDF shown";
    click(tab);
    EXPECT_FALSE(bar->filter_btns()->isVisible());
    EXPECT_EQ(row_named(tree, QStringLiteral("harbour lease.pdf")), nullptr) << "the kind stays in force";
    EXPECT_EQ(file.count(QStringLiteral("exhibits")), 0) << "filtering writes nothing to the case";
}

// While a 300-page exhibit's pictures render, its row in the tree shows a
// blue spinner turning over its icon (no static mark); once they are done
// the spinner is gone and the icon shows alone. Unfolding places nothing.
TEST(CaseFilesJourney, ARowWithWorkShowsASpinnerTurningOverItsIcon)
{
    constexpr int PAGES = 300;
    StartedCase started(QStringLiteral("Tamsin v. Orrell"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString exhibit = test_files::write_letter_pdf(
        QDir(exhibits_folder(project)).filePath(QStringLiteral("Ledger.pdf")), PAGES);
    ASSERT_FALSE(exhibit.isEmpty());
    ResourceFileExplorer* tree = case_files_tree(w);
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* exhibits = row_named(tree, QStringLiteral("Exhibits"));
    ASSERT_NE(exhibits, nullptr);
    click_arrow(tree, exhibits);
    QTreeWidgetItem* pdf = nullptr;
    ASSERT_TRUE(wait_for([&] { return (pdf = row_named(tree, QStringLiteral("Ledger.pdf"))) != nullptr; }));
    // The icon's place: the row's left end, as wide as the row is tall.
    const auto icon_shot = [&] {
        const QRect row = tree->visualItemRect(pdf);
        return tree->viewport()->grab(QRect(row.left(), row.top(), row.height() + 8, row.height())).toImage();
    };
    const auto blue_ink = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.blue() > 150 && c.blue() - c.red() > 80 && c.green() > 100 ? 1 : 0;
            }
        return n;
    };
    // What the icon's place shows at rest (the icon's own colours).
    ASSERT_TRUE(wait_for([&] { return !tree->spinning(); }));
    const int at_rest = blue_ink(icon_shot());
    click_arrow(tree, pdf);
    QImage first;
    bool turned = false;
    ASSERT_TRUE(wait_for(
        [&] {
            const QImage now = icon_shot();
            if (blue_ink(now) > at_rest + 8) {
                if (first.isNull())
                    first = now;
                else if (now != first)
                    turned = true;
            }
            return turned;
        },
        60000))
        << "no turning spinner over the row's icon while its pictures render";
    ASSERT_TRUE(wait_for([&] { return !tree->spinning(); }, 60000)) << "the spinner outlives the work";
    EXPECT_EQ(tree->thumbnails_shown(exhibit), PAGES);
    EXPECT_TRUE(wait_for([&] { return blue_ink(icon_shot()) <= at_rest + 2; })) << "a spinner is left on the icon";
    EXPECT_EQ(file.count(QStringLiteral("canvas_objects")), 0) << "unfolding placed something";
}
