// Edits that had no way back: a picture dropped on a PDF page replacing
// it, Add slide and a slide dragged to another place on the timeline. Each
// is one Ctrl+Z with the case file back as it was, and Ctrl+Shift+Z does it
// again.
#include "shown_widgets.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "transcript_journey_support.h"
#include "ui/panels/presentation_timeline/timeline_list_view.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace user;

namespace {

void undo_on(QWidget* target, AppMainWindow* w)
{
    target->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    key(w, Qt::Key_Z, Qt::ControlModifier);
}

void redo_on(QWidget* target, AppMainWindow* w)
{
    target->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}

// The visible deck list holding `count` tiles.
TimelineListView* deck_list(AppMainWindow* w, int count)
{
    for (TimelineListView* list : w->parts().presentation_timeline->findChildren<TimelineListView*>())
        if (list->isVisible() && list->model() && list->model()->rowCount() == count)
            return list;
    return nullptr;
}

QStringList tile_order(TimelineListView* list)
{
    QStringList ids;
    for (int i = 0; list && i < list->model()->rowCount(); ++i)
        ids.append(list->slide_id_at(i));
    return ids;
}

} // namespace

// A picture dropped on a highlighted PDF page takes its place; Ctrl+Z
// brings back the page with its highlight and takes the picture away, on
// the canvas and in the case file; Ctrl+Shift+Z replaces it again.
TEST(Undo3Journey, APictureDroppedOnAPageIsUndoneWithThePagesHighlight)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath(QStringLiteral("lease.pdf")), 2);
    const QString png = test_files::write_png(files.filePath(QStringLiteral("photo.png")), 400, 300);
    StartedCase started(QStringLiteral("Larch v. Penn"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    CanvasObjectItem* page = drop_page(w, view, pdf);
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();
    ASSERT_TRUE(drag_highlight_on(w, view, page));
    const QString on_page = QStringLiteral("parent_id = '%1'").arg(page_id);
    ASSERT_TRUE(wait_for([&] { return file.objects(on_page).size() == 1; })) << "the highlight is stored on the page";
    const QString highlight_id = file.objects(on_page).front().value(QStringLiteral("object_id")).toString();
    ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String("select"); }));

    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, view_rect_of(view, page).center()), {png}));
    ASSERT_TRUE(wait_for([&] { return first_image(view) && !find_object(view, page_id); }))
        << "the picture replaces it";
    const QString image_id = first_image(view)->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(image_id).has_value() && !file.object(page_id).has_value(); }));
    EXPECT_FALSE(file.object(highlight_id).has_value()) << "the highlight went with its page";

    undo_on(view->viewport(), w);
    ASSERT_TRUE(wait_for([&] { return find_object(view, page_id) && !find_object(view, image_id); }))
        << "Ctrl+Z puts the page back in the picture's place";
    EXPECT_TRUE(wait_for([&] {
        return file.object(page_id).has_value() && file.object(highlight_id).has_value() &&
            !file.object(image_id).has_value();
    })) << "and its rows, the highlight's with them, while the picture's is gone";
    ASSERT_TRUE(file.object(highlight_id).has_value());
    EXPECT_EQ(file.object(highlight_id)->value(QStringLiteral("parent_id")).toString(), page_id);
    EXPECT_NE(find_object(view, highlight_id), nullptr) << "the highlight shows on the page again";

    redo_on(view->viewport(), w);
    EXPECT_TRUE(wait_for([&] { return find_object(view, image_id) && !find_object(view, page_id); }));
    EXPECT_TRUE(wait_for([&] {
        return file.object(image_id).has_value() && !file.object(page_id).has_value() &&
            !file.object(highlight_id).has_value();
    })) << "Ctrl+Shift+Z replaces the page again";
}

