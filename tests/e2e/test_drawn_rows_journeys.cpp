// Objects drawn with the drawing tools through the real main window, with
// the show live on the second screen: while the mouse is still down the
// case file (read through a second connection) holds the drawing only as
// an unfinished mark, never its half-drawn size, and the courtroom does not
// show it; once the mouse comes up its row holds what the canvas shows
// (place, size, colours, what a callout calls out), the addition is one
// undo step, and undo and redo take the row and the courtroom picture with
// them. Runs over two offscreen screens.
#include "courtroom_picture_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/callout_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "focus_journey_support.h"
#include "test_files.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace user;
using namespace courtroom_view;

namespace {

ProjectorManager* projector() { return context().projector_manager.data(); }

// The stack's index is the number of steps now applied, so a new step raises it by one and an undo
// lowers it. Without an undo manager it is -1, which an empty stack (0) can never give.
int undo_steps()
{
    UndoManager* undo = context().undo_manager;
    return undo ? undo->stack()->index() : -1;
}

QString last_step_text()
{
    UndoManager* undo = context().undo_manager;
    // The index points at the next step to redo, so the last one applied sits just before it: with
    // three applied, its text is at 2. At index 0 there is none, and the answer is empty.
    return undo && undo->stack()->index() > 0 ? undo->stack()->text(undo->stack()->index() - 1) : QString();
}

bool start_show(AppMainWindow* w, GlobalStageCanvas* view)
{
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    // The manager is looked up again on each poll and may still be null. Showing alone is not
    // enough: the window must exist too before the journey goes on.
    return wait_for([&] { return projector() && projector()->is_showing() && projector()->window(); });
}

// Key presses need the main window active again once the show is up. The window comes first,
// because a widget in an inactive window gets the focus only when that window is activated.
void back_to_canvas(AppMainWindow* w, GlobalStageCanvas* view)
{
    QApplication::setActiveWindow(w);
    view->viewport()->setFocus(Qt::MouseFocusReason);
}

bool court_shows_canvas(GlobalStageCanvas* view)
{
    // Both pictures are taken afresh on each poll, so a late repaint on either side can still
    // bring them together. The mean difference may stay just under 2.0, which leaves room for
    // small rendering differences.
    return wait_for([&] { return mean_difference(settled_picture(projector()), expected_picture(view)) < 2.0; }, 10000);
}

// In a move event the changed button is none, and the held one is carried in the set of buttons.
// Without the left button there, the move would read as hovering and not as a drag.
void move_held(QWidget* port, QPoint to)
{
    QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &move);
}

// The one row `where` adds to those there were; empty while there is none.
QVariantMap added_row(const CaseFile& file, const QString& where, const QStringList& before)
{
    for (const QVariantMap& row : file.objects(where))
        if (!before.contains(row.value(QStringLiteral("object_id")).toString()))
            return row;
    return {};
}

QStringList ids_of(const std::vector<QVariantMap>& rows)
{
    QStringList ids;
    for (const QVariantMap& row : rows)
        ids.append(row.value(QStringLiteral("object_id")).toString());
    return ids;
}

bool unfinished(const QVariantMap& row)
{
    // A row without the mark reads as false, and so counts as finished.
    return section_of(row, "interaction").value(QStringLiteral("is_draft")).toBool();
}

// One turn of the journey for one tool. The place of the drag is a function, not a fixed pair, so
// that it is worked out from the view as it stands once the tool is armed.
struct Drawn
{
    const char* name;
    // Arms the tool.
    std::function<bool(AppMainWindow*)> arm;
    // Where the drag starts and ends on the view.
    std::function<std::pair<QPoint, QPoint>(GlobalStageCanvas*)> span;
    const char* stored_type;
    // The undo stack's text for the addition, which need not match the stored type: a "Rectangle"
    // is added by "Add Rect".
    const char* step;
    // What else the row holds once drawn, against the item.
    std::function<void(const QVariantMap& row, CanvasObjectItem& item)> also;
};

} // namespace

