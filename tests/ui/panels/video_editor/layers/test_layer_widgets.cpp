// The layer rows, their lanes and the layer stack, driven by mouse events.

#include "ui/panels/video_editor/layers/clip_lane.h"
#include "ui/panels/video_editor/layers/layer_rail.h"
#include "ui/panels/video_editor/layers/layer_stack_widget.h"
#include "ui/panels/video_editor/layers/layer_track_row.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qh::video_editor;

namespace {

// Builds one mouse event by hand and hands it to w with sendEvent, so it goes straight to that
// widget, past any child lying at the point, and has been handled when send returns. A release
// reports no button held, whatever buttons says.
void send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // By Qt's convention no single button causes a move; the buttons still held travel separately
    // in the next argument pair.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : buttons, modifiers);
    QApplication::sendEvent(w, &e);
}

// The pointer jumps to its end in one move, so a lane sees a single step per drag. The test that
// expects exactly one clip_preview relies on this.
void drag(QWidget* w, QPoint from, QPoint to)
{
    send(w, QEvent::MouseButtonPress, from);
    send(w, QEvent::MouseMove, to);
    send(w, QEvent::MouseButtonRelease, to);
}

// 600 px show 60000 ms, so 1 px is 100 ms: c1 lies at x 150 to 300, c2 at 400 to 500, and the
// ground between them is empty.
struct LaneRig
{
    // The lane gets a pointer to this list and writes its edits into it, so the tests read the
    // results here. Being declared before lane, the list is destroyed after it.
    QList<Clip> clips{Clip::make(15000, 30000, 1.0, QStringLiteral("c1")),
                      Clip::make(40000, 50000, 1.0, QStringLiteral("c2"))};
    ClipLane lane;
    LaneRig(bool editable = true)
    {
        lane.resize(600, ClipLane::ROW_HEIGHT);
        lane.set_clips(&clips, 60000, false);
        lane.set_editable(editable);
    }
};

// Called without times, it gives each layer a clip at 1000 to 5000, so the clips of several such
// layers overlap completely. The clip's id is the layer's id behind "clip_".
LayerPtr annotation(const QString& id, qint64 in = 1000, qint64 out = 5000)
{
    auto l = Layer::make(id, KIND_ANNOTATION, id.toUpper(), id);
    l->clips.append(Clip::make(in, out, 1.0, QStringLiteral("clip_") + id));
    return l;
}

} // namespace

TEST(ClipLane, MapsTimeToXAndHitsEdgesAndBodies)
{
    LaneRig r;
    EXPECT_EQ(r.lane.band_rect(0).left(), 150);
    // QRect::right() is left + width - 1, so 1 is added to get the x where the band ends.
    EXPECT_EQ(r.lane.band_rect(0).right() + 1, 300);
    EXPECT_EQ(r.lane.band_rect(0).top(), ClipLane::BAND_INSET);

    struct Case
    {
        const char* what;
        int press_x, to_x;
        qint64 want_in, want_out;
        int y = 13;
    };
    // At 100 ms per px, 154 to 204 moves the in-point by 5000 ms, from 15000 to 20000. Dragging
    // the out edge from 298 to 0 would put it near 200 ms, so it is held at 15000 + 100. The body
    // dragged by 399 px would start at 54900; it stops at 45000, where its 15000 ms still fit into
    // 60000. That last place overlaps c2, so a neighbouring band does not limit a drag.
    const Case cases[] = {
        {"4 px inside the left edge grabs the in-point", 154, 204, 20000, 30000},
        {"a press in the inset above the band still takes the body", 170, 220, 20000, 35000, 1},
        {"20 px inside slides the body", 170, 220, 20000, 35000},
        {"the out edge past the in edge stops 100 ms after it", 298, 0, 15000, 15100},
        {"the body past the end stops at the total", 200, 599, 45000, 60000},
        {"the in edge before 0 stops at 0", 150, 0, 0, 30000},
    };
    for (const Case& c : cases) {
        // A drag rewrites the clips, so each case needs a rig of its own to start from 15000 to
        // 30000 again.
        LaneRig rig;
        QSignalSpy edited(&rig.lane, &ClipLane::clip_edited);
        QSignalSpy preview(&rig.lane, &ClipLane::clip_preview);
        drag(&rig.lane, {c.press_x, c.y}, {c.to_x, c.y});
        EXPECT_EQ(rig.clips.first().in_ms, c.want_in) << c.what;
        EXPECT_EQ(rig.clips.first().out_ms, c.want_out) << c.what;
        ASSERT_EQ(edited.count(), 1) << c.what;
        EXPECT_EQ(edited.first().at(0).toString(), QStringLiteral("c1"));
        EXPECT_EQ(preview.count(), 1);
    }
}

