// Video editor journeys through the real main window, on the deposition of
// two files with a linked transcript and two designations: a designation
// band double-clicked becomes the authoring selection; a line drawn on the
// video is a layer band that, while dragged, shows the testimony at its in
// edge on the cue strip (the playhead's line back at the release) and, when
// double-clicked, opens that line in the transcript; a "[" trim outlives a
// designation export (its back-fill) and a reopen of the case, and so does
// a page boundary moved with its designation.
#include "deposition_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "app/transcript_wiring.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_navigation.h"
#include "core/runtime/app_context.h"
#include "core/services/designation/designation_manager.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "core/video/video_manager.h"
#include "ui/widgets/dialogs/file_dialogs.h"
#include "ui/panels/video_editor/layers/clip_lane.h"
#include "ui/panels/video_editor/layers/layer_track_row.h"
#include "ui/panels/video_editor/line_cue_panel.h"
#include "ui/panels/video_editor/ruler_scrubber.h"
#include "ui/panels/video_editor/sync_bands_widget.h"
#include "ui/panels/video_editor/transcript_link_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace user;
using namespace video_editor;
using namespace depo_journey;

namespace {

QString notices()
{
    StatusSnackbar* bar = context().status_snackbar;
    return bar ? bar->history().join(QLatin1Char('\n')) : QString();
}

// The stored window of the source's one annotation band, or (-1, -1).
std::pair<qint64, qint64> stored_band(const CaseFile& file)
{
    const auto rows = file.rows(
        QStringLiteral("SELECT c.in_ms, c.out_ms FROM layer_clips c JOIN video_layers l ON l.layer_id = c.layer_id "
                       "WHERE l.kind = 'ANNOTATION'"));
    if (rows.size() != 1)
        return {-1, -1};
    return {rows.front().value("in_ms").toLongLong(), rows.front().value("out_ms").toLongLong()};
}

// (start_ms, start_trim_ms) of a stored designation, or (-1, -1).
std::pair<qint64, qint64> head_of(const CaseFile& file, const QString& id)
{
    const auto rows = file.rows(
        QStringLiteral("SELECT start_ms, start_trim_ms FROM designations WHERE designation_id='%1'").arg(id));
    if (rows.empty())
        return {-1, -1};
    return {rows.front().value("start_ms").toLongLong(), rows.front().value("start_trim_ms").toLongLong()};
}

// The playhead to `ms` with a click on the ruler, as the user seeks.
bool seek_by_ruler(VideoTimelineWidget* t, qint64 ms)
{
    click_at(t->ruler, QPoint(t->ruler->ms_to_x(ms), t->ruler->height() / 2));
    return wait_for([&] { return std::abs(t->playhead().second - ms) < 120; });
}

} // namespace

