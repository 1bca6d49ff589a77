// Case switches by every way a user has to one: the title bar's case menu,
// File ▸ Recent Presentation, File ▸ Save Presentation As and the
// timeline's add tile with no case open (the Workbench case). Each lands whole in the other case, and a rectangle drawn
// right after landing is stored in that case's file only.
#include "case_rows.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/presentation_timeline/add_slide_placeholder.h"
#include "ui/panels/title_bar/case_drop_btn.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include <gtest/gtest.h>

using namespace user;

namespace {

constexpr int SHAPES = 40;
// The rectangles a journey drew, not the ones it wrote ("a_…", "b_…").
const char* const DRAWN = "object_type = 'Rectangle' AND object_id NOT LIKE 'a\\_%' ESCAPE '\\' "
                          "AND object_id NOT LIKE 'b\\_%' ESCAPE '\\'";

// Two cases of SHAPES rectangles each ("a_…" and "b_…"), the first open and
// whole on the canvas.
struct TwoCases
{
    NewCase first;
    NewCase second;
};

std::optional<TwoCases> two_cases(Session& s)
{
    AppMainWindow* w = s.window.get();
    const std::optional<NewCase> first = new_case(s, QStringLiteral("Ashgrove Holdings"));
    if (!first || !go_to_start_screen(w))
        return std::nullopt;
    const std::optional<NewCase> second = new_case(s, QStringLiteral("Bellmoor Haulage"));
    if (!second || !go_to_start_screen(w))
        return std::nullopt;
    // Written while both are closed.
    if (!create_case(w, QStringLiteral("Side Notes")) ||
        !case_rows::write_rectangles(first->project, first->first_slide, QStringLiteral("a_"), SHAPES,
                                     case_rows::in_rows_of_25) ||
        !case_rows::write_rectangles(second->project, second->first_slide, QStringLiteral("b_"), SHAPES,
                                     case_rows::in_rows_of_25) ||
        !go_to_start_screen(w))
        return std::nullopt;
    if (!wait_for([&] { return double_click_list_row(w, QStringLiteral("Ashgrove Holdings")); }, 30000))
        return std::nullopt;
    if (!wait_for([&] {
            return s.project() == first->project && !w->is_switching_case() &&
                shows_only(s.view(), QStringLiteral("a_"), SHAPES);
        }))
        return std::nullopt;
    return TwoCases{*first, *second};
}

// The switch has landed: `project` open, the switch settled, its shapes whole.
bool landed(Session& s, const QString& project, const QString& prefix)
{
    const bool ok = wait_for(
        [&] {
            return s.project() == project && !s.window->is_switching_case() && s.window->is_canvas_surface_visible() &&
                shows_only(s.view(), prefix, SHAPES);
        },
        30000);
    if (!ok)
        std::fprintf(stderr, "landed: project %s switching %d canvas %d objects %d\n", qPrintable(s.project()),
                     int(s.window->is_switching_case()), int(s.window->is_canvas_surface_visible()),
                     int(canvas_objects(s.view()).size()));
    return ok;
}

// A rectangle drawn as a user draws one, right after landing: true once the
// file of `to` stores it as its one drawn rectangle and `from`'s holds none,
// with its own shapes as they were written.
bool draw_lands_in(Session& s, const QString& to, const QString& from, const QString& from_prefix)
{
    AppMainWindow* w = s.window.get();
    GlobalStageCanvas* view = s.view();
    if (!pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")))
        return false;
    const QPoint at = view->viewport()->rect().center() - QPoint(60, 40);
    drag_on_view(view, at, at + QPoint(120, 80));
    CaseFile to_file(to), from_file(from);
    if (!wait_for([&] { return to_file.objects(QString::fromLatin1(DRAWN)).size() == 1; })) {
        ADD_FAILURE() << "the drawn rectangle is not stored in the case switched to";
        return false;
    }
    EXPECT_EQ(from_file.objects(QString::fromLatin1(DRAWN)).size(), 0u) << "nothing drawn reached the case left";
    const std::optional<QVariantMap> first = from_file.object(from_prefix + QStringLiteral("0"));
    EXPECT_TRUE(first && first->value(QStringLiteral("rel_x")).toDouble() == case_rows::in_rows_of_25(0).x())
        << "the case left is as it was";
    EXPECT_EQ(from_file.count(QStringLiteral("canvas_objects"),
                              QStringLiteral("object_id LIKE '%1\\_%' ESCAPE '\\'").arg(from_prefix.left(1))),
              SHAPES);
    return true;
}

// Picks the entry of a button's pop-up menu whose tooltip is `tooltip`, as a
// user clicks it once the menu shows.
bool pick_from_popup(QAbstractButton* button, const QString& tooltip)
{
    bool picked = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        for (QAction* action : menu->actions())
            if (action->toolTip() == tooltip && action->isEnabled()) {
                picked = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        menu->close();
    });
    poll.start();
    click(button);
    wait_for([&] { return !poll.isActive(); }, 5000);
    poll.stop();
    return picked;
}

} // namespace

