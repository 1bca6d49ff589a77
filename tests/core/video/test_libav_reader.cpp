// Times, seeks, turns and rates of real files made by ffmpeg, held against
// what ffprobe and ffmpeg themselves read from the same files.
#include "core/video/libav_reader.h"
#include "numbered_video.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace numbered_video;

namespace {

constexpr int RATE = 48000;

// Where the first sample louder than a whisper sits, in ms of the reader's
// clock, reading on from its last seek; none when all is quiet.
std::optional<double> first_loud_ms(LibavAudioReader& reader)
{
    while (std::optional<DecodedAudio> chunk = reader.next()) {
        const auto* s = reinterpret_cast<const qint16*>(chunk->pcm.constData());
        const qsizetype frames = chunk->pcm.size() / 4;
        for (qsizetype i = 0; i < frames; ++i)
            if (std::abs(int(s[2 * i])) > 2000)
                return double(chunk->pts_ms) + double(i) * 1000.0 / RATE;
    }
    return std::nullopt;
}

// The same onset as ffmpeg decodes it: the stream's own start plus the
// samples before it, in ms from the container's start.
std::optional<double> ffmpeg_loud_ms(const QString& file)
{
    const std::optional<QByteArray> pcm = run(QStringLiteral("ffmpeg"),
                                              {"-v", "error", "-i", file, "-map", "0:a:0", "-ac", "1", "-ar",
                                               QString::number(RATE), "-f", "s16le", "-"});
    if (!pcm)
        return std::nullopt;
    const double start = probe_value(file, "stream=start_time", "a:0").toDouble() -
        probe_value(file, "format=start_time").toDouble();
    const auto* s = reinterpret_cast<const qint16*>(pcm->constData());
    for (qsizetype i = 0; i < pcm->size() / 2; ++i)
        if (std::abs(int(s[i])) > 2000)
            return start * 1000.0 + double(i) * 1000.0 / RATE;
    return std::nullopt;
}

int number_at(LibavReader& reader, qint64 ms)
{
    const std::optional<DecodedFrame> f = reader.seek(ms);
    return f ? frame_number(f->frame.toImage()) : -1;
}

} // namespace

// Sound and picture on one clock when one stream starts later than the other:
// at the moment the tone starts, the program shows the frame ffprobe places
// there, and its sound has the tone where ffmpeg decodes it.
class MediaClock : public ::testing::TestWithParam<std::tuple<const char*, const char*, QStringList>>
{
};

