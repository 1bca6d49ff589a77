// Cases opened through the real window: every slide shown sits on its white
// page, an old case's objects come back, a deleted slide comes back by undo.
#include "app/app_main_window.h"
#include "open_case.h"
#include "core/canvas/canvas_object_item.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "core/storage/slide_store.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_statement.h"
#include "core/undo/undo_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "core/stage/stage_background_item.h"
#include "ui/panels/presentation_timeline/delete_slide_button.h"
#include "ui/panels/presentation_timeline/timeline_list_view.h"
#include "ui/panels/presentation_timeline/timeline_row.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// Writes through the object store of the project that is open, so a project has to be open before
// the call.
void store_rectangle(DatabaseManager* db, const QString& id, const QString& slide_id, double x)
{
    db->objects().update_object(id,
                                {{"object_type", "Rectangle"},
                                 {"slide_id", slide_id},
                                 {"rel_x", x},
                                 {"rel_y", 40.0},
                                 {"rel_w", 100.0},
                                 {"rel_h", 50.0},
                                 {"z_index", 0},
                                 {"metadata_json", "{}"}});
}

// A case whose slides each hold one rectangle "<slide>m_rect".
QString make_case(DatabaseManager* db, const QString& folder, const QString& name, const QStringList& slides)
{
    const QString project = db->create_case_project(name, folder);
    db->open_project(project);
    // The index serves as order and page number and also sets the rectangles apart: the first
    // slide's sits at x 10, the second's at 110, the third's at 210.
    for (int i = 0; i < slides.size(); ++i) {
        SlideRecord record;
        record.slide_order = i;
        record.page_number = i;
        db->slides().save_slide(slides.at(i), record);
        store_rectangle(db, slides.at(i) + "_rect", slides.at(i), 10.0 + 100 * i);
    }
    // Closed again so that the case is not the open project when a test opens it through the
    // window.
    db->close_project();
    return project;
}

// A second connection on the case file, as another program would read it.
QVariantList rows_of(const QString& project, const char* sql)
{
    SqliteConnection conn;
    // A separate connection sees only what has been committed, so a row still held in an open
    // transaction counts as missing here.
    conn.open(project, SqliteConnection::Mode::ReadOnly);
    return conn.prepare(sql).all_rows();
}

// Background items are left out. The result is a set, so the stacking order of the scene does not
// matter to a comparison; without a canvas or a scene it is empty.
std::set<QString> objects_on_canvas()
{
    std::set<QString> found;
    if (QGraphicsScene* scene = context().canvas ? context().canvas->scene() : nullptr)
        for (QGraphicsItem* item : scene->items())
            if (auto* c = dynamic_cast<CanvasObjectItem*>(item); c && !c->is_background())
                found.insert(c->object_id());
    return found;
}

// The shown scene holds the stage's white page, the item the view treats as its page.
::testing::AssertionResult white_page_shown()
{
    GlobalStageCanvas* view = context().canvas;
    QGraphicsScene* scene = view ? view->scene() : nullptr;
    if (!scene)
        return ::testing::AssertionFailure() << "no scene";
    auto* page = dynamic_cast<StageBackgroundItem*>(StageBackgroundItem::find_in(scene));
    if (!page)
        return ::testing::AssertionFailure() << "no white page in the shown scene";
    // A white page in the scene is not enough: the view must point to that same item, or it would
    // still be working with the page of another scene.
    if (page != view->canvas_item())
        return ::testing::AssertionFailure() << "the view's page is another item";
    if (page->brush().color() != QColor(Qt::white) || page->rect() != view->canvas_rect())
        return ::testing::AssertionFailure() << "the page is not the white canvas rectangle";
    return ::testing::AssertionSuccess();
}

// A click on a slide's tile in the timeline.
void click_tile(UIPresentationTimeline* timeline, const QString& slide_id)
{
    for (TimelineRow* row : std::as_const(timeline->rows)) {
        // A slide's position in slide_ids() is also its row in the model, so the index found here
        // leads straight to the tile.
        const int at = int(row->slide_ids().indexOf(slide_id));
        if (at < 0)
            continue;
        // Item views lay out lazily. Without this call the rectangle of a tile just added could be
        // out of date, and the click would miss it.
        row->view->doItemsLayout();
        const QRect tile = row->view->visualRect(row->model->index(at, 0));
        QTest::mouseClick(row->view->viewport(), Qt::LeftButton, {}, tile.center());
        return;
    }
    // Reached only when no row holds the slide. The failure is recorded, but the calling test runs
    // on.
    ADD_FAILURE() << "no tile for " << slide_id.toStdString();
}

