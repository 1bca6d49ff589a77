// Faults a user walk found: undoing a slide deletion shows the slide again
// without a click on its tile; the Resource Manager's page total follows a
// page that was replaced or deleted; and a PDF dropped from outside the case
// into a case that copies linked files in is kept, recorded and referred to
// as the case's own copy.
#include "resource_journey_support.h"
#include "shown_widgets.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/runtime/app_context.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace user;

namespace {

QPoint window_point_of(QWidget* window, GlobalStageCanvas* view, const QGraphicsItem* item)
{
    return view->viewport()->mapTo(window, view_rect_of(view, item).center());
}

// The timeline has the keys, as after a click on its strip; Ctrl+Z then.
void undo_from_timeline(AppMainWindow* w)
{
    w->parts().presentation_timeline->setFocus(Qt::OtherFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
}

} // namespace

// The only slide deleted with the Delete key on the timeline: the start
// screen shows. Ctrl+Z brings the slide back on the canvas with its
// picture, without a click on its tile.
TEST(Faults15Journey, UndoingTheDeletionOfTheOnlySlideShowsItAgain)
{
    QTemporaryDir files;
    const QString png = test_files::write_png(files.filePath(QStringLiteral("plan.png")), 400, 300);
    StartedCase started(QStringLiteral("Harrow Mills"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString slide = current_slide();
    ASSERT_FALSE(slide.isEmpty());
    ASSERT_TRUE(drop_on_canvas(w, view, {png}));
    ASSERT_TRUE(wait_for([&] { return first_image(view) != nullptr; }));
    const QString image_id = first_image(view)->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(image_id).has_value(); }));
    // Nothing selected on the canvas, so Delete is meant for the slide.
    click_at(view->viewport(), QPoint(4, 4));
    ASSERT_TRUE(wait_for([&] { return !find_object(view, image_id)->isSelected(); }));

    ASSERT_TRUE(click_tile(w, slide));
    QAbstractItemView* list = nullptr;
    for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
        if (v->isVisible() && w->parts().presentation_timeline->isAncestorOf(v) && v->model() &&
            v->model()->rowCount() == 1)
            list = v;
    ASSERT_NE(list, nullptr);
    list->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    key(w, Qt::Key_Delete);
    ASSERT_TRUE(wait_for([&] { return !tile_of(w, slide); }));
    ASSERT_TRUE(wait_for([&] { return !w->is_canvas_surface_visible(); })) << "the start screen shows";
    ASSERT_TRUE(wait_for([&] { return !file.object(image_id).has_value(); })) << "its rows went with it";

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return tile_of(w, slide) != nullptr; })) << "undo puts the tile back";
    ASSERT_TRUE(wait_for([&] { return file.object(image_id).has_value(); })) << "and the picture's row";
    EXPECT_TRUE(shown_slide(slide, [&] { return w->is_canvas_surface_visible() && find_object(s.view(), image_id); }))
        << "the slide is on the canvas with its picture";
}

