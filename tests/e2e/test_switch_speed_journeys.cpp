// The case switch's cheaper turns through the real main window: the shapes of
// a closed case are deleted over later turns, and the same case opened again
// shows its own shapes whole and live; a stored full-canvas thumbnail (a case
// written before thumbnails were tile-sized) reaches its timeline tile once
// decoded off the paint; a slide left unchanged still keeps what changed on
// the slide before it.
#include "case_rows.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/lifecycle/project_unloader.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "test_files.h"

#include <QImage>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace user;

namespace {

constexpr int SHAPES = 300;

using case_rows::exec;

QByteArray canvas_png(QColor color) { return test_files::flat_png(QSize(1920, 1080), color); }

// `SHAPES` rectangles on `slide` and a second slide whose stored thumbnail
// is a full-canvas picture of `colour`, written into the closed case file.
bool write_case(const QString& project, const QString& deck, const QString& slide, const QString& second, QColor colour)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    bool ok = exec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    ok = ok &&
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO slides (slide_id, deck_id, slide_order) VALUES (?, ?, ?)", -1,
                           &st, nullptr) == SQLITE_OK;
    const QByteArray second_id = second.toUtf8(), deck_id = deck.toUtf8(), slide_id = slide.toUtf8();
    for (int order = 0; ok && order < 2; ++order) {
        sqlite3_bind_text(st, 1, order == 0 ? slide_id.constData() : second_id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, deck_id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, order);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ok = ok &&
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO slide_thumbnails (slide_id, image_data) VALUES (?, ?)", -1, &st,
                           nullptr) == SQLITE_OK;
    const QByteArray png = canvas_png(colour);
    sqlite3_bind_text(st, 1, second_id.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(st, 2, png.constData(), int(png.size()), SQLITE_TRANSIENT);
    ok = ok && sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    ok = ok && case_rows::insert_rectangles(db, slide, QStringLiteral("shape_"), SHAPES, case_rows::in_rows_of_25);
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

// The canvas shows exactly the case's own shapes, each where it is stored.
bool shows_shapes(GlobalStageCanvas* view)
{
    int shown = 0;
    for (CanvasObjectItem* item : canvas_objects(view)) {
        const int i = item->object_id().mid(6).toInt();
        if (!item->object_id().startsWith(QStringLiteral("shape_")) ||
            item->pos() != QPointF(20.0 + (i % 25) * 70, 20.0 + (i / 25) * 50))
            return false;
        ++shown;
    }
    return shown == SHAPES;
}

} // namespace

TEST(SwitchSpeedJourney, AClosedCasesShapesGoAndTheCaseOpenedAgainIsWholeLiveAndShowsItsOldThumbnail)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Hawthorne v. Pell");
    const std::optional<NewCase> made = new_case(s, name);
    ASSERT_TRUE(made);
    const QString project = made->project, first = made->first_slide, deck = made->deck;
    CaseFile file(project);
    const QString second = QStringLiteral("slide_oldthumb001");

    // Written while another case is open, then opened from Recent Cases.
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Ashgrove Mills"), project,
                       [&] { return write_case(project, deck, first, second, QColor(Qt::blue)); }));
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(shown_slide(
        first, [&] { return shows_shapes(view); }, 30000));

    // The old full-canvas picture reaches the second slide's tile, scaled.
    ASSERT_TRUE(wait_for([&] {
        PresentationSlideWidget* tile = tile_of(w, second);
        return tile && !tile->thumbnail_label->pixmap().isNull();
    }));
    const QImage shown = tile_of(w, second)->thumbnail_label->pixmap().toImage();
    EXPECT_EQ(shown.size(), PresentationSlideWidget::THUMB_SIZE);
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::blue));

    // Closed by another case and opened again: the first opening's shapes
    // are all deleted, and the same ids on the canvas are the new ones.
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Corbin Estate"), project));
    view = s.view();
    ASSERT_TRUE(shown_slide(
        first, [&] { return shows_shapes(view); }, 30000));
    ASSERT_TRUE(wait_for([] { return ProjectUnloader::pending_deletions() == 0; }));
    ASSERT_TRUE(shows_shapes(view));

    // Live: every shape selected and nudged with the keys moves, and its row is stored.
    CanvasObjectItem* shape = find_object(view, QStringLiteral("shape_0"));
    ASSERT_NE(shape, nullptr);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([] {
        SelectionManager* selection = context().selection_manager;
        return selection && selection->get_selected_items().size() == SHAPES;
    }));
    key(w, Qt::Key_Right);
    ASSERT_TRUE(wait_for([&] { return file.object(QStringLiteral("shape_0"))->value("rel_x").toDouble() > 20.0; }));
    EXPECT_GT(shape->pos().x(), 20.0);

    // Left for the other slide and back: the nudged shape stays where it went.
    ASSERT_TRUE(click_tile(w, second));
    ASSERT_TRUE(shown_slide(second));
    ASSERT_TRUE(click_tile(w, first));
    ASSERT_TRUE(shown_slide(first));
    CanvasObjectItem* again = find_object(view, QStringLiteral("shape_0"));
    ASSERT_NE(again, nullptr);
    EXPECT_GT(again->pos().x(), 20.0);
    EXPECT_EQ(file.object(QStringLiteral("shape_0"))->value("rel_x").toDouble(), again->pos().x());
}
