// The lanes of the video editor: the gesture contract they share, the
// ruler's band drags (keyed by designation), the Pages lane's boundary
// clamp, the filmstrip's fixed slots and the timecode field's refusals.
#include "core/engines/video_editor/viewport.h"
#include "ui/panels/video_editor/audio_wave_view.h"
#include "ui/panels/video_editor/filmstrip_view.h"
#include "ui/panels/video_editor/media_bar_view.h"
#include "ui/panels/video_editor/panner_strip.h"
#include "ui/panels/video_editor/ruler_scrubber.h"
#include "ui/panels/video_editor/sync_bands_widget.h"
#include "ui/panels/video_editor/timecode_edit.h"
#include "ui/panels/video_editor/track_rail.h"
#include "ui/panels/video_editor/layers/layer_rail.h"

#include "wait.h"
#include "test_files.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace video_editor;

namespace {

// Encoded PNG bytes of one flat colour, the form in which append_frame and set_frames take a
// picture.
QByteArray png(QColor c) { return test_files::flat_png(QSize(8, 4), c); }

// Holds a factory instead of a widget, so that each lane is built fresh inside the running test
// and carries no state from another one.
struct LaneCase
{
    const char* name;
    std::function<std::unique_ptr<Lane>()> make;
};

// All four lanes get 10000 ms, which at the contract test's width of 1000 px makes 10 ms per px.
// The audio lane also needs a waveform, since it takes no press without one; the pages lane gets a
// length but no bands.
const QList<LaneCase>& lanes()
{
    static const QList<LaneCase> cases{
        {"filmstrip",
         [] {
             auto l = std::make_unique<FilmstripView>();
             l->set_duration(10000);
             return std::unique_ptr<Lane>(std::move(l));
         }},
        {"pages",
         [] {
             auto l = std::make_unique<SyncBandsWidget>();
             l->set_bands({}, 10000);
             return std::unique_ptr<Lane>(std::move(l));
         }},
        {"audio",
         [] {
             auto l = std::make_unique<AudioWaveView>();
             l->set_duration(10000);
             WaveformData wave;
             wave.columns = 10;
             wave.duration_ms = 10000;
             for (int i = 0; i < wave.columns; ++i)
                 wave.peaks << qMakePair(-0.5, 0.5);
             l->set_waveform(wave);
             return std::unique_ptr<Lane>(std::move(l));
         }},
        {"media",
         [] {
             auto l = std::make_unique<MediaBarView>();
             l->set_duration(10000);
             return std::unique_ptr<Lane>(std::move(l));
         }},
    };
    return cases;
}

} // namespace

