// Video editor journeys through the real main window: a deposition of two
// files with a linked transcript and two designations, selected on the
// canvas, binds the editor below it; the razor and Export write real clips
// (checked with ffprobe), a dragged page boundary re-times the designations
// and undoes, "[" trims, and quitting during a long decode leaves no ffmpeg.
#include "deposition_journey_support.h"
#include "focus_journey_support.h"
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/runtime/app_context.h"
#include "core/services/designation/designation_service.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/video/clip_export.h"
#include "core/video/filmstrip_service.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_manager.h"
#include "core/video/video_service.h"
#include "ui/panels/video_editor/audio_wave_view.h"
#include "ui/widgets/dialogs/file_dialogs.h"
#include "ui/panels/video_editor/filmstrip_view.h"
#include "ui/panels/video_editor/line_cue_panel.h"
#include "ui/panels/video_editor/ruler_scrubber.h"
#include "ui/panels/video_editor/sync_bands_widget.h"
#include "ui/panels/video_editor/track_rail.h"
#include "ui/panels/video_editor/transcript_link_panel.h"
#include "ui/panels/video_editor/video_editor_dock_panel.h"
#include "ui/panels/video_editor/video_media_loader.h"
#include "ui/panels/video_editor/video_page.h"
#include "ui/panels/video_editor/video_timeline_widget.h"
#include "processes.h"
#include "test_files.h"

#include <QApplication>
#include <QDrag>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;
using namespace video_editor;
using namespace depo_journey;

namespace {

// (codec of the first video stream or "", of the first audio stream, seconds).
struct Probe
{
    // Stays empty when the file has no video stream. The WAV export in the razor test expects
    // exactly that, as proof that the picture was left out.
    QString video;
    QString audio;
    double seconds = 0;
};

// Runs ffprobe to its end and reads its JSON from standard output. Failure has no signal of its
// own: empty or unreadable output parses to an empty object, each lookup falls back to its
// default, and the caller gets an empty Probe.
Probe ffprobe(const QString& path)
{
    QProcess p;
    // The -show_entries list limits the output to the type and codec of each stream and the
    // duration of the container, the keys read below.
    p.start("ffprobe",
            {"-v", "error", "-show_entries", "stream=codec_type,codec_name:format=duration", "-of", "json", path});
    // Blocks for up to 30 s without running the test's event loop; the output is then read in one
    // piece.
    p.waitForFinished(30000);
    const QJsonObject doc = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    Probe out;
    out.seconds = doc.value("format").toObject().value("duration").toString().toDouble();
    for (const auto& s : doc.value("streams").toArray()) {
        const QJsonObject o = s.toObject();
        // The isEmpty test keeps the first stream of each type, so a second one, such as cover art
        // after the main picture, does not replace it.
        if (o.value("codec_type").toString() == "video" && out.video.isEmpty())
            out.video = o.value("codec_name").toString();
        if (o.value("codec_type").toString() == "audio" && out.audio.isEmpty())
            out.audio = o.value("codec_name").toString();
    }
    return out;
}

int x_of(RulerScrubber* ruler, qint64 ms) { return ruler->ms_to_x(ms); }

} // namespace