TEST_P(MediaClock, SoundAndPictureMeetAtTheContainersTimes)
{
    const auto& [name, late, codecs] = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath(QLatin1String(name));
    const QStringList offset{"-itsoffset", "0.5"};
    const QStringList picture = QStringList{"-f", "lavfi", "-i", source(3)};
    // A 100 ms tone 1.5 s into an otherwise silent track.
    const QStringList sound{"-f", "lavfi", "-i", "sine=f=1000:d=3.5,volume=volume=0:enable='not(between(t,1.5,1.6))'"};
    const bool video_late = QLatin1String(late) == QLatin1String("video");
    ASSERT_TRUE(ffmpeg((video_late ? offset : QStringList()) + picture + (video_late ? QStringList() : offset) + sound +
                       codecs + QStringList{file}));
    const double start = probe_value(file, "format=start_time").toDouble();
    const QList<double> times = frame_times(file);
    ASSERT_GT(times.size(), 50);
    const std::optional<double> tone = ffmpeg_loud_ms(file);
    ASSERT_TRUE(tone);

    LibavAudioReader sound_reader;
    ASSERT_TRUE(sound_reader.open(file, RATE, 2));
    ASSERT_TRUE(sound_reader.seek(qint64(*tone) - 400));
    const std::optional<double> heard = first_loud_ms(sound_reader);
    ASSERT_TRUE(heard);
    EXPECT_NEAR(*heard, *tone, 3.0) << name << ": the tone is where ffmpeg decodes it";

    LibavReader reader;
    ASSERT_TRUE(reader.open(file));
    const qint64 at = qint64(*tone);
    const std::optional<DecodedFrame> shown = reader.seek(at);
    ASSERT_TRUE(shown);
    const int expected = frame_at(times, start, at);
    EXPECT_EQ(frame_number(shown->frame.toImage()), expected) << name << ": the picture at the tone";
    EXPECT_NEAR(double(shown->pts_ms), (times[expected] - start) * 1000.0, 1.0) << name;
    // The first frame shows at its own time, not at the container's start.
    const std::optional<DecodedFrame> first = reader.seek(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(frame_number(first->frame.toImage()), 0) << name;
    EXPECT_NEAR(double(first->pts_ms), (times.front() - start) * 1000.0, 1.0) << name;
}

INSTANTIATE_TEST_SUITE_P(
    LateStreams, MediaClock,
    ::testing::Values(
        std::make_tuple("video_late.mkv", "video", QStringList{"-c:v", "libx264", "-g", "25", "-c:a", "pcm_s16le"}),
        std::make_tuple("video_late.ts", "video",
                        QStringList{"-c:v", "mpeg2video", "-g", "12", "-c:a", "mp2", "-f", "mpegts"}),
        std::make_tuple("sound_late.mkv", "sound", QStringList{"-c:v", "libx264", "-g", "25", "-c:a", "pcm_s16le"})),
    [](const auto& info) { return QString::fromLatin1(std::get<0>(info.param)).replace('.', '_').toStdString(); });

// MPEG-2 in transport and program streams: the start, the middle and the
// last few frames show the frame ffprobe places at each time.
TEST(LibavReader, MpegStreamsSeekToTheFrameFfprobePlacesThere)
{
    QTemporaryDir dir;
    const struct
    {
        const char* name;
        const char* format;
    } containers[] = {{"clip.ts", "mpegts"}, {"clip.vob", "vob"}, {"clip.mpg", "mpeg"}};
    for (const auto& c : containers) {
        const QString file = dir.filePath(QLatin1String(c.name));
        ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", source(4), "-f", "lavfi", "-i", "sine=f=440:d=4", "-c:v", "mpeg2video",
                            "-g", "12", "-c:a", "mp2", "-f", c.format, file}));
        const double start = probe_value(file, "format=start_time").toDouble();
        const QList<double> times = frame_times(file);
        ASSERT_GE(times.size(), 95) << c.name;
        const qint64 end = qint64((times.back() - start) * 1000.0);
        LibavReader reader;
        ASSERT_TRUE(reader.open(file)) << c.name;
        for (const qint64 at : {qint64(0), qint64(2000), end - 400, end - 300, end - 10, qint64(20), end + 500}) {
            const int want = frame_at(times, start, at);
            const std::optional<DecodedFrame> f = reader.seek(at);
            ASSERT_TRUE(f) << c.name << " at " << at << " ms";
            EXPECT_EQ(frame_number(f->frame.toImage()), want) << c.name << " at " << at << " ms";
            // Program streams time most pictures by libav's guess after a seek, off by up to half a frame.
            EXPECT_NEAR(double(f->pts_ms), (times[want] - start) * 1000.0, 21.0) << c.name << " at " << at << " ms";
        }
    }
}

// A frame starting a fraction of a millisecond after the asked time is not
// yet shown there (at 30000/1001 frames a second most frames start between
// two whole milliseconds).
TEST(LibavReader, AFrameStartingJustAfterTheTimeIsNotShownYet)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("ntsc.mp4");
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", source(1, "160x120", "30000/1001"), "-c:v", "libx264", "-g", "10",
                        "-video_track_timescale", "30000", file}));
    const double start = probe_value(file, "format=start_time").toDouble();
    const QList<double> times = frame_times(file);
    ASSERT_GT(times.size(), 25);
    LibavReader reader;
    ASSERT_TRUE(reader.open(file));
    int checked = 0;
    for (int n = 1; n < times.size(); ++n) {
        const double at = (times[n] - start) * 1000.0;
        const qint64 before = qint64(std::floor(at));
        // Only frames starting less than half a millisecond after a whole one.
        if (at - double(before) < 0.01 || at - double(before) > 0.5)
            continue;
        EXPECT_EQ(number_at(reader, before), n - 1) << "frame " << n << " starts at " << at << " ms";
        EXPECT_EQ(number_at(reader, before + 1), n) << "frame " << n << " starts at " << at << " ms";
        ++checked;
    }
    EXPECT_GE(checked, 5) << "the fixture has such frames";
}

