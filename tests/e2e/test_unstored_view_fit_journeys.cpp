// A slide first shown by a switch, with no view stored for it, is fitted
// whole as the case's first slide was at its open, and that view is what is
// stored for it once it is left.
#include "case_rows.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/presentation/canvas_state_node.h"
#include "core/stage/global_stage_canvas.h"

#include <QLabel>
#include <QTimer>

#include <cmath>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace user;

namespace {

constexpr int SHAPES = 40;

// A second slide with rectangles and no stored view, as an import or an
// older build leaves it.
bool write_second_slide(const QString& project, const QString& deck, const QString& slide)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    bool ok = case_rows::exec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    ok = ok &&
        sqlite3_prepare_v2(db, "INSERT INTO slides (slide_id, deck_id, slide_order) VALUES (?, ?, 1)", -1, &st,
                           nullptr) == SQLITE_OK;
    const QByteArray id = slide.toUtf8(), deck_id = deck.toUtf8();
    if (ok) {
        sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, deck_id.constData(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    ok = ok && case_rows::insert_rectangles(db, slide, QStringLiteral("r_"), SHAPES, case_rows::in_rows_of_25);
    ok = ok && case_rows::exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

// The whole stage, to the pixel, inside the canvas' viewport.
bool stage_in_sight(GlobalStageCanvas* view)
{
    const QRect stage = view->mapFromScene(view->canvas_rect()).boundingRect();
    return view->viewport()->rect().adjusted(-1, -1, 1, 1).contains(stage);
}

QString percent_shown(QWidget* window)
{
    // The map editor's level label shares the name (the theme styles both):
    // the canvas's readout is the one on screen.
    for (const QLabel* label : window->findChildren<QLabel*>(QStringLiteral("ZoomPercentLabel")))
        if (label->isVisible())
            return label->text();
    return {};
}

} // namespace

TEST(Switch7Journey, ASlideWithNoStoredViewIsFittedWholeWhenSwitchedToAsAtTheCaseOpen)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    // A window narrower than the stage: fitting the height alone cuts the
    // slide's sides off.
    w->resize(1100, 900);
    const QString name = QStringLiteral("Harrow v. Delacourt");
    const std::optional<NewCase> made = new_case(s, name);
    ASSERT_TRUE(made);
    const QString project = made->project, first = made->first_slide;
    const QString second = QStringLiteral("slide_rows_b01");
    CaseFile file(project);
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Penrose Holdings"), project,
                       [&] { return write_second_slide(project, made->deck, second); }));
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(wait_for([] { return !current_slide().isEmpty(); }, 30000));
    const QString here = current_slide();
    const QString there = here == first ? second : first;
    ASSERT_TRUE(shown_slide(here));
    ASSERT_TRUE(wait_for([&] { return stage_in_sight(view); })) << "the case opens on the whole slide";
    // The open's own queued work done (it fits the slide once more a turn
    // later), as it is long before a user's first click.
    bool turned = false;
    QTimer::singleShot(0, w, [&] { turned = true; });
    ASSERT_TRUE(wait_for([&] { return turned; }));
    const double open_zoom = view->transform().m11();
    const QString open_percent = percent_shown(w);
    ASSERT_FALSE(open_percent.isEmpty());

    // Its tile clicked: the slide with no stored view shows whole, at the
    // open's zoom, and the zoom strip says so.
    ASSERT_TRUE(click_tile(w, there));
    ASSERT_TRUE(shown_slide(there));
    //=%f\n", view->transform().m11());
    EXPECT_TRUE(wait_for([&] { return stage_in_sight(view); })) << "zoom " << view->transform().m11();
    EXPECT_NEAR(view->transform().m11(), open_zoom, 1e-9);
    EXPECT_EQ(percent_shown(w), open_percent);

    // Left again: the view it was shown with is the one stored for it.
    ASSERT_TRUE(click_tile(w, here));
    ASSERT_TRUE(shown_slide(here));
    ASSERT_TRUE(wait_for([&] {
        const auto rows = file.rows(QStringLiteral("SELECT state_json FROM slides WHERE slide_id = '%1'").arg(there));
        if (rows.size() != 1)
            return false;
        const CanvasStateNode stored = CanvasStateNode::from_json_text(
            rows.front().value(QStringLiteral("state_json")).toString());
        return std::abs(stored.zoom - open_zoom) < 1e-6;
    })) << "the fitted view is stored with the slide left";
    // And shown again as stored: whole.
    ASSERT_TRUE(click_tile(w, there));
    ASSERT_TRUE(shown_slide(there));
    EXPECT_TRUE(stage_in_sight(view));
    EXPECT_EQ(percent_shown(w), open_percent);
}
