/*
 * Tests how VideoDecoder maps one global clock onto a list of segment files, first with a scripted
 * player and then with real clips made by ffmpeg. A global time is turned into a segment and a
 * local position for the player, and the player's local ticks come back as global positions. Clip
 * ranges, designations and sequences add a stop point to that path, kept by ticks or, when none
 * come, by a clock. Scripted tests send the ticks themselves and can mostly check at once; with
 * real files the frames come from a decode thread, so results are waited for with a tolerance of
 * about one frame.
 */
#include "core/video/libav_player.h"
#include "core/video/libav_reader.h"
#include "core/video/video_decoder.h"
#include "video_fixtures.h"
#include "wait.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVideoSink>

#include <gtest/gtest.h>

using namespace video_fixtures;
using qh::transcript::VideoSegment;

namespace {

// Three 20 s files on one clock, with the scripted player.
struct Scripted
{
    // Borrowed: the decoder's side owns the player, and the factory below fills this in, so it is
    // good only as long as the decoder lives.
    ScriptedPlayer* player = nullptr;
    std::unique_ptr<VideoDecoder> decoder;

    // A segment is its ordinal, its file, its start on the global clock and its length, in
    // milliseconds; the default list covers 0 to 60000 without gaps.
    explicit Scripted(const QList<VideoSegment>& segments = {
                          {1, "a.mp4", 0, 20000}, {2, "b.mp4", 20000, 20000}, {3, "c.mp4", 40000, 20000}})
    {
        // The factory writes to player through this, so a Scripted is built in place and not moved
        // afterwards.
        decoder = std::make_unique<VideoDecoder>(QStringLiteral("src"), 30, [this]() {
            auto p = std::make_unique<ScriptedPlayer>();
            player = p.get();
            return p;
        });
        decoder->load(QStringLiteral("/clips"), segments);
    }
};

} // namespace

// A boundary belongs to the later segment: 19999 is still in a, 20000 is b at 0. The very end is
// the exception, as no segment follows: 70000 is clamped to 60000, which is c at 20000.
TEST(VideoDecoder, GlobalTimesLandInTheirSegmentClamped)
{
    const struct
    {
        qint64 global;
        int ordinal;
        const char* file;
        qint64 local;
    } cases[] = {
        {-5, 1, "/clips/a.mp4", 0},    {0, 1, "/clips/a.mp4", 0},        {19999, 1, "/clips/a.mp4", 19999},
        {20000, 2, "/clips/b.mp4", 0}, {45000, 3, "/clips/c.mp4", 5000}, {70000, 3, "/clips/c.mp4", 20000},
    };
    for (const auto& c : cases) {
        // A new decoder for each case, so that no result depends on the segment a former seek had
        // loaded.
        Scripted s;
        s.decoder->seek_global(c.global);
        EXPECT_EQ(s.decoder->current_ordinal(), c.ordinal) << c.global;
        EXPECT_EQ(s.player->source(), QString::fromLatin1(c.file)) << c.global;
        EXPECT_EQ(s.player->position(), c.local) << c.global;
        EXPECT_EQ(s.decoder->position_global(), std::min<qint64>(std::max<qint64>(c.global, 0), 60000)) << c.global;
    }
    // A time in a gap shows the earlier segment at its end.
    Scripted gap({{1, "a.mp4", 0, 10000}, {2, "b.mp4", 15000, 10000}});
    gap.decoder->seek_global(12000);
    EXPECT_EQ(gap.decoder->current_ordinal(), 1);
    EXPECT_EQ(gap.player->position(), 10000);
}

// Without a load, or with a refused list, the decoder still answers its queries and ignores play
// instead of failing.
TEST(VideoDecoder, IdleUntilAGoodSegmentList)
{
    VideoDecoder unloaded(QStringLiteral("src"), 30, []() { return std::make_unique<ScriptedPlayer>(); });
    EXPECT_EQ(unloaded.position_global(), 0);
    EXPECT_FALSE(unloaded.has_source());
    // A repeated ordinal leaves the decoder idle: transport does nothing.
    Scripted bad({{1, "a.mp4", 0, 1000}, {1, "b.mp4", 1000, 1000}});
    EXPECT_FALSE(bad.decoder->has_source());
    bad.decoder->play();
    EXPECT_FALSE(bad.decoder->is_playing());
}

