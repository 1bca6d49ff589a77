// A flag timeline drawn on the second slide of a case shown in court, a
// flag added on its axis in its editor, stacked over the anchor flag, and a
// legend inserted beside it;
// both adds are undone and redone while the first slide shows, then again
// on the second. After every step the case file, read through a second
// connection, holds each flag where the timeline's layout puts it and with
// the size its box shows, each pole stands on the axis, and the courtroom
// screen shows what the canvas shows.
#include "courtroom_picture_support.h"
#include "flag_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_legend_item.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "ui/panels/flag_timeline/flag_timeline_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsTextItem>
#include <QListWidget>
#include <QPushButton>
#include <QGuiApplication>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace user;

namespace {

// Position in the undo stack, which is the number of commands now applied: a new step or a redo
// raises it by one, an undo lowers it by one. Earlier work such as adding the slide counts too, so
// callers compare it with a value read beforehand. It is -1 when there is no undo manager.
int undo_steps()
{
    UndoManager* undo = context().undo_manager;
    return undo ? undo->stack()->index() : -1;
}

// Takes up rounding between stored and laid-out numbers. The bound is strict: 10.0 and 10.9 agree,
// 10.0 and 11.0 do not.
bool near(double a, double b) { return std::abs(a - b) < 1.0; }

// Where the case file says a flag stands and how large it is, against its
// item on the canvas; empty when they agree.
std::string flag_against_row(const CaseFile& file, GlobalStageCanvas* view, const QString& id)
{
    // The row and the item are looked up afresh on each call, so callers can poll this while the
    // store and the layout catch up.
    const std::optional<QVariantMap> row = file.object(id);
    auto* flag = dynamic_cast<FlagItem*>(find_object(view, id));
    // A missing row is named first, so a flag absent from both places reads "not stored".
    if (!row || !flag)
        return std::string(row ? "not on the canvas" : "not stored");
    // pos() is in the parent's coordinates and is compared with rel_x and rel_y as it is, without
    // going through the scene.
    const QPointF at = flag->pos();
    const QSizeF box = flag->bounding_rect().size();
    const double x = row->value("rel_x").toDouble(), y = row->value("rel_y").toDouble();
    const double w = row->value("rel_w").toDouble(), h = row->value("rel_h").toDouble();
    // Its pole, which the timeline paints, stands on the axis.
    const FlagTimelineItem* line = flag->owning_timeline();
    // p2 is the pole's end at the axis, in the flag's own coordinates; mapToParent brings it to
    // the timeline's, where axis_y is measured. This comes before the comparison with the row, so
    // a flag that matches its row but stands off the axis is still reported. Without a pole or a
    // timeline the check is passed over.
    const std::optional<QLineF> pole = flag->pole_line();
    if (line && pole && !near(flag->mapToParent(pole->p2()).y(), line->axis_y()))
        return QStringLiteral("its pole ends at %1, the axis is at %2")
            .arg(flag->mapToParent(pole->p2()).y())
            .arg(line->axis_y())
            .toStdString();
    if (near(at.x(), x) && near(at.y(), y) && near(box.width(), w) && near(box.height(), h))
        return {};
    return QStringLiteral("shown at %1,%2 %3x%4, stored at %5,%6 %7x%8")
        .arg(at.x())
        .arg(at.y())
        .arg(box.width())
        .arg(box.height())
        .arg(x)
        .arg(y)
        .arg(w)
        .arg(h)
        .toStdString();
}

// Average difference between the projector's picture and the one expected from the canvas, both
// taken anew on each call. Callers poll until it falls below 2.0 and so do not ask for identical
// pixels.
double court_difference(GlobalStageCanvas* view)
{
    return courtroom_view::mean_difference(courtroom_view::settled_picture(context().projector_manager),
                                           courtroom_view::expected_picture(view));
}

// Sends the shortcut and returns without waiting, so each caller has to wait for the effect it
// expects. The main window is made active and the canvas focused first, because a click on a slide
// tile or a panel may have left the focus on a widget that would take Ctrl+Z for itself.
void press_undo(AppMainWindow* w, GlobalStageCanvas* view, bool redo)
{
    QApplication::setActiveWindow(w);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, redo ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
}

} // namespace

