// Where objects stand, how they stack and whether they show, each changed
// as a user changes it on a shape, a text box and a picture, undone and
// redone: after every step the row read through a second connection, the
// item on the canvas and the courtroom picture on the second screen agree,
// each step is one undo step and one write of each row it changes.
#include "courtroom_picture_support.h"
#include "row_write_log.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/engines/canvas/handle_layout.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/registries/dock_facade.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"
#include "ui/panels/slide_elements/ui_canvas_stage_selection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

using namespace user;

namespace {

int undo_steps()
{
    UndoManager* undo = context().undo_manager;
    return undo ? undo->stack()->index() : -1;
}

using row_write_log::count_row_writes;
using row_write_log::execute_on;

// A text box placed with the Text tool and typed into; its id.
QString typed_box(AppMainWindow* w, GlobalStageCanvas* view, const CaseFile& file, QPoint at, const QString& words)
{
    QAbstractButton* text_button = button_under_caption(w, QStringLiteral("Text"));
    if (!text_button)
        return {};
    click(text_button);
    click_at(view->viewport(), at);
    auto rows = [&] { return file.objects(QStringLiteral("object_type = 'Text Box'")); };
    if (!wait_for([&] { return rows().size() == 1; }))
        return {};
    const QString id = rows().front().value("object_id").toString();
    auto* box = qobject_cast<TextBoxItem*>(find_object(view, id));
    if (!box || !wait_for([&] { return box->is_editing(); }))
        return {};
    QTest::keyClicks(view->viewport(), words);
    key(w, Qt::Key_Return);
    if (!wait_for([&] { return !box->is_editing(); }) || !wait_for([] { return mode() == QLatin1String("select"); }))
        return {};
    return id;
}

// Where the pointer takes hold of an object: a shape on its outline, any
// other inside.
QPoint grip_of(GlobalStageCanvas* view, CanvasObjectItem* item)
{
    const QRect on_screen = view_rect_of(view, item);
    return qobject_cast<SelectableRectItem*>(item) ? QPoint(on_screen.left() + 1, on_screen.center().y())
                                                   : on_screen.center();
}

// What the canvas shows of an object and what its row holds of the same.
struct Place
{
    QPointF pos;
    QSizeF size;
    double z = 0;
    bool visible = true;
};

Place on_canvas(const CanvasObjectItem* item)
{
    const QRectF rect = item->item_rect().value_or(item->boundingRect());
    return {item->pos(), rect.size(), item->zValue(), item->isVisible()};
}

std::optional<Place> in_row(const CaseFile& file, const QString& id)
{
    const auto row = file.object(id);
    if (!row)
        return std::nullopt;
    const QVariant shown = section_of(*row, "interaction").value("is_visible");
    return Place{{row->value("rel_x").toDouble(), row->value("rel_y").toDouble()},
                 {row->value("rel_w").toDouble(), row->value("rel_h").toDouble()},
                 row->value("z_index").toDouble(),
                 !shown.isValid() || shown.toBool()};
}

bool near(QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01; }
bool near(QSizeF a, QSizeF b)
{
    return std::abs(a.width() - b.width()) < 0.01 && std::abs(a.height() - b.height()) < 0.01;
}

} // namespace