TEST(LaneContract, RazorCutsAndMarqueesSettleAlikeOnEveryLane)
{
    for (const LaneCase& c : lanes()) {
        std::unique_ptr<Lane> lane = c.make();
        lane->resize(1000, 40);
        QSignalSpy cut(lane.get(), &Lane::blade_cut);
        QSignalSpy cleared(lane.get(), &Lane::marquee_cleared);
        QSignalSpy committed(lane.get(), &Lane::marquee_committed);
        QSignalSpy live(lane.get(), &Lane::marquee_changed);

        lane->set_blade(true);
        // x 250 at 10 ms per px is 2500 ms.
        QTest::mousePress(lane.get(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 20));
        QTest::mouseRelease(lane.get(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 20));
        ASSERT_EQ(cut.count(), 1) << c.name;
        EXPECT_EQ(cut.at(0).at(0).toLongLong(), 2500) << c.name;
        EXPECT_FALSE(lane->is_marqueeing()) << c.name << ": an armed press only cuts";

        lane->set_blade(false);
        struct Drag
        {
            int to;
            int cleared, committed;
        };
        // From x 100, a drag of 2 px clears and one of 3 px commits. The committed span is 1000 to
        // 1030 ms.
        for (const Drag& d : {Drag{102, 1, 0}, Drag{103, 0, 1}}) {
            cleared.clear();
            committed.clear();
            QTest::mousePress(lane.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
            QTest::mouseMove(lane.get(), QPoint(d.to, 20));
            // The marquee is already running after a 2 px move; whether it was long enough is
            // settled at the release.
            EXPECT_TRUE(lane->is_marqueeing()) << c.name;
            QTest::mouseRelease(lane.get(), Qt::LeftButton, Qt::NoModifier, QPoint(d.to, 20));
            EXPECT_EQ(cleared.count(), d.cleared) << c.name << " to " << d.to;
            EXPECT_EQ(committed.count(), d.committed) << c.name << " to " << d.to;
            if (d.committed) {
                EXPECT_EQ(committed.at(0).at(0).toLongLong(), 1000);
                EXPECT_EQ(committed.at(0).at(1).toLongLong(), 1030);
                EXPECT_TRUE(committed.at(0).at(2).toStringList().isEmpty()) << c.name << " has no addressable bands";
            }
        }
        // live is not emptied between the two drags, so this asks for one report from each on
        // average.
        EXPECT_GE(live.count(), 2) << c.name;

        // Zoomed to the second half, the same press means a later time.
        qh::video_editor::TimelineViewport view(10000);
        // Zooming by 2 about the right end leaves 5000 to 10000 in view, so x 0 now means 5000 ms.
        view.zoom(2.0, 1.0);
        lane->set_viewport(&view);
        lane->set_blade(true);
        cut.clear();
        // The cut is counted with no release sent, which pins it to the press.
        QTest::mousePress(lane.get(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 20));
        ASSERT_EQ(cut.count(), 1);
        EXPECT_EQ(cut.at(0).at(0).toLongLong(), 5000) << c.name;
    }
}

TEST(RulerScrubber, ScissorClicksAndBrackets)
{
    RulerScrubber ruler;
    ruler.resize(1000, 40);
    ruler.set_duration(10000);
    QSignalSpy in_out(&ruler, &RulerScrubber::in_out_changed);
    ruler.set_scissors(true);
    using Pair = std::pair<std::optional<qint64>, std::optional<qint64>>;
    // The clicks build on each other, so their order matters. The first sets an in-point at 5000.
    // The second, at 2000, lies before it, and the pair comes out sorted as 2000 and 5000. With
    // both brackets set, the third starts over at 7000 with no out-point.
    struct Click
    {
        int x;
        Pair after;
    };
    for (const Click& c :
         {Click{500, {5000, std::nullopt}}, Click{200, {2000, 5000}}, Click{700, {7000, std::nullopt}}}) {
        QTest::mouseClick(&ruler, Qt::LeftButton, Qt::NoModifier, QPoint(c.x, 20));
        EXPECT_EQ(ruler.in_out(), c.after) << c.x;
    }
    // Emptied so that the count covers only putting the scissors away, which drops both brackets
    // and reports that once.
    in_out.clear();
    ruler.set_scissors(false);
    ASSERT_EQ(in_out.count(), 1);
    EXPECT_EQ(ruler.in_out(), (Pair{}));
}

TEST(RulerScrubber, ABandDragFollowsItsDesignationById)
{
    RulerScrubber ruler;
    ruler.resize(1000, 40);
    ruler.set_duration(10000);
    // At 10 ms per px, "a" covers x 100 to 300 and "b" 500 to 700. The drags below take hold of
    // "a" by its body at 200 and by its edges at 100 and 300.
    const QList<RulerScrubber::Region> bands{{1000, 3000, Qt::red, "a"}, {5000, 7000, Qt::blue, "b"}};
    QSignalSpy committed(&ruler, &RulerScrubber::region_committed);
    QSignalSpy seeks(&ruler, &RulerScrubber::seek_requested);

    // A broadcast mid-drag reorders the list and moves "b": only "a" follows
    // the pointer, and "b" keeps what the broadcast said.
    ruler.set_regions(bands);
    QTest::mousePress(&ruler, Qt::LeftButton, Qt::ShiftModifier, QPoint(200, 20));
    QTest::mouseMove(&ruler, QPoint(250, 20));
    // "a" now stands at index 1, so a drag that remembered an index would go on moving "b". The
    // broadcast also puts "a" back to 1000, undoing the first 50 px on screen.
    ruler.set_regions({{5200, 7200, Qt::blue, "b"}, {1000, 3000, Qt::red, "a"}});
    QTest::mouseMove(&ruler, QPoint(300, 20));
    QTest::mouseRelease(&ruler, Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 20));
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(committed.at(0).at(0).toString(), "a");
    // The shift is measured from the press: x 200 to 300 is 1000 ms, so 1000 to 3000 becomes 2000
    // to 4000. Adding only the move since the broadcast would give 1500.
    EXPECT_EQ(committed.at(0).at(1).toLongLong(), 2000);
    EXPECT_EQ(committed.at(0).at(2).toLongLong(), 4000);
    EXPECT_EQ(ruler.regions().at(0).start_ms, 5200) << "the other band is untouched";

    // Its designation gone mid-drag: the drag ends without a write.
    committed.clear();
    ruler.set_regions(bands);
    QTest::mousePress(&ruler, Qt::LeftButton, Qt::ShiftModifier, QPoint(200, 20));
    QTest::mouseMove(&ruler, QPoint(260, 20));
    // "b" takes index 0, where "a" was. It must neither inherit the drag nor be committed in its
    // place.
    ruler.set_regions({{5000, 7000, Qt::blue, "b"}});
    QTest::mouseMove(&ruler, QPoint(300, 20));
    QTest::mouseRelease(&ruler, Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 20));
    EXPECT_EQ(committed.count(), 0);
    EXPECT_EQ(ruler.regions().at(0).start_ms, 5000);

    // An edge stops 200 ms before its partner, either way.
    ruler.set_regions(bands);
    // x 100 is the start edge of "a". Dragged to 9000 ms it is held at 3000 - 200 = 2800, and the
    // other edge does not give way.
    QTest::mousePress(&ruler, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 20));
    QTest::mouseMove(&ruler, QPoint(900, 20));
    QTest::mouseRelease(&ruler, Qt::LeftButton, Qt::ShiftModifier, QPoint(900, 20));
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(committed.at(0).at(1).toLongLong(), 2800);
    EXPECT_EQ(committed.at(0).at(2).toLongLong(), 3000);
    committed.clear();
    ruler.set_regions(bands);
    // x 300 is the end edge. Dragged to 200 ms it is held at 1000 + 200 = 1200.
    QTest::mousePress(&ruler, Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 20));
    QTest::mouseMove(&ruler, QPoint(20, 20));
    QTest::mouseRelease(&ruler, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 20));
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(committed.at(0).at(1).toLongLong(), 1000);
    EXPECT_EQ(committed.at(0).at(2).toLongLong(), 1200);

    // A Shift-press that does not move seeks.
    seeks.clear();
    // x 600 lies inside "b", so a Shift-press on a band does not rule out a seek. The release is 1
    // px off, with no move event in between.
    QTest::mousePress(&ruler, Qt::LeftButton, Qt::ShiftModifier, QPoint(600, 20));
    QTest::mouseRelease(&ruler, Qt::LeftButton, Qt::ShiftModifier, QPoint(601, 20));
    EXPECT_EQ(seeks.count(), 1);
}

