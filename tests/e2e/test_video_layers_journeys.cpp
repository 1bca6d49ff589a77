// The layers of a video through the real main window: a line drawn over a
// video becomes an annotation layer in the "Video Layers" dock (Window
// Tools); its band is trimmed, moved and cut, the layer renamed, hidden and
// reordered, each stored in the case file (read through a second
// connection) and undone in order; a reopened case shows the same layers
// and clip ids; a write the case refuses puts the screen back.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_database.h"
#include "core/storage/sqlite_connection.h"
#include "core/undo/undo_manager.h"
#include "core/video/video_controller_item.h"
#include "ui/panels/video_editor/layers/clip_lane.h"
#include "ui/panels/video_editor/layers/layer_rail.h"
#include "ui/panels/video_editor/layers/layer_stack_widget.h"
#include "ui/panels/video_editor/layers/layer_track_row.h"
#include "ui/panels/video_editor/layers/video_layers_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace user;

namespace {

// Four seconds of blue, 320 x 180.
QString make_mp4(const QString& path)
{
    // Gives back the path only when ffmpeg ran to its end within 60 seconds with exit code 0, and
    // an empty string otherwise. Four seconds at 25 frames a second make 100 frames, and the 4000
    // ms expected further down comes from this length.
    QProcess ff;
    ff.start(QStringLiteral("ffmpeg"),
             {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=blue:s=320x180:r=25:d=4", "-c:v", "libx264", "-g",
              "25", "-pix_fmt", "yuv420p", path});
    return ff.waitForFinished(60000) && ff.exitCode() == 0 ? path : QString();
}

VideoLayersPanel* layers_panel(QWidget* w)
{
    return w->findChild<VideoLayersPanel*>(QStringLiteral("video_layers_panel"));
}

// Null while there is no panel or no annotation row, so a wait can poll it as the dock fills or
// empties. With several such rows the first in stack order is taken.
LayerTrackRow* annotation_row(VideoLayersPanel* panel)
{
    if (!panel)
        return nullptr;
    for (LayerTrackRow* row : panel->stack_widget()->rows())
        if (row->layer()->kind == qh::video_editor::KIND_ANNOTATION)
            return row;
    return nullptr;
}

// What the case file holds for the source's annotation layer.
struct Stored
{
    QString name;
    // The defaults stand for nothing stored yet: -1 cannot pass for the top place 0, and a shown,
    // unlocked layer cannot pass for one already hidden or locked.
    int order = -1;
    bool visible = true;
    bool locked = false;
    QList<std::pair<qint64, qint64>> bands;
    QStringList clip_ids;
    // Compares the clip ids as well as the times, so two states with equal bands but new ids count
    // as different.
    bool operator==(const Stored&) const = default;
};

Stored stored(const CaseFile& file)
{
    Stored s;
    const auto layers = file.rows(QStringLiteral("SELECT * FROM video_layers WHERE kind = 'ANNOTATION'"));
    // Anything but exactly one annotation layer leaves the defaults, with no bands. Before the
    // first edit the table is empty, so a wait for one band also waits for the layer's first
    // write.
    if (layers.size() != 1)
        return s;
    s.name = layers.front().value("name").toString();
    s.order = layers.front().value("layer_order").toInt();
    s.visible = layers.front().value("visible").toInt() != 0;
    s.locked = layers.front().value("locked").toInt() != 0;
    const QString id = layers.front().value("layer_id").toString();
    // Sorted by start time, so the first band is the earliest and entry i of clip_ids belongs to
    // entry i of bands.
    for (const QVariantMap& c :
         file.rows(QStringLiteral("SELECT * FROM layer_clips WHERE layer_id = '%1' ORDER BY in_ms").arg(id))) {
        s.bands.append({c.value("in_ms").toLongLong(), c.value("out_ms").toLongLong()});
        s.clip_ids.append(c.value("clip_id").toString());
    }
    return s;
}

// Text for failure messages, such as "'Line' order 0 shown unlocked bands 0-2000". Clip ids are
// left out, so states differing only there read the same.
std::string describe(const Stored& s)
{
    QString bands;
    for (const auto& [a, b] : s.bands)
        bands += QStringLiteral(" %1-%2").arg(a).arg(b);
    return QStringLiteral("'%1' order %2 %3 %4 bands%5")
        .arg(s.name)
        .arg(s.order)
        .arg(s.visible ? "shown" : "hidden")
        .arg(s.locked ? "locked" : "unlocked")
        .arg(bands)
        .toStdString();
}

// Presses, moves in four equal steps and releases, all in the widget's own coordinates. From x 0
// to 80 the moves land on 20, 40, 60 and 80, so the last one is already at the release point.
void drag_widget(QWidget* w, QPoint from, QPoint to)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(w, from + (to - from) * i / 4);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
    QCoreApplication::processEvents();
}