// The steps build on one another: ASSERT guards what later lines depend on, EXPECT lets the
// journey go on after a failed check. Objects are followed by id across slide changes, and items
// are looked up from the ids.
TEST(Flag7Journey, AFlagAndALegendAddedToATimelineAreUndoneAndRedoneFromEitherSlideAsStored)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    StartedCase started(QStringLiteral("Tamsin v. Orrell"));
    ASSERT_TRUE(started.opened());
    // Bound by reference, so these names belong to the started case, which has to live as long as
    // the test.
    auto& [s, w, project, file, view] = started;
    // Read before the second slide is added, since adding it changes which slide is current.
    const QString first = current_slide();
    view->viewport()->setFocus(Qt::MouseFocusReason);
    // The show starts before anything is drawn, so every later change has to reach a presentation
    // that is already running.
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([] { return context().projector_manager && context().projector_manager->is_showing(); }));
    // Starting the show can leave another window active, and the next steps need the main one.
    QApplication::setActiveWindow(w);
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(shown_slide(second));

    const QString id = draw_timeline(w, view, file);
    ASSERT_FALSE(id.isEmpty());
    FlagTimelineItem* line = timeline_on(view, id);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(wait_for([&] { return line->flags().size() == 1; }));
    const QString anchor = line->flags().front()->object_id();
    // Assigned inside the wait conditions below, so after a timeout it holds the last disagreement
    // seen, and that goes into the failure message.
    std::string wrong;
    EXPECT_TRUE(wait_for([&] { return (wrong = flag_against_row(file, view, anchor)).empty(); }))
        << "the anchor flag: " << wrong;

    // In the editor a double-click on the axis just under the anchor flag's
    // date adds a flag there, which stacks over the anchor; Insert Legend
    // puts a legend beside the timeline. Each is one step.
    double_click_timeline(view, line);
    ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String("focus") && line->edit_mode(); }));
    // Read once the editor is open, so that only the adds count: one more after the flag, two more
    // after the legend.
    const int before_adds = undo_steps();
    FlagItem* anchor_flag = line->flags().front();
    // content_x is a place on the time scale, so it is first turned into the timeline's local x.
    // The offsets of 10 and 8 are local units as well; the two mappings below turn the point into
    // viewport pixels at whatever zoom the editor has chosen.
    const QPointF on_axis(line->content_to_local_x(anchor_flag->content_x()) + 10, line->axis_y() + 8);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(line->mapToScene(on_axis)));
    ASSERT_TRUE(wait_for([&] { return stored_flags(file, id).size() == 2; })) << "the double-click adds a flag";
    EXPECT_TRUE(wait_for([&] { return undo_steps() == before_adds + 1; })) << "the flag's add is one step";
    // Found by elimination: of the two stored flags it is the one that is not the anchor, whatever
    // order the rows come in.
    QString added;
    for (const QVariantMap& row : stored_flags(file, id))
        if (row.value("object_id").toString() != anchor)
            added = row.value("object_id").toString();
    QAbstractButton* insert = nullptr;
    ASSERT_TRUE(wait_for([&] { return (insert = button(w, QStringLiteral("Insert Legend"))) != nullptr; }));
    click(insert);
    const auto legends = [&] { return file.objects(QStringLiteral("object_type = 'FlagLegend'")); };
    ASSERT_TRUE(wait_for([&] { return legends().size() == 1; })) << "the legend is stored";
    EXPECT_TRUE(wait_for([&] { return undo_steps() == before_adds + 2; })) << "the legend's add is one step";
    const QString legend = legends().front().value("object_id").toString();
    // The click on the button may have taken the focus, and Escape is meant for the canvas.
    view->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String("select") && !line->edit_mode(); }));
    // The legend stands beside the timeline, where its row says.
    const auto legend_beside = [&] {
        // The frame is mapped to the timeline's parent so that it can be compared with the
        // legend's position. The right edge has no tolerance: with a frame ending at 800, a legend
        // at 800 passes and one at 799.5 fails. Since line is captured by reference, the check
        // follows it when it is looked up again later.
        const std::optional<QVariantMap> row = file.object(legend);
        CanvasObjectItem* item = find_object(view, legend);
        const QRectF frame = line->mapRectToParent(line->frame());
        return row && item && near(item->pos().x(), row->value("rel_x").toDouble()) &&
            near(item->pos().y(), row->value("rel_y").toDouble()) && item->pos().x() >= frame.right() &&
            near(item->pos().y(), frame.top());
    };
    EXPECT_TRUE(wait_for(legend_beside)) << "the legend beside its timeline";
    // The anchor is checked again as well, so a shift caused by the flag stacked over it would
    // show.
    for (const QString& flag : {anchor, added})
        EXPECT_TRUE(wait_for([&] { return (wrong = flag_against_row(file, view, flag)).empty(); }))
            << "after the add: " << wrong;
    // A copy of the row as first stored, kept to compare with the row that the redo writes.
    const std::optional<QVariantMap> added_row = file.object(added);
    ASSERT_TRUE(added_row.has_value());
    auto* added_flag = dynamic_cast<FlagItem*>(find_object(view, added));
    ASSERT_NE(added_flag, nullptr);
    EXPECT_GT(added_flag->effective_slot(), 1) << "stacked over the anchor";
    EXPECT_TRUE(wait_for([&] { return court_difference(view) < 2.0; })) << "the courtroom shows the flag and legend";

    // Undone and redone while the first slide shows: the case file follows.
    ASSERT_TRUE(click_tile(w, first));
    ASSERT_TRUE(shown_slide(first));
    // Undo runs backwards through the adds, so the first press takes the legend and the second the
    // flag. This also relies on leaving the editor and changing slides adding no steps of their
    // own.
    press_undo(w, view, false);
    EXPECT_TRUE(wait_for([&] { return legends().empty(); })) << "the legend's add undone from the other slide";
    press_undo(w, view, false);
    EXPECT_TRUE(wait_for([&] { return !file.object(added).has_value(); })) << "the flag's add undone";
    EXPECT_TRUE(file.object(anchor).has_value()) << "the anchor flag stays";
    // Exactly two steps were taken back, and the drawing of the timeline was not among them.
    EXPECT_EQ(undo_steps(), before_adds);
    // Redo runs forwards, the flag and then the legend; only the state after both presses is
    // awaited.
    press_undo(w, view, true);
    press_undo(w, view, true);
    ASSERT_TRUE(wait_for([&] { return legends().size() == 1 && file.object(added).has_value(); }))
        << "both adds redone from the other slide";
    // Compared with the row from before the undo, because the second slide is not shown and its
    // items are no measure here.
    for (const char* column : {"rel_x", "rel_y", "rel_w", "rel_h"})
        EXPECT_TRUE(near(file.object(added)->value(column).toDouble(), added_row->value(column).toDouble())) << column;

    // The second slide shows what the case file holds, on the canvas and in
    // court.
    ASSERT_TRUE(click_tile(w, second));
    ASSERT_TRUE(shown_slide(second));
    // Looked up again because showing the slide may have built new items.
    line = timeline_on(view, id);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(wait_for([&] { return line->flags().size() == 2 && find_object(view, legend) != nullptr; }))
        << "the flag and the legend stand on the slide again";
    for (const QString& flag : {anchor, added})
        EXPECT_TRUE(wait_for([&] { return (wrong = flag_against_row(file, view, flag)).empty(); }))
            << "redone: " << wrong;
    EXPECT_TRUE(wait_for(legend_beside)) << "the legend redone beside its timeline";
    EXPECT_TRUE(wait_for([&] { return court_difference(view) < 2.0; })) << "the courtroom after the redo";

    // Undone on their own slide: off the canvas, out of the case file and
    // out of court; redone, back.
    press_undo(w, view, false);
    press_undo(w, view, false);
    // The timeline's own list of flags is checked besides the canvas and the case file, since a
    // flag could leave one and linger in another.
    EXPECT_TRUE(wait_for([&] {
        return legends().empty() && !file.object(added) && line->flags().size() == 1 &&
            find_object(view, legend) == nullptr && find_object(view, added) == nullptr;
    })) << "both adds undone on the slide";
    EXPECT_TRUE(wait_for([&] { return court_difference(view) < 2.0; })) << "the courtroom after the undo";
    press_undo(w, view, true);
    press_undo(w, view, true);
    EXPECT_TRUE(wait_for([&] { return line->flags().size() == 2 && find_object(view, legend) != nullptr; }));
    for (const QString& flag : {anchor, added})
        EXPECT_TRUE(wait_for([&] { return (wrong = flag_against_row(file, view, flag)).empty(); }))
            << "redone on the slide: " << wrong;
    EXPECT_TRUE(wait_for([&] { return court_difference(view) < 2.0; })) << "the courtroom after the redo";

    // Taken off with the editor's Remove, the flag is one step; undone from
    // the other slide it is stored and shown where it stood.
    QApplication::setActiveWindow(w);
    // The double-click is repeated until the editor opens. Edit mode is tested first so that no
    // further double-click lands in an editor already open, and the inner wait has its own limit
    // of 700 so that a click without effect is followed by another.
    ASSERT_TRUE(wait_for([&] {
        if (line->edit_mode())
            return true;
        double_click_timeline(view, line);
        return wait_for([&] { return line->edit_mode(); }, 700);
    })) << "the editor opens again";
    FlagTimelinePanel* panel = nullptr;
    // The window may hold several such panels; the one wanted is visible and bound to this
    // timeline.
    ASSERT_TRUE(wait_for([&] {
        for (FlagTimelinePanel* p : w->findChildren<FlagTimelinePanel*>())
            if (p->timeline() == line && p->isVisible())
                panel = p;
        return panel != nullptr;
    })) << "the editor's flag panel";
    int row = -1;
    // Each row is made current in turn and the panel is asked which flag that is. The loop runs on
    // past the match, so the last row ends up current and the added flag still has to be selected
    // by the click below.
    ASSERT_TRUE(wait_for([&] {
        for (int i = 0; i < panel->flag_list()->count(); ++i) {
            panel->flag_list()->setCurrentRow(i);
            if (panel->current_flag() && panel->current_flag()->object_id() == added)
                row = i;
        }
        return row >= 0;
    })) << "the added flag is listed";
    QListWidget* list = panel->flag_list();
    // Scrolled into view first, because visualItemRect depends on the scroll position and a row
    // outside the viewport could not be clicked.
    list->scrollToItem(list->item(row));
    click_at(list->viewport(), list->visualItemRect(list->item(row)).center());
    ASSERT_TRUE(wait_for([&] { return panel->current_flag() && panel->current_flag()->object_id() == added; }));
    // Read after the selection is made, so that only the removal lies between the two counts.
    const int before_remove = undo_steps();
    ASSERT_TRUE(wait_for([&] { return panel->remove_flag_button()->isEnabled(); }));
    click(panel->remove_flag_button());
    EXPECT_TRUE(wait_for([&] { return !file.object(added) && line->flags().size() == 1; })) << "removed";
    EXPECT_EQ(undo_steps(), before_remove + 1) << "the removal is one step";
    view->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String("select") && !line->edit_mode(); }));
    ASSERT_TRUE(click_tile(w, first));
    ASSERT_TRUE(shown_slide(first));
    press_undo(w, view, false);
    EXPECT_TRUE(wait_for([&] { return file.object(added).has_value(); })) << "the removal undone from the other slide";
    ASSERT_TRUE(click_tile(w, second));
    ASSERT_TRUE(shown_slide(second));
    EXPECT_TRUE(wait_for([&] { return line->flags().size() == 2; })) << "the flag is back on its timeline";
    for (const QString& flag : {anchor, added})
        EXPECT_TRUE(wait_for([&] { return (wrong = flag_against_row(file, view, flag)).empty(); }))
            << "the removal undone: " << wrong;
    EXPECT_TRUE(wait_for([&] { return court_difference(view) < 2.0; })) << "the courtroom after the removal's undo";
}

