// Switching between two large slides through their timeline tiles: each is
// shown whole and painted, the edit made on the slide left just before the
// switch reaches the case file, and Slide Elements and the selection follow
// the slide switched to, on the first visit and on the way back to the
// slide's kept scene.
#include "case_rows.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "core/registries/dock_facade.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"
#include "ui/panels/slide_elements/ui_canvas_stage_selection.h"

#include <QEvent>

#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace user;

namespace {

// Above the size whose switch paints in a turn of its own.
constexpr int SHAPES = 1200;

bool write_case(const QString& project, const QString& deck, const QString& first, const QString& second)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    bool ok = case_rows::exec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    ok = ok &&
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO slides (slide_id, deck_id, slide_order) VALUES (?, ?, ?)", -1,
                           &st, nullptr) == SQLITE_OK;
    const QByteArray deck_id = deck.toUtf8();
    const QByteArray ids[] = {first.toUtf8(), second.toUtf8()};
    for (int order = 0; ok && order < 2; ++order) {
        sqlite3_bind_text(st, 1, ids[order].constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, deck_id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, order);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ok = ok && case_rows::insert_rectangles(db, first, QStringLiteral("a_"), SHAPES, case_rows::in_rows_of_25);
    ok = ok && case_rows::insert_rectangles(db, second, QStringLiteral("b_"), SHAPES, case_rows::in_rows_of_25);
    ok = ok && case_rows::exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

CanvasSelectionTreeModel* elements_model()
{
    auto* panel = qobject_cast<UICanvasStageSelection*>(
        dock_facade()->get_dock(QStringLiteral("Canvas Stage Selection")));
    return panel ? panel->tree_manager()->model() : nullptr;
}

// Slide Elements lists the slide's shapes and none of the other slide's.
bool lists_slide(const QString& own, const QString& other)
{
    CanvasSelectionTreeModel* model = elements_model();
    return model && model->get_item_by_object_id(own + QStringLiteral("0")).isValid() &&
        model->get_item_by_object_id(own + QString::number(SHAPES - 1)).isValid() &&
        !model->get_item_by_object_id(other + QStringLiteral("0")).isValid();
}

// The selection registers the slide's shapes only, and selects none.
bool registers_slide(const QString& prefix)
{
    SelectionManager* selection = context().selection_manager;
    if (!selection || !selection->get_selected_items().isEmpty())
        return false;
    const QList<CanvasObjectItem*> items = selection->get_all_items();
    return items.size() == SHAPES && std::all_of(items.cbegin(), items.cend(), [&](const CanvasObjectItem* item) {
               return item->object_id().startsWith(prefix);
           });
}

// Paints of the canvas viewport, since it was made, while the canvas shows
// `slide`: made before the tile is clicked, it also counts a switch that
// painted before the click returned.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget* viewport, QString slide) : m_slide(std::move(slide)) { viewport->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && current_slide() == m_slide)
            ++paints;
        return false;
    }
    int paints = 0;

private:
    QString m_slide;
};

} // namespace

TEST(Switch2Journey, TwoLargeSlidesSwitchWholeThroughTheirTilesKeepTheLastEditAndListTheirOwnElements)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Quarry v. Lindqvist");
    const std::optional<NewCase> made = new_case(s, name);
    ASSERT_TRUE(made);
    const QString project = made->project, first = made->first_slide;
    const QString second = QStringLiteral("slide_large_b01");
    CaseFile file(project);
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Ostrander Trust"), project,
                       [&] { return write_case(project, made->deck, first, second); }));
    GlobalStageCanvas* view = s.view();
    // The case opens on one of them (the one its session last showed).
    ASSERT_TRUE(wait_for([] { return !current_slide().isEmpty(); }, 60000));
    const bool on_first = current_slide() == first;
    const QString here = on_first ? first : second, there = on_first ? second : first;
    const QString mine = on_first ? QStringLiteral("a_") : QStringLiteral("b_");
    const QString theirs = on_first ? QStringLiteral("b_") : QStringLiteral("a_");
    ASSERT_TRUE(shown_slide(
        here, [&] { return shows_only(view, mine, SHAPES); }, 60000));
    ASSERT_TRUE(wait_for([&] { return lists_slide(mine, theirs); }, 60000));

    // A shape nudged with the keys, and the other slide's tile clicked at once.
    const QString nudged = mine + QStringLiteral("0");
    CanvasObjectItem* shape = find_object(view, nudged);
    ASSERT_NE(shape, nullptr);
    SelectionManager* selection = context().selection_manager;
    ASSERT_NE(selection, nullptr);
    selection->select_item(shape);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Right);
    const double moved_to = shape->pos().x();
    ASSERT_GT(moved_to, 20.0);
    // The other slide, built on its first visit: whole, painted, listed.
    auto watch = std::make_unique<PaintWatch>(view->viewport(), there);
    ASSERT_TRUE(click_tile(w, there));
    ASSERT_TRUE(shown_slide(
        there, [&] { return shows_only(view, theirs, SHAPES); }, 60000));
    ASSERT_TRUE(wait_for([&] { return watch->paints > 0 && view->viewport()->updatesEnabled(); }))
        << "the slide switched to is painted";
    ASSERT_TRUE(wait_for([&] { return lists_slide(theirs, mine); }, 60000));
    EXPECT_TRUE(wait_for([&] { return registers_slide(theirs); }));
    // The nudge made just before leaving is in the case file.
    ASSERT_TRUE(wait_for([&] {
        const std::optional<QVariantMap> row = file.object(nudged);
        return row && row->value(QStringLiteral("rel_x")).toDouble() == moved_to;
    })) << "the leaving slide's last edit is stored";

    // Back to the first slide's kept scene: whole and painted with the
    // nudged shape where it went, its own elements and registrations.
    watch = std::make_unique<PaintWatch>(view->viewport(), here);
    ASSERT_TRUE(click_tile(w, here));
    ASSERT_TRUE(shown_slide(
        here, [&] { return shows_only(view, mine, SHAPES); }, 60000));
    ASSERT_TRUE(wait_for([&] { return watch->paints > 0 && view->viewport()->updatesEnabled(); }))
        << "the slide switched back to is painted";
    CanvasObjectItem* again = find_object(view, nudged);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pos().x(), moved_to);
    ASSERT_TRUE(wait_for([&] { return lists_slide(mine, theirs); }, 60000));
    EXPECT_TRUE(wait_for([&] { return registers_slide(mine); }));

    // Once more there and back with nothing written meanwhile: each slide
    // takes back the registrations it left with.
    for (const auto& [to, own, other] : {std::tuple{there, theirs, mine}, std::tuple{here, mine, theirs}}) {
        SCOPED_TRACE(to.toStdString());
        watch = std::make_unique<PaintWatch>(view->viewport(), to);
        ASSERT_TRUE(click_tile(w, to));
        ASSERT_TRUE(shown_slide(
            to, [&] { return shows_only(view, own, SHAPES); }, 60000));
        ASSERT_TRUE(wait_for([&] { return watch->paints > 0 && view->viewport()->updatesEnabled(); }));
        ASSERT_TRUE(wait_for([&] { return lists_slide(own, other); }, 60000));
        EXPECT_TRUE(wait_for([&] { return registers_slide(own); }));
    }

    // Every shape of it answers a select-all, as a registered one does.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return selection->get_selected_items().size() == SHAPES; }));
}