// The shown one of two slides deleted: its neighbour shows. Ctrl+Z shows
// the slide put back.
TEST(Faults15Journey, UndoingTheDeletionOfTheShownSlideShowsIt)
{
    QTemporaryDir files;
    const QString png = test_files::write_png(files.filePath(QStringLiteral("site.png")), 300, 200);
    StartedCase started(QStringLiteral("Corran Bay"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString first = current_slide();
    ASSERT_TRUE(drop_on_canvas(w, view, {png}));
    ASSERT_TRUE(wait_for([&] { return first_image(view) != nullptr; }));
    const QString image_id = first_image(view)->object_id();
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());

    ASSERT_TRUE(click_tile(w, first));
    ASSERT_TRUE(shown_slide(first));
    click(button(w, QStringLiteral("Delete selected slide")));
    ASSERT_TRUE(wait_for([&] { return file.count("slides") == 1; }));
    ASSERT_TRUE(shown_slide(second)) << "the neighbour shows once the slide is gone";

    undo_from_timeline(w);
    EXPECT_TRUE(shown_slide(first, [&] { return find_object(s.view(), image_id) != nullptr; }))
        << "the slide put back is the one shown";
}

// "Total Pages" follows the PDF on show: another document dropped on the
// page, the page deleted, and the deletion undone.
TEST(Faults15Journey, ThePageTotalFollowsAReplacedAndADeletedPage)
{
    QTemporaryDir files;
    const QString three = test_files::write_letter_pdf(files.filePath(QStringLiteral("lease.pdf")), 3);
    const QString five = test_files::write_letter_pdf(files.filePath(QStringLiteral("survey.pdf")), 5);
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Brannock Farm")));
    CaseFile file(s.project());
    UIResourceManager* panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    GlobalStageCanvas* view = s.view();

    CanvasObjectItem* page = drop_page(w, view, three);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(wait_for([&] { return total_pages_text(panel) == QStringLiteral("Total Pages: 3"); }))
        << total_pages_text(panel).toStdString();

    // Another document dropped on the page replaces it.
    const QString old_id = page->object_id();
    ASSERT_TRUE(drop_files(w, window_point_of(w, view, page), {five}));
    ASSERT_TRUE(wait_for([&] {
        CanvasObjectItem* shown = rendered_page(view);
        return shown && shown->object_id() != old_id && !find_object(view, old_id);
    }));
    EXPECT_TRUE(wait_for([&] { return total_pages_text(panel) == QStringLiteral("Total Pages: 5"); }))
        << "after the replacement: " << total_pages_text(panel).toStdString();

    // The page deleted: no PDF is on show.
    CanvasObjectItem* replaced = rendered_page(view);
    ASSERT_NE(replaced, nullptr);
    const QString id = replaced->object_id();
    view->viewport()->setFocus(Qt::MouseFocusReason);
    click_at(view->viewport(), view_rect_of(view, replaced).center());
    ASSERT_TRUE(wait_for([&] { return find_object(view, id) && find_object(view, id)->isSelected(); }));
    key(w, Qt::Key_Delete);
    ASSERT_TRUE(wait_for([&] { return find_object(view, id) == nullptr; }));
    EXPECT_TRUE(wait_for([&] { return total_pages_text(panel) == QStringLiteral("Total Pages: 0"); }))
        << "after the deletion: " << total_pages_text(panel).toStdString();

    // Undone: the page and its total are back.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return find_object(view, id) != nullptr; }));
    EXPECT_TRUE(wait_for([&] { return total_pages_text(panel) == QStringLiteral("Total Pages: 5"); }))
        << "after the undo: " << total_pages_text(panel).toStdString();
}

// A case made with "Future linked files automatically copy into Case
// Folder": a PDF dropped from outside is copied into Exhibits, recorded
// there, and its page refers to that copy, stored relative to the case.
TEST(Faults15Journey, AnOutsidePdfDroppedIntoACopyingCaseRefersToTheCasesCopy)
{
    QTemporaryDir outside;
    const QString pdf = test_files::write_letter_pdf(outside.filePath(QStringLiteral("deed.pdf")), 2);
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Ostler Quay"), LinkedFiles::CopiedIntoTheCase));
    const QString project = s.project();
    CaseFile file(project);
    ASSERT_EQ(file.rows(QStringLiteral("SELECT value FROM project_metadata WHERE key = 'future_autocopy'"))
                  .front()
                  .value(QStringLiteral("value"))
                  .toString(),
              QStringLiteral("1"));

    CanvasObjectItem* page = drop_page(w, s.view(), pdf);
    ASSERT_NE(page, nullptr);
    const QString copy = QDir(exhibits_folder(project)).filePath(QStringLiteral("deed.pdf"));
    ASSERT_TRUE(wait_for([&] { return QFileInfo(copy).isFile(); })) << "the case holds its copy";
    EXPECT_EQ(sha256_of(copy), sha256_of(pdf));
    EXPECT_EQ(QFileInfo(page->file_path()).canonicalFilePath(), QFileInfo(copy).canonicalFilePath())
        << "the page on the canvas is the case's copy";

    const QString id = page->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(id).has_value(); }));
    EXPECT_EQ(section_of(*file.object(id), "identity").value(QStringLiteral("file_path")).toString(),
              QStringLiteral("Exhibits/deed.pdf"))
        << "stored relative to the case folder";
    ASSERT_TRUE(wait_for([&] { return file.count("exhibits") == 1; }));
    const QString relative =
        file.rows(QStringLiteral("SELECT relative_path FROM exhibits")).front().value("relative_path").toString();
    EXPECT_EQ(QDir::fromNativeSeparators(relative), QStringLiteral("Exhibits/deed.pdf"));
    ASSERT_TRUE(context().pdf_manager);
    EXPECT_EQ(context().pdf_manager->get_total_pages(), 2);
}