bool open_layers(AppMainWindow* w, GlobalStageCanvas* view, VideoControllerItem* video)
{
    // Select the video alone (a corner, away from the drawing), then the dock.
    view->centerOn(video);
    QCoreApplication::processEvents();
    // Measured after the centring has been processed; a rectangle taken earlier would give the
    // place the video had before.
    const QRect on_screen = view_rect_of(view, video);
    // Away from the line drawn through the middle (the viewport may be
    // smaller than the video beside the default panels).
    const QPoint at = on_screen.center() + QPoint(0, on_screen.height() / 3);
    click_at(view->viewport(), at);
    if (!choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Video Layers")))
        return false;
    // The row is polled for, as the menu choice returning does not prove that the dock has filled
    // its stack.
    return wait_for([&] { return annotation_row(layers_panel(w)) != nullptr; });
}

// The stack's index is the number of commands now applied: it rises with a push and falls with an
// undo, so the difference of two readings counts steps.
int undo_count() { return context().undo_manager->stack()->index(); }

} // namespace

TEST(VideoLayersJourney, DrawEditUndoReopenAndARefusedWrite)
{
    // Declared before the case, so it is destroyed after it and the video file stays on disk as
    // long as the case is open.
    QTemporaryDir files;
    const QString mp4 = make_mp4(files.filePath("deposition of R. Vale.mp4"));
    ASSERT_FALSE(mp4.isEmpty()) << "ffmpeg made the clip";

    StartedCase started(QStringLiteral("Vale v. Orchard"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QRect port = view->viewport()->rect();
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, port.center()), {mp4}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<VideoControllerItem>(view) != nullptr; }))
        << "the video is placed";
    VideoControllerItem* video = first_object_of<VideoControllerItem>(view);

    // A line drawn across the middle of the video.
    QAbstractButton* line = button_under_caption(w, QStringLiteral("Line"));
    ASSERT_NE(line, nullptr);
    click(line);
    view->centerOn(video);
    QCoreApplication::processEvents();
    // Inside the video at any zoom: the viewport may be small beside the panels.
    const QRect shown = view_rect_of(view, video);
    const QPoint mid = shown.center();
    // Half of the drag's extent. For a video shown at 320 x 180 it is (80, 22), so the line runs
    // 160 across and 44 down through the centre.
    const QPoint reach(shown.width() / 4, shown.height() / 8);
    drag_on_view(view, mid - reach, mid + reach);
    ASSERT_TRUE(wait_for([&] { return file.count("canvas_objects", "object_type = 'Line'") == 1; }));
    view->setFocus();
    key(w, Qt::Key_Escape);

    ASSERT_TRUE(open_layers(w, view, video)) << "the dock shows the line as an annotation layer";
    VideoLayersPanel* panel = layers_panel(w);
    ASSERT_EQ(panel->bound_item(), video);
    LayerTrackRow* row = annotation_row(panel);
    EXPECT_EQ(row->layer()->clips.size(), 1);
    EXPECT_EQ(row->layer()->clips.first().out_ms, 4000) << "a new annotation shows for the whole video";
    EXPECT_EQ(file.count("video_layers"), 0) << "surfacing writes nothing";
    // Taken after the drop and the drawing, so the later difference counts only the edits made in
    // the dock.
    const int base = undo_count();

    // Trim the band's end to half, then move it right: both stored.
    ClipLane* lane = row->clip_lane();
    const QRect band = lane->band_rect(0);
    // The press is one pixel inside the right edge, to catch the band's end and not its body.
    // Letting go at the centre turns 0-4000 into about 0-2000; on a band 400 pixels wide one pixel
    // is 10 ms, which the 150 ms allowance absorbs.
    drag_widget(lane, QPoint(band.right() - 1, band.center().y()), QPoint(band.center().x(), band.center().y()));
    ASSERT_TRUE(wait_for([&] { return stored(file).bands.size() == 1; })) << describe(stored(file));
    const auto trimmed = stored(file).bands.first();
    EXPECT_EQ(trimmed.first, 0);
    EXPECT_NEAR(double(trimmed.second), 2000.0, 150.0);
    // Row and lane are looked up again after an edit, so a stack that rebuilt its rows leaves no
    // old pointer in use here.
    const QRect half = annotation_row(panel)->clip_lane()->band_rect(0);
    lane = annotation_row(panel)->clip_lane();
    // Grabbed at the centre, away from both ends, so the band moves whole. If the lane spans the
    // 4000 ms, an eighth of its width is 500 ms, well over the 300 waited for.
    drag_widget(lane, half.center(), half.center() + QPoint(lane->width() / 8, 0));
    ASSERT_TRUE(wait_for([&] { return stored(file).bands.first().first > 300; })) << describe(stored(file));
    const auto moved = stored(file).bands.first();
    EXPECT_EQ(moved.second - moved.first, trimmed.second - trimmed.first) << "a move keeps the length";
    // Checks the video item itself besides the case file: its one timed child must start at the
    // stored time.
    EXPECT_EQ(video->timed_children().size(), 1);
    EXPECT_EQ(video->timed_children().first().start_ms, moved.first) << "the video reveals the line then";

    // The razor cuts the band in the middle.
    QAbstractButton* razor = button(w, QStringLiteral("Razor"));
    ASSERT_NE(razor, nullptr);
    click(razor);
    lane = annotation_row(panel)->clip_lane();
    const QRect cut_band = lane->band_rect(0);
    click_at(lane, cut_band.center());
    ASSERT_TRUE(wait_for([&] { return stored(file).bands.size() == 2; })) << describe(stored(file));
    click(razor);
    const QStringList cut_ids = stored(file).clip_ids;
    EXPECT_NE(cut_ids.at(0), cut_ids.at(1));

    // Rename by double-clicking the name, then hide.
    row = annotation_row(panel);
    QTest::mouseDClick(row->rail()->name_label(), Qt::LeftButton);
    ASSERT_TRUE(wait_for([&] { return row->rail()->is_renaming(); }));
    // A widget has keyboard focus only in the active window, so the window is made active before
    // the wait for hasFocus.
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(wait_for([&] { return row->rail()->name_edit()->hasFocus(); })) << "the editor takes the keys";
    // With the old name selected, the typed text replaces it instead of being added to it.
    row->rail()->name_edit()->selectAll();
    QTest::keyClicks(row->rail()->name_edit(), QStringLiteral("Witness gesture"));
    QTest::keyClick(row->rail()->name_edit(), Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return stored(file).name == QLatin1String("Witness gesture"); }))
        << describe(stored(file));
    click(annotation_row(panel)->visible_toggle());
    ASSERT_TRUE(wait_for([&] { return !stored(file).visible; }));

    // Drag the row to the top of the stack.
    row = annotation_row(panel);
    LayerTrackRow* top = panel->stack_widget()->rows().first();
    // If the row were already on top, the drag would prove nothing about reordering.
    ASSERT_NE(top, row);
    const QPoint grip(row->rail()->width() - 40, row->height() / 2);
    // The mouse events go to the dragged row, so the target is turned into that row's coordinates.
    // For a row whose top lies 40 pixels below the top row's, y becomes 2 - 40 = -38.
    const QPoint above = row->mapFromGlobal(top->mapToGlobal(QPoint(grip.x(), 2)));
    drag_widget(row, grip, above);
    ASSERT_TRUE(wait_for([&] { return stored(file).order == 0; })) << describe(stored(file));
    const int after_edits = undo_count();
    EXPECT_EQ(after_edits - base, 6) << "trim, move, cut, rename, hide and reorder are six steps";

    // A lock is stored and is not an undo step.
    click(annotation_row(panel)->lock_toggle());
    ASSERT_TRUE(wait_for([&] { return stored(file).locked; }));
    EXPECT_EQ(undo_count(), after_edits);
    // Taken after the lock, so this one state serves the redo, the reopened case and the refused
    // write.
    const Stored final_state = stored(file);

    // Undo walks back in order.
    click_at(view->viewport(), QPoint(8, 8));
    // One check for each undo, newest edit first: reorder, hide, rename, cut, move, trim. The size
    // is tested before first() is called, because a state read without bands has no first element.
    std::vector<std::function<bool(const Stored&)>> walk{
        [](const Stored& st) { return st.order != 0; },
        [](const Stored& st) { return st.visible; },
        [](const Stored& st) { return st.name != QLatin1String("Witness gesture"); },
        [](const Stored& st) { return st.bands.size() == 1; },
        [&](const Stored& st) { return st.bands.size() == 1 && st.bands.first() == trimmed; },
        [](const Stored& st) { return st.bands.size() == 1 && st.bands.first().second == 4000; },
    };
    for (size_t i = 0; i < walk.size(); ++i) {
        view->setFocus();
        key(w, Qt::Key_Z, Qt::ControlModifier);
        // Each undo must reach the file before the next key is sent, so a failure names the step
        // that caused it.
        ASSERT_TRUE(wait_for([&] { return walk[i](stored(file)); }))
            << "undo step " << i << ": " << describe(stored(file));
    }
    EXPECT_TRUE(stored(file).locked) << "the lock was never a step";
    for (size_t i = 0; i < walk.size(); ++i) {
        view->setFocus();
        key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
    // Redo is judged by its end state alone. As clip ids are compared too, the repeated cut must
    // bring back the same two ids.
    ASSERT_TRUE(wait_for([&] { return stored(file) == final_state; })) << describe(stored(file));

    // Reopen: the same layers and clip ids.
    const auto layer_rows = file.rows(
        QStringLiteral("SELECT layer_id, layer_order FROM video_layers ORDER BY layer_id"));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Start Screen")));
    ASSERT_TRUE(wait_for([&] { return !w->is_canvas_surface_visible(); }));
    ASSERT_TRUE(create_case(w, QStringLiteral("Birch Holdings")));
    ASSERT_TRUE(wait_for([&] { return annotation_row(layers_panel(w)) == nullptr; })) << "the dock lets go";
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Start Screen")));
    // The list shows the case name without the full stop that was typed. The double-click is tried
    // again until such a row is there.
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, QStringLiteral("Vale v Orchard")); }));
    ASSERT_TRUE(wait_for(
        [&] { return w->is_canvas_surface_visible() && first_object_of<VideoControllerItem>(s.view()) != nullptr; }));
    QCoreApplication::processEvents(); // the surface shown is laid out on the turn after
    // The case was closed in between, so view, video, panel and row are all fetched anew.
    view = s.view();
    video = first_object_of<VideoControllerItem>(view);
    ASSERT_TRUE(open_layers(w, view, video));
    panel = layers_panel(w);
    row = annotation_row(panel);
    EXPECT_EQ(row->layer()->name, QStringLiteral("Witness gesture"));
    EXPECT_FALSE(row->layer()->visible);
    EXPECT_EQ(panel->stack()->index_of(row->layer()->id), 0);
    QStringList shown_ids;
    const auto shown_layer = row->layer();
    // A clip that has no id yet gives an empty string, which then fails the comparison with the
    // stored ids.
    for (const auto& c : shown_layer->clips)
        shown_ids.append(c.clip_id.value_or(QString()));
    EXPECT_EQ(shown_ids, final_state.clip_ids);
    EXPECT_EQ(file.rows(QStringLiteral("SELECT layer_id, layer_order FROM video_layers ORDER BY layer_id")),
              layer_rows);
    EXPECT_EQ(stored(file), final_state) << "opening and binding wrote nothing";

    // The case refuses writes: the toggle goes back, nothing is recorded.
    const int before_refusal = undo_count();
    // With query_only on, SQLite refuses changes on this connection but still answers reads, so
    // the rows can be reloaded from it. The test reads through another connection, which the
    // setting does not touch.
    context().database_manager->core().project_conn()->exec("PRAGMA query_only = ON");
    click(annotation_row(panel)->visible_toggle());
    // The refused write reloads the rows from the case: wait for them.
    ASSERT_TRUE(wait_for([&] {
        // The row can be missing for a moment during the reload, hence the null test. The layer
        // was hidden before the click, so an unchecked toggle is the old state come back.
        const LayerTrackRow* shown = annotation_row(panel);
        return shown && !shown->visible_toggle()->isChecked();
    })) << "the screen shows what the case holds";
    EXPECT_FALSE(annotation_row(panel)->layer()->visible);
    EXPECT_EQ(undo_count(), before_refusal) << "a failed write is no undo step";
    context().database_manager->core().project_conn()->exec("PRAGMA query_only = OFF");
    EXPECT_EQ(stored(file), final_state);
}