TEST(Switch4Journey, TheTitleBarsCaseMenuSwitchesToAnotherCaseThatTakesTheNextEdit)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const std::optional<TwoCases> cases = two_cases(s);
    ASSERT_TRUE(cases);

    CaseDropBtn* menu_button = nullptr;
    for (CaseDropBtn* b : w->findChildren<CaseDropBtn*>())
        if (b->isVisible())
            menu_button = b;
    ASSERT_NE(menu_button, nullptr) << "the title bar shows the case menu";
    ASSERT_TRUE(pick_from_popup(menu_button, cases->second.project)) << "the other case is in its recent list";
    ASSERT_TRUE(landed(s, cases->second.project, QStringLiteral("b_")));

    EXPECT_TRUE(draw_lands_in(s, cases->second.project, cases->first.project, QStringLiteral("a_")));
}

TEST(Switch4Journey, FileRecentPresentationSwitchesToAnotherCaseThatTakesTheNextEdit)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const std::optional<TwoCases> cases = two_cases(s);
    ASSERT_TRUE(cases);

    ASSERT_TRUE(choose_menu_path(w,
                                 {QStringLiteral("File"), QStringLiteral("Recent Presentation"),
                                  QFileInfo(cases->second.project).fileName()}));
    ASSERT_TRUE(landed(s, cases->second.project, QStringLiteral("b_")));

    ASSERT_TRUE(draw_lands_in(s, cases->second.project, cases->first.project, QStringLiteral("a_")));

    // And back the same way: the first case whole again, taking its own edit.
    ASSERT_TRUE(choose_menu_path(w,
                                 {QStringLiteral("File"), QStringLiteral("Recent Presentation"),
                                  QFileInfo(cases->first.project).fileName()}));
    ASSERT_TRUE(landed(s, cases->first.project, QStringLiteral("a_")));
    CaseFile first_file(cases->first.project), second_file(cases->second.project);
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    const QPoint at = s.view()->viewport()->rect().center() + QPoint(40, 40);
    drag_on_view(s.view(), at, at + QPoint(100, 60));
    EXPECT_TRUE(wait_for([&] { return first_file.objects(QString::fromLatin1(DRAWN)).size() == 1; }));
    EXPECT_EQ(second_file.objects(QString::fromLatin1(DRAWN)).size(), 1u) << "the second case keeps its one rectangle";
}

// Save As copies the open case and switches to the copy: the next edit goes
// to the copy, the original keeps its rows.
TEST(Switch4Journey, SaveAsSwitchesToTheCopyAndTheNextEditLandsInTheCopyOnly)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const std::optional<TwoCases> cases = two_cases(s);
    ASSERT_TRUE(cases);
    const QString original = cases->first.project;

    QTemporaryDir target;
    ASSERT_TRUE(choose_menu(w, QStringLiteral("File"), QStringLiteral("Save Presentation As...")));
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(wait_for([&] {
        dialog = w->findChild<QFileDialog*>(QStringLiteral("save_case_dialog"));
        return dialog && dialog->isVisible();
    }));
    // The name typed with its folder into the name field, then Save.
    auto* name_field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name_field, nullptr);
    name_field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(name_field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name_field, target.filePath("Ashgrove Copy"));
    ASSERT_EQ(dialog->selectedFiles().value(0), target.filePath("Ashgrove Copy"));
    static_cast<QDialog*>(dialog)->accept();
    const QString copy = target.filePath("Ashgrove Copy/Ashgrove Copy.qhproj");
    ASSERT_TRUE(landed(s, copy, QStringLiteral("a_"))) << "the window switches to the whole copy";

    CaseFile copy_file(copy), original_file(original);
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    const QPoint at = s.view()->viewport()->rect().center() - QPoint(60, 40);
    drag_on_view(s.view(), at, at + QPoint(120, 80));
    EXPECT_TRUE(wait_for([&] { return copy_file.objects(QString::fromLatin1(DRAWN)).size() == 1; }))
        << "the rectangle drawn right after landing is in the copy";
    EXPECT_EQ(original_file.objects(QString::fromLatin1(DRAWN)).size(), 0u) << "and not in the original";
    EXPECT_EQ(original_file.count(QStringLiteral("canvas_objects")), SHAPES) << "the original keeps its rows";
}

// With no case open, the timeline's add tile opens the Workbench case: it
// lands whole, and a rectangle drawn right after is stored in its file.
TEST(Switch4Journey, TheTimelinesAddTileWithNoCaseOpenSwitchesToTheWorkbenchThatTakesTheNextEdit)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(s.project().isEmpty());
    AddSlidePlaceholder* add = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (AddSlidePlaceholder* p : w->findChildren<AddSlidePlaceholder*>())
            if (p->isVisible())
                add = p;
        return add != nullptr;
    })) << "the timeline shows its add tile";
    click(add);
    ASSERT_TRUE(wait_for([&] {
        return QFileInfo(s.project()).fileName() == QLatin1String("Workbench.qhproj") && !w->is_switching_case() &&
            w->is_canvas_surface_visible();
    })) << "the Workbench case opens";
    CaseFile file(s.project());
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    const QPoint at = s.view()->viewport()->rect().center() - QPoint(60, 40);
    drag_on_view(s.view(), at, at + QPoint(120, 80));
    EXPECT_TRUE(wait_for([&] { return file.objects(QString::fromLatin1(DRAWN)).size() == 1; }))
        << "the rectangle drawn right after landing is in the Workbench file";
}
