// A slide's picture is encoded away from the window, and still reaches the
// case file: after the user moves to another slide, and when the user quits
// right after an edit, within the quiet period before a capture.
#include "user_driver.h"
#include "case_rows.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace user;

namespace {

// The middle of `object` as a fraction of the slide's page.
QPointF place_on_page(GlobalStageCanvas* view, const QString& object_id)
{
    const CanvasObjectItem* item = find_object(view, object_id);
    const QRectF page = view->canvas_rect();
    if (!item || page.isEmpty())
        return {-1, -1};
    const QPointF c = item->sceneBoundingRect().center();
    return {(c.x() - page.left()) / page.width(), (c.y() - page.top()) / page.height()};
}

} // namespace

TEST(Thumb10Journey, AnEditedSlidesPictureIsStoredAfterASwitchAndAfterQuittingAtOnce)
{
    QTemporaryDir dir;
    const QString red = test_files::write_png(dir.filePath(QStringLiteral("red.png")), 360, 240, QColor(220, 30, 30));
    const QString blue = test_files::write_png(dir.filePath(QStringLiteral("blue.png")), 360, 240, QColor(30, 30, 220));
    StartedCase started(QStringLiteral("Hollis v. Tern"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString first = current_slide();
    ASSERT_FALSE(first.isEmpty());

    const QString left_picture = drop_picture(w, view, file, red, 0.3, 0.5);
    ASSERT_FALSE(left_picture.isEmpty());
    const QPointF red_at = place_on_page(view, left_picture);
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_TRUE(wait_for([&] { return reddish(colour_at(file.thumbnail(first), red_at)); }))
        << "the slide left shows its picture in the case file";

    ASSERT_TRUE(click_tile(w, first));
    ASSERT_TRUE(shown_slide(first));
    const QString last_picture = drop_picture(w, view, file, blue, 0.7, 0.5);
    ASSERT_FALSE(last_picture.isEmpty());
    const QPointF blue_at = place_on_page(view, last_picture);
    // Quit straight away, before the quiet period ends.
    s.window->close();
    s.window.reset();
    const QImage kept = file.thumbnail(first);
    EXPECT_TRUE(bluish(colour_at(kept, blue_at))) << "the edit made just before quitting is in the stored picture";
    EXPECT_TRUE(reddish(colour_at(kept, red_at)));
}