// A phone's video stored sideways with a turn to apply: shown and measured
// as ffmpeg shows it.
TEST(LibavReader, TurnedVideosShowAsFfmpegTurnsThem)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.mp4");
    ASSERT_TRUE(
        ffmpeg({"-f", "lavfi", "-i", "testsrc=s=160x90:r=25:d=1", "-c:v", "libx264", "-pix_fmt", "yuv420p", plain}));
    for (const int turn : {90, 180, 270}) {
        const QString file = dir.filePath(QStringLiteral("turned%1.mp4").arg(turn));
        ASSERT_TRUE(
            ffmpeg({"-i", plain, "-c", "copy", "-metadata:s:v:0", QStringLiteral("rotate=%1").arg(turn), file}));
        ASSERT_FALSE(probe_value(file, "stream_side_data=rotation", "v:0").isEmpty()) << turn;
        const QString png = dir.filePath(QStringLiteral("turned%1.png").arg(turn));
        ASSERT_TRUE(ffmpeg({"-i", file, "-frames:v", "1", png}));
        const QImage want(png);
        ASSERT_FALSE(want.isNull());

        const std::optional<MediaFacts> facts = LibavReader::probe(file);
        ASSERT_TRUE(facts) << turn;
        EXPECT_EQ(facts->frame_size, want.size()) << turn;
        const QImage got = LibavReader::frame_image(file, 0);
        ASSERT_EQ(got.size(), want.size()) << turn;
        // The same decoder's pixels, converted twice: only rounding apart.
        qint64 sum = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                const QRgb a = got.pixel(x, y);
                const QRgb b = want.pixel(x, y);
                sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        EXPECT_LT(double(sum) / (3.0 * got.width() * got.height()), 6.0) << turn << ": turned as ffmpeg turns it";
    }
}

// Two Ogg files run together, the second's times starting again at zero:
// all the sound decodes, as ffmpeg decodes it.
TEST(LibavAudioReader, AnOggWhoseTimesStartAgainDecodesWhole)
{
    QTemporaryDir dir;
    const QString one = dir.filePath("one.ogg");
    const QString two = dir.filePath("two.ogg");
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "sine=f=440:d=4.5", "-c:a", "libvorbis", one}));
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "sine=f=660:d=3.8", "-c:a", "libvorbis", two}));
    const QString joined = dir.filePath("joined.ogg");
    QFile out(joined);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    for (const QString& part : {one, two}) {
        QFile in(part);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        out.write(in.readAll());
    }
    out.close();
    const std::optional<QByteArray> reference = run(
        QStringLiteral("ffmpeg"), {"-v", "error", "-i", joined, "-ac", "2", "-ar", "48000", "-f", "s16le", "-"});
    ASSERT_TRUE(reference);
    const double want = double(reference->size()) / (RATE * 4);
    ASSERT_NEAR(want, 8.3, 0.1) << "ffmpeg decodes both parts";

    LibavAudioReader reader;
    ASSERT_TRUE(reader.open(joined, RATE, 2));
    qint64 bytes = 0;
    qint64 last_pts = -1;
    bool in_order = true;
    while (std::optional<DecodedAudio> chunk = reader.next()) {
        bytes += chunk->pcm.size();
        in_order = in_order && chunk->pts_ms >= last_pts;
        last_pts = chunk->pts_ms;
    }
    EXPECT_NEAR(double(bytes) / (RATE * 4), want, 0.1);
    EXPECT_TRUE(in_order) << "the chunks' times run on";
}

// A file whose frames come at changing rates reports its average rate.
TEST(LibavReader, AVariableRateFileReportsItsAverageRate)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("vfr.mp4");
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", source(2, "160x120", "25"), "-f", "lavfi", "-i", source(2, "160x120", "5"),
                        "-filter_complex", "[0:v]settb=1/1000[a];[1:v]settb=1/1000[b];[a][b]concat=n=2:v=1:a=0",
                        "-fps_mode", "vfr", "-c:v", "libx264", file}));
    const auto rate = [&](const char* entry) {
        const QStringList parts = probe_value(file, QLatin1String(entry), "v:0").split(QLatin1Char('/'));
        return parts.size() == 2 && parts[1].toDouble() > 0 ? parts[0].toDouble() / parts[1].toDouble() : 0.0;
    };
    const double average = rate("stream=avg_frame_rate");
    ASSERT_GT(average, 0.0);
    ASSERT_GT(std::abs(rate("stream=r_frame_rate") - average), 2.0) << "the fixture's rates differ";
    const std::optional<MediaFacts> facts = LibavReader::probe(file);
    ASSERT_TRUE(facts);
    EXPECT_NEAR(facts->fps, average, 0.01);
}

