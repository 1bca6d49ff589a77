// Video editor journeys through the real main window, second set: a freshly
// dropped video binds the editor at its first click; the timeline's Layers
// section shows a line drawn on the video, stores a band drag (read through
// a second connection) and undoes it with Ctrl+Z; Copy and Cut act on a
// razor span; the "Designation" button files a designation of times alone.
#include "user_driver.h"
#include "video_journey_support.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_container.h"
#include "core/canvas/canvas_object_item.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "core/video/video_controller_item.h"
#include "ui/panels/video_editor/filmstrip_view.h"
#include "ui/panels/video_editor/layers/clip_lane.h"
#include "ui/panels/video_editor/layers/layer_stack_widget.h"
#include "ui/panels/video_editor/layers/layer_track_row.h"
#include "ui/panels/video_editor/ruler_scrubber.h"
#include "ui/panels/video_editor/video_editor_dock_panel.h"
#include "ui/panels/video_editor/video_page.h"
#include "ui/panels/video_editor/video_timeline_widget.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QWheelEvent>
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace user;
using namespace video_editor;
using namespace video_journey;

namespace {

// The stored bands of the source's one annotation layer.
QList<std::pair<qint64, qint64>> stored_bands(const CaseFile& file)
{
    QList<std::pair<qint64, qint64>> out;
    for (const QVariantMap& c : file.rows(QStringLiteral(
             "SELECT c.in_ms, c.out_ms FROM layer_clips c JOIN video_layers l ON l.layer_id = c.layer_id "
             "WHERE l.kind = 'ANNOTATION' ORDER BY c.in_ms")))
        out.append({c.value("in_ms").toLongLong(), c.value("out_ms").toLongLong()});
    return out;
}

void drag_widget(QWidget* w, QPoint from, QPoint to)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(w, from + (to - from) * i / 4);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
    QCoreApplication::processEvents();
}

int undo_index() { return context().undo_manager->stack()->index(); }

} // namespace

TEST(Veditor2Journey, OneClickOnAFreshlyDroppedVideoBindsTheEditor)
{
    Dropped d;
    ASSERT_TRUE(drop_video(d));
    GlobalStageCanvas* view = d.session->view();
    view->centerOn(d.video);
    QCoreApplication::processEvents();
    click_at(view->viewport(), view_rect_of(view, d.video).center());
    VideoPage* page = editor_page(d.w);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(wait_for([&] { return page->bound_item() == d.video; })) << "the first click binds";
    ASSERT_TRUE(wait_for([&] { return page->timeline()->bound_source() == d.source; }));
    EXPECT_TRUE(wait_for([&] { return page->isVisible(); })) << "the Video Editor tab is raised";
    EXPECT_EQ(page->timeline()->duration(), 6000);
}

TEST(Veditor2Journey, TheTimelineLayersShowADrawnLineAndABandDragIsStoredAndUndone)
{
    Dropped d;
    ASSERT_TRUE(drop_video(d));
    CaseFile file(d.project);
    VideoPage* page = click_video(d);
    ASSERT_NE(page, nullptr);
    VideoTimelineWidget* t = page->timeline();
    EXPECT_EQ(annotation_row(t), nullptr) << "no annotation yet: the four fixed lanes stand for the other layers";

    // A line across the middle of the video becomes a row of the Layers section.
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
    ASSERT_TRUE(row->isVisible()) << "inside the Video Editor tab";
    ASSERT_EQ(row->layer()->clips.size(), 1);
    EXPECT_EQ(row->layer()->clips.first().out_ms, 6000);
    // One time axis: the band's end lies at the x the filmstrip gives 6 s.
    ClipLane* lane = row->clip_lane();
    EXPECT_EQ(lane->mapTo(t, QPoint(int(lane->ms_to_x(3000)), 0)).x(),
              t->filmstrip->mapTo(t, QPoint(t->filmstrip->ms_to_x(3000), 0)).x());
    EXPECT_TRUE(stored_bands(file).isEmpty()) << "surfacing writes nothing";

    // Zoomed in by the wheel, the band follows the shared viewport.
    const int before_zoom = int(lane->ms_to_x(1000));
    QWheelEvent wheel(QPointF(t->ruler->mapTo(t, QPoint(t->ruler->width() / 2, 5))),
                      QPointF(t->ruler->mapToGlobal(QPoint(t->ruler->width() / 2, 5))), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(t, &wheel);
    EXPECT_LT(int(lane->ms_to_x(1000)), before_zoom) << "the Layers section zooms with the lanes";
    EXPECT_EQ(lane->mapTo(t, QPoint(int(lane->ms_to_x(1000)), 0)).x(),
              t->filmstrip->mapTo(t, QPoint(t->filmstrip->ms_to_x(1000), 0)).x());
    t->viewport().reset();
    t->repaint_lanes();

    // Drag the band's end to the middle: stored, one undo step.
    const int base = undo_index();
    const QRect band = lane->band_rect(0);
    drag_widget(lane, QPoint(band.right() - 1, band.center().y()), QPoint(band.center().x(), band.center().y()));
    ASSERT_TRUE(wait_for([&] { return stored_bands(file).size() == 1 && stored_bands(file).first().second < 4000; }))
        << "the trimmed band is in the case file";
    EXPECT_EQ(stored_bands(file).first().first, 0);
    EXPECT_NEAR(double(stored_bands(file).first().second), 3000.0, 200.0);
    EXPECT_EQ(undo_index(), base + 1);

    // Ctrl+Z on the canvas puts the whole window back, on screen too.
    view->setFocus();
    key(d.w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return stored_bands(file).size() == 1 && stored_bands(file).first().second == 6000; }));
    ASSERT_TRUE(wait_for([&] { return annotation_row(t) && annotation_row(t)->layer()->clips.first().out_ms == 6000; }))
        << "the row shows what the case holds";
}