TEST(ClipLane, ReadOnlyLanesMarqueeAndTheRazor)
{
    LaneRig r(false);
    QSignalSpy edited(&r.lane, &ClipLane::clip_edited);
    QSignalSpy clicked(&r.lane, &ClipLane::clip_clicked);
    // On an editable lane these 60 px would slide c1 by 6000 ms. Here the whole gesture counts as
    // one click, although the pointer has moved.
    drag(&r.lane, {200, 13}, {260, 13});
    EXPECT_EQ(r.clips.first().in_ms, 15000) << "a projection lane never moves a band";
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(clicked.count(), 1);

    QSignalSpy cleared(&r.lane, &ClipLane::marquee_cleared);
    QSignalSpy committed(&r.lane, &ClipLane::marquee_committed);
    // Both ends lie on the empty ground between the bands, so this is a marquee, but 2 px is too
    // short to commit and reports a clear instead.
    drag(&r.lane, {320, 13}, {322, 13});
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(committed.count(), 0);
    // Dragged leftwards: 29000 .. 39500 overlaps c1 only.
    drag(&r.lane, {395, 13}, {290, 13});
    // x 395 and 290 mean 39500 and 29000. The signal carries the earlier time first whichever way
    // the pointer went, and c2, starting at 40000, is missed by 500 ms.
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(committed.first().at(0).toLongLong(), 29000);
    EXPECT_EQ(committed.first().at(2).toStringList(), QStringList{QStringLiteral("c1")});
    EXPECT_EQ(r.lane.clip_ids_within(30000, 40000), QStringList{}) << "touching both ends overlaps neither";

    // The razor works on a read-only lane too. The drag below starts on c1 and ends at c2's left
    // edge, yet there is one cut, at the press: x 200 is 20000 ms.
    r.lane.set_blade(true);
    QSignalSpy cut(&r.lane, &ClipLane::blade_cut);
    // Spies keep what earlier gestures emitted, so both are emptied before the razor's gesture is
    // counted.
    committed.clear();
    clicked.clear();
    drag(&r.lane, {200, 13}, {400, 13});
    ASSERT_EQ(cut.count(), 1);
    EXPECT_EQ(cut.first().at(0).toLongLong(), 20000);
    EXPECT_EQ(committed.count() + clicked.count(), 0) << "the razor only cuts";
}

TEST(ClipLane, DoubleClickActivatesAndPutsTheBandBack)
{
    LaneRig r;
    QSignalSpy activated(&r.lane, &ClipLane::clip_activated);
    QSignalSpy edited(&r.lane, &ClipLane::clip_edited);
    send(&r.lane, QEvent::MouseButtonPress, {200, 13});
    // These 10 px have slid the band to 16000 by the time the double click arrives. The double
    // click must undo that: activation carries 15000, and the release that follows must not report
    // an edit.
    send(&r.lane, QEvent::MouseMove, {210, 13});
    send(&r.lane, QEvent::MouseButtonDblClick, {210, 13});
    send(&r.lane, QEvent::MouseButtonRelease, {210, 13});
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().at(1).toLongLong(), 15000);
    EXPECT_EQ(r.clips.first().in_ms, 15000);
    EXPECT_EQ(edited.count(), 0);
}