TEST(Vedit2Journey, ABandShowsItsLineWhileDraggedAndOpensItInTheTranscript)
{
    Bound b;
    ASSERT_TRUE(bind_deposition(b));
    VideoTimelineWidget* t = b.timeline;
    CaseFile file(b.project);
    ASSERT_TRUE(wait_for([&] { return t->ruler->regions().size() == 2; }));

    // A designation band double-clicked is the designation every surface selects.
    DesignationManager* authoring = b.w->parts().transcripts.designation_manager;
    ASSERT_NE(authoring, nullptr);
    const RulerScrubber::Region first = t->ruler->regions().at(0);
    QSignalSpy activated(t->ruler, &RulerScrubber::region_activated);
    QSignalSpy chosen(authoring, &DesignationManager::selection_changed);
    QTest::mouseDClick(t->ruler, Qt::LeftButton, Qt::NoModifier,
                       QPoint(t->ruler->ms_to_x((first.start_ms + first.end_ms) / 2), t->ruler->height() / 2));
    EXPECT_TRUE(wait_for([&] { return authoring->selected_designation() == b.first_id; }))
        << qPrintable(authoring->selected_designation()) << " activated " << activated.count() << " chosen "
        << chosen.count() << " at " << t->ruler->ms_to_x((first.start_ms + first.end_ms) / 2) << " of "
        << t->ruler->width() << " " << first.start_ms << ".." << first.end_ms;

    // A line across the video becomes a layer band over the whole deposition.
    QAbstractButton* line = button_under_caption(b.w, QStringLiteral("Line"));
    ASSERT_NE(line, nullptr);
    click(line);
    GlobalStageCanvas* view = b.session->view();
    view->centerOn(b.video);
    QCoreApplication::processEvents();
    const QRect shown = view_rect_of(view, b.video);
    const QPoint reach(shown.width() / 4, shown.height() / 8);
    drag_on_view(view, shown.center() - reach, shown.center() + reach);
    ASSERT_TRUE(wait_for([&] { return file.count("canvas_objects", "object_type = 'Line'") == 1; }));
    view->setFocus();
    key(b.w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return video_journey::annotation_row(t) != nullptr; }));
    LayerTrackRow* row = video_journey::annotation_row(t);
    ASSERT_EQ(row->layer()->clips.size(), 1);
    ASSERT_EQ(row->layer()->clips.first().in_ms, 0);

    // The playhead at 1.0 s: the strip shows 1:2 (spoken from 0.8 s).
    ASSERT_TRUE(seek_by_ruler(t, 1000)) << t->playhead().second;
    ASSERT_TRUE(wait_for([&] { return t->cue->line_text().contains(line_text(1, 2)); }))
        << qPrintable(t->cue->line_text());

    // The band's in edge dragged to 10.8 s: the strip shows 2:2 (10.4 s) while
    // it moves, the playhead's line once it is let go; the razor marks stay.
    ClipLane* lane = row->clip_lane();
    const int y = lane->height() / 2;
    const QPoint grip(int(lane->ms_to_x(0)) + 2, y);
    const QPoint to(int(lane->ms_to_x(10800)), y);
    QTest::mousePress(lane, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(lane, (grip + to) / 2);
    QTest::mouseMove(lane, to);
    EXPECT_TRUE(t->cue->line_text().contains(line_text(2, 2))) << qPrintable(t->cue->line_text());
    EXPECT_EQ(t->ruler->in_out(), (std::pair<std::optional<qint64>, std::optional<qint64>>{}))
        << "the preview moves no razor mark";
    QTest::mouseRelease(lane, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_TRUE(wait_for([&] { return t->cue->line_text().contains(line_text(1, 2)); }))
        << qPrintable(t->cue->line_text());
    ASSERT_TRUE(wait_for([&] { return stored_band(file).first > 0; })) << "the moved edge is stored";
    const qint64 band_in = stored_band(file).first;
    EXPECT_NEAR(double(band_in), 10800.0, 120.0);
    EXPECT_EQ(stored_band(file).second, 20000);

    // Double-clicked with no transcript on any slide: the user is told where to put it.
    QSignalSpy requested(t, &VideoTimelineWidget::transcript_line_requested);
    row = video_journey::annotation_row(t);
    lane = row->clip_lane();
    QPoint inside(int(lane->ms_to_x((band_in + 20000) / 2)), lane->height() / 2);
    QTest::mouseDClick(lane, Qt::LeftButton, Qt::NoModifier, inside);
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toString(), b.source);
    EXPECT_EQ(requested.at(0).at(1).toInt(), 2);
    EXPECT_EQ(requested.at(0).at(2).toInt(), 2);
    EXPECT_TRUE(wait_for([] {
        return notices().contains(
            QStringLiteral("No canvas is showing this transcript yet — put it on a slide to open it at P2:2."));
    })) << qPrintable(notices());

    // The transcript's name in the link panel places it; the band then opens it.
    TranscriptLinkPanel* link = b.page->link_panel();
    QTest::mouseDClick(link->transcript_label, Qt::LeftButton, Qt::NoModifier, link->transcript_label->rect().center());
    ASSERT_TRUE(wait_for([&] { return transcript_navigation::live_transcript_for(b.source) != nullptr; }))
        << "placed on the slide";
    // Opened at 1:1 by the name; Esc leaves the editor.
    QPointer<TranscriptControllerItem> transcript = transcript_navigation::live_transcript_for(b.source);
    ASSERT_TRUE(wait_for([&] { return transcript && transcript->editor_rect().has_value(); }));
    key(b.w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return transcript && !transcript->editor_rect().has_value(); }))
        << "Esc closes the editor";
    ASSERT_TRUE(wait_for([&] {
        return video_journey::annotation_row(t) && video_journey::annotation_row(t)->clip_lane()->isVisible();
    })) << "the editor is back, still bound: "
        << t->isVisible() << b.page->isVisible();
    lane = video_journey::annotation_row(t)->clip_lane();
    inside = QPoint(int(lane->ms_to_x((band_in + 20000) / 2)), lane->height() / 2);
    const int before = int(context().status_snackbar->history().size());
    QTest::mouseDClick(lane, Qt::LeftButton, Qt::NoModifier, inside);
    ASSERT_EQ(requested.count(), 2);
    EXPECT_TRUE(wait_for([&] {
        TranscriptControllerItem* live = transcript_navigation::live_transcript_for(b.source);
        return live && live->editor_rect().has_value();
    })) << "the transcript opens at the band's line";
    EXPECT_EQ(int(context().status_snackbar->history().size()), before) << "an opened line needs no notice";
}