// Each object is dragged, nudged with the Right arrow, resized by its
// bottom-right handle, restacked from the canvas's menu and hidden with
// its eye in Slide Elements; each edit is undone and redone with the keys.
TEST(GeometryEditJourney, MovesResizesRestackingAndHidingAgreeInTheCaseFileAndOnTheCanvasThroughUndoAndRedo)
{
    QTemporaryDir dir;
    StartedCase started(QStringLiteral("Hazel v. Ivy"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QPoint centre = view->viewport()->rect().center();

    QAbstractButton* shape_tool = button_under_caption(w, QStringLiteral("Shape"));
    ASSERT_NE(shape_tool, nullptr);
    click(shape_tool);
    drag_on_view(view, centre + QPoint(-330, -150), centre + QPoint(-170, -40));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size() == 1; }));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    const QString shape_id =
        file.objects(QStringLiteral("object_type = 'Rectangle'")).front().value("object_id").toString();
    const QString box_id = typed_box(w, view, file, centre + QPoint(60, -140), QStringLiteral("Pier 4 ledger"));
    ASSERT_FALSE(box_id.isEmpty()) << "a typed text box";
    const QString png = test_files::write_png(dir.filePath(QStringLiteral("pier.png")), 200, 140, QColor(40, 90, 200));
    const QString picture_id = drop_picture(w, view, file, png, 0.5, 0.72);
    ASSERT_FALSE(picture_id.isEmpty()) << "a dropped picture";
    const QStringList ids{shape_id, box_id, picture_id};
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ProjectorManager* projector = context().projector_manager;
    ASSERT_TRUE(wait_for([&] { return projector && projector->is_showing(); })) << "F5 shows the slide in court";

    auto* panel = qobject_cast<UICanvasStageSelection*>(
        dock_facade()->get_dock(QStringLiteral("Canvas Stage Selection")));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(count_row_writes(project));
    auto writes = [&](const QString& id) {
        return file.count(QStringLiteral("journey_writes"), QStringLiteral("object_id = '%1'").arg(id));
    };

    // The ids in stacking order, bottom first, as the rows and as the canvas say.
    auto stacked = [&](const std::function<double(const QString&)>& z_of) {
        QStringList order = ids;
        std::stable_sort(order.begin(), order.end(),
                         [&](const QString& a, const QString& b) { return z_of(a) < z_of(b); });
        return order;
    };
    auto stored_order = [&] {
        return stacked([&](const QString& id) {
            const auto p = in_row(file, id);
            return p ? p->z : -1.0;
        });
    };
    // Whether the canvas stacks each two objects as their rows do, whatever
    // their kinds: the picture placed last stands over the shape and the
    // text box.
    auto canvas_agrees = [&] {
        const QStringList order = stored_order();
        for (const QString& a : ids)
            for (const QString& b : ids) {
                CanvasObjectItem* x = find_object(view, a);
                CanvasObjectItem* y = find_object(view, b);
                if (!x || !y)
                    return false;
                if (order.indexOf(a) < order.indexOf(b) && !(x->zValue() < y->zValue()))
                    return false;
            }
        return true;
    };
    auto select = [&](CanvasObjectItem* item) {
        if (context().matrix->get_selection() == QStringList{item->object_id()})
            return true;
        key(w, Qt::Key_Escape);
        click_at(view->viewport(), grip_of(view, item));
        return wait_for([&] { return context().matrix->get_selection() == QStringList{item->object_id()}; });
    };

    struct Edit
    {
        const char* name;
        // Makes the edit through the window.
        std::function<void(CanvasObjectItem*)> make;
        // The other objects whose rows the edit writes too (a restacking).
        bool restacks = false;
        // Made on the canvas's selection (picked before the writes are
        // counted: a pick stores the object's own state).
        bool on_selection = true;
    };
    const std::vector<Edit> edits = {
        {"a drag",
         [&](CanvasObjectItem* item) {
             const QPoint from = grip_of(view, item);
             drag_on_view(view, from, from + QPoint(70, 45));
         }},
        {"the Right arrow",
         [&](CanvasObjectItem*) {
             view->setFocus(Qt::MouseFocusReason);
             key(w, Qt::Key_Right);
         }},
        {"the bottom-right handle",
         [&](CanvasObjectItem* item) {
             ASSERT_TRUE(wait_for([&] { return item->handles_visible(); })) << "the handles show";
             // The handle's outer part: inside a small object (a one-line
             // text box) a press moves it.
             const QRectF box = item->bounding_rect();
             const QPoint corner = view->mapFromScene(item->mapToScene(box.bottomRight())) + QPoint(2, 2);
             ASSERT_EQ(item->get_handle_at(item->mapFromScene(view->mapToScene(corner))), ItemHandle::BottomRight)
                 << "the corner handle is under the pointer";
             drag_on_view(view, corner, corner + QPoint(50, 30));
         }},
        {"the canvas menu's restacking",
         [&](CanvasObjectItem* item) {
             const bool on_top = stored_order().back() == item->object_id();
             ASSERT_TRUE(
                 choose_from_context_menu(view, grip_of(view, item),
                                          on_top ? QStringLiteral("Send to Back") : QStringLiteral("Bring to Front")));
         },
         true},
        {"the eye in Slide Elements",
         [&](CanvasObjectItem* item) {
             CanvasSelectionTreeModel* model = panel->tree_manager()->model();
             QTreeView* tree = panel->tree_view();
             ASSERT_TRUE(wait_for([&] { return model->get_item_by_object_id(item->object_id()).isValid(); }));
             QApplication::setActiveWindow(w);
             const QModelIndex eye = model->get_item_by_object_id(item->object_id()).siblingAtColumn(0);
             tree->scrollTo(eye);
             click_at(tree->viewport(), tree->visualRect(eye).center());
         },
         false, false},
    };

    const int first_step = undo_steps();
    for (const QString& id : ids) {
        CanvasObjectItem* item = find_object(view, id);
        ASSERT_NE(item, nullptr);
        SCOPED_TRACE(file.object(id)->value("object_type").toString().toStdString());
        for (const Edit& edit : edits) {
            SCOPED_TRACE(edit.name);
            ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
            // The row and the item agree, and show `expected`.
            auto agree = [&](const Place& expected, const QStringList& order, const char* step) {
                SCOPED_TRACE(step);
                EXPECT_TRUE(wait_for([&] {
                    const auto stored = in_row(file, id);
                    return stored && near(stored->pos, expected.pos) && near(stored->size, expected.size) &&
                        stored->visible == expected.visible && stored_order() == order;
                })) << "the case file";
                const Place shown = on_canvas(item);
                const auto stored = in_row(file, id);
                ASSERT_TRUE(stored);
                EXPECT_TRUE(near(shown.pos, stored->pos))
                    << "the item stands where the row says: " << shown.pos.x() << "," << shown.pos.y() << " / "
                    << stored->pos.x() << "," << stored->pos.y();
                EXPECT_TRUE(near(shown.size, stored->size))
                    << "and is as large: " << shown.size.width() << "x" << shown.size.height() << " / "
                    << stored->size.width() << "x" << stored->size.height();
                EXPECT_EQ(shown.visible, stored->visible) << "and shows as the row says";
                EXPECT_TRUE(wait_for(canvas_agrees)) << "the canvas stacks as the rows do";
                EXPECT_TRUE(wait_for([&] {
                    return courtroom_view::mean_difference(courtroom_view::settled_picture(projector),
                                                           courtroom_view::expected_picture(view)) < 2.0;
                })) << "the courtroom shows the slide as the canvas does";
                // A dropped picture's first transform section says 0, 0 (its
                // row's columns hold its place) until its first edit.
                const auto transform = section_of(*file.object(id), "transform");
                if (std::string_view(step) != "before") {
                    EXPECT_NEAR(transform.value("x").toDouble(), shown.pos.x(), 0.01) << "the transform section";
                    EXPECT_NEAR(transform.value("y").toDouble(), shown.pos.y(), 0.01);
                }
            };
            const Place before = *in_row(file, id);
            const QStringList order_before = stored_order();
            agree(before, order_before, "before");
            if (edit.on_selection) {
                ASSERT_TRUE(select(item));
            }
            execute_on(project, "DELETE FROM journey_writes");
            const int steps = undo_steps();
            edit.make(item);
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; })) << "one undo step";
            const Place made = *in_row(file, id);
            const QStringList order_made = stored_order();
            EXPECT_FALSE(near(made.pos, before.pos) && near(made.size, before.size) && made.visible == before.visible &&
                         order_made == order_before)
                << "the edit changed the row";
            agree(made, order_made, "made");
            auto one_write_each = [&] {
                for (const QString& other : ids) {
                    const bool changed = other == id ||
                        (edit.restacks && order_made.indexOf(other) != order_before.indexOf(other));
                    if (changed) {
                        EXPECT_EQ(writes(other), 1) << "one write of the row of " << other.toStdString();
                    } else {
                        EXPECT_EQ(writes(other), 0) << "no write of the row of " << other.toStdString();
                    }
                }
                execute_on(project, "DELETE FROM journey_writes");
            };
            one_write_each();
            view->viewport()->setFocus(Qt::MouseFocusReason);
            key(w, Qt::Key_Z, Qt::ControlModifier);
            agree(before, order_before, "undone");
            EXPECT_EQ(undo_steps(), steps);
            one_write_each();
            key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            agree(made, order_made, "redone");
            EXPECT_EQ(undo_steps(), steps + 1);
            one_write_each();
            if (!made.visible) {
                // Shown again for the next object's edits, as its own step.
                edit.make(item);
                ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 2; }));
                agree(before, order_before, "shown again");
            }
        }
    }
    // Five edits of each object and the eye's second click: each one step.
    EXPECT_EQ(undo_steps(), first_step + 18);
}