// Checks the lanes from the link panel down to the cue line, then selects the video again twice.
// The order matters: the first re-selection needs a strip and waveform that are already complete,
// and the second needs the strip removed from the cache.
TEST(VideoEditorJourney, SelectingTheDepositionBindsEveryLane)
{
    Bound b;
    ASSERT_TRUE(bind_deposition(b));
    VideoTimelineWidget* t = b.timeline;
    // The two files form one timeline of 20 s. The times used below are positions on that joined
    // timeline, not inside either file.
    EXPECT_EQ(t->duration(), 20000);

    TranscriptLinkPanel* link = b.page->link_panel();
    EXPECT_EQ(link->video_label->text(), "1.mp4") << "the video side names its file";
    EXPECT_EQ(link->transcript_label->text(), "Morrow ASCII.txt");

    // Both bands, each in its scheme colour, at the times of their lines.
    ASSERT_TRUE(wait_for([&] { return t->ruler->regions().size() == 2; }));
    const QVariantList scheme = context().designation_service->color_scheme();
    for (const auto& r : t->ruler->regions()) {
        // The expected colour is worked out from the stored designation and the current scheme, so
        // the check holds for whatever colours the scheme contains.
        const auto row = context().designation_service->get_designation(r.designation_id);
        ASSERT_TRUE(row);
        EXPECT_EQ(r.color, designation_band_color(*row, scheme)) << "one colour everywhere";
    }
    // rgb() leaves transparency out, so two bands that differ in opacity alone would not count as
    // different.
    EXPECT_NE(t->ruler->regions().at(0).color.rgb(), t->ruler->regions().at(1).color.rgb())
        << "the two parties read apart";
    // The second designation begins with page 2, after one full page of lines. With twelve lines
    // of 0.8 s that is 12 * 800 = 9600 ms.
    EXPECT_EQ(t->ruler->regions().at(1).start_ms, LINES_PER_PAGE * LINE_MS);

    ASSERT_EQ(t->page_bands->bands().size(), 2);
    EXPECT_EQ(t->page_bands->bands().at(1).start_ms, LINES_PER_PAGE * LINE_MS);

    VideoMediaLoader* loader = b.page->loader();
    // The strip has 24 slots that fill one by one in the background, hence the long limit. On a
    // timeout the message tells how many had arrived.
    ASSERT_TRUE(wait_for([&] { return t->filmstrip->filled_slots().size() == 24; }, 60000))
        << t->filmstrip->filled_slots().size() << " thumbnails";
    EXPECT_TRUE(wait_for([&] { return t->audio_view->waveform().has_value(); }, 30000)) << "the waveform appears";
    EXPECT_FALSE(t->audio_view->waveform()->peaks.isEmpty());
    EXPECT_FALSE(b.video->poster().isNull()) << "the first thumbnail is the poster";

    // The line spoken at 10.5 s lies in the second file.
    context().video_manager->seek_global(10500);
    EXPECT_TRUE(wait_for([&] { return t->cue->line_text().contains(line_text(2, 2)); }))
        << qPrintable(t->cue->line_text());

    // Re-selecting the video decodes nothing again.
    const int jobs = loader->started_jobs();
    GlobalStageCanvas* view = b.session->view();
    // The click near the corner deselects first; the click on the video is then a fresh selection
    // and not a click on something already selected.
    click_at(view->viewport(), QPoint(5, 5));
    click_at(view->viewport(), view_rect_of(view, b.video).center());
    ASSERT_TRUE(wait_for([&] { return b.page->bound_item() == b.video; }));
    // Lets events queued by the selection run, so that a job they start would show in the count
    // below.
    QCoreApplication::processEvents();
    EXPECT_EQ(loader->started_jobs(), jobs) << "cached strip and waveform apply at once";
    EXPECT_EQ(processes::ffmpeg_children(), 0) << "no ffmpeg runs for a re-selection";
    EXPECT_EQ(t->filmstrip->filled_slots().size(), 24);

    // With the strip gone and the playhead at 15 s, the next strip starts
    // with the thumbnail under the playhead.
    qobject_cast<FilmstripService*>(context().filmstrip_service.data())->drop(b.source);
    context().video_manager->seek_global(15000);
    ASSERT_TRUE(wait_for([&] { return std::abs(t->playhead().second - 15000) <= 120; }));
    // The playhead may settle up to 120 ms from the time asked for, so the expected slot is worked
    // out from where it really stands.
    const qint64 at = t->playhead().second;
    // Connected before the clicks, because the very first frame_ready is the one under test.
    QSignalSpy frames(loader, &VideoMediaLoader::frame_ready);
    click_at(view->viewport(), QPoint(5, 5));
    click_at(view->viewport(), view_rect_of(view, b.video).center());
    ASSERT_TRUE(wait_for([&] { return frames.count() >= 1; }, 30000));
    // Lists all 24 slots as still open, which is the state of the strip right after the drop. Each
    // slot covers 20000 / 24, about 833 ms, so 15 s lies eighteen slot widths in.
    QList<int> all;
    for (int i = 0; i < 24; ++i)
        all << i;
    // The second argument of frame_ready is the slot index; record 0 of the spy is the first
    // thumbnail delivered.
    EXPECT_EQ(frames.at(0).at(1).toInt(), FilmstripService::next_slot(all, 24, 20000, at))
        << "nearest the playhead first";
}