TEST(VideoDecoder, ClipRangeConfinesSeeksAndPlayback)
{
    Scripted s;
    s.decoder->set_clip_range(25000, 22000);
    ASSERT_EQ(s.decoder->clip_range(), VideoDecoder::Span(22000, 25000)) << "stored sorted";
    s.decoder->seek_global(50000);
    EXPECT_EQ(s.decoder->position_global(), 25000) << "a seek past the range lands on its out point";
    s.decoder->seek_global(100);
    EXPECT_EQ(s.decoder->position_global(), 22000);
    // Standing on the out point, play would have nothing left to show before its stop, hence the
    // restart at 22000.
    s.decoder->seek_global(25000);
    s.decoder->play();
    EXPECT_EQ(s.decoder->position_global(), 22000) << "play at the out point restarts at the in point";
    EXPECT_EQ(s.decoder->stop_point(), 25000);
    EXPECT_TRUE(s.decoder->is_playing());
    s.player->tick(4000); // local 4000 of b = global 24000
    EXPECT_TRUE(s.decoder->is_playing());
    // The spy starts after the tick at 24000, so the single signal it counts is the one that stops
    // playback.
    QSignalSpy ticks(s.decoder.get(), &VideoDecoder::position_changed);
    s.player->tick(5000);
    EXPECT_FALSE(s.decoder->is_playing()) << "paused at the out point";
    ASSERT_EQ(ticks.count(), 1) << "the stopping tick is reported too";
    EXPECT_EQ(ticks.at(0).at(0).toInt(), 25000);
}

TEST(VideoDecoder, ADesignationUnderAClipStopsAtTheEarlierEnd)
{
    const struct
    {
        qint64 clip_in, clip_out, start, end, stop;
    } cases[] = {
        {2000, 8000, 3000, 12000, 8000}, // the clip's out comes first
        {2000, 8000, 3000, 6000, 6000}, // the designation's end comes first
    };
    // The stop point is the smaller of clip_out and end: 8000 against 12000 gives 8000, 8000
    // against 6000 gives 6000. The stops lie in the first segment, which starts at 0, so local
    // ticks equal global times here, and one millisecond before the stop must still play.
    for (const auto& c : cases) {
        Scripted s;
        s.decoder->set_clip_range(c.clip_in, c.clip_out);
        s.decoder->play_designation(c.start, c.end);
        EXPECT_EQ(s.decoder->stop_point(), c.stop) << c.end;
        s.player->tick(c.stop - 1);
        EXPECT_TRUE(s.decoder->is_playing());
        s.player->tick(c.stop);
        EXPECT_FALSE(s.decoder->is_playing()) << c.end;
    }
}

TEST(VideoDecoder, AStopPointIsKeptOnTimeWithoutTicks)
{
    // The player reports no position at all: the stop comes from the clock.
    Scripted s;
    QElapsedTimer clock;
    clock.start();
    s.decoder->play_designation(1000, 1250);
    ASSERT_TRUE(s.decoder->is_playing());
    WAIT_TRUE(!s.decoder->is_playing());
    // The span lasts 250 ms; the lower bound of 200 leaves room for an inexact timer but catches a
    // stop made at once.
    EXPECT_GE(clock.elapsed(), 200);
}

// A clip whose seek the player is slow to answer plays whole: the clock
// that stops it starts with the clip's first frame, not with the request.
TEST(VideoDecoder, AStopPointWaitsForTheSeekThatStartsTheClip)
{
    Scripted s;
    // Holds the seek unanswered. The 600 ms watched below are more than twice the 250 ms span, so
    // a clock started by the request would have run out in that time.
    s.player->seeking = true;
    s.decoder->play_designation(1000, 1250);
    EXPECT_FALSE(QTest::qWaitFor([&] { return !s.decoder->is_playing(); }, 600)) << "stopped before the clip showed";
    s.player->seeking = false;
    QElapsedTimer clock;
    clock.start();
    // The tick at the clip's start answers the seek. Time is measured from here, and the clip must
    // still get its full length.
    s.player->tick(1000);
    WAIT_TRUE(!s.decoder->is_playing());
    EXPECT_GE(clock.elapsed(), 200);
}