TEST(Vedit2Journey, ABracketTrimOutlivesADesignationExportAndAReopen)
{
    Bound b;
    ASSERT_TRUE(bind_deposition(b));
    VideoTimelineWidget* t = b.timeline;
    CaseFile file(b.project);
    ASSERT_TRUE(wait_for([&] { return t->ruler->regions().size() == 2; }));

    // "[" at 3.0 s, inside the cited 1:3 (1.6 s) .. 1:8 (5.6 s).
    ASSERT_TRUE(seek_by_ruler(t, 3000)) << t->playhead().second;
    const qint64 at = t->playhead().second;
    // The band is chosen first: a marquee over part of it.
    ASSERT_TRUE(marquee_span(t, 2000, 2400));
    ASSERT_EQ(t->layer_selection_ids(), QStringList{b.first_id});
    EXPECT_EQ(t->playhead().second, at) << "a marquee does not move the playhead";
    t->setFocus();
    QApplication::setActiveWindow(b.w);
    key(b.w, Qt::Key_BracketLeft);
    const std::pair<qint64, qint64> trimmed{2 * LINE_MS, at - 2 * LINE_MS};
    ASSERT_TRUE(wait_for([&] { return head_of(file, b.first_id) == trimmed; }))
        << head_of(file, b.first_id).first << " / " << head_of(file, b.first_id).second;

    // Export Designations back-fills every time from the lines first.
    const QString out = b.files.filePath(QStringLiteral("designations.qhdesig"));
    file_dialogs::set_provider([&](QWidget*, const file_dialogs::Question&) -> std::optional<file_dialogs::Answer> {
        return file_dialogs::Answer{out, 0};
    });
    ASSERT_TRUE(choose_menu(b.w, QStringLiteral("Deposition"), QStringLiteral("Export Designations…")));
    file_dialogs::set_provider({});
    ASSERT_TRUE(wait_for([&] { return QFile::exists(out); })) << qPrintable(notices());
    EXPECT_EQ(head_of(file, b.first_id), trimmed) << "the export's back-fill keeps the trim";

    // Another case and back: the band still starts where "[" put it.
    ASSERT_TRUE(reopen(*b.session, QStringLiteral("Morrow v. Harbor"), QStringLiteral("Other v. Case"), b.project));
    EXPECT_EQ(head_of(file, b.first_id), trimmed) << "the reopen keeps the trim";
    // The case opens on its first slide; the deposition's is the next one.
    GlobalStageCanvas* view = b.session->view();
    if (!video_on(view)) {
        view->setFocus();
        key(b.w, Qt::Key_Right);
    }
    ASSERT_TRUE(wait_for([&] { return video_on(b.session->view()) != nullptr; }));
    view = b.session->view();
    VideoControllerItem* video = video_on(view);
    view->centerOn(video);
    QCoreApplication::processEvents();
    click_at(view->viewport(), QPoint(5, 5));
    click_at(view->viewport(), view_rect_of(view, video).center());
    ASSERT_TRUE(wait_for([&] { return t->bound_source() == b.source && t->ruler->regions().size() == 2; }));
    EXPECT_EQ(t->ruler->regions().at(0).start_ms, at) << "the band shows what plays";
    EXPECT_EQ(head_of(file, b.first_id), trimmed) << "binding it again back-fills nothing away";
}

