// The timeline's own decisions without a case: what a drop may link, the
// cut list, the span rule and the trims' refusals.
#include "core/engines/video_editor/layer_model.h"
#include "core/input/keybinding_registry.h"
#include "core/services/designation/deposition_sources.h"
#include "core/services/designation/designation_manager.h"
#include "core/services/designation/designation_service.h"
#include "core/video/video_manager.h"
#include "core/video/video_memory_manager.h"
#include "ui/panels/video_editor/audio_wave_view.h"
#include "ui/panels/video_editor/filmstrip_view.h"
#include "core/engines/transcript/sync_index.h"
#include "core/engines/transcript/transcript_model.h"
#include "ui/panels/video_editor/layers/clip_lane.h"
#include "ui/panels/video_editor/layers/layer_stack_binding.h"
#include "ui/panels/video_editor/layers/layer_track_row.h"
#include "ui/panels/video_editor/line_cue_panel.h"
#include "ui/panels/video_editor/ruler_scrubber.h"
#include "ui/panels/video_editor/layers/layer_stack_widget.h"
#include "ui/panels/video_editor/sync_bands_widget.h"
#include "ui/panels/video_editor/track_rail.h"
#include "ui/panels/video_editor/transcript_link_panel.h"
#include "ui/panels/video_editor/panner_strip.h"
#include "ui/panels/video_editor/video_timeline_widget.h"
#include "ui/panels/video_editor/work_area_bar.h"

#include <QDropEvent>
#include <QProgressBar>
#include <QShortcut>
#include <QSlider>
#include <QToolButton>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <tuple>

using namespace video_editor;

namespace {

// The timeline with its drop handler in reach.
struct DropTarget : VideoTimelineWidget
{
    // Calls the handler directly, without the drag-enter that precedes a real drop. The event
    // merely points at `data`, which stays the caller's and can live on the test's stack.
    void drop(QMimeData* data)
    {
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        dropEvent(&event);
    }
};

} // namespace

// Each case drops one file and expects exactly one of the two signals. The files hold a single
// byte, so a link here cannot depend on readable transcript content.
TEST(VideoTimeline, OnlyTranscriptsAreLinkedByADrop)
{
    QTemporaryDir dir;
    // missing.ptf is left out on purpose: its ending is that of a transcript, yet with no file on
    // disk the drop must be refused just like the picture.
    for (const char* name : {"depo.ptf", "depo.txt", "photo.png"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    DropTarget t;
    QSignalSpy linked(&t, &VideoTimelineWidget::link_requested);
    QSignalSpy refused(&t, &VideoTimelineWidget::drop_refused);
    struct Case
    {
        QString file;
        bool links;
    };
    for (const Case& c :
         {Case{"depo.ptf", true}, Case{"depo.txt", true}, Case{"photo.png", false}, Case{"missing.ptf", false}}) {
        // One timeline serves all the cases, so both spies are emptied to keep a signal of the
        // case before out of the counts.
        linked.clear();
        refused.clear();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(dir.filePath(c.file))});
        t.drop(&data);
        EXPECT_EQ(linked.count(), c.links ? 1 : 0) << qPrintable(c.file);
        EXPECT_EQ(refused.count(), c.links ? 0 : 1) << qPrintable(c.file);
        // An EXPECT that fails lets the test run on, so the emptiness check keeps at(0) from
        // reading an empty spy when the refusal did not come.
        if (!c.links && !refused.isEmpty()) {
            EXPECT_EQ(refused.at(0).at(0).toString(), VideoTimelineWidget::DROP_NOT_TRANSCRIPT);
        }
    }
    // A transcript-source id nobody knows (no case open) links nothing.
    refused.clear();
    // This drop carries the panel's own MIME type and no URLs, so it takes the source path of the
    // handler, which has a refusal text of its own.
    QMimeData source;
    source.setData(TranscriptLinkPanel::SOURCE_MIME, "no-such-source");
    t.drop(&source);
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), VideoTimelineWidget::DROP_UNKNOWN_SOURCE);
    // The link spy was last cleared before missing.ptf, which links nothing, so zero here covers
    // that case and this drop together.
    EXPECT_EQ(linked.count(), 0);
}

// Cuts are tried one after another on a 10 s timeline, then the list is replaced whole, and last
// the span is read under different mixes of razor marks and marquee.
TEST(VideoTimeline, CutsKeepTheMinimumAndTheSpanIsNeverTheWholeDeposition)
{
    VideoTimelineWidget t;
    t.resize(1200, 600);
    t.set_duration(10000);
    struct Case
    {
        qint64 at;
        bool cut;
    };
    // The order matters, since the cases share one cut list. 99 lies less than 100 ms from the
    // start and is refused, 100 is taken, and the same 100 again is refused because a cut is
    // already there. At the far end 9901 would leave 99 ms, while 9900 leaves exactly 100.
    for (const Case& c : {Case{0, false}, Case{99, false}, Case{100, true}, Case{100, false}, Case{9901, false},
                          Case{9900, true}, Case{10000, false}})
        EXPECT_EQ(t.snip_at(c.at), c.cut) << c.at;
    // The extra parentheses are for the preprocessor, which would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(t.snips(), (QList<qint64>{100, 9900}));
    EXPECT_EQ(t.filmstrip->snips(), t.snips());
    // A list set from outside is filtered too: 0 is the start itself, 20000 lies past the 10000 ms
    // duration, and the doubled 500 counts once.
    t.set_snips({0, 500, 500, 20000});
    EXPECT_EQ(t.snips(), QList<qint64>{500});

    EXPECT_FALSE(t.current_span()) << "no marks, no marquee";
    t.ruler->set_in_out(2000, std::nullopt);
    // The razor has an in mark but no out mark here, so the marquee's 5000 to 6000 is the answer.
    // Once the out mark is set below, the razor's pair wins over the marquee, which is still
    // there.
    t.set_selection(5000, 6000);
    EXPECT_EQ(t.current_span(), (std::pair<qint64, qint64>{5000, 6000})) << "a half-set razor is no selection";
    t.ruler->set_in_out(2000, 4000);
    EXPECT_EQ(t.current_span(), (std::pair<qint64, qint64>{2000, 4000}));

    QSignalSpy refused(&t, &VideoTimelineWidget::trim_refused);
    // A marked span is not a band: with no designation or layer band to act on, the trim returns
    // false and says why through the signal.
    EXPECT_FALSE(t.trim_head_to_playhead());
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), VideoTimelineWidget::TRIM_NOT_ONE);
}

// The work area bar and the ruler's razor marks are two views of one span. The test drags the
// bar's in grip and reads the result from the bar, the ruler and current_span().
TEST(VideoTimeline, TheWorkAreaIsTheRazorSpanAndOnlyANarrowedOneIsASelection)
{
    VideoTimelineWidget t;
    t.resize(1200, 700);
    t.show();
    t.set_duration(10000);
    WorkAreaBar* bar = t.work_area;
    // Widths are read and mouse events sent after the window is exposed, because the layout gives
    // the bar its real width only then.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    EXPECT_EQ(bar->range(), (std::pair<qint64, qint64>{0, 10000})) << "unmarked: the whole clip";
    EXPECT_FALSE(t.current_span()) << "the whole deposition is never meant silently";

    QSignalSpy committed(t.ruler, &RulerScrubber::in_out_committed);
    const int w = bar->width();
    // x = 1 lies on the in grip, which rests at the left end while the span is the whole clip.
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(1, 7));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(1, 7));
    EXPECT_FALSE(bar->has_explicit_range()) << "a press without a move marks nothing";
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(1, 7));
    QTest::mouseMove(bar, QPoint(w / 5, 7));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(w / 5, 7));
    ASSERT_TRUE(bar->has_explicit_range());
    // A fifth of the bar's width is a fifth of 10000 ms. The 20 ms of slack covers the rounding of
    // a pixel position to a time.
    EXPECT_NEAR(bar->range().first, 2000, 20);
    EXPECT_EQ(t.ruler->in_out().second, 10000) << "the razor marks follow the bar";
    // The count is one after both gestures: the press without a move committed nothing, and the
    // drag committed once, however many moves it had.
    EXPECT_EQ(committed.count(), 1);
    ASSERT_TRUE(t.current_span());
    EXPECT_EQ(t.current_span()->second, 10000);

    // Its in edge stops 100 ms before its out edge.
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(w / 5, 7));
    // The pointer ends 50 pixels beyond the bar's right end, so the in edge is pushed as far as it
    // will go and stops at 10000 - 100 = 9900.
    QTest::mouseMove(bar, QPoint(w + 50, 7));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(w + 50, 7));
    EXPECT_EQ(bar->range(), (std::pair<qint64, qint64>{9900, 10000}));
}

