// A switch from a large case to another large case from Recent Cases: the
// window keeps turning its event loop while the old case closes and the new
// one opens, the new case shows whole, and an edit made right after the
// switch lands in the new case's file and none in the old one's.
#include "case_rows.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <utility>

#include <gtest/gtest.h>

using namespace user;

namespace {

constexpr int SHAPES = 3000;

// Every turn of the event loop while it lives: how many, the longest wait
// between two, and how many came before `target` was the open case.
class TurnWatch : public QObject
{
public:
    TurnWatch(Session& s, QString target) : session(s), target(std::move(target))
    {
        clock.start();
        connect(&timer, &QTimer::timeout, this, [this] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
            ++turns;
            if (session.project() != this->target)
                ++before_open;
        });
        timer.start(0);
    }
    Session& session;
    const QString target;
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    int turns = 0;
    int before_open = 0;
};

} // namespace

TEST(Switch3Journey, ALargeCaseSwitchedToAnotherFromRecentCasesKeepsTheWindowTurningAndTakesTheNextEdit)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString old_name = QStringLiteral("Halloran v. Brightwater");
    const QString new_name = QStringLiteral("Pembury Freight");
    const std::optional<NewCase> old_case = new_case(s, old_name);
    ASSERT_TRUE(old_case);
    ASSERT_TRUE(go_to_start_screen(w));
    const std::optional<NewCase> new_one = new_case(s, new_name);
    ASSERT_TRUE(new_one);
    ASSERT_TRUE(case_rows::write_rectangles(old_case->project, old_case->first_slide, QStringLiteral("a_"), SHAPES,
                                            case_rows::in_rows_of_25));
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Scratch Pad Matter")));
    ASSERT_TRUE(case_rows::write_rectangles(new_one->project, new_one->first_slide, QStringLiteral("b_"), SHAPES,
                                            case_rows::in_rows_of_25));
    CaseFile old_file(old_case->project), new_file(new_one->project);

    // The large old case, open and whole.
    ASSERT_TRUE(go_to_start_screen(w));
    // Recent Cases lists it by its file's name, which drops the dot.
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, QString(old_name).remove(QLatin1Char('.'))); }, 30000));
    ASSERT_TRUE(wait_for(
        [&] {
            return s.project() == old_case->project && w->is_canvas_surface_visible() &&
                shows_only(s.view(), QStringLiteral("a_"), SHAPES);
        },
        60000));

    // From Recent Cases to the other large case. The click is handled
    // before the loop turns again, so every turn counted is the switch's.
    ASSERT_TRUE(go_to_start_screen(w));
    auto watch = std::make_unique<TurnWatch>(s, new_one->project);
    ASSERT_TRUE(double_click_list_row(w, new_name)) << "the case is in Recent Cases";
    ASSERT_TRUE(wait_for(
        [&] {
            return s.project() == new_one->project && w->is_canvas_surface_visible() &&
                shows_only(s.view(), QStringLiteral("b_"), SHAPES);
        },
        60000))
        << "the new case shows whole";
    EXPECT_GT(watch->before_open, 0) << "the window answered between the close of the old case and the open";
    EXPECT_GT(watch->turns, watch->before_open) << "and between the open and the case whole";
    // A diagnostic only: the machine's load decides it.
    std::printf("switch3: longest wait between turns %lld ms over %d turns\n", qlonglong(watch->longest), watch->turns);
    watch.reset();

    // An edit right after the switch: a shape nudged with the keys.
    GlobalStageCanvas* view = s.view();
    const QString nudged = QStringLiteral("b_0");
    CanvasObjectItem* shape = find_object(view, nudged);
    ASSERT_NE(shape, nullptr);
    SelectionManager* selection = context().selection_manager;
    ASSERT_NE(selection, nullptr);
    const double before = shape->pos().x();
    selection->select_item(shape);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Right);
    const double moved_to = shape->pos().x();
    ASSERT_GT(moved_to, before);
    ASSERT_TRUE(wait_for([&] {
        const std::optional<QVariantMap> row = new_file.object(nudged);
        return row && row->value(QStringLiteral("rel_x")).toDouble() == moved_to;
    })) << "the edit is in the new case's file";
    EXPECT_EQ(old_file.count(QStringLiteral("canvas_objects"), QStringLiteral("object_id LIKE 'b\\_%' ESCAPE '\\'")), 0)
        << "none of the new case's shapes reached the old case's file";
    const std::optional<QVariantMap> old_first = old_file.object(QStringLiteral("a_0"));
    ASSERT_TRUE(old_first);
    EXPECT_EQ(old_first->value(QStringLiteral("rel_x")).toDouble(), case_rows::in_rows_of_25(0).x())
        << "the old case's shapes are as they were";
    EXPECT_EQ(old_file.count(QStringLiteral("canvas_objects"), QStringLiteral("object_id LIKE 'a\\_%' ESCAPE '\\'")),
              SHAPES);
}