// A boundary is the start of the page it is named by, and it may move between the previous page's
// start and its own page's end, 1 ms short of either. That keeps both bands at least 1 ms long.
TEST(SyncBandsWidget, BoundariesClampInsideTheirNeighbours)
{
    SyncBandsWidget pages;
    pages.resize(400, 24);
    qh::transcript::PageBand one{1, 0, 10000};
    qh::transcript::PageBand two{2, 10000, 25000};
    qh::transcript::PageBand three{3, 25000, 40000};
    two.max_gap_ms = 15000;
    three.max_gap_ms = 14999;
    pages.set_bands({one, two, three}, 40000);
    // Page 2 may go from 0 + 1 to 25000 - 1, and page 3 from 10000 + 1 to 40000 - 1. Page 1 has no
    // page before it, and its value comes back unchanged, even below zero.
    struct Case
    {
        int page;
        qint64 ms;
        qint64 clamped;
    };
    for (const Case& c : {Case{2, 2000, 2000}, Case{2, 0, 1}, Case{2, 30000, 24999}, Case{1, -50, -50},
                          Case{3, 9000, 10001}, Case{3, 45000, 39999}})
        EXPECT_EQ(pages.clamp_boundary(c.page, c.ms), c.clamped) << c.page << " @ " << c.ms;
    EXPECT_EQ(pages.boundary_at(0), std::nullopt) << "the first band's start cannot be grabbed";
    // A press 3 px beside the line still finds it. The answer is the page number, not an index
    // into the bands.
    EXPECT_EQ(pages.boundary_at(pages.ms_to_x(10000) + 3), std::optional<int>(2));
    // The limit is inclusive: by default a gap of 15000 ms is sparse and one of 14999 is not. At a
    // limit of 0 every page qualifies, page 1 too, whose gap is not set here.
    EXPECT_EQ(pages.sparse_pages(), QList<int>{2});
    pages.set_sparse_gap_ms(0);
    EXPECT_EQ(pages.sparse_pages(), (QList<int>{1, 2, 3}));

    QSignalSpy moved(&pages, &SyncBandsWidget::boundary_moved);
    const int x = pages.ms_to_x(10000);
    QTest::mousePress(&pages, Qt::LeftButton, Qt::NoModifier, QPoint(x, 12));
    // 400 px show 40000 ms, so x 399 asks for 39900. The drag goes through the same clamp and ends
    // at 24999.
    QTest::mouseMove(&pages, QPoint(399, 12));
    QTest::mouseRelease(&pages, Qt::LeftButton, Qt::NoModifier, QPoint(399, 12));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 2);
    EXPECT_EQ(moved.at(0).at(1).toLongLong(), 24999);
    QTest::mousePress(&pages, Qt::RightButton, Qt::NoModifier, QPoint(x, 12));
    QTest::mouseRelease(&pages, Qt::RightButton, Qt::NoModifier, QPoint(x, 12));
    EXPECT_EQ(moved.count(), 1) << "a right press drags nothing";
}