// preview_seams() returns how many stretches it will play around the two ends of the pending span.
// No media is loaded: the test emits the manager's position signal itself to move the preview
// along.
TEST(VideoTimeline, CheckSeamsPlaysAroundEachEndOfThePendingSpanOnly)
{
    // The timeline keeps a pointer to the manager, and the manager uses the pool, so they are
    // declared in this order and destroyed in the reverse one.
    VideoMemoryManager pool(1);
    VideoManager manager(pool);
    VideoTimelineWidget t(&manager);
    t.set_duration(120000);
    EXPECT_FALSE(t.check_seams_btn->isEnabled()) << "no pending span, nothing to check";
    EXPECT_EQ(t.preview_seams(), 0);

    struct Case
    {
        qint64 start, end;
        int windows;
    };
    // A window runs 1.5 s past its end of the span. For 10 s to 12 s the first would reach 11.5 s,
    // so close to the second end that the two are played as one. For 0.5 s to 30 s they lie far
    // apart and stay two, although the first end is close to the start of the recording.
    for (const Case& c : {Case{60000, 90000, 2}, Case{10000, 12000, 1}, Case{500, 30000, 2}}) {
        t.show_pending_designation(c.start, c.end);
        EXPECT_TRUE(t.check_seams_btn->isEnabled());
        EXPECT_EQ(t.preview_seams(), c.windows) << c.start;
        EXPECT_TRUE(t.seam_preview_running());
    }
    // 60 s to 90 s: the first window ends at 61.5 s, the second at 91.5 s.
    t.show_pending_designation(60000, 90000);
    ASSERT_EQ(t.preview_seams(), 2);
    emit manager.position_global_changed(61000);
    EXPECT_TRUE(t.seam_preview_running());
    // 61500 is exactly where the first window ends, so this tick hands over to the second window.
    // Being still running is what tells a handover from a stop.
    emit manager.position_global_changed(61500);
    EXPECT_TRUE(t.seam_preview_running()) << "straight into the second seam";
    emit manager.position_global_changed(91500);
    EXPECT_FALSE(t.seam_preview_running()) << "the last window ends the preview";

    // A draft resolved against another deposition is not drawn.
    t.show_pending_designation(1000, 2000, QStringLiteral("another source"));
    EXPECT_TRUE(t.ruler->pending()) << "nothing bound yet: the draft shows";
    // A duration of zero stands for no video: the pending span goes, and the button that depends
    // on it is disabled with it.
    t.set_duration(0);
    EXPECT_FALSE(t.ruler->pending());
    EXPECT_FALSE(t.check_seams_btn->isEnabled());
    EXPECT_FALSE(t.seam_preview_running());
}

// The guides mark the edges of the work area across the lanes. They have no edges while the work
// area is the whole clip, get them from a drag of the in grip, and lose them when the duration is
// set anew.
TEST(VideoTimeline, TrackGuidesFrameOnlyANarrowedWorkArea)
{
    VideoTimelineWidget t;
    t.resize(1200, 600);
    t.set_duration(60000);
    EXPECT_FALSE(t.guides->edges_x()) << "untouched: nothing to frame";
    QSignalSpy changed(t.work_area, &WorkAreaBar::range_changed);
    // Drag the work area's in grip to a quarter: the guides follow the bar.
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    const int y = t.work_area->height() / 2;
    QTest::mousePress(t.work_area, Qt::LeftButton, Qt::NoModifier, QPoint(2, y));
    QTest::mouseMove(t.work_area, QPoint(t.work_area->width() / 4, y));
    QTest::mouseRelease(t.work_area, Qt::LeftButton, Qt::NoModifier, QPoint(t.work_area->width() / 4, y));
    // ASSERT rather than EXPECT: if the drag did not reach the grip, the edges read next would be
    // missing and every check after this one would mislead.
    ASSERT_GE(changed.count(), 1);
    const auto edges = t.guides->edges_x();
    ASSERT_TRUE(edges);
    // The edges are in the guides' own coordinates, so a quarter of the work area's width must be
    // a quarter of the guides' width as well. That holds only while both span the same stretch of
    // the window.
    EXPECT_NEAR(edges->first, t.guides->width() / 4, 3) << "the guides span the lanes, not the rails";
    EXPECT_EQ(t.guides->geometry().left(), RAIL_WIDTH + RAIL_GAP);
    // The guides lie over the lanes. Without this attribute they would take the mouse presses
    // meant for the lanes below them.
    EXPECT_TRUE(t.guides->testAttribute(Qt::WA_TransparentForMouseEvents));
    t.set_duration(30000);
    EXPECT_FALSE(t.guides->edges_x()) << "a new source resets the work area";
}