// Marks one span with two razor cuts and exports it twice, with picture and as sound alone. The
// span runs from 5 s to 15 s across the join, so each export has to take material from both files.
TEST(VideoEditorJourney, RazorAcrossTheFilesExportsWebmAndWav)
{
    Bound b;
    ASSERT_TRUE(bind_deposition(b));
    VideoTimelineWidget* t = b.timeline;
    // The razor has to be switched on before the ruler is clicked, so that the two clicks count as
    // cuts.
    click(t->razor_btn);
    RulerScrubber* ruler = t->ruler;
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(x_of(ruler, 5000), ruler->height() / 2));
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(x_of(ruler, 15000), ruler->height() / 2));
    const auto span = t->current_span();
    ASSERT_TRUE(span);
    // A click lands on a whole pixel, and a pixel stands for several milliseconds when 20 s share
    // the ruler's width. The 60 ms allow for that rounding.
    EXPECT_NEAR(span->first, 5000, 60);
    EXPECT_NEAR(span->second, 15000, 60);

    struct Target
    {
        QString label;
        QString file;
        QString video;
        QString audio;
    };
    // The label must match the start of a filter offered by the export question, because the
    // provider below looks it up by prefix. The codecs are spelled as ffprobe reports them.
    for (const Target& target :
         {Target{"WebM (VP9 + Opus)", "clip.webm", "vp9", "opus"}, Target{"WAV (PCM)", "clip.wav", "", "pcm_s16le"}}) {
        const QString out = b.files.filePath(target.file);
        // Answers the file question in place of a dialog. The answer holds the output path and the
        // index of the matching filter, and it is that index which picks the format.
        file_dialogs::set_provider(
            [&](QWidget*, const file_dialogs::Question& q) -> std::optional<file_dialogs::Answer> {
                for (int i = 0; i < q.filters.size(); ++i)
                    if (q.filters.at(i).startsWith(target.label))
                        return file_dialogs::Answer{out, i};
                // An empty answer counts as a cancelled dialog. If a format is no longer offered
                // under its label, no file is written and the wait below times out naming the
                // file.
                return std::nullopt;
            });
        click(t->export_btn);
        // VP9 encodes slowly, so the limit is two minutes; the wait ends as soon as the file is
        // there.
        ASSERT_TRUE(wait_for([&] { return QFile::exists(out); }, 120000)) << qPrintable(target.file);
        const Probe probe = ffprobe(out);
        // 15 s minus 5 s gives 10 s. The two cuts may each be 60 ms off, 120 ms together, and the
        // rest of the 0.3 s leaves room for frame and audio packet boundaries.
        EXPECT_NEAR(probe.seconds, 10.0, 0.3) << qPrintable(target.file);
        EXPECT_EQ(probe.video, target.video);
        EXPECT_EQ(probe.audio, target.audio);
    }
    // Removes the scripted answer, so that a later test in the same process does not receive it.
    file_dialogs::set_provider({});
}