TEST(FilmstripView, FramesKeepTheirSlotsAndAnEmptyStripIsReportedOnce)
{
    FilmstripView strip;
    strip.resize(480, 46);
    strip.set_slot_count(24);
    // Frames may arrive in any order; each goes to the slot it is given, and filled_slots() lists
    // them ascending.
    for (int slot : {12, 11, 13, 0})
        EXPECT_TRUE(strip.append_frame(slot, png(Qt::red)));
    EXPECT_EQ(strip.filled_slots(), (QList<int>{0, 11, 12, 13}));
    EXPECT_FALSE(strip.append_frame(5, "not a picture")) << "invalid bytes leave tape";
    // Slot 30 lies past the 24 slots, so the strip grows to 31 instead of refusing the frame.
    EXPECT_TRUE(strip.append_frame(30, png(Qt::blue)));
    EXPECT_EQ(strip.slot_count(), 31);

    QList<std::optional<QByteArray>> frames(24, png(Qt::green));
    // Three slots without a picture leave 21 of 24 filled. set_frames replaces the whole strip:
    // the count returns from 31 to 24, and an empty entry stays an empty slot, so later frames do
    // not move up.
    frames[3] = frames[7] = frames[20] = std::nullopt;
    strip.set_frames(frames);
    EXPECT_EQ(strip.filled_slots().size(), 21);
    EXPECT_EQ(strip.slot_count(), 24);
    // Snips are kept sorted and without duplicates, so the repeated 5000 appears once.
    strip.set_snips({5000, 5000, 1200});
    EXPECT_EQ(strip.snips(), (QList<qint64>{1200, 5000}));

    FilmstripView empty;
    QSignalSpy failed(&empty, &FilmstripView::fill_failed);
    // Setting a duration starts the wait for frames. None is appended here, so the strip reports
    // the failure by itself, which makes this test run in real time.
    empty.set_duration(60000);
    WAIT_TRUE_WITHIN(failed.count() == 1, 8000);
    // Nothing re-arms it until the next duration.
    QTest::qWait(FilmstripView::FILL_TIMEOUT_MS + 500); // shows that no second report comes
    EXPECT_EQ(failed.count(), 1);
}