// The lanes for video, audio and pages are drawn by widgets of their own yet stand for layers of
// the stack. The test crosses that border three ways: a marquee, a razor click and a rename, each
// begun on a fixed lane or its rail.
TEST(VideoTimeline, TheFixedLanesAreLanesOfTheLayerStack)
{
    using namespace qh::video_editor;
    VideoTimelineWidget t;
    t.resize(1200, 700);
    t.set_duration(10000);
    // The test keeps its share of the stack it hands over, so it can later read from the model
    // what the widgets changed.
    auto stack = std::make_shared<LayerStack>();
    for (const auto& [id, kind, name] :
         {std::tuple{"v", KIND_VIDEO, "Video"}, std::tuple{"a", KIND_AUDIO, "Audio"},
          std::tuple{"t", KIND_TRANSCRIPT, "Transcript"}, std::tuple{"m", KIND_MEDIA, "Media"}})
        stack->add(Layer::make(QString::fromLatin1(id), kind, QString::fromLatin1(name)));
    auto note = Layer::make(QStringLiteral("ann:1"), KIND_ANNOTATION, QStringLiteral("Arrow"));
    note->add_clip(Clip::make(2000, 6000, 1.0, QStringLiteral("band-1")));
    stack->add(note);
    t.layer_stack->set_stack(stack, 10000);
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    // Five layers were added. The four of the video, audio, transcript and media kinds are shown
    // by the fixed lanes and get no row here.
    ASSERT_EQ(t.layer_stack->rows().size(), 1) << "only the annotation layer has a row of its own";

    // A marquee on the filmstrip is a span over the whole stack.
    QSignalSpy selected(&t, &VideoTimelineWidget::selection_changed);
    const int y = t.filmstrip->height() / 2;
    QTest::mousePress(t.filmstrip, Qt::LeftButton, Qt::NoModifier, QPoint(t.filmstrip->ms_to_x(1000), y));
    QTest::mouseMove(t.filmstrip, QPoint(t.filmstrip->ms_to_x(3000), y));
    QTest::mouseRelease(t.filmstrip, Qt::LeftButton, Qt::NoModifier, QPoint(t.filmstrip->ms_to_x(3000), y));
    ASSERT_EQ(selected.count(), 1);
    // The marquee runs from 1000 to 3000 and the band from 2000 to 6000: overlapping in part is
    // enough to be selected. The third argument of the signal lists the clip ids.
    EXPECT_EQ(selected.at(0).at(2).toStringList(), QStringList{QStringLiteral("band-1")})
        << "the annotation band under the span";
    ASSERT_TRUE(t.current_span());

    // One razor: the video lane cuts the video, the Pages lane is refused.
    QSignalSpy refused(&t, &VideoTimelineWidget::snip_refused);
    // The checked button is the razor's armed state: from here a click on a lane cuts instead of
    // selecting.
    t.snip_btn->setChecked(true);
    EXPECT_FALSE(t.current_span()) << "arming the razor drops the span";
    QTest::mouseClick(t.filmstrip, Qt::LeftButton, Qt::NoModifier, QPoint(t.filmstrip->ms_to_x(5000), y));
    ASSERT_EQ(t.snips().size(), 1);
    // The click goes through a whole pixel and back to a time, so the cut may miss 5000 by a few
    // milliseconds.
    EXPECT_NEAR(double(t.snips().first()), 5000.0, 20.0);
    QTest::mouseClick(t.page_bands, Qt::LeftButton, Qt::NoModifier, QPoint(t.page_bands->ms_to_x(7000), 5));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(1).toString(), VideoTimelineWidget::SNIP_NOT_VIDEO);
    // The razor is put away before the rails are tried, so that the clicks below are plain
    // selections.
    t.snip_btn->setChecked(false);

    // The video rail selects and renames the video layer.
    QSignalSpy renamed(t.layer_stack, &LayerStackWidget::layer_renamed);
    // A click on the rail selects the layer by its id in the stack, which is how a lane without a
    // row takes part in the same selection as the annotation rows.
    QTest::mouseClick(t.video_rail, Qt::LeftButton);
    EXPECT_EQ(t.layer_stack->selected_layers(), QStringList{QStringLiteral("v")});
    EXPECT_TRUE(t.video_rail->is_selected());
    t.video_rail->begin_rename();
    // The edit field exists only once a rename has begun, and the next lines dereference it.
    ASSERT_NE(t.video_rail->name_edit(), nullptr);
    t.video_rail->name_edit()->setText(QStringLiteral("Camera A"));
    QTest::keyClick(t.video_rail->name_edit(), Qt::Key_Return);
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.at(0).at(0).toString(), QStringLiteral("v"));
    // Return commits the text, and the name has to arrive in the shared model as well as on the
    // rail. The rebuild below then shows that the rail takes it from there.
    EXPECT_EQ(stack->get(QStringLiteral("v"))->name, QStringLiteral("Camera A"));
    EXPECT_EQ(t.video_rail->text(), QStringLiteral("Camera A"));
    t.layer_stack->rebuild();
    EXPECT_EQ(t.video_rail->text(), QStringLiteral("Camera A")) << "a rail shows its layer's given name";
    EXPECT_EQ(t.desig_rail->text(), QStringLiteral("Desig")) << "a default name keeps the rail's own label";
}

namespace {

// A video, an audio, a free annotation band 2 s to 6 s and a locked one
// 1 s to 8 s, on a timeline whose annotation writer has no case behind it.
struct RailFixture
{
    // Members are built in the order they are declared, and each needs the one before it: the
    // manager its pool, the timeline its manager, the binding the timeline's layer stack. Moving
    // one up would hand out something not yet built.
    VideoMemoryManager pool{1};
    VideoManager manager{pool};
    VideoTimelineWidget t{&manager};
    LayerStackBinding binding{t.layer_stack};
    std::shared_ptr<qh::video_editor::LayerStack> stack = std::make_shared<qh::video_editor::LayerStack>();

    RailFixture()
    {
        using namespace qh::video_editor;
        t.set_duration(10000);
        t.set_layer_binding(&binding);
        // The video has one clip over the whole 10 s and the audio layer has none, so a test can
        // tell a cut of the video row, kept in snips(), from a cut of a layer's clips.
        auto video = Layer::make(QStringLiteral("v"), KIND_VIDEO, QStringLiteral("Video"));
        video->add_clip(Clip::make(0, 10000, 1.0, QStringLiteral("video-1")));
        stack->add(video);
        stack->add(Layer::make(QStringLiteral("a"), KIND_AUDIO, QStringLiteral("Audio")));
        auto free = Layer::make(QStringLiteral("ann:1"), KIND_ANNOTATION, QStringLiteral("Arrow"));
        free->add_clip(Clip::make(2000, 6000, 1.0, QStringLiteral("band-1")));
        stack->add(free);
        auto held = Layer::make(QStringLiteral("ann:2"), KIND_ANNOTATION, QStringLiteral("Box"));
        held->add_clip(Clip::make(1000, 8000, 1.0, QStringLiteral("band-2")));
        // The locked band covers the free one on both sides, so any time that could cut the free
        // band would also cut this one if the lock were ignored.
        held->locked = true;
        stack->add(held);
        t.layer_stack->set_stack(stack, 10000);
    }
    // Counts a layer's clips: 1 means whole, 2 means cut once. The layer is dereferenced
    // unchecked, so the id must be one the fixture added.
    int bands(const char* layer) const { return int(stack->get(QString::fromLatin1(layer))->clips.size()); }
};

} // namespace

// The Work and Nav lanes, outside the scrolled tracks, end where the
// scrolled lanes end, with the tracks' scroll bar shown or not.
TEST(VideoTimeline, TheWorkAndNavLanesEndWhereTheScrolledLanesEnd)
{
    RailFixture f;
    QScrollArea* scroll = nullptr;
    // Several scroll areas may sit inside the timeline, and one may have no widget set. The wanted
    // one is that whose content holds the ruler.
    for (QScrollArea* a : f.t.findChildren<QScrollArea*>())
        if (a->widget() && a->widget()->isAncestorOf(f.t.ruler))
            scroll = a;
    ASSERT_NE(scroll, nullptr);
    // The lanes have different parents, so their right edges can be compared only after mapping
    // them into the timeline's coordinates.
    const auto right_of = [&f](QWidget* w) { return w->mapTo(&f.t, QPoint(w->width(), 0)).x(); };
    // 230 pixels are too few for the tracks, which brings up the vertical scroll bar and narrows
    // the scrolled lanes. The resize to 1400 further down removes it again.
    f.t.resize(900, 230);
    f.t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.t));
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroll->verticalScrollBar()->isVisible(); })) << "the tracks scroll";
    // Waited for instead of read once: the outer lanes may be laid out again a turn of the event
    // loop after the scroll bar has appeared.
    EXPECT_TRUE(QTest::qWaitFor([&] { return right_of(f.t.work_area) == right_of(f.t.ruler); }))
        << right_of(f.t.work_area) << " vs " << right_of(f.t.ruler);
    EXPECT_EQ(right_of(f.t.navigator), right_of(f.t.ruler));
    f.t.resize(900, 1400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scroll->verticalScrollBar()->isVisible(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return right_of(f.t.work_area) == right_of(f.t.ruler); }))
        << right_of(f.t.work_area) << " vs " << right_of(f.t.ruler);
}