// Follows one drag through the band on screen, the designation's row and the stored sync points,
// then reads the bands back after a reset of the service and takes the whole change back with a
// single Ctrl+Z.
TEST(VideoEditorJourney, DraggingAPageBoundaryRetimesDesignationsAndUndoes)
{
    Bound b;
    ASSERT_TRUE(bind_deposition(b));
    VideoTimelineWidget* t = b.timeline;
    // Reads the case file itself, so the checks see what was stored and not what the services hold
    // in memory.
    CaseFile file(b.project);
    SyncBandsWidget* pages = t->page_bands;
    ASSERT_TRUE(wait_for([&] { return pages->bands().size() == 2; }));
    const qint64 old_start = pages->bands().at(1).start_ms;
    // Queries afresh on each call, so wait_for can poll it. A missing row gives -1, which matches
    // no real start time and so cannot pass for a correct one.
    const auto second_start = [&] {
        const auto rows = file.rows(
            QStringLiteral("SELECT start_ms FROM designations WHERE designation_id='%1'").arg(b.second_id));
        return rows.empty() ? qint64(-1) : rows.front().value("start_ms").toLongLong();
    };
    const qint64 designation_before = second_start();
    // The later checks rest on this: the designation starts exactly at the page boundary, so both
    // have to move by the same amount.
    ASSERT_EQ(designation_before, old_start) << "it begins with the page";

    // The press is placed from the band's own start time, so that it hits the boundary. Both
    // points are whole pixels, which is why the shift is measured after the drag and not taken to
    // be 500.
    const QPoint from(pages->ms_to_x(old_start), pages->height() / 2);
    const QPoint to(pages->ms_to_x(old_start + 500), pages->height() / 2);
    QTest::mousePress(pages, Qt::LeftButton, Qt::NoModifier, from);
    // Passes through the midpoint, so the widget sees a drag under way before it reaches the
    // target.
    QTest::mouseMove(pages, (from + to) / 2);
    QTest::mouseMove(pages, to);
    QTest::mouseRelease(pages, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_TRUE(wait_for([&] { return pages->bands().at(1).start_ms != old_start; }));
    // The checks from here on use the measured shift and are exact. If the boundary went from 9600
    // to 10110, moved is 510 and the designation must also read 10110.
    const qint64 moved = pages->bands().at(1).start_ms - old_start;
    EXPECT_NEAR(moved, 500, 60) << "one pixel of slack";
    EXPECT_TRUE(wait_for([&] { return second_start() == designation_before + moved; }))
        << "the designation on that page follows: " << second_start();
    EXPECT_GT(file.count("sync_points", QStringLiteral("source_id='%1'").arg(b.source)), 0) << "the points are stored";

    // Reopened: the service forgets what it read and reads the case again.
    context().video_service->reset();
    EXPECT_EQ(context().video_service->page_bands_for_source(b.source).at(1).start_ms, old_start + moved);

    // Qt matches window shortcuts in the active window, so the window is activated before Ctrl+Z
    // is sent.
    QApplication::setActiveWindow(b.w);
    key(b.w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return second_start() == designation_before; })) << second_start();
    // The same undo must also bring the band back on screen, not just the row in the case file.
    EXPECT_TRUE(wait_for([&] { return pages->bands().at(1).start_ms == old_start; }));
}