TEST(TimecodeEdit, BadOrOutOfRangeTextIsRefusedAndTheFieldRestored)
{
    TimecodeEdit edit;
    edit.set_maximum(20000);
    edit.set_value(5000);
    QSignalSpy changed(&edit, &TimecodeEdit::value_changed);
    struct Case
    {
        const char* typed;
        std::optional<qint64> emitted;
    };
    // The first text is past the maximum of 20000, and the next two are no timecode.
    // "00:00:05.000" is valid but equals the held value, so nothing is emitted. The accepted text
    // has to come last: the cases before it expect the field to fall back to 5000.
    for (const Case& c : {Case{"00:00:25.000", std::nullopt}, Case{"nonsense", std::nullopt}, Case{"", std::nullopt},
                          Case{"00:00:05.000", std::nullopt}, Case{"00:00:12.500", 12500}}) {
        changed.clear();
        // With an input mask in place QLineEdit would filter the text, and "nonsense" would not
        // reach the check as typed.
        edit.setInputMask(QString());
        edit.setText(QString::fromLatin1(c.typed));
        // setText() does not emit this signal, so the test does, as Return or leaving the field
        // would.
        emit edit.editingFinished();
        if (c.emitted) {
            ASSERT_EQ(changed.count(), 1) << c.typed;
            EXPECT_EQ(changed.at(0).at(0).toLongLong(), *c.emitted);
        } else {
            EXPECT_EQ(changed.count(), 0) << c.typed;
            EXPECT_EQ(edit.text(), "00:00:05.000") << c.typed << ": the held value shows again";
        }
    }
    EXPECT_EQ(edit.value(), 12500);
}

// A settled selection is painted under the overlay blocks, so a block reads
// the same whether it is selected or not but for the wash showing through.
TEST(MediaBarView, TheSettledSelectionLiesUnderTheBlocks)
{
    MediaBarView bar;
    bar.resize(1000, 28);
    bar.set_duration(30000);
    // At 30 ms per px the block covers x 100 to 500, so the pixel read at x 300 has ground,
    // selection and block on top of each other.
    bar.set_overlays({{3000, 15000, QString(), "ov"}});
    bar.set_selection(0, 30000);
    const QColor shown = bar.grab().toImage().pixelColor(300, 14);
    // The expected colour is blended by QPainter itself instead of being written out as a number,
    // so rounding agrees with the widget's. The fills go in painting order: ground, selection,
    // block. As the last two are translucent, swapping them would give a different colour.
    QImage expected(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&expected);
    p.fillRect(0, 0, 1, 1, QColor(24, 24, 28));
    p.fillRect(0, 0, 1, 1, QColor(90, 170, 245, 30));
    p.fillRect(0, 0, 1, 1, QColor(70, 110, 160, 190));
    // The painter has to let go of the image before its pixel is read.
    p.end();
    EXPECT_EQ(shown.rgb(), expected.pixelColor(0, 0).rgb());
}