// The tools share one case and one show, and each turn ends with its drawing redone and left in
// place. So rows, steps and court pictures are compared with what was there when the turn began,
// never with fixed totals.
TEST(DrawnRowsJourney, WhatIsBeingDrawnIsStoredOnlyAsUnfinishedAndTheReleaseStoresTheDrawingAsOneStep)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 4.pdf"), 1);
    StartedCase started(QStringLiteral("Sorrel v. Tamarisk"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    // The lambdas below keep this pointer for all turns, so the page must stay on the canvas
    // throughout. Undo takes back only the drawing.
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();
    ASSERT_TRUE(start_show(w, view));
    back_to_canvas(w, view);
    ASSERT_TRUE(court_shows_canvas(view)) << "the page is in court";

    // Right of the page, on the slide; and on the page itself.
    const auto beside_page = [page](GlobalStageCanvas* v) {
        const QRect on_page = view_rect_of(v, page);
        const QRect slide = v->mapFromScene(v->canvas_rect()).boundingRect();
        // With 300 pixels of room the drag starts 90 right of the page and is 120 wide, leaving 90
        // after it. With 100 it starts 10 in and is 80 wide, so it still ends 10 short of the
        // slide's edge.
        const int room = slide.right() - on_page.right();
        const QPoint from(on_page.right() + std::max(10, (room - 120) / 2), slide.top() + slide.height() / 5);
        return std::pair{from, from + QPoint(std::min(120, room - 20), 90)};
    };
    const auto on_the_page = [page](GlobalStageCanvas* v) {
        const QRect on_page = view_rect_of(v, page);
        // On a page shown 500 by 600, the drag starts at 100, 200 from its corner and covers 166
        // by 60, so it begins and ends on the page.
        const QPoint from = on_page.topLeft() + QPoint(on_page.width() / 5, on_page.height() / 3);
        return std::pair{from, from + QPoint(on_page.width() / 3, on_page.height() / 10)};
    };
    const Drawn table[] = {
        {"rectangle",
         [](AppMainWindow* win) {
             return pick_from_menu(win, "Shape", "Rectangle") &&
                 wait_for([] { return mode() == QLatin1String("shape"); });
         },
         beside_page, "Rectangle", "Add Rect",
         [](const QVariantMap& row, CanvasObjectItem& item) {
             EXPECT_EQ(QColor(section_of(row, "visuals").value("pen_color").toString()).rgb(),
                       item.custom_pen_color().value_or(QColor()).rgb());
         }},
        {"highlight",
         [](AppMainWindow* win) {
             click(button_under_caption(win, "Highlight"));
             return wait_for([] { return mode() == QLatin1String("highlight"); });
         },
         on_the_page, "Highlight Box", "Add Highlight Box",
         [&](const QVariantMap& row, CanvasObjectItem& item) {
             EXPECT_EQ(row.value("parent_id").toString(), page_id) << "stored on its page";
             EXPECT_EQ(section_of(row, "identity").value("pdf_page_id").toString(), page->pdf_page_id());
             EXPECT_EQ(item.parent_canvas_item(), page);
         }},
        {"callout",
         [](AppMainWindow* win) {
             click(button_under_caption(win, "Callout"));
             return wait_for([] { return mode() == QLatin1String("callout"); });
         },
         on_the_page, "Callout", "Add Callout",
         [&](const QVariantMap& row, CanvasObjectItem& item) {
             const QVariantMap identity = section_of(row, "identity");
             // Place and size are compared with the live item. Its position is in its scene
             // parent's coordinates where it has one, so the row must use the same ones.
             EXPECT_EQ(identity.value("source_parent_id").toString(), page_id) << "what it calls out is stored";
             EXPECT_GT(identity.value("source_rel_w").toDouble(), 0.0);
             EXPECT_FALSE(identity.value("citation").toString().isEmpty());
             auto* callout = qobject_cast<CalloutItem*>(&item);
             // A failure here leaves only this lambda; the turn still goes on to its undo and
             // redo.
             ASSERT_NE(callout, nullptr);
             EXPECT_EQ(callout->citation(), identity.value("citation").toString()) << "it shows its stored citation";
             // Its card as stored is the card it shows: a press in its middle
             // still lands on it once its record has been drawn again.
             EXPECT_EQ(QColor(section_of(row, "visuals").value("brush_color").toString()).rgba(),
                       item.custom_brush_color().value_or(QColor()).rgba());
             // The scene returns everything under the point, so something stacked above the
             // callout does not fail this, but a callout whose shape misses its own middle does.
             const QList<QGraphicsItem*> under = item.scene()->items(item.sceneBoundingRect().center());
             EXPECT_TRUE(under.contains(&item)) << "the callout is found under its middle";
         }},
    };

    for (const Drawn& d : table) {
        SCOPED_TRACE(d.name);
        back_to_canvas(w, view);
        key(w, Qt::Key_Escape);
        const QString of_type = QStringLiteral("object_type = '%1'").arg(QLatin1String(d.stored_type));
        const QStringList before = ids_of(file.objects(of_type));
        const int steps = undo_steps();
        const QImage court_before = settled_picture(projector());
        ASSERT_TRUE(d.arm(w));
        const auto [from, to] = d.span(view);
        QWidget* port = view->viewport();
        QTest::mouseMove(port, from);
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
        // Multiplying before dividing makes the eighth move land exactly on the end. For a height
        // of 90, dividing first would round 11.25 to 11 and stop at 88.
        for (int i = 1; i <= 8; ++i)
            move_held(port, from + (to - from) * i / 8);
        // Held: give any write or refresh that would come its time.
        QTest::qWait(400);
        const QVariantMap held = added_row(file, of_type, before);
        // No row at all is also right while the button is down; only a row that does exist must
        // carry the mark.
        if (!held.isEmpty()) {
            EXPECT_TRUE(unfinished(held)) << "a drawing under way is marked unfinished";
            EXPECT_LT(section_of(held, "transform").value("width").toDouble(), 5.0)
                << "its half-drawn size is stored nowhere";
        }
        EXPECT_EQ(undo_steps(), steps) << "no step while drawing";
        // The court is held against its own earlier picture, since the canvas may already show the
        // drawing under way.
        EXPECT_LT(mean_difference(settled_picture(projector()), court_before), 1.0) << "nothing half drawn in court";

        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);
        ASSERT_TRUE(wait_for([&] { return !added_row(file, of_type, before).isEmpty(); })) << "stored";
        // An unfinished row may already have met the wait above, so the row is read only after the
        // undo step has appeared too.
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; })) << "one step";
        EXPECT_EQ(last_step_text(), QLatin1String(d.step));
        const QVariantMap row = added_row(file, of_type, before);
        const QString id = row.value("object_id").toString();
        EXPECT_FALSE(unfinished(row)) << "finished";
        CanvasObjectItem* item = find_object(view, id);
        ASSERT_NE(item, nullptr);
        const QVariantMap transform = section_of(row, "transform");
        const QRectF rect = item->rect();
        EXPECT_NEAR(transform.value("width").toDouble(), rect.width(), 0.5) << "stored as drawn";
        EXPECT_NEAR(transform.value("height").toDouble(), rect.height(), 0.5);
        EXPECT_NEAR(transform.value("x").toDouble(), item->pos().x(), 0.5);
        EXPECT_NEAR(transform.value("y").toDouble(), item->pos().y(), 0.5);
        // Without this, a row and an item that were both next to nothing in size would agree and
        // pass.
        EXPECT_GT(rect.width(), 20.0);
        d.also(row, *item);
        EXPECT_TRUE(court_shows_canvas(view)) << "the finished drawing reaches the court";

        back_to_canvas(w, view);
        key(w, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(wait_for([&] { return !file.object(id); })) << "undo takes the row";
        // From here the old item pointer must not be used: the redone object is looked up by its
        // id, and its width is checked against the copied rectangle.
        EXPECT_TRUE(wait_for([&] { return find_object(view, id) == nullptr; }));
        EXPECT_TRUE(court_shows_canvas(view));
        key(w, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(wait_for([&] { return file.object(id).has_value(); })) << "redo writes it back";
        ASSERT_TRUE(wait_for([&] { return find_object(view, id) != nullptr; }));
        const std::optional<QVariantMap> again = file.object(id);
        ASSERT_TRUE(again.has_value());
        EXPECT_NEAR(section_of(*again, "transform").value("width").toDouble(), rect.width(), 0.5);
        EXPECT_FALSE(unfinished(*again));
        EXPECT_TRUE(court_shows_canvas(view));
    }
}