TEST(Vedit2Journey, AMovedPageBoundaryAndItsDesignationAreThereAfterAReopen)
{
    Bound b;
    ASSERT_TRUE(bind_deposition(b));
    VideoTimelineWidget* t = b.timeline;
    CaseFile file(b.project);
    SyncBandsWidget* pages = t->page_bands;
    ASSERT_TRUE(wait_for([&] { return pages->bands().size() == 2; }));
    const qint64 old_start = pages->bands().at(1).start_ms;
    ASSERT_EQ(head_of(file, b.second_id).first, old_start) << "the second designation begins with page 2";

    // Page 2's boundary dragged half a second later.
    const QPoint from(pages->ms_to_x(old_start), pages->height() / 2);
    const QPoint to(pages->ms_to_x(old_start + 500), pages->height() / 2);
    QTest::mousePress(pages, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(pages, (from + to) / 2);
    QTest::mouseMove(pages, to);
    QTest::mouseRelease(pages, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_TRUE(wait_for([&] { return pages->bands().at(1).start_ms != old_start; }));
    const qint64 moved_to = pages->bands().at(1).start_ms;
    EXPECT_NEAR(double(moved_to - old_start), 500.0, 60.0);
    ASSERT_TRUE(wait_for([&] { return head_of(file, b.second_id).first == moved_to; }));

    // Another case and back, the video selected again: the lane and the row agree.
    ASSERT_TRUE(reopen(*b.session, QStringLiteral("Morrow v. Harbor"), QStringLiteral("Other v. Case"), b.project));
    GlobalStageCanvas* view = b.session->view();
    if (!video_on(view)) {
        view->setFocus();
        key(b.w, Qt::Key_Right);
    }
    ASSERT_TRUE(wait_for([&] { return video_on(b.session->view()) != nullptr; }));
    view = b.session->view();
    VideoControllerItem* video = video_on(view);
    view->centerOn(video);
    QCoreApplication::processEvents();
    click_at(view->viewport(), QPoint(5, 5));
    click_at(view->viewport(), view_rect_of(view, video).center());
    ASSERT_TRUE(wait_for([&] { return t->bound_source() == b.source && pages->bands().size() == 2; }));
    EXPECT_EQ(pages->bands().at(1).start_ms, moved_to) << "the stored points are read back";
    EXPECT_EQ(head_of(file, b.second_id).first, moved_to) << "and the designation keeps its new time";
    ASSERT_TRUE(wait_for([&] { return t->ruler->regions().size() == 2; }));
    EXPECT_EQ(t->ruler->regions().at(1).start_ms, moved_to);
}

TEST(Vedit2Journey, CutTakesASpanOutOfTheTranscriptLayerPlayJumpsOverItAndCtrlZPutsItBack)
{
    Bound b;
    ASSERT_TRUE(bind_deposition(b));
    VideoTimelineWidget* t = b.timeline;
    CaseFile file(b.project);
    ASSERT_TRUE(wait_for([&] { return t->ruler->regions().size() == 2; }));
    const auto spans = [&] {
        QList<std::pair<qint64, qint64>> out;
        for (const QVariantMap& r : file.rows(QStringLiteral("SELECT start_ms, end_ms FROM transcript_play_spans "
                                                             "WHERE source_id='%1' ORDER BY start_ms")
                                                  .arg(b.source)))
            out.append({r.value("start_ms").toLongLong(), r.value("end_ms").toLongLong()});
        return out;
    };
    const QString designations_before = QString::number(
        file.count("designations", QStringLiteral("source_id='%1'").arg(b.source)));

    // The razor marks 3 s .. 7 s on the ruler; "Cut" takes it out.
    click(t->razor_btn);
    RulerScrubber* ruler = t->ruler;
    click_at(ruler, QPoint(ruler->ms_to_x(3000), ruler->height() / 2));
    click_at(ruler, QPoint(ruler->ms_to_x(7000), ruler->height() / 2));
    const auto marked = t->current_span();
    ASSERT_TRUE(marked);
    QAbstractButton* cut = button(b.w, QStringLiteral("Cut"));
    ASSERT_NE(cut, nullptr) << "the Cut button is shown";
    click(cut);
    ASSERT_TRUE(wait_for([&] { return spans().size() == 2; })) << "the spans that still play are stored";
    EXPECT_EQ(spans().at(0), (std::pair<qint64, qint64>{0, marked->first}));
    EXPECT_EQ(spans().at(1), (std::pair<qint64, qint64>{marked->second, 20000}));
    EXPECT_EQ(ruler->cut_gaps(), (QList<std::pair<qint64, qint64>>{{marked->first, marked->second}}));
    EXPECT_EQ(QString::number(file.count("designations", QStringLiteral("source_id='%1'").arg(b.source))),
              designations_before)
        << "no designation is lost";
    EXPECT_EQ(head_of(file, b.first_id).first, 2 * LINE_MS) << "and none is re-timed: the sync is untouched";

    // Marked 1 s .. 12 s and played with Space: the playhead jumps from the
    // cut's start to its end and plays on to the out-point.
    click_at(ruler, QPoint(ruler->ms_to_x(1000), ruler->height() / 2));
    click_at(ruler, QPoint(ruler->ms_to_x(12000), ruler->height() / 2));
    ASSERT_TRUE(t->current_span());
    QList<qint64> ticks;
    QObject::connect(t, &VideoTimelineWidget::playhead_moved, t,
                     [&](const QString&, qint64 ms, qint64) { ticks << ms; });
    t->setFocus();
    QApplication::setActiveWindow(b.w);
    key(b.w, Qt::Key_Space);
    ASSERT_TRUE(wait_for([&] { return t->playhead().second >= 11900; }, 20000)) << t->playhead().second;
    EXPECT_TRUE(std::any_of(ticks.begin(), ticks.end(), [&](qint64 ms) { return ms < marked->first; }));
    for (qint64 ms : std::as_const(ticks))
        EXPECT_FALSE(ms > marked->first + 400 && ms < marked->second - 100) << "played inside the cut at " << ms;

    // Ctrl+Z: the transcript layer plays whole again, on screen and in the case.
    b.session->view()->setFocus();
    key(b.w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return spans().isEmpty(); })) << spans().size();
    EXPECT_TRUE(wait_for([&] { return ruler->cut_gaps().isEmpty(); }));
}