TEST(MediaBarView, WindowsStayInsideTheMediaKeepingTheirWidth)
{
    MediaBarView bar;
    bar.resize(1000, 28);
    bar.set_duration(30000);
    QSignalSpy committed(&bar, &MediaBarView::overlay_committed);
    // A press between the edges moves the block: 9000 to -30000 would start it at -36000, so it
    // stops at 0 and keeps its 12000 ms. A press on an edge moves that edge alone: the end dragged
    // to 3000 stops at 9000 + 100, the start dragged to 27000 at 21000 - 100, and the end dragged
    // to 45000 at the media's 30000.
    struct Case
    {
        qint64 start, end;
        qint64 press_ms, to_ms;
        qint64 new_start, new_end;
    };
    // 30 ms per px: presses land on whole pixels.
    for (const Case& c : {Case{3000, 15000, 9000, -30000, 0, 12000}, Case{3000, 15000, 9000, 60000, 18000, 30000},
                          Case{9000, 21000, 15000, 18000, 12000, 24000}, Case{9000, 21000, 9000, 600, 600, 21000},
                          Case{9000, 21000, 21000, 3000, 9000, 9100}, Case{9000, 21000, 9000, 27000, 20900, 21000},
                          Case{9000, 21000, 21000, 45000, 9000, 30000}}) {
        committed.clear();
        bar.set_overlays({{c.start, c.end, "Exhibit 4", "ov"}});
        // The times used are multiples of 30, so the division loses nothing. -30000 gives x -1000,
        // well outside the widget, as when a drag runs off the strip.
        const auto x = [&](qint64 ms) { return static_cast<int>(ms / 30); };
        QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(x(c.press_ms), 14));
        QTest::mouseMove(&bar, QPoint(x(c.to_ms), 14));
        QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(x(c.to_ms), 14));
        ASSERT_EQ(committed.count(), 1) << c.press_ms << "->" << c.to_ms;
        EXPECT_EQ(committed.at(0).at(1).toLongLong(), c.new_start) << c.press_ms << "->" << c.to_ms;
        EXPECT_EQ(committed.at(0).at(2).toLongLong(), c.new_end) << c.press_ms << "->" << c.to_ms;
    }
    // A block without an id moves on screen and commits nothing.
    committed.clear();
    bar.set_overlays({{3000, 6000, "note", ""}, {9000, 12000, "Exhibit 5", "ov5"}});
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(150, 14));
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(160, 14));
    EXPECT_EQ(committed.count(), 0);
    // The range covers both blocks, but only the one with an id can be listed.
    EXPECT_EQ(bar.clip_ids_within(0, 30000), QStringList{"ov5"});
}

TEST(PannerStrip, GripsZoomTowardTheHeldEndAndTheTrackCentres)
{
    // 600000 ms on 600 px makes 1000 ms per px. The viewport is shared: the strip changes it, and
    // the test reads the result from view.
    qh::video_editor::TimelineViewport view(600000);
    PannerStrip strip(&view);
    strip.resize(600, 22);
    QSignalSpy changed(&strip, &PannerStrip::viewport_changed);
    ASSERT_TRUE(strip.thumb());
    EXPECT_EQ(*strip.thumb(), (std::pair<double, double>{0, 600})) << "full view: the thumb is the strip";

    // The in grip dragged far right stops at the minimum span; the out edge stays.
    QTest::mousePress(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(1, 11));
    QTest::mouseMove(&strip, QPoint(599, 11));
    QTest::mouseRelease(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(599, 11));
    EXPECT_EQ(view.visible_span_ms, 12000);
    // The pan has followed to 588000, so the right end of the view has not moved while the span
    // shrank.
    EXPECT_EQ(view.pan_offset_ms + view.visible_span_ms, 600000);
    EXPECT_GE(changed.count(), 1);

    // Each click centres the 12000 ms view on its time. x 300 gives 300000 - 6000 = 294000. x 2
    // would give -4000 and stops at 0; x 598 would give 592000 and stops at 588000, the last pan
    // that fits. Each click lands outside the 12 px then in view, so it meets the track.
    struct Click
    {
        int x;
        qint64 pan;
    };
    for (const Click& c : {Click{2, 0}, Click{300, 294000}, Click{598, 588000}}) {
        QTest::mouseClick(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(c.x, 11));
        EXPECT_EQ(view.pan_offset_ms, c.pan) << c.x;
    }
    // The fourth argument is the angle delta, here zero, as a purely horizontal scroll would have
    // it vertically. It counts as a step outwards: 12000 ms becomes 15000.
    QWheelEvent still(QPointF(300, 11), QPointF(300, 11), QPoint(), QPoint(0, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&strip, &still);
    EXPECT_EQ(view.visible_span_ms, 15000) << "no vertical delta zooms out";
}

// Until its waveform is there the sound lane takes no press: the razor
// cuts nothing there and no marquee starts.
TEST(AudioWaveView, WithoutAWaveformAPressDoesNothing)
{
    AudioWaveView view;
    view.resize(1000, 40);
    view.set_duration(10000);
    QSignalSpy cut(&view, &Lane::blade_cut);
    QSignalSpy live(&view, &Lane::marquee_changed);
    view.set_blade(true);
    // The blade is armed and x 250 is a valid time, so the missing waveform is the only thing
    // holding the cut back.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(250, 20));
    EXPECT_EQ(cut.count(), 0);
    view.set_blade(false);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    QTest::mouseMove(&view, QPoint(400, 20));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(400, 20));
    EXPECT_EQ(live.count(), 0);
    EXPECT_FALSE(view.is_marqueeing());

    WaveformData wave;
    wave.columns = 10;
    wave.duration_ms = 10000;
    for (int i = 0; i < wave.columns; ++i)
        wave.peaks << qMakePair(-0.5, 0.5);
    // From here on the same press at x 250 has to cut, at 2500 ms.
    view.set_waveform(wave);
    view.set_blade(true);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(250, 20));
    ASSERT_EQ(cut.count(), 1) << "with its waveform the lane cuts";
    EXPECT_EQ(cut.at(0).at(0).toLongLong(), 2500);
    QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, QPoint(500, 20));
    ASSERT_EQ(cut.count(), 2) << "the razor cuts with any button";
    EXPECT_EQ(cut.at(1).at(0).toLongLong(), 5000);
}