// First trims a designation with the bracket key and recalculates its times, then drags one band
// while the other designation is changed. Throughout, start_ms holds the time of the cited line
// and start_trim_ms the distance trimmed from it.
TEST(VideoEditorJourney, BracketTrimsADesignationAndABroadcastMovesNoOtherBand)
{
    Bound b;
    ASSERT_TRUE(bind_deposition(b));
    VideoTimelineWidget* t = b.timeline;
    CaseFile file(b.project);
    ASSERT_TRUE(wait_for([&] { return t->ruler->regions().size() == 2; }));

    // "[" at 3.0 s, inside 1:3 (1.6 s) .. 1:8 (5.6 s).
    context().video_manager->seek_global(3000);
    ASSERT_TRUE(wait_for([&] { return std::abs(t->playhead().second - 3000) <= 120; }));
    // The trim is taken at the playhead's real position, which may differ from 3000 by up to 120
    // ms, so the expected values are built from this reading.
    const qint64 at = t->playhead().second;
    // The band is chosen first: a marquee over part of it.
    ASSERT_TRUE(marquee_span(t, 2000, 2400));
    ASSERT_EQ(t->layer_selection_ids(), QStringList{b.first_id});
    EXPECT_EQ(t->playhead().second, at) << "a marquee does not move the playhead";
    // The key goes to the timeline only if it has the focus and its window is active; both are set
    // because the marquee need not have left them so.
    t->setFocus();
    QApplication::setActiveWindow(b.w);
    key(b.w, Qt::Key_BracketLeft);
    // Gives (start_ms, start_trim_ms), read afresh on each call so that it can be polled. (-1, -1)
    // stands for a missing row.
    const auto trims = [&](const QString& id) {
        const auto rows = file.rows(
            QStringLiteral("SELECT start_ms, start_trim_ms FROM designations WHERE designation_id='%1'").arg(id));
        return rows.empty()
            ? std::pair<qint64, qint64>{-1, -1}
            : std::pair{rows.front().value("start_ms").toLongLong(), rows.front().value("start_trim_ms").toLongLong()};
    };
    EXPECT_TRUE(wait_for([&] { return trims(b.first_id).second == at - 2 * LINE_MS; }))
        << "trimmed head stored as a fine trim: " << trims(b.first_id).second;
    EXPECT_EQ(trims(b.first_id).first, 2 * LINE_MS) << "the citation's time stays";
    // Works out the designation times of this source again, which is the step that could overwrite
    // a trim just stored.
    context().designation_service->resolve_ms_for_source(b.source);
    EXPECT_EQ(trims(b.first_id).second, at - 2 * LINE_MS) << "a back-fill keeps the trim";

    // A broadcast in the middle of a band drag moves no other band.
    RulerScrubber* ruler = t->ruler;
    // Taken as copies, because the ruler's list of regions may be replaced during the drag and the
    // comparison needs the earlier values.
    const auto second_before = ruler->regions().at(1);
    const auto first = ruler->regions().at(0);
    // Presses midway between the first band's ends, well clear of its edges. Shift stays held from
    // the press to the release.
    const QPoint press(ruler->ms_to_x((first.start_ms + first.end_ms) / 2), ruler->height() / 2);
    QTest::mousePress(ruler, Qt::LeftButton, Qt::ShiftModifier, press);
    QTest::mouseMove(ruler, press + QPoint(20, 0));
    // Called between two moves with the button still down, and on the designation that is not
    // being dragged, so any shift of its band would come from the refresh and not from the mouse.
    context().designation_service->set_category(b.second_id, QStringLiteral("key"));
    QTest::mouseMove(ruler, press + QPoint(40, 0));
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::ShiftModifier, press + QPoint(40, 0));
    QCoreApplication::processEvents();
    ASSERT_TRUE(wait_for([&] { return ruler->regions().size() == 2; }));
    EXPECT_EQ(ruler->regions().at(1).start_ms, second_before.start_ms);
    EXPECT_EQ(ruler->regions().at(1).end_ms, second_before.end_ms);
    // The row is checked as well as the ruler, since a band drawn in the right place could hide a
    // wrong time in the case file.
    EXPECT_EQ(trims(b.second_id).first, LINES_PER_PAGE * LINE_MS) << "the other designation is not written";
}

