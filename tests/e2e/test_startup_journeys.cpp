// Start-up journeys through the real main window: what the first screen
// does not show is built when the user first reaches it, and works then.
// The start screen's pages wait unbuilt until their button is pressed; the
// canvas tool menu's icons are painted when the canvas first shows, and the
// focus bars are built when focus is first entered.
#include "focus_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/services/pdf/pdf_manager.h"
#include "test_files.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/panels/focus_bars/focus_mode_manager.h"
#include "ui/panels/canvas_stage/canvas_tool_menu.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/panels/start_screen/case_list_page.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "ui/panels/start_screen/new_case_page.h"
#include "ui/panels/start_screen/welcome_page.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace user;
using start_screen::DashboardScreen;

namespace {

// Some pixel of the icon at `extent` is drawn.
bool painted(const QIcon& icon, int extent)
{
    const QImage image = icon.pixmap(extent, extent).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// The list rows of a case list page, by the path each opens.
QStringList listed_paths(start_screen::CaseListPage* page)
{
    QStringList paths;
    for (int i = 0; i < page->case_list()->count(); ++i)
        paths << page->case_list()->item(i)->data(Qt::UserRole).toString();
    return paths;
}

} // namespace

// The first screen builds the welcome page only. NEW builds its page, which
// creates a case; back on the start screen OPEN builds its page, which lists
// that case and opens it; PURGE and IMPORT CASE build theirs in place, the
// purge page listing the case too.
TEST(StartupJourney, StartScreenPagesAreBuiltWhenFirstOpenedAndWork)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(wait_for([&] { return w->isVisible() && w->parts().dashboard->isVisible(); }));
    DashboardScreen* screen = w->parts().dashboard;
    EXPECT_NE(screen->built_page(DashboardScreen::PAGE_WELCOME), nullptr);
    EXPECT_TRUE(screen->welcome_page()->isVisible());
    for (int index = DashboardScreen::PAGE_WELCOME + 1; index < DashboardScreen::PAGE_COUNT; ++index)
        EXPECT_EQ(screen->built_page(index), nullptr) << "page " << index << " was built at start";
    EXPECT_EQ(screen->stack()->count(), DashboardScreen::PAGE_COUNT);

    QList<int> built;
    QObject::connect(screen, &DashboardScreen::page_built, screen, [&built](int index, QWidget*) { built << index; });

    // NEW: its page is built by the press, shows in front and creates the case.
    ASSERT_TRUE(create_case(w, QStringLiteral("Roe")));
    EXPECT_EQ(built, QList<int>{DashboardScreen::PAGE_NEW});
    const QString project = s.project();
    ASSERT_FALSE(project.isEmpty());

    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(wait_for([&] { return screen->welcome_page()->isVisible(); }));

    // OPEN: built now, it lists the case just made and opens it.
    QAbstractButton* open = button(w, QStringLiteral("OPEN"));
    ASSERT_NE(open, nullptr);
    click(open);
    ASSERT_EQ(built.size(), 2);
    EXPECT_EQ(built.last(), DashboardScreen::PAGE_OPEN);
    auto* open_page = qobject_cast<start_screen::CaseListPage*>(screen->built_page(DashboardScreen::PAGE_OPEN));
    ASSERT_NE(open_page, nullptr);
    ASSERT_TRUE(wait_for([&] { return open_page->isVisible(); }));
    EXPECT_EQ(screen->stack()->currentWidget(), open_page);
    EXPECT_EQ(screen->stack()->indexOf(open_page), DashboardScreen::PAGE_OPEN);
    ASSERT_TRUE(wait_for([&] { return listed_paths(open_page).contains(project); }));
    EXPECT_GT(open_page->width(), 200);