// The lane's ground, its trace within two pixels of the edges and the
// playhead, which shows only over a waveform.
TEST(AudioWaveView, PaintsItsGroundTraceAndPlayheadInTheirColours)
{
    AudioWaveView view;
    view.resize(400, 80);
    view.set_duration(10000);
    view.set_playhead(5000);
    // Each call renders the widget anew, so a probe shows the state at that moment.
    const auto at = [&view](int x, int y) { return view.grab().toImage().pixelColor(x, y).rgb(); };
    // 400 px show 10000 ms, so a playhead at 5000 would stand at x 200.
    EXPECT_EQ(at(200, 2), QColor(18, 18, 18).rgb()) << "no waveform, no playhead";
    EXPECT_EQ(at(10, 40), QColor(18, 18, 18).rgb()) << "and no centre line";

    WaveformData wave;
    wave.columns = 10;
    wave.duration_ms = 10000;
    for (int i = 0; i < wave.columns; ++i)
        wave.peaks << qMakePair(-1.0, 1.0);
    view.set_waveform(wave);
    EXPECT_EQ(at(10, 40), QColor(58, 160, 255).rgb());
    // The rows near the top tell the trace's margin: y 3 is still trace, while y 0 is bare ground.
    EXPECT_EQ(at(10, 3), QColor(58, 160, 255).rgb()) << "a full peak reaches two pixels from the top";
    EXPECT_EQ(at(10, 0), QColor(18, 18, 18).rgb());
    // Read at y 0, above the reach of the trace, so the colour can come from the playhead alone.
    EXPECT_EQ(at(view.ms_to_x(5000), 0), QColor(255, 90, 90).rgb());
}