// Closes the app in the middle of a decode. That ffmpeg is running and the waveform is still
// absent must be seen before the close; otherwise finding no process afterwards would prove
// nothing.
TEST(VideoEditorJourney, QuittingDuringALongWaveformLeavesNoFfmpeg)
{
    // Declared before the session, so on an early return the session is destroyed first and the
    // directory with the video after it.
    QTemporaryDir files;
    // An hour of sound behind a tiny picture: long to decode, quick to make.
    const QString path = files.filePath("long.mkv");
    QProcess ff;
    // One 16x16 frame a second makes 3600 tiny frames, while an hour of noise at 8000 Hz gives
    // 28.8 million samples for the waveform to work through.
    ff.start("ffmpeg",
             {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=black:s=16x16:r=1:d=3600", "-f", "lavfi", "-i",
              "anoisesrc=d=3600:r=8000", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "flac", "-shortest", path});
    // waitForFinished is also false when ffmpeg cannot be started, so a failed setup stops here
    // and is not mistaken for a fault in the app.
    ASSERT_TRUE(ff.waitForFinished(240000) && ff.exitCode() == 0);

    // Held by a unique_ptr so that the test can destroy the session at a chosen moment and still
    // look for leftover processes afterwards.
    auto session = std::make_unique<Session>();
    AppMainWindow* w = session->window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Long v. Wave")));
    GlobalStageCanvas* view = session->view();
    ASSERT_TRUE(drop_on_canvas(w, view, {path}));
    ASSERT_TRUE(wait_for([&] { return video_on(session->view()) != nullptr; }, 30000));
    view = session->view();
    VideoControllerItem* video = video_on(view);
    // Brings the video into the viewport and lets the scroll settle, because the click below is
    // worked out from where the item then lies.
    view->centerOn(video);
    QCoreApplication::processEvents();
    click_at(view->viewport(), QPoint(5, 5));
    click_at(view->viewport(), view_rect_of(view, video).center());
    ASSERT_TRUE(wait_for([&] { return processes::ffmpeg_children() > 0; }, 20000)) << "the decode is under way";
    VideoPage* page = editor_page(w);
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->timeline()->audio_view->waveform().has_value()) << "still decoding";

    // Started just before the close, so the time covers both closing the window and destroying the
    // session.
    QElapsedTimer clock;
    clock.start();
    w->close();
    session.reset();
    // The loader's own drain limit, plus 3 s for the rest of the shutdown.
    EXPECT_LT(clock.elapsed(), VideoMediaLoader::DRAIN_TIMEOUT_MS + 3000) << "exits within the drain time";
    EXPECT_TRUE(wait_for([] { return processes::ffmpeg_children() == 0; }, 2000)) << "no ffmpeg outlives the app";
}