// A flag moved a day later with the Right key in the editor of a timeline
// on the second slide: the move is undone and redone while the first slide
// shows, the case file following at each press, and the second slide shown
// again has the flag on the date and at the place its row holds; so are
// words typed into its header.
TEST(Flag7Journey, AFlagMovedInTheEditorIsUndoneAndRedoneFromTheOtherSlideAndShownAsStored)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    StartedCase started(QStringLiteral("Ambry v. Lusk"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString first = current_slide();
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([] { return context().projector_manager && context().projector_manager->is_showing(); }));
    QApplication::setActiveWindow(w);
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(shown_slide(second));
    const QString id = draw_timeline(w, view, file);
    ASSERT_FALSE(id.isEmpty());
    FlagTimelineItem* line = timeline_on(view, id);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(wait_for([&] { return line->flags().size() == 1; }));
    const QString anchor = line->flags().front()->object_id();
    // The flag's place on the time scale, where 1.0 is one day; -1.0 when the row is missing.
    const auto stored_x = [&] {
        const std::optional<QVariantMap> row = file.object(anchor);
        return row ? section_of(*row, "flag").value("flag_content_x").toDouble() : -1.0;
    };
    const double was = stored_x();

    double_click_timeline(view, line);
    ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String("focus") && line->edit_mode(); }));
    view->setFocus(Qt::MouseFocusReason);
    // Right moves the selected flag, so the selection has to have arrived before that key is sent.
    // The anchor is the only flag, so Tab lands on it.
    key(w, Qt::Key_Tab);
    ASSERT_TRUE(wait_for([&] { return line->selected_flag() && line->selected_flag()->object_id() == anchor; }));
    const int steps = undo_steps();
    key(w, Qt::Key_Right);
    ASSERT_TRUE(wait_for([&] { return std::abs(stored_x() - (was + 1.0)) < 1e-6; })) << "a day later, stored";
    EXPECT_EQ(undo_steps(), steps + 1) << "the move is one step";
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String("select") && !line->edit_mode(); }));
    std::string wrong;
    EXPECT_TRUE(wait_for([&] { return (wrong = flag_against_row(file, view, anchor)).empty(); })) << wrong;
    // The row as the move left it, kept for the check after the redo.
    const std::optional<QVariantMap> moved = file.object(anchor);
    ASSERT_TRUE(moved.has_value());

    ASSERT_TRUE(click_tile(w, first));
    ASSERT_TRUE(shown_slide(first));
    press_undo(w, view, false);
    EXPECT_TRUE(wait_for([&] { return std::abs(stored_x() - was) < 1e-6; })) << "undone from the other slide";
    ASSERT_TRUE(click_tile(w, second));
    ASSERT_TRUE(shown_slide(second));
    line = timeline_on(view, id);
    ASSERT_NE(line, nullptr);
    auto* flag = dynamic_cast<FlagItem*>(find_object(view, anchor));
    ASSERT_NE(flag, nullptr);
    // content_x shows that the date is back; the comparison with the row then covers place, size
    // and pole.
    EXPECT_TRUE(wait_for([&] { return std::abs(flag->content_x() - was) < 1e-6; })) << "the flag is on its date again";
    EXPECT_TRUE(wait_for([&] { return (wrong = flag_against_row(file, view, anchor)).empty(); })) << wrong;
    EXPECT_TRUE(wait_for([&] { return court_difference(view) < 2.0; })) << "the courtroom after the undo";

    ASSERT_TRUE(click_tile(w, first));
    ASSERT_TRUE(shown_slide(first));
    press_undo(w, view, true);
    EXPECT_TRUE(wait_for([&] { return std::abs(stored_x() - (was + 1.0)) < 1e-6; })) << "redone from the other slide";
    ASSERT_TRUE(click_tile(w, second));
    ASSERT_TRUE(shown_slide(second));
    flag = dynamic_cast<FlagItem*>(find_object(view, anchor));
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(wait_for([&] { return std::abs(flag->content_x() - (was + 1.0)) < 1e-6; })) << "a day later again";
    EXPECT_TRUE(wait_for([&] { return (wrong = flag_against_row(file, view, anchor)).empty(); })) << wrong;
    // Measured against the row saved after the move: the check above compares the flag with its
    // present row and would also pass if both had come back at the same wrong place.
    EXPECT_NEAR(flag->pos().x(), moved->value("rel_x").toDouble(), 1.0) << "where the move put it";
    EXPECT_TRUE(wait_for([&] { return court_difference(view) < 2.0; })) << "the courtroom after the redo";

    // Words typed into its header in the editor, undone from the other
    // slide: the case file and the flag give the old header back.
    const auto stored_header = [&] {
        const std::optional<QVariantMap> row = file.object(anchor);
        return row ? section_of(*row, "flag").value("flag_skeleton").toMap().value("header_text").toString()
                   : QString();
    };
    // The header the flag came with is read rather than assumed, and the undo has to give back
    // exactly this.
    const QString header = stored_header();
    EXPECT_EQ(flag->display_name(), header);
    double_click_timeline(view, line);
    ASSERT_TRUE(wait_for([&] { return line->edit_mode(); }));
    // Worked out only after the editor has opened, because opening it fits the view to the
    // timeline and moves the header on the screen.
    const QPoint on_header = view->mapFromScene(flag->mapToScene(QPointF(40, 16)));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, on_header);
    ASSERT_TRUE(wait_for([&] { return dynamic_cast<QGraphicsTextItem*>(view->scene()->focusItem()) != nullptr; }))
        << "a text box over the header";
    // Read with the text box open and nothing typed yet: thirteen characters and Return have to
    // make one step together, not one for each key.
    const int before_words = undo_steps();
    QWidget* typing = QApplication::focusWidget();
    ASSERT_NE(typing, nullptr);
    // The keys go to the widget that has the focus, which passes them on to the text item focused
    // in the scene. The wait below asks for exactly these words, so typing has to replace the old
    // header, not add to it.
    QTest::keyClicks(typing, QStringLiteral("Ferry at dawn"));
    key(w, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return stored_header() == QLatin1String("Ferry at dawn"); }));
    EXPECT_EQ(undo_steps(), before_words + 1) << "the words are one step";
    view->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String("select") && !line->edit_mode(); }));
    ASSERT_TRUE(click_tile(w, first));
    ASSERT_TRUE(shown_slide(first));
    press_undo(w, view, false);
    EXPECT_TRUE(wait_for([&] { return stored_header() == header; })) << "the words undone from the other slide";
    ASSERT_TRUE(click_tile(w, second));
    ASSERT_TRUE(shown_slide(second));
    flag = dynamic_cast<FlagItem*>(find_object(view, anchor));
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(wait_for([&] { return flag->display_name() == header; })) << "the flag shows its old header";
    EXPECT_TRUE(wait_for([&] { return (wrong = flag_against_row(file, view, anchor)).empty(); })) << wrong;
    EXPECT_TRUE(wait_for([&] { return court_difference(view) < 2.0; })) << "the courtroom after the words' undo";
}