// Files whose start is no whole number of microseconds or milliseconds, in
// many containers and codecs (an MPEG program stream starting at 52 500
// ticks of 90 kHz, 583 333.3 us; streams shifted by odd offsets; B-frames;
// 29.97 frames a second; changing rates): every frame is found again at the
// time the reader reports for it, and that time is where ffprobe places it.
struct OwnTimeFile
{
    const char* name;
    QString rate;
    QStringList args;
    // The fixture's odd start in the video stream's ticks; empty: not checked.
    QString start_pts;
};

class FrameAtItsOwnTime : public ::testing::TestWithParam<OwnTimeFile>
{
};

TEST_P(FrameAtItsOwnTime, EveryFrameIsFoundAtItsOwnTime)
{
    const OwnTimeFile& row = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath(QLatin1String(row.name));
    ASSERT_TRUE(
        ffmpeg(QStringList{"-f", "lavfi", "-i", source(3, "160x120", row.rate)} + row.args + QStringList{file}));
    if (!row.start_pts.isEmpty()) {
        ASSERT_EQ(probe_value(file, "stream=start_pts", "v:0"), row.start_pts) << "the fixture's odd start";
    }
    const double start = probe_value(file, "format=start_time").toDouble();
    const QList<double> times = frame_times(file);
    ASSERT_GE(times.size(), 40);

    LibavReader reader;
    ASSERT_TRUE(reader.open(file));
    QList<std::pair<int, qint64>> reported;
    while (const std::optional<DecodedFrame> f = reader.next())
        reported << std::make_pair(frame_number(f->frame.toImage()), f->pts_ms);
    ASSERT_EQ(reported.size(), times.size());
    for (const auto& [number, ms] : reported) {
        ASSERT_GE(number, 0);
        ASSERT_LT(number, times.size());
        // The first whole millisecond at which the frame shows.
        EXPECT_EQ(ms, qint64(std::ceil((times[number] - start) * 1000.0 - 1e-3))) << "frame " << number;
        const std::optional<DecodedFrame> found = reader.seek(ms);
        ASSERT_TRUE(found) << "frame " << number << " at " << ms << " ms";
        EXPECT_EQ(frame_number(found->frame.toImage()), number) << "seek to " << ms << " ms";
        EXPECT_EQ(found->pts_ms, ms) << "frame " << number;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Containers, FrameAtItsOwnTime,
    ::testing::Values(
        OwnTimeFile{"offset.mpg",
                    "25",
                    {"-c:v", "mpeg2video", "-g", "12", "-f", "mpeg", "-muxdelay", "0.543333", "-muxpreload", "0.54333"},
                    "52500"},
        OwnTimeFile{"offset.ts", "25", {"-c:v", "mpeg2video", "-g", "12", "-output_ts_offset", "1.2345678"}, {}},
        OwnTimeFile{"bframes_ntsc.ts",
                    "30000/1001",
                    {"-c:v", "libx264", "-bf", "3", "-g", "15", "-output_ts_offset", "10.0000111"},
                    {}},
        OwnTimeFile{
            "bframes.mkv", "25", {"-c:v", "libx264", "-bf", "3", "-g", "12", "-output_ts_offset", "0.0123457"}, {}},
        OwnTimeFile{"bframes_ntsc.mov",
                    "30000/1001",
                    {"-c:v", "libx264", "-bf", "2", "-g", "10", "-output_ts_offset", "0.3333333"},
                    {}},
        OwnTimeFile{"bframes.mp4", "30000/1001", {"-c:v", "libx264", "-bf", "3", "-g", "10"}, {}},
        OwnTimeFile{"bframes.avi", "25", {"-c:v", "mpeg4", "-bf", "2", "-g", "12", "-q:v", "3"}, {}},
        OwnTimeFile{"vfr.mkv",
                    "25",
                    {"-vf", "setpts='if(lt(N,30),N*0.04,1.2+(N-30)*0.0731)/TB'", "-fps_mode", "vfr", "-c:v", "libx264",
                     "-bf", "2"},
                    {}},
        OwnTimeFile{"offset.webm", "25", {"-c:v", "libvpx-vp9", "-g", "12", "-output_ts_offset", "0.7777777"}, {}}),
    [](const auto& info) { return QString::fromLatin1(info.param.name).replace('.', '_').toStdString(); });

// Not yet: MPEG program streams with B-frames. After a landing libav times
// the pictures by its guess, and a seek to 920 ms shows frame 25 timed at
// 900 ms where frame 23 starts at 920 (found by a read from the start).
INSTANTIATE_TEST_SUITE_P(DISABLED_ProgramStreamsWithBFrames, FrameAtItsOwnTime,
                         ::testing::Values(OwnTimeFile{"bframes.mpg",
                                                       "25",
                                                       {"-c:v", "mpeg2video", "-bf", "2", "-g", "12", "-f", "mpeg",
                                                        "-muxdelay", "0.543333", "-muxpreload", "0.54333"},
                                                       {}},
                                           OwnTimeFile{"bframes_ntsc.vob",
                                                       "30000/1001",
                                                       {"-c:v", "mpeg2video", "-bf", "2", "-g", "15", "-f", "vob",
                                                        "-output_ts_offset", "0.7654321"},
                                                       {}}),
                         [](const auto& info) {
                             return QString::fromLatin1(info.param.name).replace('.', '_').toStdString();
                         });

// A sound file with cover art (an attached picture) is a sound file: it has
// no video to play, and its sound decodes whole. A video with cover art
// beside its pictures plays its pictures.
TEST(LibavReader, CoverArtIsNoVideo)
{
    QTemporaryDir dir;
    const QString cover = dir.filePath("cover.png");
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "color=c=red:s=800x600", "-frames:v", "1", cover}));
    const QString jpeg = dir.filePath("cover.jpg");
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "color=c=blue:s=300x200", "-frames:v", "1", jpeg}));
    const QString tone = "sine=f=440:d=3";
    const struct
    {
        const char* name;
        QStringList args;
        bool video;
    } files[] = {
        {"song.mp3",
         {"-f", "lavfi", "-i", tone, "-i", cover, "-map", "0:a", "-map", "1:v", "-c:a", "libmp3lame", "-c:v", "png",
          "-disposition:v:0", "attached_pic", "-id3v2_version", "3"},
         false},
        {"song.m4a",
         {"-f", "lavfi", "-i", tone, "-i", cover, "-map", "0:a", "-map", "1:v", "-c:a", "aac", "-c:v", "png",
          "-disposition:v:0", "attached_pic"},
         false},
        {"jpeg_cover.mp3",
         {"-f", "lavfi", "-i", tone, "-i", jpeg, "-map", "0:a", "-map", "1:v", "-c:a", "libmp3lame", "-c:v", "copy",
          "-disposition:v:0", "attached_pic"},
         false},
        {"song.flac",
         {"-f", "lavfi", "-i", tone, "-i", jpeg, "-map", "0:a", "-map", "1:v", "-c:a", "flac", "-c:v", "copy",
          "-disposition:v:0", "attached_pic"},
         false},
        {"song.mka",
         {"-f", "lavfi", "-i", tone, "-attach", jpeg, "-metadata:s:t", "mimetype=image/jpeg", "-c:a", "flac"},
         false},
        {"clip.mp4",
         {"-f",
          "lavfi",
          "-i",
          source(2),
          "-f",
          "lavfi",
          "-i",
          tone,
          "-i",
          cover,
          "-map",
          "2:v",
          "-map",
          "0:v",
          "-map",
          "1:a",
          "-c:v:0",
          "png",
          "-c:v:1",
          "libx264",
          "-c:a",
          "aac",
          "-disposition:v:0",
          "attached_pic",
          "-t",
          "2"},
         true},
    };
    for (const auto& f : files) {
        const QString file = dir.filePath(QLatin1String(f.name));
        ASSERT_TRUE(ffmpeg(f.args + QStringList{file})) << f.name;
        const std::optional<QByteArray> pictures = run(QStringLiteral("ffprobe"),
                                                       {"-v", "error", "-select_streams", "v", "-show_entries",
                                                        "stream_disposition=attached_pic", "-of", "csv=p=0", file});
        ASSERT_TRUE(pictures && pictures->split('\n').contains("1"))
            << f.name << ": the fixture carries its cover art as an attached picture";
        QString why;
        const std::optional<MediaFacts> facts = LibavReader::probe(file, &why);
        if (!f.video) {
            EXPECT_FALSE(facts) << f.name << " is taken for " << facts->frame_size.width() << "x"
                                << facts->frame_size.height() << " video";
            EXPECT_EQ(why, QStringLiteral("no decodable video stream")) << f.name;
            LibavAudioReader sound;
            ASSERT_TRUE(sound.open(file, RATE, 2)) << f.name;
            qint64 bytes = 0;
            while (const std::optional<DecodedAudio> chunk = sound.next())
                bytes += chunk->pcm.size();
            EXPECT_NEAR(double(bytes) / (RATE * 4), 3.0, 0.1) << f.name;
        } else {
            ASSERT_TRUE(facts) << f.name << ": " << why.toStdString();
            EXPECT_EQ(facts->frame_size, QSize(160, 120)) << f.name;
            EXPECT_NEAR(facts->fps, 25.0, 0.01) << f.name;
            LibavReader reader;
            ASSERT_TRUE(reader.open(file));
            const std::optional<DecodedFrame> frame = reader.seek(1000);
            ASSERT_TRUE(frame) << f.name;
            EXPECT_EQ(frame_number(frame->frame.toImage()), 25) << f.name;
        }
    }
}