// Every handle of a rectangle dragged past the opposite edge: the
// rectangle turns over there as a corner handle turns it, standing from
// that edge to the pointer, whether the handle is a corner or a side. The
// case file, the canvas and the courtroom agree, and undo and redo bring
// each side back.
TEST(GeometryEditJourney, AHandleDraggedPastTheOppositeEdgeTurnsTheRectangleOverThereAsEveryHandleDoes)
{
    StartedCase started(QStringLiteral("Juniper v. Kale"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QAbstractButton* shape_tool = button_under_caption(w, QStringLiteral("Shape"));
    ASSERT_NE(shape_tool, nullptr);
    click(shape_tool);
    // Well inside the slide, with room on every side for the handles to go.
    drag_on_view(view, view->mapFromScene(QPointF(700, 380)), view->mapFromScene(QPointF(1150, 700)));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size() == 1; }));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    const QString id = file.objects(QStringLiteral("object_type = 'Rectangle'")).front().value("object_id").toString();
    CanvasObjectItem* item = find_object(view, id);
    ASSERT_NE(item, nullptr);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ProjectorManager* projector = context().projector_manager;
    ASSERT_TRUE(wait_for([&] { return projector && projector->is_showing(); })) << "F5 shows the slide in court";

    // The rectangle in scene coordinates as the canvas shows it and as its row holds it.
    auto shown = [&] { return item->mapRectToScene(*item->item_rect()); };
    auto stored = [&]() -> std::optional<QRectF> {
        const auto row = file.object(id);
        if (!row)
            return std::nullopt;
        return QRectF(row->value("rel_x").toDouble() + row->value("rel_rect_x").toDouble(),
                      row->value("rel_y").toDouble() + row->value("rel_rect_y").toDouble(),
                      row->value("rel_w").toDouble(), row->value("rel_h").toDouble());
    };
    auto close = [](const QRectF& a, const QRectF& b, double within) {
        return std::abs(a.left() - b.left()) < within && std::abs(a.top() - b.top()) < within &&
            std::abs(a.right() - b.right()) < within && std::abs(a.bottom() - b.bottom()) < within;
    };
    auto court_agrees = [&] {
        return wait_for([&] {
            return courtroom_view::mean_difference(courtroom_view::settled_picture(projector),
                                                   courtroom_view::expected_picture(view)) < 2.0;
        });
    };
    auto agree = [&](const QRectF& expected, double within, const char* step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(wait_for([&] {
            const auto row = stored();
            return row && close(*row, shown(), 0.01);
        })) << "the case file holds what the canvas shows";
        const QRectF now = shown();
        EXPECT_TRUE(close(now, expected, within))
            << "the canvas shows " << now.left() << "," << now.top() << " to " << now.right() << "," << now.bottom()
            << " where " << expected.left() << "," << expected.top() << " to " << expected.right() << ","
            << expected.bottom() << " was meant";
        EXPECT_TRUE(court_agrees()) << "the courtroom shows the slide as the canvas does";
    };

    // Each handle and where the pointer takes it, past the opposite edge by
    // `beyond` on screen.
    struct Case
    {
        ItemHandle handle;
        const char* name;
    };
    const std::vector<Case> cases = {
        {ItemHandle::BottomRight, "the bottom-right corner"},
        {ItemHandle::TopLeft, "the top-left corner"},
        {ItemHandle::Left, "the middle-left side"},
        {ItemHandle::Right, "the middle-right side"},
        {ItemHandle::Top, "the top side"},
        {ItemHandle::Bottom, "the bottom side"},
    };
    const int beyond = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (context().matrix->get_selection() != QStringList{id})
            click_at(view->viewport(),
                     QPoint(view_rect_of(view, item).left() + 1, view_rect_of(view, item).center().y()));
        ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{id}; }));
        ASSERT_TRUE(wait_for([&] { return item->handles_visible(); })) << "the handles show";
        const QRectF before = shown();
        agree(before, 0.01, "before");
        const QRectF local = *item->item_rect();
        const QPointF grip_local = *handle_layout::handle_point(local, c.handle);
        // A pixel inside the frame, where the pointer takes the handle.
        const QPointF inward = (local.center() - grip_local);
        const QPointF nudge(inward.x() > 0 ? 1 : (inward.x() < 0 ? -1 : 0),
                            inward.y() > 0 ? 1 : (inward.y() < 0 ? -1 : 0));
        const QPoint from = view->mapFromScene(item->mapToScene(grip_local)) + nudge.toPoint();
        ASSERT_EQ(item->get_handle_at(item->mapFromScene(view->mapToScene(from))), std::optional(c.handle))
            << "the handle is under the pointer";
        // Past the opposite edge: over the far side by `beyond` along each axis the handle moves.
        const QPoint across(
            handle_layout::moves_left(c.handle)        ? view->mapFromScene(before.topRight()).x() + beyond
                : handle_layout::moves_right(c.handle) ? view->mapFromScene(before.topLeft()).x() - beyond
                                                       : from.x(),
            handle_layout::moves_top(c.handle)          ? view->mapFromScene(before.bottomLeft()).y() + beyond
                : handle_layout::moves_bottom(c.handle) ? view->mapFromScene(before.topLeft()).y() - beyond
                                                        : from.y());
        const QPointF pointer = view->mapToScene(across) - (view->mapToScene(from) - item->mapToScene(grip_local));
        const int steps = undo_steps();
        drag_on_view(view, from, across);
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; })) << "one undo step";
        // The rectangle now stands from the opposite edge to the pointer;
        // an edge the handle does not move stays where it was.
        QRectF expected = before;
        if (handle_layout::moves_left(c.handle))
            expected = QRectF(QPointF(before.right(), expected.top()), QPointF(pointer.x(), expected.bottom()));
        if (handle_layout::moves_right(c.handle))
            expected = QRectF(QPointF(pointer.x(), expected.top()), QPointF(before.left(), expected.bottom()));
        if (handle_layout::moves_top(c.handle))
            expected = QRectF(QPointF(expected.left(), before.bottom()), QPointF(expected.right(), pointer.y()));
        if (handle_layout::moves_bottom(c.handle))
            expected = QRectF(QPointF(expected.left(), pointer.y()), QPointF(expected.right(), before.top()));
        const double pixel = 1.5 / view->transform().m11();
        agree(expected, pixel, "made");
        const QRectF made = shown();
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_Z, Qt::ControlModifier);
        agree(before, 0.01, "undone");
        key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        agree(made, 0.01, "redone");
        key(w, Qt::Key_Z, Qt::ControlModifier);
        agree(before, 0.01, "undone again for the next handle");
    }
}