// A razor press on an annotation row with no rail chosen divides nothing:
// it is refused as not the video row, and the band stays whole.
TEST(VideoTimeline, ABladeOnAnAnnotationRowWithoutItsRailChosenIsRefused)
{
    RailFixture f;
    // The handler does nothing, so a cut passed on to it would vanish silently. The refusal
    // expected below has to come from the timeline.
    f.binding.set_other_blade([](const QString&, qint64) {});
    QSignalSpy refused(&f.t, &VideoTimelineWidget::snip_refused);
    // The row's signal is emitted directly, which leaves out pixel positions. 4000 lies well
    // inside the band of 2000 to 6000, so lack of room cannot be the reason for the refusal.
    emit f.t.layer_stack->blade_cut(QStringLiteral("ann:1"), 4000);
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(1).toString(), VideoTimelineWidget::SNIP_NOT_VIDEO);
    EXPECT_EQ(f.bands("ann:1"), 1);
    EXPECT_TRUE(f.t.snips().isEmpty()) << "nor is the video row cut instead";
}

// A new runtime drops the layers chosen on their rails with the rest of
// what was bound to the old one.
TEST(VideoTimeline, ANewRuntimeDropsTheChosenLayers)
{
    RailFixture f;
    f.t.layer_stack->select_layers({QStringLiteral("ann:1")});
    ASSERT_EQ(f.t.layer_stack->selected_layers(), QStringList{QStringLiteral("ann:1")});
    // The spy is set up after the selection, so the one signal it counts is the dropping, which
    // carries the empty list.
    QSignalSpy changed(f.t.layer_stack, &LayerStackWidget::layer_selection_changed);
    f.t.set_duration(20000);
    EXPECT_TRUE(f.t.layer_stack->selected_layers().isEmpty());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toStringList().isEmpty());
}

// cut_selected_layers_at() returns how many layers it cut and emits a refusal when it cut none.
// The table covers the choice of layers, and the part after it sends the same cut through a real
// click.
TEST(VideoTimeline, TheRailSelectionChoosesWhichLayersTheRazorCuts)
{
    struct Case
    {
        QStringList chosen;
        qint64 at;
        int cut;
        QString refusal;
        int video_cuts, free_bands, held_bands;
    };
    // A null string stands for no refusal. It compares equal to the empty QString used below when
    // the spy has recorded nothing.
    const QString none;
    const QString v = QStringLiteral("v"), a = QStringLiteral("a"), free = QStringLiteral("ann:1"),
                  held = QStringLiteral("ann:2");
    // With a free and a locked layer chosen, the free one is cut and the locked one skipped
    // without a refusal, since something was cut. The video and the band together give 2. 2050 is
    // 50 ms after the band's in, too near to leave a piece, and 7000 is past its out at 6000. With
    // nothing chosen the video row is cut and the bands stay whole.
    for (const Case& c : {
             Case{{free, held}, 4000, 1, none, 0, 2, 1},
             Case{{held}, 4000, 0, VideoTimelineWidget::SNIP_LOCKED, 0, 1, 1},
             Case{{a}, 4000, 0, VideoTimelineWidget::SNIP_KIND, 0, 1, 1},
             Case{{v, free}, 3000, 2, none, 1, 2, 1},
             Case{{free}, 2050, 0, VideoTimelineWidget::SNIP_NO_ROOM, 0, 1, 1},
             Case{{free}, 7000, 0, VideoTimelineWidget::SNIP_NO_ROOM, 0, 1, 1},
             Case{{}, 5000, 1, none, 1, 1, 1},
         }) {
        // A cut changes the stack for good, so every case gets a fixture of its own.
        RailFixture f;
        f.t.layer_stack->select_layers(c.chosen);
        // Confirms that the layers could be selected at all. A locked layer counts as selectable,
        // or the case for its refusal would test an empty choice.
        ASSERT_EQ(f.t.layer_stack->selected_layers().size(), c.chosen.size());
        QSignalSpy refused(&f.t, &VideoTimelineWidget::snip_refused);
        EXPECT_EQ(f.t.cut_selected_layers_at(c.at), c.cut) << c.chosen.join(',').toStdString() << " at " << c.at;
        EXPECT_EQ(refused.isEmpty() ? QString() : refused.at(0).at(1).toString(), c.refusal);
        EXPECT_EQ(f.t.snips().size(), c.video_cuts) << c.chosen.join(',').toStdString();
        EXPECT_EQ(f.bands("ann:1"), c.free_bands);
        EXPECT_EQ(f.bands("ann:2"), c.held_bands) << "a locked layer is never cut";
    }

    // The blade, wherever it lands, cuts the chosen layers only.
    RailFixture f;
    f.t.resize(1200, 700);
    f.t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.t));
    f.t.layer_stack->select_layers({free});
    f.t.snip_btn->setChecked(true);
    const int y = f.t.filmstrip->height() / 2;
    // The click lands on the filmstrip at 4000, but the choice of layers decides what is cut: the
    // annotation band is divided there and the video gets no cut.
    QTest::mouseClick(f.t.filmstrip, Qt::LeftButton, Qt::NoModifier, QPoint(f.t.filmstrip->ms_to_x(4000), y));
    EXPECT_TRUE(f.t.snips().isEmpty()) << "the video row is not chosen";
    ASSERT_EQ(f.bands("ann:1"), 2);
    // The two halves need ids of their own, because selections name bands by clip id and could not
    // tell them apart otherwise.
    EXPECT_NE(f.stack->get(free)->clips.at(0).clip_id, f.stack->get(free)->clips.at(1).clip_id);
    EXPECT_EQ(f.t.layer_stack->selected_layers(), QStringList{free}) << "the rail selection survives the cut";
}

// Here a layer is chosen on its rail and the playhead picks the band on it. Trimming the head
// moves the band's in to the playhead, and trimming the tail moves its out there.
TEST(VideoTimeline, BracketsTrimTheBandUnderThePlayheadOnTheChosenLayer)
{
    struct Case
    {
        QStringList chosen;
        qint64 playhead;
        bool head;
        QString refusal;
        std::pair<qint64, qint64> band;
    };
    const QString none;
    const std::pair<qint64, qint64> untouched{2000, 6000};
    // At 3000 the head trim turns 2000..6000 into 3000..6000 and the tail trim into 2000..3000. At
    // 5950 the head trim would leave 50 ms, too short. 1000 lies before the band, and 6000 does
    // not count as inside it, since the out is exclusive, so no band is found. Two chosen layers
    // are refused as not one, even though the playhead is over the band.
    for (const Case& c : {
             Case{{QStringLiteral("ann:1")}, 3000, true, none, {3000, 6000}},
             Case{{QStringLiteral("ann:1")}, 3000, false, none, {2000, 3000}},
             Case{{QStringLiteral("ann:1")}, 5950, true, VideoTimelineWidget::TRIM_TOO_SHORT, untouched},
             Case{{QStringLiteral("ann:1")}, 1000, true, VideoTimelineWidget::TRIM_NOT_ONE, untouched},
             Case{{QStringLiteral("ann:1")}, 6000, false, VideoTimelineWidget::TRIM_NOT_ONE, untouched},
             Case{{QStringLiteral("v")}, 3000, true, VideoTimelineWidget::TRIM_KIND, untouched},
             Case{{QStringLiteral("v"), QStringLiteral("ann:1")},
                  3000,
                  true,
                  VideoTimelineWidget::TRIM_NOT_ONE,
                  untouched},
         }) {
        RailFixture f;
        f.t.layer_stack->select_layers(c.chosen);
        // The timeline learns the playhead's place from this signal, so it must come before the
        // trim. The signal takes an int, hence the cast.
        emit f.manager.position_global_changed(int(c.playhead));
        QSignalSpy refused(&f.t, &VideoTimelineWidget::trim_refused);
        // The return value and the signal must agree: true without a refusal, false with one.
        EXPECT_EQ(c.head ? f.t.trim_head_to_playhead() : f.t.trim_tail_to_playhead(), c.refusal.isEmpty())
            << c.chosen.join(',').toStdString() << " at " << c.playhead;
        EXPECT_EQ(refused.isEmpty() ? QString() : refused.at(0).at(0).toString(), c.refusal);
        const auto& band = f.stack->get(QStringLiteral("ann:1"))->clips.first();
        EXPECT_EQ((std::pair{band.in_ms, band.out_ms}), c.band) << c.chosen.join(',').toStdString();
    }
}

