// Razor cuts chosen on the rails, through the real main window: a line
// drawn on a video is a layer of the timeline; with its row chosen on the
// rail, the razor at the playhead divides that layer's band only (the video
// track stays whole), both pieces are stored (read through a second
// connection), and one Ctrl+Z gives the single band back; "]" then trims
// the chosen layer's band to the playhead.
#include "user_driver.h"
#include "video_journey_support.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "core/video/video_controller_item.h"
#include "ui/panels/video_editor/filmstrip_view.h"
#include "ui/panels/video_editor/layers/clip_lane.h"
#include "ui/panels/video_editor/layers/layer_rail.h"
#include "ui/panels/video_editor/layers/layer_stack_widget.h"
#include "ui/panels/video_editor/layers/layer_track_row.h"
#include "ui/panels/video_editor/ruler_scrubber.h"
#include "ui/panels/video_editor/video_editor_dock_panel.h"
#include "ui/panels/video_editor/video_page.h"
#include "ui/panels/video_editor/video_timeline_widget.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QProcess>
#include <QUndoStack>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace user;
using namespace video_editor;
using namespace video_journey;

namespace {

struct Band
{
    qint64 in_ms = 0, out_ms = 0;
    QString clip_id;
};

// The stored bands of the source's one annotation layer.
QList<Band> stored_bands(const CaseFile& file)
{
    QList<Band> out;
    for (const QVariantMap& c : file.rows(QStringLiteral(
             "SELECT c.in_ms, c.out_ms, c.clip_id FROM layer_clips c JOIN video_layers l ON l.layer_id = c.layer_id "
             "WHERE l.kind = 'ANNOTATION' ORDER BY c.in_ms")))
        out.append({c.value("in_ms").toLongLong(), c.value("out_ms").toLongLong(), c.value("clip_id").toString()});
    return out;
}

int undo_index() { return context().undo_manager->stack()->index(); }

} // namespace

TEST(VcutJourney, TheRazorCutsTheLayerChosenOnItsRailAndOneUndoGivesItBack)
{
    Dropped d;
    ASSERT_TRUE(drop_video(d));
    CaseFile file(d.project);
    VideoPage* page = click_video(d);
    ASSERT_NE(page, nullptr);
    VideoTimelineWidget* t = page->timeline();

    // A line across the middle of the video becomes a layer row.
    QAbstractButton* line = button_under_caption(d.w, QStringLiteral("Line"));
    ASSERT_NE(line, nullptr);
    click(line);
    GlobalStageCanvas* view = d.session->view();
    view->centerOn(d.video);
    QCoreApplication::processEvents();
    const QRect shown = view_rect_of(view, d.video);
    const QPoint reach(shown.width() / 4, shown.height() / 8);
    drag_on_view(view, shown.center() - reach, shown.center() + reach);
    ASSERT_TRUE(wait_for([&] { return file.count("canvas_objects", "object_type = 'Line'") == 1; }));
    view->setFocus();
    key(d.w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return annotation_row(t) != nullptr; })) << "the line shows in the timeline";
    LayerTrackRow* row = annotation_row(t);
    const QString layer_id = row->layer()->id;
    ASSERT_EQ(row->layer()->clips.size(), 1);

    // Choose the line's layer on its rail.
    click_at(row->rail(), QPoint(4, row->rail()->height() / 2));
    ASSERT_TRUE(wait_for([&] { return t->layer_stack->selected_layers() == QStringList{layer_id}; }))
        << "the rail press chooses the layer";

    // The playhead to 2.5 s with a click on the ruler.
    RulerScrubber* ruler = t->ruler;
    click_at(ruler, QPoint(ruler->ms_to_x(2500), ruler->height() / 2));
    ASSERT_TRUE(wait_for([&] { return std::abs(t->playhead().second - 2500) < 200; }))
        << "the playhead follows the click: " << t->playhead().second;
    const qint64 playhead = t->playhead().second;

    // The razor at the playhead, aimed at the video row: only the chosen layer
    // is divided.
    const int base = undo_index();
    QAbstractButton* snip = button(d.w, QStringLiteral("Snip"));
    ASSERT_NE(snip, nullptr);
    click(snip);
    ASSERT_TRUE(t->layer_stack->blade_armed());
    click_at(t->filmstrip, QPoint(t->filmstrip->ms_to_x(playhead), t->filmstrip->height() / 2));
    ASSERT_TRUE(wait_for([&] { return stored_bands(file).size() == 2; })) << "both pieces are in the case file";
    click(snip);
    const QList<Band> pieces = stored_bands(file);
    EXPECT_EQ(pieces.at(0).in_ms, 0);
    EXPECT_NEAR(double(pieces.at(0).out_ms), double(playhead), 60.0);
    EXPECT_EQ(pieces.at(0).out_ms, pieces.at(1).in_ms) << "the pieces touch";
    EXPECT_EQ(pieces.at(1).out_ms, 6000);
    EXPECT_NE(pieces.at(0).clip_id, pieces.at(1).clip_id);
    EXPECT_TRUE(t->snips().isEmpty()) << "the video track was not chosen";
    EXPECT_EQ(file.count("video_snips"), 0);
    EXPECT_EQ(undo_index(), base + 1) << "one cut, one undo step";

    // Ctrl+Z on the canvas gives the single band back, stored and shown.
    view->setFocus();
    key(d.w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return stored_bands(file).size() == 1; }));
    EXPECT_EQ(stored_bands(file).first().in_ms, 0);
    EXPECT_EQ(stored_bands(file).first().out_ms, 6000);
    EXPECT_EQ(stored_bands(file).first().clip_id, pieces.at(0).clip_id) << "the head keeps its id";
    ASSERT_TRUE(wait_for([&] { return annotation_row(t) && annotation_row(t)->layer()->clips.size() == 1; }))
        << "the row shows what the case holds";

    // Chosen on its rail again, the band's tail is trimmed to the playhead.
    row = annotation_row(t);
    click_at(row->rail(), QPoint(4, row->rail()->height() / 2));
    ASSERT_TRUE(wait_for([&] { return t->layer_stack->selected_layers() == QStringList{layer_id}; }));
    const int before_trim = undo_index();
    click(t->trim_tail_btn);
    ASSERT_TRUE(wait_for([&] { return stored_bands(file).size() == 1 && stored_bands(file).first().out_ms < 6000; }))
        << "the trimmed band is in the case file";
    EXPECT_EQ(stored_bands(file).first().in_ms, 0);
    EXPECT_EQ(stored_bands(file).first().out_ms, playhead);
    EXPECT_EQ(undo_index(), before_trim + 1);
    EXPECT_EQ(context().undo_manager->stack()->text(before_trim), "Trim clip tail") << "Edit > Undo names the trim";
    view->setFocus();
    key(d.w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return stored_bands(file).size() == 1 && stored_bands(file).first().out_ms == 6000; }))
        << "undo restores the window";
}