TEST(Veditor2Journey, DesignationAndCopyActOnTheRazorSpan)
{
    Dropped d;
    ASSERT_TRUE(drop_video(d));
    CaseFile file(d.project);
    VideoPage* page = click_video(d);
    ASSERT_NE(page, nullptr);
    VideoTimelineWidget* t = page->timeline();

    // Nothing marked: neither button means the whole deposition.
    ASSERT_NE(button(d.w, QStringLiteral("Designation")), nullptr) << "the button is live";
    click(button(d.w, QStringLiteral("Designation")));
    QCoreApplication::processEvents();
    EXPECT_EQ(file.count("designations"), 0);

    // The razor marks 1 s to 4 s on the ruler.
    razor_span(t, 1000, 4000);
    RulerScrubber* ruler = t->ruler;
    const auto span = t->current_span();
    ASSERT_TRUE(span);

    click(button(d.w, QStringLiteral("Designation")));
    ASSERT_TRUE(wait_for([&] { return file.count("designations") == 1; })) << "stored in the case file";
    const QVariantMap stored = file.rows(QStringLiteral("SELECT * FROM designations")).front();
    EXPECT_EQ(stored.value("source_id").toString(), d.source);
    EXPECT_EQ(stored.value("start_ms").toLongLong(), span->first);
    EXPECT_EQ(stored.value("end_ms").toLongLong(), span->second);
    EXPECT_EQ(stored.value("start_page").toInt(), 0) << "a designation of times alone cites no line";
    ASSERT_TRUE(wait_for([&] { return ruler->regions().size() == 1; })) << "the ruler shows its band";
    EXPECT_EQ(ruler->regions().first().start_ms, span->first);

    // Copy puts the span on a slide of its own as a clip of the same source.
    click(button(d.w, QStringLiteral("Copy")));
    ASSERT_TRUE(wait_for([&] { return file.count("canvas_objects", "object_type = 'Video'") == 2; }));
    const auto videos = file.objects(QStringLiteral("object_type = 'Video'"));
    EXPECT_NE(videos.front().value("slide_id"), videos.back().value("slide_id")) << "on a fresh slide";
    VideoControllerItem* clip = nullptr;
    ASSERT_TRUE(wait_for([&] {
        clip = video_on(d.session->view());
        return clip && clip != d.video;
    })) << "the new slide shows the clip";
    EXPECT_EQ(clip->source_id(), d.source);
    EXPECT_EQ(clip->clip_in_ms(), span->first);
    EXPECT_EQ(clip->clip_out_ms(), span->second);
    ASSERT_TRUE(wait_for([&] { return page->bound_item() == clip; })) << "the editor follows the placed clip";
    bool stored_bounds = false;
    for (const QVariantMap& row : file.objects(QStringLiteral("object_type = 'Video'")))
        stored_bounds = stored_bounds || row.value("metadata_json").toString().contains(QString::number(span->second));
    EXPECT_TRUE(stored_bounds) << "the clip's bounds are in its stored section";
    // A clip layer names its span, has no file of its own (it plays its
    // source) and shows the source's first frame.
    const auto clock = [](qint64 ms) {
        const qint64 s = ms / 1000;
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    };
    const QString label = QStringLiteral("Clip %1\u2013%2").arg(clock(span->first), clock(span->second));
    const auto stored_clip = file.object(clip->object_id());
    ASSERT_TRUE(stored_clip);
    QString stored_name = section_of(*stored_clip, "identity").value("element_name").toString();
    if (stored_name.isEmpty())
        stored_name = section_of(*stored_clip, "geometry").value("element_name").toString();
    EXPECT_EQ(stored_name, QStringLiteral("Video: ") + label);
    EXPECT_EQ(clip->container()->element_name(), QStringLiteral("Video: ") + label);
    EXPECT_TRUE(clip->object_id().startsWith(QStringLiteral("video_"))) << "named, it is still a video by its id";
    EXPECT_EQ(clip->entity_type(), QStringLiteral("MEDIA"));
    EXPECT_TRUE(section_of(*stored_clip, "video").value("video_path").toString().isEmpty());
    EXPECT_TRUE(clip->video_path().isEmpty());
    EXPECT_TRUE(wait_for([&] { return !clip->poster().isNull(); })) << "the first frame shows before it plays";
}