TEST(Vedit2Journey, ADesignationsEdgeDraggedOnTheRulerCitesItsNewLinesAndCtrlZPutsItBack)
{
    Bound b;
    ASSERT_TRUE(bind_deposition(b));
    VideoTimelineWidget* t = b.timeline;
    RulerScrubber* ruler = t->ruler;
    CaseFile file(b.project);
    ASSERT_TRUE(wait_for([&] { return ruler->regions().size() == 2; }));
    // (start_ms, end_ms, start_line, end_line) of the first designation (1:3 .. 1:8).
    const auto stored = [&] {
        const auto rows = file.rows(QStringLiteral("SELECT start_ms, end_ms, start_line, end_line FROM designations "
                                                   "WHERE designation_id='%1'")
                                        .arg(b.first_id));
        if (rows.size() != 1)
            return std::tuple<qint64, qint64, int, int>{-1, -1, -1, -1};
        const QVariantMap& r = rows.front();
        return std::tuple{r.value("start_ms").toLongLong(), r.value("end_ms").toLongLong(),
                          r.value("start_line").toInt(), r.value("end_line").toInt()};
    };
    const auto before = std::tuple<qint64, qint64, int, int>{2 * LINE_MS, 8 * LINE_MS, 3, 8};
    ASSERT_EQ(stored(), before);

    // Shift and drag the band's in-edge two and a half lines later, into 1:5.
    const int y = ruler->height() / 2;
    const QPoint from(ruler->ms_to_x(std::get<0>(before)), y);
    const QPoint to(ruler->ms_to_x(std::get<0>(before) + 2000), y);
    QTest::mousePress(ruler, Qt::LeftButton, Qt::ShiftModifier, from);
    QTest::mouseMove(ruler, (from + to) / 2, 0);
    QTest::mouseMove(ruler, to, 0);
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::ShiftModifier, to);
    ASSERT_TRUE(wait_for([&] { return std::get<0>(stored()) != std::get<0>(before); })) << "the dragged edge is stored";
    const auto [start, end, start_line, end_line] = stored();
    EXPECT_NEAR(double(start), double(std::get<0>(before) + 2000), 80.0);
    EXPECT_EQ(end, std::get<1>(before)) << "the out-edge stays";
    EXPECT_EQ(start_line, 5) << "the citation follows the new in time";
    EXPECT_EQ(end_line, 8);

    // Ctrl+Z: times and citation as they were, in the case and on the ruler.
    QApplication::setActiveWindow(b.w);
    b.session->view()->setFocus();
    key(b.w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return stored() == before; }))
        << std::get<0>(stored()) << ".." << std::get<1>(stored()) << " lines " << std::get<2>(stored()) << ".."
        << std::get<3>(stored());
    EXPECT_TRUE(wait_for(
        [&] { return ruler->regions().size() == 2 && ruler->regions().at(0).start_ms == std::get<0>(before); }));
    // "[" inside the cited lines is a fine trim; the trimmed band dragged a
    // line later plays from where it was dropped and keeps its trim.
    ASSERT_TRUE(seek_by_ruler(t, 3000)) << t->playhead().second;
    const qint64 at = t->playhead().second;
    // The band is chosen first: a marquee over part of it.
    ASSERT_TRUE(marquee_span(t, 2000, 2400));
    ASSERT_EQ(t->layer_selection_ids(), QStringList{b.first_id});
    EXPECT_EQ(t->playhead().second, at) << "a marquee does not move the playhead";
    t->setFocus();
    QApplication::setActiveWindow(b.w);
    key(b.w, Qt::Key_BracketLeft);
    const std::pair<qint64, qint64> trimmed{2 * LINE_MS, at - 2 * LINE_MS};
    ASSERT_TRUE(wait_for([&] { return head_of(file, b.first_id) == trimmed; }))
        << head_of(file, b.first_id).first << " / " << head_of(file, b.first_id).second;
    ASSERT_TRUE(wait_for([&] { return ruler->regions().at(0).start_ms == at; }));
    const QPoint grip(ruler->ms_to_x((at + std::get<1>(before)) / 2), y);
    const QPoint dropped(ruler->ms_to_x((at + std::get<1>(before)) / 2 + LINE_MS), y);
    QTest::mousePress(ruler, Qt::LeftButton, Qt::ShiftModifier, grip);
    QTest::mouseMove(ruler, (grip + dropped) / 2, 0);
    QTest::mouseMove(ruler, dropped, 0);
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::ShiftModifier, dropped);
    ASSERT_TRUE(wait_for([&] { return head_of(file, b.first_id).first != trimmed.first; }));
    const auto [moved_start, kept_trim] = head_of(file, b.first_id);
    EXPECT_EQ(kept_trim, trimmed.second) << "the fine trim travels with the band";
    EXPECT_NEAR(double(moved_start + kept_trim), double(at + LINE_MS), 80.0) << "it plays from where it was dropped";
    EXPECT_NEAR(double(ruler->regions().at(0).start_ms), double(at + LINE_MS), 80.0);
}