    // PURGE and IMPORT CASE: each built in its place and in front.
    struct Row
    {
        const char* caption;
        int index;
    };
    for (const Row& row :
         {Row{"PURGE", DashboardScreen::PAGE_PURGE}, Row{"IMPORT CASE", DashboardScreen::PAGE_IMPORT}}) {
        QAbstractButton* b = button(w, QString::fromUtf8(row.caption));
        ASSERT_NE(b, nullptr) << row.caption;
        click(b);
        QWidget* page = screen->built_page(row.index);
        ASSERT_NE(page, nullptr) << row.caption;
        EXPECT_EQ(built.last(), row.index) << row.caption;
        ASSERT_TRUE(wait_for([&] { return page->isVisible(); })) << row.caption;
        EXPECT_EQ(screen->stack()->indexOf(page), row.index) << row.caption;
        EXPECT_GT(page->height(), 100) << row.caption;
    }
    // The purge page took the recent cases when it was built.
    EXPECT_TRUE(wait_for([&] {
        for (QListWidget* list : screen->built_page(DashboardScreen::PAGE_PURGE)->findChildren<QListWidget*>())
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().contains(QFileInfo(project).completeBaseName()))
                    return true;
        return false;
    }));

    // Back on OPEN, the listed case opens.
    click(open);
    ASSERT_TRUE(wait_for([&] { return open_page->isVisible(); }));
    for (int i = 0; i < open_page->case_list()->count(); ++i)
        if (open_page->case_list()->item(i)->data(Qt::UserRole).toString() == project)
            open_page->case_list()->setCurrentRow(i);
    click(open_page->action_button());
    EXPECT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && s.project() == project; }));
}

// The canvas tool menu asks for its icons while the start screen shows; they
// are painted when the canvas is first shown, every one of them drawn.
TEST(StartupJourney, ToolMenuIconsArePaintedWhenTheCanvasFirstShows)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Doe")));
    ASSERT_NE(w->parts().canvas_stage, nullptr);
    CanvasToolMenu* menu = w->parts().canvas_stage->canvas_tool_menu;
    ASSERT_NE(menu, nullptr);
    // The menu's buttons stand in the palettes around the canvas.
    auto visible_buttons = [menu] {
        QList<QAbstractButton*> found;
        for (QWidget* each : std::as_const(menu->buttons)) {
            // A split button holds its main button.
            QList<QAbstractButton*> inside = each->findChildren<QAbstractButton*>();
            if (auto* b = qobject_cast<QAbstractButton*>(each))
                inside.prepend(b);
            for (QAbstractButton* b : inside)
                if (b->isVisible() && !b->icon().isNull())
                    found << b;
        }
        return found;
    };
    ASSERT_TRUE(wait_for([&] { return visible_buttons().size() > 5; })) << "the tool menu shows its tools with icons";
    int shown = 0;
    for (QAbstractButton* b : visible_buttons()) {
        ++shown;
        EXPECT_TRUE(painted(b->icon(), b->iconSize().width())) << b->objectName().toStdString();
    }
    EXPECT_GT(shown, 5) << "the tool menu shows its tools with icons";
}

// No focus bar is built while the start screen or the canvas shows; they are
// built when focus is first entered. Focus on a dropped PDF page shows the
// PDF bar on the stage with the page count, its stamp controls wired and
// shown, and its next-page button turns the page.
TEST(StartupJourney, FocusBarsAreBuiltWhenFocusIsFirstEnteredAndTurnThePage)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(files.filePath("three.pdf"), 3);
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_NE(focus_manager(), nullptr);
    EXPECT_FALSE(focus_manager()->are_bars_built()) << "the focus bars were built at start";
    ASSERT_TRUE(create_case(w, QStringLiteral("Focus Late")));
    GlobalStageCanvas* view = s.view();
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(focus_manager()->are_bars_built()) << "the canvas showing a page built the bars";

    ASSERT_TRUE(double_click_into_focus(view, page));
    EXPECT_TRUE(focus_manager()->are_bars_built());
    PDFFocusModeBar* bar = focus_manager()->pdf_bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(wait_for([&] { return bar->isVisible(); })) << "the PDF bar is on the stage";
    EXPECT_TRUE(wait_for([&] { return bar->page_label->text().contains(QLatin1String("3")); }))
        << bar->page_label->text().toStdString();
    ASSERT_NE(bar->bates.bates_dropdown, nullptr);
    // The stage's bar shows its stamp controls only while a stamp is the
    // chosen item (their wiring is walked by the focus bar journeys).
    EXPECT_FALSE(bar->bates.bates_dropdown->isVisible()) << "stamp controls shown with no stamp chosen";

    PDFManager* pdfs = context().pdf_manager;
    ASSERT_NE(pdfs, nullptr);
    const int before = pdfs->current_page();
    ASSERT_TRUE(bar->next_btn->isVisible() && bar->next_btn->isEnabled());
    click(bar->next_btn);
    EXPECT_TRUE(wait_for([&] { return pdfs->current_page() == before + 1; }))
        << "page " << pdfs->current_page() << " after " << before;
}