TEST(LayerTrackRow, TogglesRenameLockAndReorderSlop)
{
    auto layer = annotation(QStringLiteral("a1"));
    // The row and the test hold the same Layer, so a click on the row can be read from layer,
    // while a direct write to layer shows in the row after refresh().
    LayerTrackRow row(layer, 10000);
    row.resize(700, LayerTrackRow::ROW_HEIGHT);
    EXPECT_TRUE(row.clip_lane()->is_editable());
    const auto* icon = row.findChild<QLabel*>(QStringLiteral("layer_rail_icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->toolTip(), "shapes") << "an annotation layer's rail names the shapes icon";

    QSignalSpy visibility(&row, &LayerTrackRow::visibility_toggled);
    QSignalSpy lock(&row, &LayerTrackRow::lock_toggled);
    // Hiding a layer dims its lane rather than removing it, and the signal's second argument
    // carries the new state.
    row.visible_toggle()->click();
    EXPECT_FALSE(layer->visible);
    EXPECT_TRUE(row.clip_lane()->is_dimmed());
    ASSERT_EQ(visibility.count(), 1);
    EXPECT_FALSE(visibility.first().at(1).toBool());
    row.lock_toggle()->click();
    EXPECT_TRUE(layer->locked);
    EXPECT_FALSE(row.clip_lane()->is_editable()) << "a locked layer's bands do not drag";
    EXPECT_EQ(lock.count(), 1);

    // A locked row does not start a reorder; unlocked, 3 px does not, 4 px does.
    QSignalSpy preview(&row, &LayerTrackRow::reorder_preview);
    QSignalSpy dropped(&row, &LayerTrackRow::reorder_dropped);
    // The 7 px that follow are well past the reorder distance, so only the lock can be what keeps
    // the preview silent.
    send(&row, QEvent::MouseButtonPress, {5, 5});
    send(&row, QEvent::MouseMove, {5, 12});
    send(&row, QEvent::MouseButtonRelease, {5, 12});
    EXPECT_EQ(preview.count(), 0);
    row.lock_toggle()->click();
    send(&row, QEvent::MouseButtonPress, {5, 5});
    send(&row, QEvent::MouseMove, {5, 8});
    EXPECT_EQ(preview.count(), 0);
    // The distance counts from the press: this move adds 1 px to the last one, but 5 to 9 makes 4.
    send(&row, QEvent::MouseMove, {5, 9});
    EXPECT_EQ(preview.count(), 1);
    send(&row, QEvent::MouseButtonRelease, {5, 9});
    EXPECT_EQ(dropped.count(), 1);

    // Refresh is silent.
    layer->visible = true;
    row.refresh();
    EXPECT_TRUE(row.visible_toggle()->isChecked());
    // Still the 1 from the click above. A refresh that emitted would pass a change of the model
    // off as a toggle by the user.
    EXPECT_EQ(visibility.count(), 1);

    QSignalSpy renamed(&row, &LayerTrackRow::renamed);
    row.begin_rename();
    row.rail()->name_edit()->setText(QStringLiteral("  Exhibit arrow "));
    // setText() does not emit editingFinished, which normally comes with Return or loss of focus,
    // so the test emits it to commit the name. The surrounding blanks are trimmed before the name
    // is stored.
    emit row.rail()->name_edit()->editingFinished();
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(layer->name, QStringLiteral("Exhibit arrow"));
    row.begin_rename();
    row.rail()->name_edit()->setText(QStringLiteral("   "));
    emit row.rail()->name_edit()->editingFinished();
    EXPECT_EQ(renamed.count(), 1) << "an empty name is dropped";

    // A long name shows elided; renaming starts from the whole name.
    layer->name = QStringLiteral("Arrow pointing at the witness's left hand on the exhibit");
    row.refresh();
    EXPECT_NE(row.rail()->name_label()->text(), layer->name);
    EXPECT_EQ(row.rail()->name_label()->toolTip(), layer->name);
    // The editor must be filled from the layer, not from the label: committing the shortened label
    // text would overwrite the real name.
    row.begin_rename();
    EXPECT_EQ(row.rail()->name_edit()->text(), layer->name);
    emit row.rail()->name_edit()->editingFinished();
    EXPECT_EQ(renamed.count(), 1) << "the same name again is no rename";
}

namespace {

// Holds seven layers in a fixed order: four projection layers at positions 0 to 3, then a1, a2 and
// a3 at 4 to 6. The widget is shown so that its rows get real geometry.
struct StackRig
{
    std::shared_ptr<LayerStack> stack = std::make_shared<LayerStack>();
    LayerStackWidget widget;
    StackRig()
    {
        for (const QString& kind : {KIND_VIDEO, KIND_AUDIO, KIND_TRANSCRIPT, KIND_MEDIA})
            stack->add(Layer::make(QStringLiteral("s:") + kind.toLower(), kind));
        for (const char* id : {"a1", "a2", "a3"})
            stack->add(annotation(QString::fromLatin1(id)));
        widget.resize(800, 400);
        widget.set_stack(stack, 10000);
        widget.show();
    }
    // Gives each of the four projection kinds a lane, after which the widget drops its own rows
    // for them. The widget is the lanes' parent and so deletes them.
    void adopt_projection_lanes()
    {
        for (const QString& kind : {KIND_VIDEO, KIND_AUDIO, KIND_TRANSCRIPT, KIND_MEDIA}) {
            auto* lane = new ClipLane(&widget);
            widget.register_lane(lane, kind);
        }
    }
};

} // namespace

TEST(LayerStackWidget, RowsOnlyForLayersWithoutARichLane)
{
    StackRig r;
    EXPECT_EQ(r.widget.rows().size(), 7);
    r.adopt_projection_lanes();
    ASSERT_EQ(r.widget.rows().size(), 3);
    EXPECT_EQ(r.widget.rows().first()->layer()->id, QStringLiteral("a1"));
}

TEST(LayerStackWidget, MovingRowsTranslatesGapsToStackPositions)
{
    // Gap n lies above row n, and gap 3 below the last row. Taking a row out shifts the gaps
    // beneath it: a2 leaves row 1, so gap 2 becomes row 1 again and nothing moves or is reported.
    // a1 to gap 3 ends at row 2, which is position 6 in the stack.
    struct Case
    {
        const char* what;
        const char* id;
        int gap;
        bool moved;
        QStringList tail;
    };
    const Case cases[] = {
        {"a1 below a3 goes to the bottom", "a1", 3, true, {"a2", "a3", "a1"}},
        {"a2 above a3 is where it is", "a2", 2, false, {"a1", "a2", "a3"}},
        {"a3 to the top of the rows", "a3", 0, true, {"a3", "a1", "a2"}},
    };
    for (const Case& c : cases) {
        StackRig r;
        r.adopt_projection_lanes();
        QSignalSpy reordered(&r.widget, &LayerStackWidget::layers_reordered);
        EXPECT_EQ(r.widget.move_row(QString::fromLatin1(c.id), c.gap), c.moved) << c.what;
        EXPECT_EQ(r.stack->ids().mid(4), c.tail) << c.what;
        EXPECT_EQ(reordered.count(), c.moved ? 1 : 0) << c.what;
        EXPECT_EQ(r.stack->ids().first(), QStringLiteral("s:video")) << "projection layers stay put";
    }
}

TEST(LayerStackWidget, DropGapFlipsAtTheMiddleOfARow)
{
    StackRig r;
    r.adopt_projection_lanes();
    // Lets pending layout work run, as the rows' positions are read next.
    QApplication::processEvents();
    LayerTrackRow* second = r.widget.rows().at(1);
    const int middle = second->geometry().top() + second->height() / 2;
    EXPECT_EQ(r.widget.gap_at(r.widget.mapToGlobal(QPoint(0, middle - 1)).y()), 1);
    EXPECT_EQ(r.widget.gap_at(r.widget.mapToGlobal(QPoint(0, middle + 1)).y()), 2);
}

TEST(LayerStackWidget, LayerSelectionWithCtrlAndShift)
{
    StackRig r;
    r.adopt_projection_lanes();
    QSignalSpy changed(&r.widget, &LayerStackWidget::layer_selection_changed);
    // Press and release fall on the same point, so the gesture stays a selection and never becomes
    // a reorder.
    const auto rail_press = [&](int row, Qt::KeyboardModifiers m) {
        send(r.widget.rows().at(row), QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, m);
        send(r.widget.rows().at(row), QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, m);
    };
    rail_press(0, Qt::ControlModifier);
    rail_press(2, Qt::ControlModifier);
    EXPECT_EQ(r.widget.selected_layers(), (QStringList{"a1", "a3"}));
    // The last Ctrl press made a3 the anchor. Shift replaces the selection with the range between
    // anchor and pressed row, so a1 drops out, and the result is listed in row order.
    rail_press(1, Qt::ShiftModifier);
    EXPECT_EQ(r.widget.selected_layers(), (QStringList{"a2", "a3"})) << "from the anchor a3";
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(r.widget.rows().at(1)->is_selected());
    EXPECT_FALSE(r.widget.rows().at(0)->is_selected());

    // Re-binding the same stack keeps it; another stack empties it.
    r.widget.set_stack(r.stack);
    EXPECT_EQ(r.widget.selected_layers(), (QStringList{"a2", "a3"}));
    r.stack->remove(QStringLiteral("a3"));
    r.widget.set_stack(r.stack);
    EXPECT_EQ(r.widget.selected_layers(), QStringList{"a2"}) << "a removed layer is pruned";
    r.widget.set_stack(std::make_shared<LayerStack>());
    EXPECT_TRUE(r.widget.selected_layers().isEmpty());
    EXPECT_TRUE(changed.last().at(0).toStringList().isEmpty());
}

TEST(LayerStackWidget, SpanSelectionCoversEveryLaneAndClearsOnce)
{
    StackRig r;
    r.adopt_projection_lanes();
    QApplication::processEvents();
    QSignalSpy selected(&r.widget, &LayerStackWidget::selection_changed);
    QSignalSpy cleared(&r.widget, &LayerStackWidget::selection_cleared);
    // A click on a1's band selects its span with every overlapping band.
    ClipLane* lane = r.widget.rows().first()->clip_lane();
    // The three annotation clips share the span 1000 to 5000, so a1's span takes in all of them.
    const QPoint inside = lane->band_rect(0).center();
    send(lane, QEvent::MouseButtonPress, inside);
    send(lane, QEvent::MouseButtonRelease, inside);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.first().at(2).toStringList(), (QStringList{"clip_a1", "clip_a2", "clip_a3"}));
    r.widget.clear_selection();
    // With nothing left selected, the second call must stay silent.
    r.widget.clear_selection();
    EXPECT_EQ(cleared.count(), 1);

    r.widget.set_blade(true);
    QSignalSpy cut(&r.widget, &LayerStackWidget::blade_cut);
    // No release follows: the cut happens on the press. The stack's signal puts the layer id
    // first, where the lane's own starts with the time.
    send(lane, QEvent::MouseButtonPress, inside);
    ASSERT_EQ(cut.count(), 1);
    EXPECT_EQ(cut.first().at(0).toString(), QStringLiteral("a1"));
}