// Add slide, then Ctrl+Z: the new slide, its tile and its row are gone and
// the slide shown before is back on the canvas; Ctrl+Shift+Z brings the new
// slide back and shows it.
TEST(Undo3Journey, AddSlideIsUndoneAndRedone)
{
    QTemporaryDir files;
    const QString png = test_files::write_png(files.filePath(QStringLiteral("plan.png")), 300, 200);
    StartedCase started(QStringLiteral("Sedge Holdings"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString first = current_slide();
    ASSERT_FALSE(first.isEmpty());
    const QString image_id = drop_picture(w, s.view(), file, png, 0.5);
    ASSERT_FALSE(image_id.isEmpty());
    const QString added = add_slide(w, file);
    ASSERT_FALSE(added.isEmpty());
    ASSERT_EQ(file.count(QStringLiteral("slides")), 2);

    undo_on(s.view()->viewport(), w);
    EXPECT_TRUE(wait_for([&] { return file.count(QStringLiteral("slides")) == 1; })) << "the new slide's row is gone";
    EXPECT_EQ(file.count(QStringLiteral("slides"), QStringLiteral("slide_id = '%1'").arg(first)), 1);
    EXPECT_TRUE(wait_for([&] { return tile_of(w, added) == nullptr; })) << "and its tile";
    EXPECT_TRUE(shown_slide(first, [&] { return find_object(s.view(), image_id) != nullptr; }))
        << "the slide shown before is on the canvas with its picture";
    EXPECT_TRUE(file.object(image_id).has_value());

    redo_on(s.view()->viewport(), w);
    EXPECT_TRUE(wait_for([&] { return file.count(QStringLiteral("slides")) == 2; }));
    EXPECT_EQ(file.count(QStringLiteral("slides"), QStringLiteral("slide_id = '%1'").arg(added)), 1);
    EXPECT_TRUE(wait_for([&] { return tile_of(w, added) != nullptr; })) << "its tile is back";
    EXPECT_TRUE(shown_slide(added)) << "and it shows";
}

// The third slide dragged to the front of its deck; Ctrl+Z on the timeline
// puts it back at the end, in the tiles and in the stored order;
// Ctrl+Shift+Z moves it to the front again.
TEST(Undo3Journey, ASlideDraggedOnTheTimelineIsPutBackByUndo)
{
    StartedCase started(QStringLiteral("Rowan v. Ashby"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString first = current_slide();
    const QString second = add_slide(w, file);
    const QString moved = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_FALSE(moved.isEmpty());
    TimelineListView* list = nullptr;
    ASSERT_TRUE(wait_for([&] { return (list = deck_list(w, 3)) != nullptr; }));
    ASSERT_EQ(tile_order(list), (QStringList{first, second, moved}));
    const auto order_of = [&](const QString& id) {
        const std::vector<QVariantMap> rows = file.rows(
            QStringLiteral("SELECT slide_order FROM slides WHERE slide_id = '%1'").arg(id));
        return rows.size() == 1 ? rows.front().value(QStringLiteral("slide_order")).toInt() : -1;
    };

    list->setCurrentIndex(list->model()->index(2, 0));
    // The list's own drag, released left of the first tile's middle.
    const std::unique_ptr<QMimeData> dragged(list->model()->mimeData({list->model()->index(2, 0)}));
    const QRect front = list->visualRect(list->model()->index(0, 0));
    ASSERT_TRUE(list->process_drop(dragged.get(), QPoint(front.left() + 4, front.center().y()), list));
    ASSERT_TRUE(wait_for([&] { return order_of(moved) == 0 && order_of(first) == 1 && order_of(second) == 2; }))
        << "the new order is stored";
    ASSERT_EQ(tile_order(list), (QStringList{moved, first, second}));

    undo_on(list, w);
    EXPECT_TRUE(wait_for([&] {
        return tile_order(list) == QStringList{first, second, moved};
    })) << "the tiles are back in their order";
    EXPECT_TRUE(wait_for([&] { return order_of(first) == 0 && order_of(second) == 1 && order_of(moved) == 2; }))
        << "and so is the stored order";

    redo_on(list, w);
    EXPECT_TRUE(wait_for([&] { return tile_order(list) == QStringList{moved, first, second}; }));
    EXPECT_TRUE(wait_for([&] { return order_of(moved) == 0 && order_of(first) == 1 && order_of(second) == 2; }));
}

// A transcript dropped on a picture cannot take its place: it is filed as
// if dropped beside it, and the picture stays, on the canvas and in the
// case file.
TEST(Undo3Journey, ATranscriptDroppedOnAPictureIsFiledAndThePictureStays)
{
    QTemporaryDir files;
    const QString png = test_files::write_png(files.filePath(QStringLiteral("scene.png")), 400, 300);
    const QString transcript = write_qa_transcript(files.filePath(QStringLiteral("Vale deposition.txt")), 6);
    ASSERT_FALSE(transcript.isEmpty());
    StartedCase started(QStringLiteral("Vale v. Moor"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString picture = drop_picture(w, view, file, png, 0.5);
    ASSERT_FALSE(picture.isEmpty());

    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, view_rect_of(view, find_object(view, picture)).center()),
                           {transcript}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(view) != nullptr; }))
        << "the transcript is placed, not dropped on the floor";
    const QString source = first_object_of<TranscriptControllerItem>(view)->source_id();
    EXPECT_TRUE(
        wait_for([&] { return file.count("video_sources", QStringLiteral("source_id='%1'").arg(source)) == 1; }));
    EXPECT_NE(find_object(view, picture), nullptr) << "the picture stays on the canvas";
    EXPECT_TRUE(file.object(picture).has_value()) << "and in the case file";
}