// A designation of 1 s to 5 s lies under a playhead at 3 s, but neither a designation nor a layer
// has been chosen. Both brackets must refuse instead of trimming what happens to be there.
TEST(VideoTimeline, BracketsTrimNothingThatWasNotChosen)
{
    RailFixture f;
    VideoTimelineWidget& t = f.t;
    const QVariantMap row{{"designation_id", "d-1"}, {"start_ms", 1000}, {"end_ms", 5000}};
    t.set_designations({row}, QVariantList{});
    ASSERT_EQ(t.ruler->regions().size(), 1);
    emit f.manager.position_global_changed(3000);
    QSignalSpy refused(&t, &VideoTimelineWidget::trim_refused);
    for (const bool head : {true, false}) {
        // Emptied for each direction, so that the count of one and at(0) belong to the trim just
        // tried.
        refused.clear();
        EXPECT_FALSE(head ? t.trim_head_to_playhead() : t.trim_tail_to_playhead());
        ASSERT_EQ(refused.count(), 1);
        EXPECT_EQ(refused.at(0).at(0).toString(), VideoTimelineWidget::TRIM_NOT_ONE)
            << "the designation under the playhead was not chosen";
    }
}

// Here the marquee names the band by clip id, so the playhead no longer chooses it but only says
// where to trim. That is why a playhead off the band is refused as outside it, where the choice by
// layer reports that there is not one band.
TEST(VideoTimeline, BracketsTrimTheOneBandAMarqueeSelectedByItsLayersKind)
{
    struct Case
    {
        QStringList selected;
        qint64 playhead;
        bool head;
        QString refusal;
        std::pair<qint64, qint64> band;
    };
    const QString none;
    const QString band = QStringLiteral("band-1"), video = QStringLiteral("video-1");
    const std::pair<qint64, qint64> untouched{2000, 6000};
    // 2000 is the band's own in, where a head trim would take nothing away, and it counts as
    // outside just as 7000 does. The video clip is refused for its kind, and the band with the
    // video clip because they are two.
    for (const Case& c : {
             Case{{band}, 4000, true, none, {4000, 6000}},
             Case{{band}, 4000, false, none, {2000, 4000}},
             Case{{band}, 5950, true, VideoTimelineWidget::TRIM_TOO_SHORT, untouched},
             Case{{band}, 2000, true, VideoTimelineWidget::TRIM_OUTSIDE, untouched},
             Case{{band}, 7000, false, VideoTimelineWidget::TRIM_OUTSIDE, untouched},
             Case{{video}, 4000, true, VideoTimelineWidget::TRIM_KIND, untouched},
             Case{{band, video}, 4000, true, VideoTimelineWidget::TRIM_NOT_ONE, untouched},
         }) {
        RailFixture f;
        // The marquee spans the whole 10 s in every case, so the outcome depends on the ids in the
        // list and not on the marquee's edges.
        f.t.set_selection(0, 10000, c.selected);
        emit f.manager.position_global_changed(int(c.playhead));
        QSignalSpy refused(&f.t, &VideoTimelineWidget::trim_refused);
        EXPECT_EQ(c.head ? f.t.trim_head_to_playhead() : f.t.trim_tail_to_playhead(), c.refusal.isEmpty())
            << c.selected.join(',').toStdString() << " at " << c.playhead;
        EXPECT_EQ(refused.isEmpty() ? QString() : refused.at(0).at(0).toString(), c.refusal)
            << c.selected.join(',').toStdString() << " at " << c.playhead;
        const auto& b = f.stack->get(QStringLiteral("ann:1"))->clips.first();
        EXPECT_EQ((std::pair{b.in_ms, b.out_ms}), c.band) << c.selected.join(',').toStdString();
        EXPECT_EQ(f.stack->get(QStringLiteral("v"))->clips.first().in_ms, 0) << "the video is never trimmed";
    }
}

namespace {

// Lines 1:1, 1:2 and 1:3 spoken from 1 s, 3 s and 5 s.
void give_cue(VideoTimelineWidget& t)
{
    using namespace qh::transcript;
    // The model holds the text and the sync index the times. Both use the same page and line
    // numbers, which is how a time leads to the words in the cue strip.
    QList<TranscriptLine> lines;
    for (int l = 1; l <= 3; ++l)
        lines << TranscriptLine{1, l, QStringLiteral("Q. Line %1.").arg(l), {}, QStringLiteral("Q"), true};
    t.set_cue_source(std::make_shared<TranscriptModel>(QStringLiteral("depo.txt"), lines),
                     std::make_shared<SyncIndex>(QList<SyncPoint>{{1, 1, 1000}, {1, 2, 3000}, {1, 3, 5000}}, 10000));
}

// Returns null for a layer without a row of its own, which includes the fixed video and audio
// lanes, so a caller has to expect it.
LayerTrackRow* row_of(VideoTimelineWidget& t, const QString& layer_id)
{
    for (LayerTrackRow* row : t.layer_stack->rows())
        if (row->layer()->id == layer_id)
            return row;
    return nullptr;
}

} // namespace

TEST(VideoTimeline, ADoubleClickedLayerBandNamesTheLineSpokenAtItsIn)
{
    struct Case
    {
        bool synced;
        qint64 band_in;
        std::optional<std::pair<int, int>> line; // none: no line can be named
    };
    // A line lasts from its own sync point to the next. 500 comes before the first point at 1000
    // and has no line, 2000 still falls to 1:1, and 5000 is exactly where 1:3 starts and already
    // belongs to it.
    for (const Case& c : {Case{false, 2000, std::nullopt}, Case{true, 500, std::nullopt},
                          Case{true, 2000, std::pair{1, 1}}, Case{true, 5000, std::pair{1, 3}}}) {
        RailFixture f;
        if (c.synced)
            give_cue(f.t);
        // The clip is changed behind the widgets' back, so the rebuild is needed before the row
        // shows the new in edge. The row is looked up after it, so as not to keep a pointer from
        // before.
        f.stack->get(QStringLiteral("ann:1"))->clips[0].in_ms = c.band_in;
        f.t.layer_stack->rebuild();
        f.t.resize(1200, 700);
        f.t.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.t));
        LayerTrackRow* row = row_of(f.t, QStringLiteral("ann:1"));
        ASSERT_NE(row, nullptr);
        ClipLane* lane = row->clip_lane();
        QSignalSpy requested(&f.t, &VideoTimelineWidget::transcript_line_requested);
        QSignalSpy unavailable(&f.t, &VideoTimelineWidget::transcript_line_unavailable);
        // The double click goes to the middle of the band, away from its in edge. For a band from
        // 2000 the middle is 4000, where 1:2 is spoken, yet the line asked for must be 1:1, the
        // one at the in.
        QTest::mouseDClick(lane, Qt::LeftButton, Qt::NoModifier,
                           QPoint(int(lane->ms_to_x((c.band_in + 6000) / 2)), lane->height() / 2));
        EXPECT_EQ(unavailable.count(), c.line ? 0 : 1) << c.band_in;
        ASSERT_EQ(requested.count(), c.line ? 1 : 0) << c.band_in;
        if (c.line) {
            EXPECT_EQ(requested.at(0).at(1).toInt(), c.line->first);
            EXPECT_EQ(requested.at(0).at(2).toInt(), c.line->second);
        }
    }
}