// An MP4 cut short (a copy that stopped, a recorder that lost power) plays
// to the last picture ffmpeg decodes from it, though the decoder's frame
// threads report the cut picture while pictures before it are still to come.
TEST(LibavReader, ATruncatedMp4PlaysToTheLastFrameFfmpegDecodes)
{
    QTemporaryDir dir;
    // The numbered pictures ffmpeg decodes from a file, in order.
    const auto ffmpeg_numbers = [](const QString& file) {
        QList<int> numbers;
        const std::optional<QByteArray> raw = run(QStringLiteral("ffmpeg"),
                                                  {"-v", "quiet", "-i", file, "-map", "0:v:0", "-fps_mode",
                                                   "passthrough", "-f", "rawvideo", "-pix_fmt", "gray", "-"});
        if (!raw)
            return numbers;
        constexpr int W = 320;
        constexpr int H = 240;
        for (qsizetype at = 0; at + W * H <= raw->size(); at += W * H) {
            const QImage grey(reinterpret_cast<const uchar*>(raw->constData() + at), W, H, W,
                              QImage::Format_Grayscale8);
            numbers << frame_number(grey.convertToFormat(QImage::Format_RGB32));
        }
        return numbers;
    };
    const struct
    {
        const char* name;
        QStringList args;
        int percent; // of the bytes kept
    } cases[] = {
        {"half.mp4", {"-c:v", "libx264", "-g", "25", "-movflags", "+faststart"}, 50},
        {"most.mp4", {"-c:v", "libx264", "-g", "25", "-movflags", "+faststart"}, 80},
        {"nearly.mp4", {"-c:v", "libx264", "-g", "25", "-movflags", "+faststart"}, 97},
        {"mpeg4.mp4", {"-c:v", "mpeg4", "-bf", "2", "-g", "12", "-movflags", "+faststart"}, 80},
        {"with sound.mp4",
         {"-f", "lavfi", "-i", "sine=d=4", "-c:v", "libx264", "-g", "25", "-c:a", "aac", "-movflags", "+faststart"},
         80},
        {"fragments.mp4", {"-c:v", "libx264", "-g", "25", "-movflags", "frag_keyframe+empty_moov"}, 50},
        {"fragments.mov", {"-c:v", "libx264", "-g", "25", "-movflags", "frag_keyframe+empty_moov"}, 50},
    };
    for (const auto& c : cases) {
        const QString whole = dir.filePath(QStringLiteral("whole ") + QLatin1String(c.name));
        ASSERT_TRUE(ffmpeg(QStringList{"-f", "lavfi", "-i", source(4, "320x240")} + c.args + QStringList{whole}))
            << c.name;
        QFile in(whole);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        const QString cut = dir.filePath(QLatin1String(c.name));
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(bytes.size() * c.percent / 100));
        out.close();
        const QList<int> want = ffmpeg_numbers(cut);
        ASSERT_GT(want.size(), 20) << c.name;
        ASSERT_LT(want.size(), 100) << c.name << ": the cut loses pictures";

        LibavReader reader;
        ASSERT_TRUE(reader.open(cut)) << c.name;
        QList<int> got;
        qint64 last_ms = 0;
        while (const std::optional<DecodedFrame> f = reader.next()) {
            got << frame_number(f->frame.toImage());
            last_ms = f->pts_ms;
        }
        EXPECT_EQ(got, want) << c.name;
        EXPECT_EQ(number_at(reader, last_ms + 500), want.last()) << c.name << ": a seek past the cut shows the last";
    }
}

