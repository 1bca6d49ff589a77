// A case opens fitted whole, and the fit it makes once more a turn later is
// for the slide it opened on only: a slide with a view of its own, picked in
// the turn the open settles, shows and keeps that view.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/presentation/canvas_state_node.h"
#include "core/stage/global_stage_canvas.h"

#include <QFileInfo>
#include <QTimer>

#include <cmath>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace user;

namespace {

constexpr double STORED_ZOOM = 1.75;

// A second slide whose stored view is zoomed in on the stage's upper left.
bool write_viewed_slide(const QString& project, const QString& deck, const QString& slide)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    CanvasStateNode view;
    view.zoom = STORED_ZOOM;
    view.center = QPointF(600, 340);
    const QByteArray id = slide.toUtf8(), deck_id = deck.toUtf8(), state = view.to_json_text().toUtf8();
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db,
                                 "INSERT INTO slides (slide_id, deck_id, slide_order, state_json) VALUES (?, ?, 1, ?)",
                                 -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, deck_id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, state.constData(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

double stored_zoom(const CaseFile& file, const QString& slide)
{
    const auto rows = file.rows(QStringLiteral("SELECT state_json FROM slides WHERE slide_id = '%1'").arg(slide));
    if (rows.size() != 1)
        return -1;
    return CanvasStateNode::from_json_text(rows.front().value(QStringLiteral("state_json")).toString()).zoom;
}

// Until every call queued so far has run.
bool turn_over()
{
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    return wait_for([&] { return turned; });
}

} // namespace

TEST(Open3Journey, ASlidePickedAsTheOpenSettlesKeepsItsStoredView)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Quenby v. Ashdown");
    const std::optional<NewCase> made = new_case(s, name);
    ASSERT_TRUE(made);
    const QString project = made->project, first = made->first_slide;
    const QString second = QStringLiteral("slide_view_b02");
    CaseFile file(project);
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Tamsworth Mills")));
    ASSERT_TRUE(write_viewed_slide(project, made->deck, second));
    ASSERT_TRUE(go_to_start_screen(w));

    // The second slide's tile clicked in the very turn the open settles.
    bool picked = false;
    const QMetaObject::Connection settled = QObject::connect(w, &AppMainWindow::case_switch_settled, w,
                                                             [&](const QString& path, bool opened) {
                                                                 if (opened && path == project && !picked)
                                                                     picked = click_tile(w, second);
                                                             });
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, QFileInfo(project).completeBaseName()); }, 30000));
    ASSERT_TRUE(wait_for([&] { return s.project() == project && !w->is_switching_case(); }, 30000));
    QObject::disconnect(settled);
    ASSERT_TRUE(picked) << "the tile was there to click as the open settled";
    ASSERT_TRUE(shown_slide(second));
    ASSERT_TRUE(turn_over());

    // Shown with its own view, not fitted whole.
    GlobalStageCanvas* view = s.view();
    EXPECT_NEAR(view->transform().m11(), STORED_ZOOM, 1e-6);

    // Left and shown again: the view is still its own, and so is the stored one.
    ASSERT_TRUE(click_tile(w, first));
    ASSERT_TRUE(shown_slide(first));
    ASSERT_TRUE(click_tile(w, second));
    ASSERT_TRUE(shown_slide(second));
    EXPECT_NEAR(view->transform().m11(), STORED_ZOOM, 1e-6);
    ASSERT_TRUE(turn_over());
    EXPECT_NEAR(stored_zoom(file, second), STORED_ZOOM, 1e-6);
}