// While a band is dragged, the cue strip follows the band's in edge instead of the playhead. The
// test ticks the playhead during the drag to see that it does not take over before the release.
TEST(VideoTimeline, ADraggedBandShowsItsLineAndTheReleaseGivesThePlayheadsBack)
{
    RailFixture f;
    give_cue(f.t);
    f.t.resize(1200, 700);
    f.t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.t));
    emit f.manager.position_global_changed(1500);
    ASSERT_TRUE(f.t.cue->line_text().contains(QStringLiteral("Line 1."))) << qPrintable(f.t.cue->line_text());

    // The band of 2 s .. 6 s dragged 3.3 s later: its in edge lies in 1:3.
    ClipLane* lane = row_of(f.t, QStringLiteral("ann:1"))->clip_lane();
    const int y = lane->height() / 2;
    // The press at 4000 takes the middle of the band, far from its edges, so the drag moves the
    // band instead of resizing it.
    const QPoint press(int(lane->ms_to_x(4000)), y);
    QTest::mousePress(lane, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(lane, QPoint(int(lane->ms_to_x(5500)), y));
    // From 4000 to 7300 is 3300 ms, which brings the in edge from 2000 to 5300, past the sync
    // point of 1:3 at 5000. The band would end at 9300, still inside the 10 s.
    QTest::mouseMove(lane, QPoint(int(lane->ms_to_x(7300)), y));
    EXPECT_TRUE(f.t.cue->line_text().contains(QStringLiteral("Line 3."))) << qPrintable(f.t.cue->line_text());
    // By itself this tick would show 1:2, which starts at 3000. It is also the position the strip
    // has to return to after the release, so the tick must be remembered although it is not shown.
    emit f.manager.position_global_changed(3500);
    EXPECT_TRUE(f.t.cue->line_text().contains(QStringLiteral("Line 3.")))
        << "a tick does not take the strip back: " << qPrintable(f.t.cue->line_text());
    EXPECT_EQ(f.t.ruler->in_out(), (std::pair<std::optional<qint64>, std::optional<qint64>>{}))
        << "the preview never moves the razor marks";

    // Released: the playhead's line again (1:2 at 3.5 s).
    QTest::mouseRelease(lane, Qt::LeftButton, Qt::NoModifier, QPoint(int(lane->ms_to_x(7300)), y));
    EXPECT_TRUE(f.t.cue->line_text().contains(QStringLiteral("Line 2."))) << qPrintable(f.t.cue->line_text());
}

TEST(VideoTimeline, ADoubleClickedDesignationBandIsTheAuthoringSelection)
{
    DesignationManager authoring;
    VideoTimelineWidget t;
    t.set_designation_manager(&authoring);
    t.resize(1200, 700);
    t.set_duration(10000);
    t.ruler->set_regions({{1000, 3000, Qt::red, QStringLiteral("d-1")}, {5000, 8000, Qt::blue, QStringLiteral("d-2")}});
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    QTest::mouseDClick(t.ruler, Qt::LeftButton, Qt::NoModifier, QPoint(t.ruler->ms_to_x(6500), t.ruler->height() / 2));
    EXPECT_EQ(authoring.selected_designation(), QStringLiteral("d-2"));
    // 4000 falls in the gap between the regions, which end at 3000 and begin at 5000. The earlier
    // choice has to survive the miss and not be cleared.
    QTest::mouseDClick(t.ruler, Qt::LeftButton, Qt::NoModifier, QPoint(t.ruler->ms_to_x(4000), t.ruler->height() / 2));
    EXPECT_EQ(authoring.selected_designation(), QStringLiteral("d-2")) << "between bands nothing is chosen";
}

namespace {

// One synced deposition: lines 1:1 .. 1:4 spoken from 0, 4, 8 and 12 s.
class SyncedSource : public DepositionSources
{
public:
    // The source id is ignored, so any id a test uses resolves to this same deposition. The index
    // is made anew on every call, and callers share nothing through it.
    std::shared_ptr<const qh::transcript::SyncIndex> sync_index_for_source(const QString&) override
    {
        return std::make_shared<qh::transcript::SyncIndex>(
            QList<qh::transcript::SyncPoint>{{1, 1, 0}, {1, 2, 4000}, {1, 3, 8000}, {1, 4, 12000}}, 20000);
    }
    // No transcript text is given, so spans have to be resolved from the sync times alone.
    std::shared_ptr<const qh::transcript::TranscriptModel> model_for_source(const QString&) override { return {}; }
};

} // namespace

