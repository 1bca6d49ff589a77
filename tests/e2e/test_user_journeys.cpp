// A new user's journeys through the real main window, built as the program
// builds it, driven only through buttons, keys, drops and mouse gestures.
// What the user did is checked on screen and in the case file through a
// separate SQLite connection; a restart is a second process.
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "core/canvas/canvas_object_item.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"
#include "test_files.h"
#include "test_support.h"
#include "core/stage/global_stage_canvas.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <sqlite3.h>

using namespace user;

namespace {

constexpr char RESTART_ENV[] = "QH_E2E_RESTART_CASE";

// The top bar's Start Screen entry: the start screen on its first page.
QPoint window_point_of_view_centre(QWidget* window, GlobalStageCanvas* view)
{
    return view->viewport()->mapTo(window, view->viewport()->rect().center());
}

CanvasObjectItem* first_where(GlobalStageCanvas* view, const std::function<bool(CanvasObjectItem*)>& pick)
{
    for (CanvasObjectItem* c : canvas_objects(view))
        if (pick(c))
            return c;
    return nullptr;
}

QString scene_report(GlobalStageCanvas* view)
{
    QStringList lines;
    for (CanvasObjectItem* c : canvas_objects(view))
        lines << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(c->object_id(), c->parent_object_id().isEmpty() ? QStringLiteral("-") : c->parent_object_id())
                     .arg(c->pos().x(), 0, 'f', 1)
                     .arg(c->pos().y(), 0, 'f', 1)
                     .arg(c->mapRectToScene(c->rect()).width(), 0, 'f', 1);
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The second process of the restart: the program starts again, the user
// opens the case from the start screen's recent list, and the child reports
// what the canvas shows.
TEST(UserJourney, RestartChild)
{
    const QString case_name = qEnvironmentVariable(RESTART_ENV);
    if (case_name.isEmpty())
        GTEST_SKIP() << "runs only as the second start of the journey";
    Session s;
    ASSERT_TRUE(s.window);
    EXPECT_FALSE(s.window->is_canvas_surface_visible()) << "the program starts on the start screen";
    ASSERT_TRUE(double_click_list_row(s.window.get(), case_name)) << "the case is in Recent Cases";
    ASSERT_TRUE(wait_for([&] { return s.window->is_canvas_surface_visible(); }));
    ASSERT_TRUE(wait_for([&] { return !canvas_objects(s.view()).empty(); }));
    // Pages arrive from the render worker; their annotations are placed then.
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(s.view()))
            if (c->is_pdf_page() && c->rect().width() <= 1)
                return false;
        return true;
    }));
    std::printf("SCENE-BEGIN\n%s\nSCENE-END\n", qPrintable(scene_report(s.view())));
    std::fflush(stdout);
}