TEST(VideoDecoder, SequencesPlayTheirSpansInOrderAndDropEmptyOnes)
{
    Scripted nothing;
    // A reversed span counts as empty and is dropped; it is not sorted as a reversed clip range
    // is.
    nothing.decoder->play_sequence({{3000, 1000}, {5000, 5000}});
    EXPECT_FALSE(nothing.decoder->is_playing());

    Scripted s;
    s.decoder->play_sequence({{30000, 31000}, {1000, 2000}, {45000, 46000}});
    EXPECT_EQ(s.decoder->position_global(), 1000) << "spans are sorted";
    // Reaching the end of a span only schedules the next one, so the position reads 2000 until the
    // event loop turns; WAIT_EQ provides that turn.
    s.player->tick(2000);
    EXPECT_EQ(s.decoder->position_global(), 2000) << "the next span starts on the next turn";
    WAIT_EQ(s.decoder->position_global(), 30000);
    EXPECT_TRUE(s.decoder->is_playing());
    s.player->tick(11000); // b at 11000 = 31000
    WAIT_EQ(s.decoder->position_global(), 45000);
    s.player->tick(6000); // c at 6000 = 46000
    EXPECT_FALSE(s.decoder->is_playing());
    QTest::qWait(20); // nothing more is scheduled after the last span
    EXPECT_EQ(s.decoder->position_global(), 46000);
    EXPECT_FALSE(s.decoder->is_playing());
}

TEST(VideoDecoder, PlaybackMovesOnToTheNextSegmentAndStopsAfterTheLast)
{
    Scripted s;
    s.decoder->play();
    // The end of a file, not a tick, moves playback on: b starts at its local 0, which is 20000 on
    // the global clock, and play continues without another call. After c the ordinal stays at 3
    // and playback ends.
    s.player->end_of_media();
    EXPECT_EQ(s.decoder->current_ordinal(), 2);
    EXPECT_EQ(s.decoder->position_global(), 20000);
    EXPECT_TRUE(s.decoder->is_playing());
    s.player->end_of_media();
    EXPECT_EQ(s.decoder->current_ordinal(), 3);
    s.player->end_of_media();
    EXPECT_EQ(s.decoder->current_ordinal(), 3);
    EXPECT_FALSE(s.decoder->is_playing());
}

TEST(VideoDecoder, AReloadNamingAnotherFileForTheLoadedOrdinalLoadsThatFile)
{
    Scripted s({{1, "old.mp4", 0, 5000}});
    ASSERT_EQ(s.player->source(), QStringLiteral("/clips/old.mp4"));
    // The ordinal is 1 in all three loads, so it cannot tell whether the file changed; the path
    // has to be compared. The player's sources list grows with each file it is given, which is how
    // a needless reload would show.
    s.decoder->load(QStringLiteral("/clips"), {{1, "old.mp4", 0, 5000}});
    EXPECT_EQ(s.player->sources.size(), 1) << "the same file is not reloaded";
    s.decoder->load(QStringLiteral("/clips"), {{1, "new.mp4", 0, 5000}});
    EXPECT_EQ(s.player->source(), QStringLiteral("/clips/new.mp4"));
}

// Release is final: surfaces added later are refused and play does nothing. The sink here is
// destroyed before the decoder, so the decoder must not hold on to it.
TEST(VideoDecoder, SurfacesAreFedOnceAndNeverAfterRelease)
{
    Scripted s;
    QVideoSink surface;
    s.decoder->add_surface(&surface);
    s.decoder->add_surface(&surface);
    EXPECT_EQ(s.decoder->surfaces().size(), 1);
    s.decoder->release();
    EXPECT_TRUE(s.decoder->surfaces().isEmpty());
    s.decoder->add_surface(&surface);
    EXPECT_TRUE(s.decoder->surfaces().isEmpty());
    s.decoder->play();
    EXPECT_FALSE(s.decoder->is_playing());
}

// Real files made by ffmpeg: red for 2 s, then green for 2 s.
class RealClip : public ::testing::TestWithParam<std::pair<const char*, QStringList>>
{
};