// Runs the same search twice, answering no and then yes, with nothing else changed in between, so
// the user's answer alone accounts for the link.
TEST(VideoEditorJourney, AFoundTranscriptIsLinkedOnlyWhenTheUserAgrees)
{
    QTemporaryDir files;
    const QString video = files.filePath("Morrow deposition.mp4");
    ASSERT_TRUE(make_segment(video, "red", 4, 440));
    const QString transcript = files.filePath("Morrow deposition.txt");
    {
        // The inner scope closes the file before it is copied. QFile buffers what is written, so a
        // copy made while it is open could lack the text.
        QFile t(transcript);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("00001\n  1   Q. Good morning.\n  2   A. Good morning.\n");
    }
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Morrow v. Harbor")));
    GlobalStageCanvas* view = s.view();
    const QRect port = view->viewport()->rect();
    // Drops the video alone; the transcript is kept off the canvas so that the search is what
    // brings it up.
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() / 4, port.height() / 3)), {video}));
    ASSERT_TRUE(wait_for([&] { return video_on(s.view()) != nullptr; }, 30000));
    // The transcript lies in the case's Transcripts folder, unlinked.
    const QString bucket = context().database_manager->get_project_dir() + "/Transcripts";
    // mkpath also succeeds when the folder already exists, so it does not matter whether the new
    // case came with one.
    ASSERT_TRUE(QDir().mkpath(bucket));
    ASSERT_TRUE(QFile::copy(transcript, bucket + "/Morrow deposition.txt"));
    view = s.view();
    VideoControllerItem* item = video_on(view);
    const QString source = item->source_id();
    view->centerOn(item);
    QCoreApplication::processEvents();
    const QPoint on_video = view_rect_of(view, item).center();
    click_at(view->viewport(), QPoint(5, 5));
    click_at(view->viewport(), on_video);
    VideoPage* page = editor_page(w);
    ASSERT_NE(page, nullptr);
    // The search belongs to the bound source, so the editor must show this video before the button
    // is clicked.
    ASSERT_TRUE(wait_for([&] { return page->timeline()->bound_source() == source; }));
    EXPECT_EQ(page->link_panel()->transcript_label->text(), "None");

    QStringList offered;
    bool agree = false;
    // Stands in for the question to the user. Each call adds a name, so the size of offered counts
    // the questions, and agree is captured by reference so that one callback can decline first and
    // accept later.
    VideoPage::set_confirm_link([&](QWidget*, const QString& name, std::optional<double>) {
        offered << name;
        return agree;
    });
    click(page->timeline()->detect_btn);
    ASSERT_TRUE(wait_for([&] { return offered.size() == 1; }, 20000)) << "the search offers what it found";
    EXPECT_TRUE(offered.front().startsWith("Morrow deposition")) << qPrintable(offered.front());
    QTest::qWait(300); // shows that a declined offer links nothing
    // The second path of the pair is the transcript's; it stays empty as long as nothing is
    // linked.
    EXPECT_TRUE(context().video_service->source_paths(source).second.isEmpty()) << "declined: nothing linked";

    agree = true;
    click(page->timeline()->detect_btn);
    // The count reaches 2 only if the declined transcript is offered again, so a refusal is not
    // remembered against it.
    ASSERT_TRUE(wait_for([&] { return offered.size() == 2; }, 20000));
    EXPECT_TRUE(wait_for([&] { return !context().video_service->source_paths(source).second.isEmpty(); }, 20000))
        << "agreed: linked";
    EXPECT_TRUE(wait_for([&] { return page->link_panel()->transcript_label->text() != "None"; }));
    // Removes the callback, which refers to local variables of this test.
    VideoPage::set_confirm_link({});
}

// TARGET arms a pick: the next transcript the user clicks on the stage is
// linked to the video the editor shows, and the case file records it.
TEST(VideoEditorJourney, TargetLinksTheTranscriptClickedNextOnTheStage)
{
    QTemporaryDir files;
    const QString video = files.filePath("Morrow deposition.mp4");
    ASSERT_TRUE(make_segment(video, "red", 4, 440));
    // Named differently from the video, so the final check for "testimony.txt" cannot be met by a
    // file that merely shares the video's name.
    const QString transcript = files.filePath("Morrow testimony.txt");
    {
        QFile t(transcript);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("00001\n  1   Q. Good morning.\n  2   A. Good morning.\n");
    }
    StartedCase started(QStringLiteral("Morrow v. Harbor"));
    ASSERT_TRUE(started.opened());
    // Binds by reference to the members of started, so assigning to view below also updates the
    // member.
    auto& [s, w, project, file, view] = started;
    const QRect port = view->viewport()->rect();
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() / 4, port.height() / 3)), {video}));
    ASSERT_TRUE(wait_for([&] { return video_on(s.view()) != nullptr; }, 30000));
    view = s.view();
    // The transcript goes near the far corner, well away from the video at a quarter across and a
    // third down, so that each can be clicked on its own.
    ASSERT_TRUE(
        drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() * 7 / 8, port.height() * 7 / 8)), {transcript}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(s.view()) != nullptr; }));
    view = s.view();
    VideoControllerItem* item = video_on(view);
    const QString source = item->source_id();
    view->centerOn(item);
    QCoreApplication::processEvents();
    click_at(view->viewport(), QPoint(5, 5));
    click_at(view->viewport(), view_rect_of(view, item).center());
    VideoPage* page = editor_page(w);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(wait_for([&] { return page->timeline()->bound_source() == source; }));
    // Having both files on the canvas does not link them. This has to hold here, or the pick could
    // not be shown to make the link.
    ASSERT_EQ(page->link_panel()->transcript_label->text(), "None");

    click(page->link_panel()->target_btn);
    // The notice tells that the pick is armed, so the click on the transcript waits for it.
    EXPECT_TRUE(wait_for(
        [] { return notice_shown(QStringLiteral("Pick a transcript in the Resource Manager or on the stage")); }));
    TranscriptControllerItem* placed = first_object_of<TranscriptControllerItem>(view);
    view->centerOn(placed);
    QCoreApplication::processEvents();
    click_at(view->viewport(), view_rect_of(view, placed).center());
    const QString linked = QStringLiteral("SELECT transcript_path FROM video_sources WHERE source_id='%1'").arg(source);
    // Compares the end of the stored path, which leaves open the folder in which the case keeps
    // the transcript.
    EXPECT_TRUE(wait_for(
        [&] {
            const auto rows = file.rows(linked);
            return !rows.empty() && rows.front().value("transcript_path").toString().endsWith("testimony.txt");
        },
        20000))
        << "the case file names the picked transcript";
    EXPECT_TRUE(wait_for([&] { return page->link_panel()->transcript_label->text() != "None"; }));
}