TEST(UserJourney, CreateDropHighlightUndoMoveResizeSwitchAndRestart)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Deposition Exhibit 4.pdf"), 2);
    const QString png = test_files::write_png(files.filePath("scene photo.png"), 640, 400);

    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Alder v. Northwind")));
    const QString project = s.project();
    ASSERT_FALSE(project.isEmpty());
    CaseFile file(project);

    // Drop a PDF and a picture from outside onto the canvas.
    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);
    // The page on the left half, the picture on the right.
    const QRect port = view->viewport()->rect();
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() / 4, port.height() / 2)), {pdf}));
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() * 7 / 8, port.height() / 2)), {png}));
    ASSERT_TRUE(wait_for([&] {
        return first_where(view, [](CanvasObjectItem* c) { return c->is_pdf_page(); }) &&
            first_where(view, [](CanvasObjectItem* c) { return c->is_image(); });
    })) << "a PDF page and a picture are placed on the slide";
    CanvasObjectItem* page = first_where(view, [](CanvasObjectItem* c) { return c->is_pdf_page(); });
    const QString page_id = page->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(page_id).has_value(); })) << "the page has its row";
    EXPECT_TRUE(wait_for([&] { return file.count(QStringLiteral("exhibits")) >= 1; }))
        << "the dropped PDF is catalogued";

    // One click on Highlight, then a drag on page 1.
    view->centerOn(page);
    QCoreApplication::processEvents();
    ASSERT_TRUE(drag_highlight_on(w, view, page));
    auto highlight_rows = [&] { return file.objects(QStringLiteral("parent_id = '%1'").arg(page_id)); };
    ASSERT_TRUE(wait_for([&] { return highlight_rows().size() == 1; })) << "one highlight stored on the page";
    const QString box_id = highlight_rows().front().value("object_id").toString();
    const double stored_x = highlight_rows().front().value("rel_x").toDouble();

    // Ctrl+Z removes it from the file, Ctrl+Shift+Z brings it back.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return !file.object(box_id).has_value(); })) << "undo removes the highlight's row";
    EXPECT_EQ(find_object(view, box_id), nullptr);
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(wait_for([&] { return file.object(box_id).has_value(); })) << "redo stores it again";
    ASSERT_NE(find_object(view, box_id), nullptr);

    // Back to select (Escape), then move the highlight by dragging it.
    key(w, Qt::Key_Escape);
    CanvasObjectItem* box = find_object(view, box_id);
    QRect box_on_screen = view_rect_of(view, box);
    drag_on_view(view, box_on_screen.center(), box_on_screen.center() + QPoint(30, 20));
    ASSERT_TRUE(wait_for([&] {
        auto row = file.object(box_id);
        return row && std::abs(row->value("rel_x").toDouble() - stored_x) > 1e-4;
    })) << "the move is stored";
    EXPECT_EQ(file.object(box_id)->value("parent_id").toString(), page_id) << "still on its page";

    // Resize by the bottom-right handle.
    box = find_object(view, box_id);
    const double width_before = box->mapRectToScene(box->rect()).width();
    const double stored_w = file.object(box_id)->value("rel_w").toDouble();
    click_at(view->viewport(), view_rect_of(view, box).center());
    // Just inside the corner: on the handle and on the highlight itself.
    const QPoint corner = view->mapFromScene(box->mapToScene(box->rect().bottomRight())) - QPoint(2, 2);
    drag_on_view(view, corner, corner + QPoint(40, 25));
    EXPECT_TRUE(wait_for([&] {
        CanvasObjectItem* b = find_object(view, box_id);
        return b && b->mapRectToScene(b->rect()).width() > width_before + 5;
    })) << "the handle resizes the highlight";
    EXPECT_TRUE(wait_for([&] {
        auto row = file.object(box_id);
        return row && std::abs(row->value("rel_w").toDouble() - stored_w) > 1e-4;
    })) << "the resize is stored";

    // A right click anywhere loses nothing.
    const auto before_right_click = file.objects();
    click_at(view->viewport(), view_rect_of(view, page).center(), Qt::RightButton);
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : w, Qt::Key_Escape);
    EXPECT_EQ(file.objects().size(), before_right_click.size());
    ASSERT_NE(find_object(view, box_id), nullptr);
    const QString scene_before = scene_report(view);

    // Another case, then back through the start screen's recent list.
    ASSERT_TRUE(go_to_start_screen(s.window.get())) << "the top bar reaches the start screen";
    ASSERT_TRUE(create_case(w, QStringLiteral("Birch Holdings")));
    EXPECT_TRUE(wait_for([&] { return canvas_objects(s.view()).empty(); })) << "the other case shows only its own";
    ASSERT_TRUE(go_to_start_screen(s.window.get()));
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, QStringLiteral("Alder v Northwind")); }));
    ASSERT_TRUE(wait_for([&] { return s.window->is_canvas_surface_visible() && s.project() == project; }));
    ASSERT_TRUE(wait_for([&] { return scene_report(s.view()) == scene_before; }))
        << "back in the first case everything is where it was:\n"
        << scene_report(s.view()).toStdString() << "\nexpected\n"
        << scene_before.toStdString();

    // Quit, start again, open the case: the same scene.
    const auto rows_at_quit = file.objects();
    s.window->close();
    s.window.reset();
    EXPECT_EQ(file.objects().size(), rows_at_quit.size()) << "quitting changes no row";

    const ChildRun again = run_child(QStringLiteral("UserJourney.RestartChild"),
                                     {{QLatin1String(RESTART_ENV), QStringLiteral("Alder v Northwind")}},
                                     ChildOutput::StdoutOnly);
    ASSERT_TRUE(again.finished);
    const QString& out = again.out;
    EXPECT_EQ(again.exit_code, 0) << out.toStdString();
    const int begin = out.indexOf("SCENE-BEGIN\n"), end = out.indexOf("\nSCENE-END");
    ASSERT_TRUE(begin >= 0 && end > begin) << out.toStdString();
    EXPECT_EQ(out.mid(begin + 12, end - begin - 12).toStdString(), scene_before.toStdString());
}