// Each container gets a clip that changes colour at 2000 ms, so a picture tells which side of the
// change a seek landed on. The probed length is passed on to load, since containers round it
// differently.
TEST_P(RealClip, SeeksLandWithinAFrameInEveryContainer)
{
    QTemporaryDir dir;
    const auto& [name, codec] = GetParam();
    const QString clip = make_clip(dir.filePath(QLatin1String(name)), {{"red", 2}, {"green", 2}}, codec, true);
    ASSERT_FALSE(clip.isEmpty()) << name;

    const std::optional<MediaFacts> facts = LibavReader::probe(clip);
    ASSERT_TRUE(facts);
    EXPECT_NEAR(static_cast<double>(facts->duration_ms), 4000.0, 100.0) << name;

    VideoDecoder decoder(QStringLiteral("clip"));
    QVideoSink surface;
    decoder.set_immediate(true);
    decoder.add_surface(&surface);
    decoder.load(QString(), {{1, clip, 0, facts->duration_ms}});
    // 2100 and 1900 lie close on either side of the colour change, and the list goes forwards and
    // backwards, so landing on a nearby keyframe is not enough.
    const struct
    {
        qint64 at;
        QRgb colour;
    } seeks[] = {{2100, GREEN}, {1900, RED}, {3500, GREEN}, {40, RED}};
    for (const auto& s : seeks) {
        decoder.seek_global(s.at);
        // Frames of the seek arrive from the decode thread.
        WAIT_TRUE(surface.videoFrame().isValid() && std::abs(surface.videoFrame().startTime() / 1000 - s.at) <= 40 &&
                  looks(surface.videoFrame().toImage(), s.colour));
        // Frame times are in microseconds, hence the division. The frame shown must be the one
        // already on screen at the asked time, never the next one, so it may start earlier but not
        // later.
        EXPECT_LE(surface.videoFrame().startTime() / 1000, s.at) << name << " at " << s.at;
    }
    // Sound in the file and no audio device: playback runs, nothing crashes.
    decoder.seek_global(1500);
    // From 1500 to 2300 playback crosses the change at 2000, so the position and the picture both
    // have to move on.
    decoder.play();
    WAIT_TRUE(decoder.position_global() >= 2300 && looks(surface.videoFrame().toImage(), GREEN));
    decoder.pause();
    EXPECT_FALSE(decoder.is_playing());
}

// The suffix of the name goes with the codecs that container can hold. The -g option sets the
// distance between keyframes in frames, which makes most seeks start decoding before their target.
INSTANTIATE_TEST_SUITE_P(
    Containers, RealClip,
    ::testing::Values(std::make_pair("clip.mp4", QStringList{"-c:v", "libx264", "-g", "25", "-c:a", "aac"}),
                      std::make_pair("clip.webm", QStringList{"-c:v", "libvpx-vp9", "-g", "25", "-c:a", "libopus"}),
                      std::make_pair("clip.mkv", QStringList{"-c:v", "libx264", "-g", "25", "-c:a", "aac"}),
                      std::make_pair("clip.mpg", QStringList{"-c:v", "mpeg2video", "-g", "12", "-c:a", "mp2"})));

// A seek made while the file is still opening is where the picture stays:
// the load's own first position must not land after it.
TEST(VideoDecoder, ASeekWhileTheFileOpensIsNotUndoneByTheLoad)
{
    QTemporaryDir dir;
    const QString clip = make_clip(dir.filePath("clip.mp4"), {{"red", 2}, {"green", 2}},
                                   {"-c:v", "libx264", "-g", "25"});
    const std::optional<MediaFacts> facts = LibavReader::probe(clip);
    ASSERT_TRUE(facts);
    VideoDecoder decoder(QStringLiteral("clip"));
    QVideoSink surface;
    decoder.set_immediate(true);
    decoder.add_surface(&surface);
    // The load and the seek run in the same turn, with no wait between them; waiting for the first
    // frame here would remove the case being tested.
    decoder.load(QString(), {{1, clip, 0, facts->duration_ms}});
    decoder.seek_global(2100); // before the open has been answered
    const auto at = [&](qint64 ms, QRgb colour) {
        // Time and colour are read from one copy of the frame, since the surface may get a new one
        // between two reads.
        const QVideoFrame f = surface.videoFrame();
        return f.isValid() && std::abs(f.startTime() / 1000 - ms) <= 40 && looks(f.toImage(), colour);
    };
    WAIT_TRUE(at(2100, GREEN));
    // A passing run waits out the whole second, because a late frame from the load could land at
    // any moment in it.
    EXPECT_FALSE(QTest::qWaitFor([&] { return at(0, RED); }, 1000)) << "the load's position came after the seek";
    EXPECT_NEAR(double(decoder.position_global()), 2100.0, 40.0);
}