// The button is not told which slide to delete; it takes the current one, so the tests pick a tile
// first. A failed assertion here leaves only this helper, not the test.
void click_delete(UIPresentationTimeline* timeline)
{
    auto* button = timeline->findChild<DeleteSlideButton*>();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

std::string current_slide() { return context().presentation_service->current_slide_id.toStdString(); }

// Gives each test a real window of its own and an empty folder for its cases. The database manager
// is fetched from the context after the window is built, because building the window is what
// publishes it.
class CaseRestoreWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<AppMainWindow>();
        window->resize(1500, 1000);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        db = context().database_manager;
    }
    void TearDown() override
    {
        // The databases are closed while the window and its services still exist; only then is the
        // window destroyed.
        db->close_all();
        window.reset();
    }

    // Removed with the fixture, after TearDown has closed the case files and destroyed the window.
    QTemporaryDir cases;
    std::unique_ptr<AppMainWindow> window;
    DatabaseManager* db = nullptr;
};

} // namespace

TEST_F(CaseRestoreWindow, EveryShownSlideSitsOnItsWhitePage)
{
    const QString alpha = make_case(db, cases.path(), "Alpha", {"slide_a1", "slide_a2"});
    const QString beta = make_case(db, cases.path(), "Beta", {"slide_b1"});
    UIPresentationTimeline* timeline = window->parts().presentation_timeline;

    // The steps build on each other and must keep this order: Alpha opens, its second slide is
    // picked, Beta replaces it, Alpha returns, and slide_a2 is picked again so that the delete
    // hits it and leaves slide_a1. An assertion inside a step ends only that step, so the page
    // check after it still runs.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"first open", [&] { ASSERT_TRUE(window_cases::open_case(*window, alpha)); }},
        {"second slide picked", [&] { click_tile(timeline, "slide_a2"); }},
        {"case switch", [&] { ASSERT_TRUE(window_cases::open_case(*window, beta)); }},
        {"reopen", [&] { ASSERT_TRUE(window_cases::open_case(*window, alpha)); }},
        {"second slide again", [&] { click_tile(timeline, "slide_a2"); }},
        {"slide delete", [&] { click_delete(timeline); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        // Lets work queued by the step run before the page is looked at.
        QCoreApplication::processEvents();
        EXPECT_TRUE(white_page_shown()) << name;
    }
    EXPECT_EQ(current_slide(), "slide_a1") << "the remaining slide is shown";
    // Neither the deleted slide's rectangle nor anything from Beta may remain in the scene.
    EXPECT_EQ(objects_on_canvas(), std::set<QString>{"slide_a1_rect"});
}

TEST_F(CaseRestoreWindow, ADeletedSlideComesBackWithItsObjectsOnUndo)
{
    // Three slides, with the middle one deleted, make the undo prove the position too: a slide
    // merely appended would come back as g1, g3, g2.
    const QString project = make_case(db, cases.path(), "Gamma", {"slide_g1", "slide_g2", "slide_g3"});
    ASSERT_TRUE(window_cases::open_case(*window, project));
    UIPresentationTimeline* timeline = window->parts().presentation_timeline;
    click_tile(timeline, "slide_g2");
    ASSERT_EQ(objects_on_canvas(), std::set<QString>{"slide_g2_rect"});

    click_delete(timeline);
    QCoreApplication::processEvents();
    // The deletion has to show in three places: the presentation in memory, the object rows in the
    // case file and the scene on screen.
    EXPECT_EQ(context().presentation_manager->get_slide("slide_g2"), nullptr);
    EXPECT_TRUE(rows_of(project, "SELECT * FROM canvas_objects WHERE slide_id='slide_g2'").isEmpty());
    EXPECT_TRUE(white_page_shown());

    context().undo_manager->undo();
    QCoreApplication::processEvents();
    ASSERT_NE(context().presentation_manager->get_slide("slide_g2"), nullptr);
    // The order is checked in the timeline and then in the file, since either could be right
    // without the other.
    EXPECT_EQ(timeline->rows.at(0)->slide_ids(), (QStringList{"slide_g1", "slide_g2", "slide_g3"}));
    const QVariantList slides = rows_of(project, "SELECT slide_id FROM slides ORDER BY slide_order");
    ASSERT_EQ(slides.size(), 3);
    EXPECT_EQ(slides.at(1).toMap().value("slide_id").toString(), "slide_g2");
    EXPECT_EQ(rows_of(project, "SELECT * FROM canvas_objects WHERE slide_id='slide_g2'").size(), 1);

    // Picking the tile shows that the restored slide can be displayed again with its rectangle,
    // beyond having its rows back.
    click_tile(timeline, "slide_g2");
    EXPECT_EQ(current_slide(), "slide_g2");
    EXPECT_EQ(objects_on_canvas(), std::set<QString>{"slide_g2_rect"});
    EXPECT_TRUE(white_page_shown());
}

TEST_F(CaseRestoreWindow, AnOldLayoutCaseOpensWithItsObjects)
{
    // Written before slides had rows: a file with object rows only.
    const QString project = db->create_case_project("Elder", cases.path());
    {
        // The inner scope destroys this connection before the window opens the same file.
        SqliteConnection old;
        old.open(project, SqliteConnection::Mode::ReadWrite);
        // SQLite refuses a plain CREATE TABLE for a table that already exists, so this has to run
        // before anything else gives the case its tables.
        old.exec("CREATE TABLE canvas_objects (object_id TEXT PRIMARY KEY, object_type TEXT, slide_id TEXT,"
                 " parent_id TEXT, rel_x REAL DEFAULT 0.0, rel_y REAL DEFAULT 0.0, rel_w REAL DEFAULT 0.0,"
                 " rel_h REAL DEFAULT 0.0, rel_rect_x REAL DEFAULT 0.0, rel_rect_y REAL DEFAULT 0.0,"
                 " rotation REAL DEFAULT 0.0, z_index INTEGER DEFAULT 0, is_locked INTEGER DEFAULT 0,"
                 " metadata_json TEXT DEFAULT NULL)");
        // The rows are interleaved on purpose for the order check below: slide_late comes first in
        // the file, though slide_early would come first by name.
        old.exec(
            "INSERT INTO canvas_objects (object_id, object_type, slide_id, rel_x, rel_y, rel_w, rel_h, metadata_json)"
            " VALUES ('late_1', 'Rectangle', 'slide_late', 20, 30, 80, 40, '{}'),"
            " ('early_1', 'Rectangle', 'slide_early', 200, 30, 80, 40, '{}'),"
            " ('late_2', 'Rectangle', 'slide_late', 400, 30, 80, 40, '{}')");
    }

    ASSERT_TRUE(window_cases::open_case(*window, project));
    EXPECT_TRUE(context().status_snackbar->history().value(0).endsWith("Success: Loaded 'Elder'"))
        << context().status_snackbar->history().value(0).toStdString();
    // The slide whose object was stored first becomes the first slide and the one shown.
    EXPECT_EQ(current_slide(), "slide_late");
    EXPECT_EQ(objects_on_canvas(), (std::set<QString>{"late_1", "late_2"}));
    EXPECT_TRUE(white_page_shown());
    // Opening the case also wrote the slide rows it lacked. Order follows first appearance: late_1
    // puts slide_late first, early_1 puts slide_early second, and late_2 adds no third slide.
    const QVariantList slides = rows_of(project, "SELECT slide_id, slide_order FROM slides ORDER BY slide_order");
    ASSERT_EQ(slides.size(), 2);
    EXPECT_EQ(slides.at(0).toMap().value("slide_id").toString(), "slide_late");
    EXPECT_EQ(slides.at(1).toMap().value("slide_id").toString(), "slide_early");

    click_tile(window->parts().presentation_timeline, "slide_early");
    EXPECT_EQ(objects_on_canvas(), std::set<QString>{"early_1"});
}

TEST_F(CaseRestoreWindow, TheNoticeSaysHowTheCaseOpened)
{
    // Only created, never opened or given slides, which is what earns it the "(new)" notice below.
    const QString fresh = db->create_case_project("Fresh", cases.path());
    const QString stored = make_case(db, cases.path(), "Stored", {"slide_s1"});
    const QString damaged = make_case(db, cases.path(), "Damaged", {"slide_d1", "slide_d2"});
    {
        SqliteConnection conn;
        conn.open(damaged, SqliteConnection::Mode::ReadWrite);
        // Only the second slide's state is made unreadable. The case must still open and show a
        // page, while the notice reports the loss.
        conn.exec("UPDATE slides SET state_json='{not json' WHERE slide_id='slide_d2'");
    }
    const struct
    {
        QString project;
        const char* notice;
    } cases_opened[] = {
        {fresh, "Success: Opened 'Fresh' (new)"},
        {stored, "Success: Loaded 'Stored'"},
        {damaged, "Error: Case opened incompletely"},
    };
    // The damaged case counts as opened too: open_case() returns true for it, and only the notice
    // tells it apart from the stored one.
    for (const auto& c : cases_opened) {
        ASSERT_TRUE(window_cases::open_case(*window, c.project)) << c.notice;
        EXPECT_TRUE(window->is_canvas_surface_visible()) << c.notice;
        const QString newest = context().status_snackbar->history().value(0);
        EXPECT_TRUE(newest.endsWith(QString::fromLatin1(c.notice))) << newest.toStdString();
        EXPECT_TRUE(white_page_shown()) << c.notice;
    }
    // Read from the file after two other cases have been opened, so the deck must have been
    // written to the fresh case itself.
    EXPECT_EQ(rows_of(fresh, "SELECT * FROM decks").size(), 1) << "the new case's deck is stored";
}