// Files dropped on the start screen's "Merge to Case" zone go into the chosen
// case's buckets and are catalogued there.
TEST(UserJourney, MergingFilesIntoACaseCataloguesThem)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Invoice 17.pdf"), 3);
    const QString png = test_files::write_png(files.filePath("site plan.png"), 320, 200);

    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Cedar Logistics")));
    const QString project = s.project();
    CaseFile file(project);
    EXPECT_EQ(file.count(QStringLiteral("exhibits")), 0);

    ASSERT_TRUE(go_to_start_screen(s.window.get()));
    QLabel* drag_here = nullptr;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisible() && l->text() == QStringLiteral("Drag Files Here"))
            drag_here = l;
    ASSERT_NE(drag_here, nullptr);
    ASSERT_TRUE(drop_files_on_label(w, drag_here->mapTo(w, drag_here->rect().center()), QStringLiteral("Merge to Case"),
                                    {pdf, png}));
    // On the start screen: the Resource Manager beside it names the case too.
    ASSERT_TRUE(wait_for([&] { return click_row(s.window->parts().dashboard, QStringLiteral("Cedar Logistics")); }))
        << "the merge page lists the case";
    QAbstractButton* merge = button(w, QStringLiteral("Merge into Case"));
    ASSERT_NE(merge, nullptr);
    click(merge);
    const QString folder = QFileInfo(project).absolutePath();
    EXPECT_TRUE(wait_for([&] { return QFileInfo::exists(folder + "/Exhibits/Invoice 17.pdf"); }, 30000));
    EXPECT_TRUE(wait_for(
        [&] { return file.count(QStringLiteral("exhibits"), "relative_path LIKE '%Invoice 17.pdf'") == 1; }, 30000))
        << "the merged PDF has its exhibits row";
    EXPECT_TRUE(QFileInfo::exists(folder + "/Images/site plan.png"));
}

// A slide deleted from the timeline comes back with its objects on undo, on
// screen and in the file.
TEST(UserJourney, DeletingASlideAndUndoingBringsItBackWithItsObjects)
{
    QTemporaryDir files;
    const QString png = test_files::write_png(files.filePath("chart.png"), 500, 300);

    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Dunmore Estate")));
    CaseFile file(s.project());
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(drop_files(w, window_point_of_view_centre(w, view), {png}));
    ASSERT_TRUE(wait_for([&] { return first_where(view, [](CanvasObjectItem* c) { return c->is_image(); }); }));
    const QString image_id = first_where(view, [](CanvasObjectItem* c) { return c->is_image(); })->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(image_id).has_value(); }));
    const QString slide_id = file.object(image_id)->value("slide_id").toString();

    // A second slide, so the first can go.
    QAbstractButton* add = button(w, QStringLiteral("Add slide"));
    ASSERT_NE(add, nullptr);
    click(add);
    ASSERT_TRUE(wait_for([&] { return file.count("slides") == 2; }));
    ASSERT_TRUE(click_tile(w, slide_id));
    QAbstractButton* remove = button(w, QStringLiteral("Delete selected slide"));
    ASSERT_NE(remove, nullptr);
    click(remove);
    ASSERT_TRUE(wait_for([&] { return file.count("slides", QStringLiteral("slide_id = '%1'").arg(slide_id)) == 0; }))
        << "the slide's row is gone";
    EXPECT_EQ(find_object(s.view(), image_id), nullptr);

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return file.count("slides", QStringLiteral("slide_id = '%1'").arg(slide_id)) == 1; }))
        << "undo stores the slide again";
    ASSERT_TRUE(click_tile(w, slide_id));
    EXPECT_TRUE(wait_for([&] { return find_object(s.view(), image_id) != nullptr; })) << "with its picture";
    ASSERT_TRUE(file.object(image_id).has_value());
    EXPECT_EQ(file.object(image_id)->value("slide_id").toString(), slide_id);
}

// A case written before slides had rows of their own: its objects show.
TEST(UserJourney, AnOldLayoutCaseOpensWithItsObjects)
{
    QTemporaryDir files;
    const QString png = test_files::write_png(files.filePath("map.png"), 400, 300);
    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Elm Street")));
    const QString project = s.project();
    ASSERT_TRUE(drop_files(w, window_point_of_view_centre(w, s.view()), {png}));
    ASSERT_TRUE(wait_for([&] { return first_where(s.view(), [](CanvasObjectItem* c) { return c->is_image(); }); }));
    const QString image_id = first_where(s.view(), [](CanvasObjectItem* c) { return c->is_image(); })->object_id();
    CaseFile file(project);
    ASSERT_TRUE(wait_for([&] { return file.object(image_id).has_value(); }));

    // Another case takes the window; the first one's file then loses its
    // slide and deck rows, as an older case file has none.
    ASSERT_TRUE(go_to_start_screen(s.window.get()));
    ASSERT_TRUE(create_case(w, QStringLiteral("Fir Lane")));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(project.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DELETE FROM slides; DELETE FROM decks;", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_TRUE(go_to_start_screen(s.window.get()));
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, QStringLiteral("Elm Street")); }));
    ASSERT_TRUE(wait_for([&] { return s.window->is_canvas_surface_visible() && s.project() == project; }));
    EXPECT_TRUE(wait_for([&] { return find_object(s.view(), image_id) != nullptr; })) << "the picture is on screen";
    EXPECT_EQ(file.count("slides"), 1) << "the upgrade gave the objects' slide its row";
}