// An Ogg sound with a damaged stretch (70 KB of zeros, as a bad sector
// leaves, in which the demuxer finds no page): the sound after it still
// plays, all but the page the damage broke, as ffmpeg decodes the sound
// before the damage. Reading stops only at the file's end.
TEST(LibavAudioReader, ADamagedOggPlaysOnAfterTheDamage)
{
    QTemporaryDir dir;
    const QString whole = dir.filePath("whole.ogg");
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "sine=f=440:d=8.236", "-c:a", "libvorbis", whole}));
    const std::optional<QByteArray> reference = run(
        QStringLiteral("ffmpeg"), {"-v", "error", "-i", whole, "-ac", "2", "-ar", "48000", "-f", "s16le", "-"});
    ASSERT_TRUE(reference);
    const double want = double(reference->size()) / (RATE * 4);
    ASSERT_NEAR(want, 8.236, 0.05);
    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const qsizetype at = bytes.size() * 7 / 10;
    // The longest page of the file: the most the damage may take with it.
    qsizetype page = 0;
    for (qsizetype from = bytes.indexOf("OggS"), next = 0; from >= 0; from = next) {
        next = bytes.indexOf("OggS", from + 4);
        page = std::max(page, (next < 0 ? bytes.size() : next) - from);
    }
    const double page_s = want * double(page) / double(bytes.size());
    // Zeros, as a bad sector leaves; noise, as a bad copy does; and a
    // stretch several times longer than the demuxer looks for a page in.
    QByteArray noise(70000, Qt::Uninitialized);
    quint32 seed = 12345;
    for (char& c : noise) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    const struct
    {
        const char* name;
        QByteArray damage;
    } damages[] = {{"zeros", QByteArray(70000, '\0')}, {"noise", noise}, {"long zeros", QByteArray(400000, '\0')}};
    for (const auto& d : damages) {
        const QString damaged = dir.filePath("damaged.ogg");
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes.left(at) + d.damage + bytes.mid(at));
        out.close();

        LibavAudioReader reader;
        ASSERT_TRUE(reader.open(damaged, RATE, 2)) << d.name;
        qint64 total = 0;
        qint64 loud_after = 0;
        while (std::optional<DecodedAudio> chunk = reader.next()) {
            total += chunk->pcm.size();
            if (double(total) / (RATE * 4) > want * 0.8) {
                const auto* s16 = reinterpret_cast<const qint16*>(chunk->pcm.constData());
                for (qsizetype i = 0; i < chunk->pcm.size() / 2; ++i)
                    loud_after += std::abs(int(s16[i])) > 2000 ? 1 : 0;
            }
        }
        const double got = double(total) / (RATE * 4);
        EXPECT_GT(got, want - page_s - 0.1) << d.name << ": only the damaged page is lost";
        EXPECT_LE(got, want + 0.01) << d.name;
        EXPECT_GT(loud_after, 0) << d.name << ": the tone after the damage plays";
        // A seek past the damage finds the tone there.
        ASSERT_TRUE(reader.seek(qint64(want * 900))) << d.name;
        const std::optional<double> heard = first_loud_ms(reader);
        ASSERT_TRUE(heard) << d.name;
        EXPECT_NEAR(*heard, want * 900, 30.0) << d.name;
    }
}