// The transcript's name drags the transcript onto the canvas, except while
// focus mode owns the screen: a press and a long move on it then start no
// drag, and leaving focus gives the drag back.
TEST(VideoEditorJourney, TheTranscriptNameDoesNotDragWhileFocusOwnsTheScreen)
{
    Bound b;
    ASSERT_TRUE(bind_deposition(b));
    TranscriptNameLabel* name = b.page->link_panel()->transcript_label;
    // Without a linked transcript there would be nothing to drag in the first place, and the
    // refusal in focus mode would prove nothing.
    ASSERT_TRUE(name->source().has_value()) << "a transcript is linked";
    EXPECT_TRUE(name->drag_allowed());

    GlobalStageCanvas* view = b.session->view();
    // Repeats the double-click until the video is in focus, giving each try 700 ms. The check at
    // the top keeps another double-click from reaching a video that is already in focus.
    ASSERT_TRUE(wait_for([&] {
        if (modes()->focused_item() == b.video)
            return true;
        view->centerOn(b.video);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, b.video).center());
        return wait_for([&] { return modes()->focused_item() == b.video; }, 700);
    })) << "the video is in focus";
    ASSERT_EQ(modes()->current_mode(), ApplicationMode::Focus);
    ASSERT_TRUE(name->source().has_value()) << "the editor stays bound in focus";
    EXPECT_FALSE(name->drag_allowed()) << "focus mode owns the screen";
    const QPoint from = name->rect().center();
    QTest::mousePress(name, Qt::LeftButton, Qt::NoModifier, from);
    // Built by hand so that it states the left button as held. The 40 pixels from the press are
    // well over Qt's default drag distance of 10, so a label that allowed dragging would have
    // reason to begin.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(40, 0)), name->mapToGlobal(QPointF(from + QPoint(40, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(name, &move);
    QTest::mouseRelease(name, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 0));
    // QDrag takes its source widget as parent, so a drag begun by the label would be found among
    // its children.
    EXPECT_TRUE(name->findChildren<QDrag*>().isEmpty()) << "no drag began";

    // Sends Escape until focus mode has ended. The mode is tested first in each round, so no
    // further Escape is sent once it is off.
    ASSERT_TRUE(wait_for([&] {
        if (!modes()->is_focus_active())
            return true;
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(b.w, Qt::Key_Escape);
        return wait_for([&] { return !modes()->is_focus_active(); }, 700);
    }));
    EXPECT_TRUE(name->drag_allowed()) << "the drag is offered again";
}