TEST(VideoDecoder, PlayCrossesFromOneSegmentFileToTheNext)
{
    QTemporaryDir dir;
    const QStringList codec{"-c:v", "libx264", "-g", "10"};
    const QString red = make_clip(dir.filePath("one.mp4"), {{"red", 1}}, codec);
    const QString green = make_clip(dir.filePath("two.mp4"), {{"green", 1}}, codec);
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(green.isEmpty());
    VideoDecoder decoder(QStringLiteral("depo"));
    QVideoSink surface;
    decoder.set_immediate(true);
    decoder.add_surface(&surface);
    decoder.load(dir.path(), {{1, "one.mp4", 0, 1000}, {2, "two.mp4", 1000, 1000}});
    decoder.seek_global(700);
    decoder.play();
    // Global 1200 is 200 ms into the second file. Ordinal, position and colour are asked for
    // together, so a decoder that moves its clock but keeps the old picture does not pass.
    WAIT_TRUE(decoder.current_ordinal() == 2 && decoder.position_global() >= 1200 &&
              looks(surface.videoFrame().toImage(), GREEN));
}

// Each refusal gives no facts and a reason that is not empty. The list covers wrong content under
// a video name, an incomplete file, a dash, a network address, a missing file, a folder and an
// empty path.
TEST(LibavReader, RefusesWhatIsNotALocalVideoFile)
{
    QTemporaryDir dir;
    QFile text(dir.filePath("notes.mp4"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a video at all");
    text.close();
    QFile cut(dir.filePath("cut.mp4"));
    const QString whole = make_clip(dir.filePath("whole.mp4"), {{"red", 1}}, {"-c:v", "libx264"});
    ASSERT_FALSE(whole.isEmpty());
    QFile source(whole);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Only the first third is kept, so the file begins like a real video but does not hold all of
    // it.
    cut.write(source.read(source.size() / 3));
    cut.close();
    for (const QString& path :
         {text.fileName(), cut.fileName(), QStringLiteral("-"), QStringLiteral("http://example.invalid/a.mp4"),
          dir.filePath("missing.mp4"), dir.path(), QString()}) {
        QString reason;
        EXPECT_FALSE(LibavReader::probe(path, &reason)) << path.toStdString();
        EXPECT_FALSE(reason.isEmpty()) << path.toStdString();
    }
}

TEST(VideoDecoder, ADesignationUnderAClipStopsWithinAFrameOfTheEarlierEnd)
{
    QTemporaryDir dir;
    const QString clip = make_clip(dir.filePath("depo.mp4"), {{"red", 1}, {"green", 1}, {"blue", 1}},
                                   {"-c:v", "libx264", "-g", "10"});
    ASSERT_FALSE(clip.isEmpty());
    const struct
    {
        qint64 clip_in, clip_out, start, end, stop;
    } cases[] = {{200, 1200, 300, 2500, 1200}, {200, 2800, 1500, 1900, 1900}};
    // The same rule as in the scripted test, now with real frames: 1200 comes from the clip's out
    // point, 1900 from the designation's end. No surface is attached, so stopping does not depend
    // on one.
    for (const auto& c : cases) {
        VideoDecoder decoder(QStringLiteral("depo"));
        decoder.load(QString(), {{1, clip, 0, 3000}});
        decoder.set_clip_range(c.clip_in, c.clip_out);
        decoder.play_designation(c.start, c.end);
        // Waiting for the start first matters: a decoder that has not begun yet is also not
        // playing, and the next wait would be over at once.
        WAIT_TRUE(decoder.is_playing());
        WAIT_TRUE_WITHIN(!decoder.is_playing(), 10000);
        QTest::qWait(100); // a frame already on its way may still land; none after it
        EXPECT_NEAR(double(decoder.position_global()), double(c.stop), 45.0) << c.end;
    }
}

// Seeks asked one after another faster than the decode thread answers them
// (a user walking the transcript line by line on a busy machine): only the
// newest one is shown and reported, and the position stays what was asked.
TEST(LibavPlayer, OfSeeksAskedTogetherOnlyTheNewestIsShownAndReported)
{
    QTemporaryDir dir;
    const QString clip = make_clip(dir.filePath("clip.mp4"), {{"red", 1}, {"green", 1}, {"blue", 1}},
                                   {"-c:v", "libx264", "-g", "10"});
    ASSERT_FALSE(clip.isEmpty());
    LibavPlayer player;
    player.set_source(clip);
    // The load's own first frame has to be through before the list below starts to record, or its
    // position would count as a stray report.
    WAIT_TRUE(player.status() == MediaPlayer::Status::Loaded && player.video_sink()->videoFrame().isValid());
    QList<qint64> reported;
    QObject::connect(&player, &MediaPlayer::position_changed, [&reported](qint64 ms) { reported << ms; });
    // The targets lie in blue, red and green, so the frame of a superseded seek shows the wrong
    // colour as well as the wrong time. position() has to return the asked value at once, before
    // any frame has arrived.
    for (const qint64 ms : {2500, 500, 1500}) {
        player.set_position(ms);
        EXPECT_EQ(player.position(), ms);
    }
    const auto shown = [&player] { return player.video_sink()->videoFrame(); };
    WAIT_TRUE(shown().isValid() && std::abs(shown().startTime() / 1000 - 1500) <= 40 &&
              looks(shown().toImage(), GREEN));
    ASSERT_FALSE(reported.isEmpty());
    for (const qint64 ms : reported)
        EXPECT_NEAR(double(ms), 1500.0, 40.0) << "a superseded seek was reported";
}

// The reel plays its first clip with a seek of its own while the seek of an
// earlier selection is still decoding: the reel starts at that clip and
// plays it through, the earlier seek's frame never taken as its position.
TEST(VideoDecoder, AReelStartsAtItsFirstClipWhileAnEarlierSeekIsStillInFlight)
{
    QTemporaryDir dir;
    const QString clip = make_clip(dir.filePath("depo.mp4"), {{"red", 1}, {"green", 1}, {"blue", 1}},
                                   {"-c:v", "libx264", "-g", "10"});
    ASSERT_FALSE(clip.isEmpty());
    const struct
    {
        const char* name;
        QList<VideoDecoder::Span> spans; // one: a designation; more: a sequence
    } cases[] = {
        {"designation", {{500, 900}}},
        {"sequence", {{500, 900}, {2000, 2400}}},
    };
    for (const auto& c : cases) {
        VideoDecoder decoder(QStringLiteral("depo"));
        QVideoSink surface;
        decoder.set_immediate(true);
        decoder.add_surface(&surface);
        decoder.load(QString(), {{1, clip, 0, 3000}});
        WAIT_TRUE(surface.videoFrame().isValid());
        QList<int> heard;
        QObject::connect(&decoder, &VideoDecoder::position_changed, [&heard](int ms) { heard << ms; });
        // 2700 lies well outside every span, so a position taken from this seek cannot pass for
        // one of the reel's.
        decoder.seek_global(2700); // the earlier selection's seek, not answered yet
        if (c.spans.size() == 1)
            decoder.play_designation(c.spans.first().first, c.spans.first().second);
        else
            decoder.play_sequence(c.spans);
        // Both conditions are needed: the stop point has to be gone as well, so that a moment
        // without playback before the reel is over does not end the wait.
        WAIT_TRUE_WITHIN(!decoder.is_playing() && !decoder.stop_point(), 10000);
        ASSERT_FALSE(heard.isEmpty()) << c.name;
        // The first position heard has to lie from 460 up to, but not including, 900: the first
        // span with one frame of slack before it.
        EXPECT_GE(heard.first(), c.spans.first().first - 40) << c.name << ": the reel started elsewhere";
        EXPECT_LT(heard.first(), c.spans.first().second) << c.name << ": the reel started elsewhere";
        for (const int ms : heard) {
            // Every report has to fit some span within 40 ms. For the sequence that means 460 to
            // 940 or 1960 to 2440, so playing on through the gap, say at 1500, fails.
            const bool in_a_span = std::any_of(c.spans.cbegin(), c.spans.cend(), [ms](const VideoDecoder::Span& s) {
                return ms >= s.first - 40 && ms <= s.second + 40;
            });
            EXPECT_TRUE(in_a_span) << c.name << ": heard " << ms << " outside the reel";
        }
        EXPECT_NEAR(double(heard.last()), double(c.spans.last().second), 45.0) << c.name << ": the reel ran through";
    }
}