TEST(AudioWaveView, TheKeptTraceIsRedrawnWhenTheWaveformTheZoomOrTheSizeChanges)
{
    // The view is given this object's address, so it is declared first and outlives the view.
    qh::video_editor::TimelineViewport viewport(60000);
    AudioWaveView view;
    view.resize(400, 80);
    view.set_viewport(&viewport);
    view.set_duration(60000);
    // Columns before loud_from are nearly silent and the rest loud. The step between them makes
    // the picture depend on position; an even trace could look the same after a pan.
    const auto wave = [](double level, int loud_from) {
        WaveformData w;
        w.columns = 100;
        w.duration_ms = 60000;
        for (int i = 0; i < w.columns; ++i)
            w.peaks << (i >= loud_from ? qMakePair(-level, level) : qMakePair(-0.01, 0.01));
        return w;
    };
    const auto shot = [&] { return view.grab().toImage(); };
    view.set_waveform(wave(0.9, 50));
    const QImage first = shot();
    EXPECT_EQ(shot(), first) << "nothing changed, the same picture";
    view.set_playhead(30000);
    const QImage with_playhead = shot();
    EXPECT_NE(with_playhead, first) << "the playhead is drawn over the kept trace";

    // One change that must make the kept trace invalid, with the name shown on failure.
    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };
    // The changes add up, and each picture is compared with the one before it. The zoom and the
    // pan touch only the viewport and call nothing on the view, so the view has to notice them
    // when it paints.
    const std::vector<Change> changes{
        {"another waveform", [&] { view.set_waveform(wave(0.9, 20)); }},
        {"a zoom", [&] { viewport.zoom(2.0, 0.25); }},
        {"a pan", [&] { viewport.pan_by_fraction(0.3); }},
        {"a new size", [&] { view.resize(300, 80); }},
    };
    // The playhead stays set from here on, so the comparison starts from the picture that includes
    // it. Starting from first would let the playhead account for the difference.
    QImage before = with_playhead;
    for (const Change& c : changes) {
        c.apply();
        const QImage after = shot();
        EXPECT_NE(after, before) << c.what << " redraws the trace";
        before = after;
    }
}

namespace {

// Whether any pixel of the picture is drawn (not fully transparent).
bool drawn(const QPixmap& pixmap)
{
    // A null pixmap has no pixels to look at and counts as not drawn.
    if (pixmap.isNull())
        return false;
    // ARGB32 carries an alpha value for each pixel, which is what tells a painted glyph from an
    // empty cell.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

// Every layer kind's rail shows its glyph in the icon cell, and a fixed
// rail's name stands at the layer rails' name x, grey, on no ground of its
// own until it is chosen; the video rail carries the film glyph.
TEST(TrackRail, RailsShowTheirKindsGlyphAndEveryNameStandsAtOneX)
{
    for (const char* kind : {"VIDEO", "AUDIO", "TRANSCRIPT", "MEDIA", "ANNOTATION"}) {
        LayerRail rail(QLatin1String(kind), LayerRail::icon_for_kind(QLatin1String(kind)), QStringLiteral("Layer"), {});
        rail.resize(LayerRail::RAIL_WIDTH, 24);
        // Showing the rail gets its layout done; before that the label's position below would mean
        // nothing.
        rail.show();
        auto* icon = rail.findChild<QLabel*>(QStringLiteral("layer_rail_icon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(drawn(icon->pixmap())) << kind << ": a glyph, not a letter";
        EXPECT_TRUE(icon->text().isEmpty()) << kind;
        // Mapped into the rail's own coordinates, so the check holds however deeply the label is
        // nested.
        EXPECT_EQ(rail.name_label()->mapTo(&rail, QPoint(0, 0)).x(), LayerRail::NAME_X) << kind;
    }
    EXPECT_TRUE(LayerRail::icon_pixmap(QString()).isNull()) << "no icon name: an empty cell";

    TrackRail work(QStringLiteral("Work"), TrackKind::None);
    EXPECT_EQ(work.indent(), LayerRail::NAME_X) << "the name stands where a layer rail's does";
    EXPECT_EQ(work.font().pixelSize(), 10);
    EXPECT_EQ(work.palette().color(QPalette::WindowText), QColor(0xaa, 0xaa, 0xaa));
    EXPECT_FALSE(work.autoFillBackground()) << "no ground of its own";
    TrackRail video(QStringLiteral("Video"), TrackKind::Video);
    video.set_icon(QStringLiteral("film"));
    EXPECT_TRUE(drawn(video.icon()));
    video.set_selected(true);
    // Qt paints a widget's Window colour by itself only while autoFillBackground is on, so the
    // flag and the colour are both checked. Deselecting switches the flag off again.
    EXPECT_TRUE(video.autoFillBackground());
    EXPECT_EQ(video.palette().color(QPalette::Window), QColor(0x3d, 0x5a, 0x80));
    video.set_selected(false);
    EXPECT_FALSE(video.autoFillBackground());
}