TEST(VideoTimeline, DraggingAnEdgeOfThePendingSpanTrimsTheTranscriptsDraft)
{
    SyncedSource sources;
    DesignationService service;
    service.initialize({nullptr, &sources});
    DesignationManager authoring;
    authoring.set_service(&service);
    authoring.set_draft_from(QStringLiteral("dep"), 1, 2);
    authoring.set_draft_to(QStringLiteral("dep"), 1, 3);
    ASSERT_EQ(authoring.draft_ms(), (DesignationService::Span{4000, 12000}));

    VideoTimelineWidget t;
    t.set_designation_manager(&authoring);
    t.resize(1200, 700);
    t.set_duration(20000);
    t.show_pending_designation(4000, 12000);
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    // Positions are worked out at the time of the call, so a drag grabs an edge where the ruler
    // has it by then. The stop halfway gives the ruler a move in progress before the final one.
    const auto drag = [&](qint64 from_ms, qint64 to_ms) {
        const QPoint from(t.ruler->ms_to_x(from_ms), t.ruler->height() / 2);
        const QPoint to(t.ruler->ms_to_x(to_ms), t.ruler->height() / 2);
        QTest::mousePress(t.ruler, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(t.ruler, (from + to) / 2, 0);
        QTest::mouseMove(t.ruler, to, 0);
        QTest::mouseRelease(t.ruler, Qt::LeftButton, Qt::NoModifier, to);
    };
    // The start edge a second and a half later, the end edge two seconds earlier.
    drag(4000, 5500);
    // Trims are lengths taken off inwards, so both edges give positive numbers: 5500 - 4000 = 1500
    // here and 12000 - 10000 = 2000 for the end. With 20 s on less than 1200 pixels, one pixel is
    // over 16 ms, hence the wide tolerance.
    EXPECT_NEAR(double(authoring.draft().start_trim_ms), 1500.0, 60.0);
    EXPECT_EQ(authoring.draft().end_trim_ms, 0);
    drag(12000, 10000);
    EXPECT_NEAR(double(authoring.draft().end_trim_ms), 2000.0, 60.0);
    EXPECT_NEAR(double(authoring.draft().start_trim_ms), 1500.0, 60.0) << "the other edge stays";
    // Past the draft's lines the trim is held at the lines' span.
    drag(authoring.draft_ms()->first, 1000);
    EXPECT_EQ(authoring.draft().start_trim_ms, 0);
}

namespace {

// The timeline with its drag handlers in reach.
struct DragTarget : VideoTimelineWidget
{
    bool enter(QMimeData* data)
    {
        QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        // Cleared first so that the result can be true only if the handler itself accepted the
        // event.
        event.ignore();
        dragEnterEvent(&event);
        return event.isAccepted();
    }
    void leave()
    {
        QDragLeaveEvent event;
        dragLeaveEvent(&event);
    }
    void drop(QMimeData* data)
    {
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        dropEvent(&event);
    }
};

// The label's style is compared as a whole string, so a change to either style in the widget has
// to be repeated here to the letter.
const QString DROP_STYLE = QStringLiteral(
    "color:#dfe; background:#2c3a2c; padding-left:6px; border:1px solid #6a9a6a;");
const QString NORMAL_STYLE = QStringLiteral("color:#888; background:#242424; padding-left:6px;");

} // namespace

// The same button and the same progress bar serve several states. The window must be shown,
// because isVisible() is false for children of a hidden window whatever their own state.
TEST(VideoTimeline, OneButtonStartsTheTranscriptSearchAndCallsItOff)
{
    VideoTimelineWidget t;
    t.show();
    QSignalSpy requested(&t, &VideoTimelineWidget::detect_requested);
    QSignalSpy cancelled(&t, &VideoTimelineWidget::detect_cancelled);
    EXPECT_FALSE(t.transcript_progress()->isVisible());
    QTest::mouseClick(t.detect_btn, Qt::LeftButton);
    EXPECT_EQ(requested.count(), 1);

    t.set_detecting(true);
    EXPECT_EQ(t.detect_btn->text(), QStringLiteral("Cancel Search"));
    EXPECT_TRUE(t.transcript_progress()->isVisible());
    // A QProgressBar with both minimum and maximum at 0 shows a busy indicator instead of a share
    // done.
    EXPECT_EQ(t.transcript_progress()->maximum(), 0) << "a search cannot know its total";
    QTest::mouseClick(t.detect_btn, Qt::LeftButton);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(requested.count(), 1) << "a running search is called off, not started twice";

    // A percentage turns the busy bar into a measured one of 0 to 100. Ending the search has to
    // put the maximum back to 0, or the next search would start out looking measured.
    t.set_detecting(true, 40);
    EXPECT_EQ(t.transcript_progress()->maximum(), 100);
    EXPECT_EQ(t.transcript_progress()->value(), 40);
    t.set_detecting(false);
    EXPECT_EQ(t.detect_btn->text(), QStringLiteral("Auto Detect"));
    EXPECT_FALSE(t.transcript_progress()->isVisible());
    EXPECT_EQ(t.transcript_progress()->maximum(), 0);

    // A linked transcript needs no search; a running one stays cancellable.
    t.set_transcript_link_state(true, QStringLiteral("/case/Transcripts/Harlan.ptx"));
    EXPECT_FALSE(t.detect_btn->isVisible());
    EXPECT_EQ(t.transcript_row_label->text(), QStringLiteral("Harlan.ptx"));
    EXPECT_EQ(t.transcript_row_label->toolTip(), QStringLiteral("/case/Transcripts/Harlan.ptx"));
    EXPECT_EQ(t.link_badge()->toolTip(), QStringLiteral("Linked"));
    // Being linked hides the button, but a running search brings it back, since it is the way to
    // cancel.
    t.set_detecting(true);
    EXPECT_TRUE(t.detect_btn->isVisible());
    t.set_detecting(false);
    t.set_transcript_link_state(false);
    EXPECT_TRUE(t.detect_btn->isVisible());
    EXPECT_EQ(t.transcript_row_label->text(), QStringLiteral("No transcript linked"));
    EXPECT_EQ(t.link_badge()->toolTip(), QStringLiteral("Not linked"));

    // A link's progress: indeterminate until a percentage above 0 arrives.
    t.set_link_progress_active(true);
    // Zero is treated as not known yet, so the bar stays busy and does not show an empty scale.
    t.set_link_progress(0);
    EXPECT_TRUE(t.transcript_progress()->isVisible());
    EXPECT_EQ(t.transcript_progress()->maximum(), 0);
    t.set_link_progress(55);
    EXPECT_EQ(t.transcript_progress()->maximum(), 100);
    EXPECT_EQ(t.transcript_progress()->value(), 55);
    t.set_link_progress_active(false);
    EXPECT_FALSE(t.transcript_progress()->isVisible());
}

// Drag-enter decides on acceptance and highlights the transcript label, and both leave and drop
// have to take the highlight away again. The file name in capitals shows that the ending is
// matched without regard to case.
TEST(VideoTimeline, OnlyATranscriptDragIsAcceptedAndTheFirstTranscriptOfADropLinks)
{
    QTemporaryDir dir;
    for (const char* name : {"exhibit.pdf", "HARLAN.TXT", "notes.csv"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    DragTarget t;
    struct Case
    {
        QStringList files;
        bool accepted;
    };
    // One usable file among several is enough for acceptance: the csv carries the pair although
    // the pdf comes first.
    for (const Case& c :
         {Case{{"exhibit.pdf"}, false}, Case{{"HARLAN.TXT"}, true}, Case{{"exhibit.pdf", "notes.csv"}, true}}) {
        QList<QUrl> urls;
        for (const QString& f : c.files)
            urls << QUrl::fromLocalFile(dir.filePath(f));
        QMimeData data;
        data.setUrls(urls);
        EXPECT_EQ(t.enter(&data), c.accepted) << qPrintable(c.files.join(','));
        EXPECT_EQ(t.transcript_row_label->styleSheet(), c.accepted ? DROP_STYLE : NORMAL_STYLE);
        t.leave();
        EXPECT_EQ(t.transcript_row_label->styleSheet(), NORMAL_STYLE);
    }
    QSignalSpy linked(&t, &VideoTimelineWidget::link_requested);
    QMimeData several;
    several.setUrls({QUrl::fromLocalFile(dir.filePath("exhibit.pdf")), QUrl::fromLocalFile(dir.filePath("HARLAN.TXT")),
                     QUrl::fromLocalFile(dir.filePath("notes.csv"))});
    // Entered before the drop so that the label is highlighted. Otherwise the style check at the
    // end would pass without the drop having done anything.
    t.enter(&several);
    t.drop(&several);
    ASSERT_EQ(linked.count(), 1);
    // The pdf is passed over, the TXT file is linked, and the csv after it is left alone, so a
    // drop leads to a single link.
    EXPECT_EQ(linked.at(0).at(0).toString(), dir.filePath("HARLAN.TXT"));
    EXPECT_EQ(t.transcript_row_label->styleSheet(), NORMAL_STYLE);
}

// Four numbers name a range: page and line at its start, then page and line at its end.
// page_lines_for() is checked first, then the signals of the layer stack are emitted as a marquee
// would emit them.
TEST(VideoTimeline, AMarqueeNamesTheTestimonyUnderItWhileDraggedAndSettled)
{
    VideoTimelineWidget t;
    t.set_duration(60000);
    using qh::transcript::SyncPoint;
    // There is no transcript model here: page and line numbers come from the sync index alone.
    t.set_cue_source(nullptr,
                     std::make_shared<qh::transcript::SyncIndex>(
                         QList<SyncPoint>{{1, 1, 10000}, {1, 2, 20000}, {2, 1, 30000}}, 60000));
    using Lines = std::optional<std::array<int, 4>>;
    struct Case
    {
        qint64 in, out;
        Lines lines;
    };
    // 1000 to 9000 ends before the first point at 10000 and has no lines. 5000 to 31000 also
    // starts before it but reaches into testimony, so the start is taken as the first synced line,
    // 1:1, and the end is 2:1, which began at 30000.
    for (const Case& c : {Case{1000, 9000, std::nullopt}, Case{12000, 25000, std::array{1, 1, 1, 2}},
                          Case{5000, 31000, std::array{1, 1, 2, 1}}})
        EXPECT_EQ(t.page_lines_for(c.in, c.out), c.lines) << c.in << "-" << c.out;

    QSignalSpy named(&t, &VideoTimelineWidget::transcript_range_requested);
    QSignalSpy settled(&t, &VideoTimelineWidget::selection_changed);
    // The ends are given backwards, as in a marquee dragged to the left, and the range still has
    // to come out in reading order.
    emit t.layer_stack->selection_previewed(31000, 5000);
    ASSERT_EQ(named.count(), 1) << "the transcript follows the drag live";
    EXPECT_EQ(named.at(0), (QVariantList{1, 1, 2, 1}));
    EXPECT_EQ(settled.count(), 0);
    EXPECT_FALSE(t.layer_selection()) << "a drag in progress is not the selection";
    emit t.layer_stack->selection_previewed(1000, 9000);
    EXPECT_EQ(named.count(), 1) << "before the first sync point there is no line";
    // Settling names the range once more and also stores it, which the previews did not do.
    // selection_page_lines() reads that stored selection.
    emit t.layer_stack->selection_changed(12000, 25000, {});
    ASSERT_EQ(named.count(), 2);
    EXPECT_EQ(named.at(1), (QVariantList{1, 1, 1, 2}));
    EXPECT_EQ(t.selection_page_lines(), (Lines{std::array{1, 1, 1, 2}}));
}

// Without a registry the keys have their defaults. With one, the assigned keys apply, and an
// action that was not assigned keeps its default.
TEST(VideoTimeline, TheEditorKeysAreTheUsersBindings)
{
    VideoTimelineWidget plain;
    EXPECT_EQ(plain.make_clip_key()->key(), QKeySequence(QStringLiteral("D")));
    EXPECT_EQ(plain.mark_from_key()->key(), QKeySequence(QStringLiteral("[")));
    EXPECT_EQ(plain.mark_to_key()->key(), QKeySequence(QStringLiteral("]")));

    // Declared before the timeline that is given its address, so it is still there while the
    // timeline is destroyed.
    KeybindingRegistry keys;
    keys.assign(QStringLiteral("video.make_clip"), QStringLiteral("M"));
    keys.assign(QStringLiteral("transcript.mark_from"), QStringLiteral("J"));
    VideoTimelineWidget t(nullptr, nullptr, &keys);
    EXPECT_EQ(t.make_clip_key()->key(), QKeySequence(QStringLiteral("M")));
    EXPECT_EQ(t.mark_from_key()->key(), QKeySequence(QStringLiteral("J")));
    EXPECT_EQ(t.mark_to_key()->key(), QKeySequence(QStringLiteral("]")));
    // This assignment comes after the timeline was built, so the shortcut has to follow the
    // registry and not just read it once in the constructor.
    keys.assign(QStringLiteral("transcript.mark_to"), QStringLiteral("K"));
    EXPECT_EQ(t.mark_to_key()->key(), QKeySequence(QStringLiteral("K"))) << "a rebinding applies at once";

    // The bound key makes the clip; the old one no longer does.
    t.resize(1000, 600);
    t.show();
    // Shortcuts work in the active window, so being exposed would not be enough for the key
    // presses below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    t.set_duration(10000);
    // The marks are the span the clip is made from. They are set before either key is pressed, so
    // the silence after D is due to the key and not to a missing span.
    t.ruler->set_in_out(2000, 4000);
    t.setFocus();
    QSignalSpy made(&t, &VideoTimelineWidget::designation_requested);
    QTest::keyClick(&t, Qt::Key_D);
    EXPECT_EQ(made.count(), 0);
    QTest::keyClick(&t, Qt::Key_M);
    ASSERT_EQ(made.count(), 1);
    EXPECT_EQ(made.at(0), (QVariantList{qint64(2000), qint64(4000)}));
}

// Gestures on the audio lane edit the envelope held by the AudioWaveManager, and the slider and
// mute button set its master volume. The results are read from the manager, not from the widgets.
TEST(VideoTimeline, TheAudioLaneShapesTheVolumeEnvelopeAndTheControlsSetTheMaster)
{
    AudioWaveManager audio;
    WaveformData wave;
    wave.columns = 10;
    wave.duration_ms = 10000;
    for (int i = 0; i < 10; ++i)
        wave.peaks << QPair<double, double>{-0.5, 0.5};
    audio.set_waveform(wave);
    VideoTimelineWidget t(nullptr, nullptr, nullptr, &audio);
    t.resize(1200, 700);
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    t.set_duration(10000);
    // The lane is given the waveform after the duration is set, and its times then match its
    // pixels over the same 10 s.
    t.audio_view->set_waveform(wave);
    AudioWaveView* lane = t.audio_view;
    const auto x_of = [lane](qint64 ms) { return lane->ms_to_x(ms); };
    const int h = lane->height();
    QSignalSpy cleared(lane, &Lane::marquee_cleared);

    QTest::mouseClick(lane, Qt::LeftButton, Qt::NoModifier, QPoint(x_of(3000), h / 4));
    EXPECT_TRUE(audio.envelope().is_empty()) << "a plain click selects, it never adds a keyframe";

    QTest::mouseClick(lane, Qt::LeftButton, Qt::AltModifier, QPoint(x_of(3000), h / 4));
    ASSERT_EQ(audio.envelope().points().size(), 1);
    EXPECT_NEAR(audio.envelope().points().at(0).first, 3000, 20);
    // Height stands for gain, with 1 at the top of the lane and 0 at the bottom: a quarter of the
    // way down is 1 - 0.25 = 0.75. The tolerance covers rounding to pixels.
    EXPECT_NEAR(audio.envelope().points().at(0).second, 0.75, 0.03);

    // Dragged without a modifier: later and quieter.
    QTest::mousePress(lane, Qt::LeftButton, Qt::NoModifier, QPoint(x_of(3000) + 2, h / 4));
    QTest::mouseMove(lane, QPoint(x_of(6000), 3 * h / 4));
    QTest::mouseRelease(lane, Qt::LeftButton, Qt::NoModifier, QPoint(x_of(6000), 3 * h / 4));
    ASSERT_EQ(audio.envelope().points().size(), 1);
    EXPECT_NEAR(audio.envelope().points().at(0).first, 6000, 20);
    EXPECT_NEAR(audio.envelope().points().at(0).second, 0.25, 0.03);

    // 3000 is where the keyframe was before the drag. It now lies at 6000, so a hit here would
    // mean that the old place was still remembered.
    QTest::mouseClick(lane, Qt::RightButton, Qt::NoModifier, QPoint(x_of(3000), h / 2));
    EXPECT_EQ(audio.envelope().points().size(), 1) << "a right-click away from a keyframe deletes nothing";
    // The click is 3 pixels to the side and at half height, while the point sits at three
    // quarters. It is found all the same, so being near it in time is enough.
    QTest::mouseClick(lane, Qt::RightButton, Qt::NoModifier, QPoint(x_of(6000) + 3, h / 2));
    EXPECT_TRUE(audio.envelope().is_empty());

    ASSERT_TRUE(t.audio_controls());
    EXPECT_EQ(t.audio_controls()->volume_slider()->value(), 80);
    EXPECT_FALSE(t.audio_controls()->mute_btn()->isChecked());
    QTest::mouseClick(t.audio_controls()->mute_btn(), Qt::LeftButton);
    EXPECT_TRUE(audio.is_muted());
    // Muting shows in the effective volume, which is what is left once the mute is applied, while
    // volume() keeps the level set by the slider.
    EXPECT_EQ(audio.effective_volume(), 0.0);
    // The slider counts in percent and the manager from 0 to 1, so 50 becomes 0.5. The sound is
    // still muted from the click above, and the level is stored nevertheless.
    t.audio_controls()->volume_slider()->setValue(50);
    EXPECT_DOUBLE_EQ(audio.volume(), 0.5);
}
