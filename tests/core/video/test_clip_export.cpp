/*
 * Checks clip export from the time arithmetic up to finished media files. The first two tests work
 * on plain values: a range on the shared clock is cut into per-file slices, and such slices are
 * turned into an ffmpeg argument list without running an encoder. The other two build real colour
 * clips through Depo, export across file borders and gaps, then read the results back and judge
 * them by length and colour. Depo reports a failed fixture through ok(), which has to be asserted
 * before its segments are used.
 */
#include "core/video/clip_export.h"
#include "core/video/libav_reader.h"
#include "video_fixtures.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace video_fixtures;
using clip_export::Segment;
using clip_export::Slice;

namespace {

// The sound flag of a slice is left out of the comparison, so the slicing test does not pin it.
// Sizes come first because b is indexed with a's positions.
bool same(const QList<Slice>& a, const QList<Slice>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].path != b[i].path || a[i].from_ms != b[i].from_ms || a[i].to_ms != b[i].to_ms)
            return false;
    return true;
}

// Hidden entries count too, so a leftover part file whose name starts with a dot still shows up.
QStringList files_in(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

// Red, green and blue files of 4 s each on one clock; the green one silent.
struct Depo
{
    QTemporaryDir dir;
    QList<Segment> segments;

    // With gap_ms 2000 the files lie at 0..4000, 6000..10000 and 12000..16000 on the shared clock;
    // with 0 they touch at 4000 and 8000.
    explicit Depo(qint64 gap_ms = 0)
    {
        const QStringList codec{"-c:v", "libx264", "-g", "10", "-c:a", "aac"};
        const QString red = make_clip(dir.filePath("1.mp4"), {{"red", 4}}, codec, true);
        const QString green = make_clip(dir.filePath("2.mp4"), {{"green", 4}}, {"-c:v", "libx264", "-g", "10"});
        const QString blue = make_clip(dir.filePath("3.mp4"), {{"blue", 4}}, codec, true);
        segments = {{red, 0, 4000, true}, {green, 4000 + gap_ms, 4000, false}, {blue, 8000 + 2 * gap_ms, 4000, true}};
    }
    // A gtest ASSERT cannot be used in a constructor, so a clip that could not be made stays an
    // empty path and is reported here.
    bool ok() const
    {
        return std::all_of(segments.cbegin(), segments.cend(), [](const Segment& s) { return !s.path.isEmpty(); });
    }
    QString out(const QString& name) const { return dir.filePath("out/" + name); }
};

} // namespace

TEST(ClipExport, SlicesFollowTheSegmentsOwnStartTimes)
{
    const QList<Segment> two{{"a", 0, 60000}, {"b", 60000, 60000}};
    // The range ends at 70000 on the shared clock and b starts at 60000, so b is cut at its own
    // 10000.
    EXPECT_TRUE(same(clip_export::slices(two, 50000, 70000), {{"a", 50000, 60000}, {"b", 0, 10000}}));
    EXPECT_TRUE(same(clip_export::slices(two, 70000, 50000), {{"a", 50000, 60000}, {"b", 0, 10000}}));
    // An end exactly on the border yields no zero-length slice of b.
    EXPECT_TRUE(same(clip_export::slices(two, 50000, 60000), {{"a", 50000, 60000}}));
    EXPECT_TRUE(clip_export::slices(two, 130000, 140000).isEmpty());
    // A gap between the files is left out, not shifted onto the next file.
    const QList<Segment> gapped{{"a", 0, 10000}, {"b", 15000, 10000}};
    EXPECT_TRUE(same(clip_export::slices(gapped, 8000, 17000), {{"a", 8000, 10000}, {"b", 0, 2000}}));
    EXPECT_FALSE(clip_export::locate(gapped, 12000));
    EXPECT_FALSE(clip_export::locate(gapped, 25000)) << "the total length is past the end";
    EXPECT_EQ(clip_export::locate(gapped, 0), std::make_pair(QString("a"), qint64(0)));
    EXPECT_EQ(clip_export::locate(gapped, 16000), std::make_pair(QString("b"), qint64(1000)));
    const struct
    {
        qint64 ms;
        const char* three;
        // The short form drops trailing zeros but keeps one decimal: 60000 gives 60.0, while 125
        // needs its three digits.
        const char* brief;
    } times[] = {{1500, "1.500", "1.5"}, {0, "0.000", "0.0"}, {125, "0.125", "0.125"}, {60000, "60.000", "60.0"}};
    for (const auto& t : times) {
        EXPECT_EQ(clip_export::seconds3(t.ms), QLatin1String(t.three));
        EXPECT_EQ(clip_export::seconds_short(t.ms), QLatin1String(t.brief));
    }
}

TEST(ClipExport, PlansJoinSlicesInOneRunAndSilenceStandsInForMissingSound)
{
    QTemporaryDir dir;
    QFile(dir.filePath("a.mp4")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("b.mp4")).open(QIODevice::WriteOnly);
    const clip_export::Preset& vp9 = clip_export::video_presets().first();
    const QList<Slice> one{{dir.filePath("a.mp4"), 50000, 60000, true}};
    const QStringList single = clip_export::plan(one, vp9, true, "out");
    EXPECT_EQ(single.mid(4, 2), QStringList({"-ss", "50.000"}));
    // This is the length, 60000 - 50000 = 10000 ms, not the end time.
    EXPECT_TRUE(single.contains("10.000"));
    EXPECT_FALSE(single.contains("-filter_complex")) << "one slice seeks, no graph";
    EXPECT_TRUE(single.contains("file:" + dir.filePath("a.mp4")));
    EXPECT_EQ(single.at(single.indexOf("-i") - 1), QStringLiteral("file")) << "a file-only whitelist per input";

    const QList<Slice> mixed{{dir.filePath("a.mp4"), 50000, 60000, true}, {dir.filePath("b.mp4"), 0, 10000, false}};
    const QStringList joined = clip_export::plan(mixed, vp9, true, "out");
    const QString graph = joined.at(joined.indexOf("-filter_complex") + 1);
    // trim keeps the source timestamps, so without setpts the first piece would start at 50 s
    // instead of 0 in the joined clip.
    EXPECT_TRUE(
        graph.startsWith("[0:v]trim=start=50.0:end=60.0,setpts=PTS-STARTPTS[v0];[0:a]atrim=start=50.0:end=60.0"));
    EXPECT_TRUE(graph.contains("[1:v]trim=start=0.0:end=10.0"));
    EXPECT_FALSE(graph.contains("[1:a]")) << "no sound is read from a file that has none";
    // concat needs the same kinds of stream from each piece, so the mute file gets a generated
    // silence as long as its slice, 10 s.
    EXPECT_TRUE(graph.contains("aevalsrc=0|0:d=10.0"));
    EXPECT_TRUE(graph.endsWith("[v0][a0][v1][a1]concat=n=2:v=1:a=1[v][a]"));

    const QList<Slice> mute{{dir.filePath("a.mp4"), 0, 1000, false}, {dir.filePath("b.mp4"), 0, 1000, false}};
    const QString video_only = clip_export::plan(mute, vp9, true, "out").join(' ');
    EXPECT_TRUE(video_only.contains("concat=n=2:v=1:a=0[v]"));
    EXPECT_FALSE(video_only.contains("[a]"));
}

TEST(ClipExport, ClipsAcrossSegmentsInEveryPresetAreTheRightLengthAndColours)
{
    Depo depo;
    ASSERT_TRUE(depo.ok());
    QDir().mkpath(depo.dir.filePath("out"));
    EXPECT_EQ(clip_export::available_video_presets().size(), 3);
    EXPECT_THROW(clip_export::export_clip(depo.segments, 0, 1, depo.out("x.webm"), "h264"), std::invalid_argument);
    for (const clip_export::Preset& preset : clip_export::available_video_presets()) {
        const QString out = depo.out(QLatin1String(preset.key) + QLatin1String(preset.extension));
        int last = -1;
        // 3000..5000 takes the last second of red and the first of green. Green has no sound, so
        // an audio track over the whole clip relies on the silence filled in for it.
        ASSERT_TRUE(clip_export::export_clip(depo.segments, 3000, 5000, out, preset.key, [&](int p) { last = p; }))
            << preset.key;
        EXPECT_EQ(last, 100);
        const auto facts = LibavReader::probe(out);
        ASSERT_TRUE(facts) << preset.key;
        EXPECT_NEAR(double(facts->duration_ms), 2000.0, 80.0) << preset.key;
        EXPECT_TRUE(facts->has_audio) << preset.key;
        EXPECT_TRUE(looks(LibavReader::frame_image(out, 0), RED)) << preset.key;
        EXPECT_TRUE(looks(LibavReader::frame_image(out, 1900), GREEN)) << preset.key;
    }
    EXPECT_EQ(files_in(depo.dir.filePath("out")).size(), 3) << "no part files are left";
}

TEST(ClipExport, AudioFramesGapsAndCancelledRuns)
{
    Depo gapped(2000);
    ASSERT_TRUE(gapped.ok());
    QDir().mkpath(gapped.dir.filePath("out"));
    // 3000..8000 crosses the gap 4000..6000: 1 s of red, then 2 s of green.
    const QString clip = gapped.out("gapped.webm");
    ASSERT_TRUE(clip_export::export_clip(gapped.segments, 3000, 8000, clip));
    const auto facts = LibavReader::probe(clip);
    ASSERT_TRUE(facts);
    EXPECT_NEAR(double(facts->duration_ms), 3000.0, 80.0);
    EXPECT_TRUE(looks(LibavReader::frame_image(clip, 500), RED));
    // Red fills the first 1000 ms of the clip. Had the gap been kept, 2500 would stand for 5500 on
    // the shared clock, where there is no picture.
    EXPECT_TRUE(looks(LibavReader::frame_image(clip, 2500), GREEN));

    for (const clip_export::Preset& preset : clip_export::available_audio_presets()) {
        const QString out = gapped.out(QLatin1String("sound") + QLatin1String(preset.extension));
        ASSERT_TRUE(clip_export::export_audio(gapped.segments, 3000, 8000, out, preset.key)) << preset.key;
        const QString check = out;
        EXPECT_TRUE(QFileInfo(check).size() > 0) << preset.key;
    }
    EXPECT_FALSE(clip_export::export_audio(gapped.segments, 6500, 7500, gapped.out("silent.opus")))
        << "a stretch without sound has no audio to export";

    const QString frame = gapped.out("still.png");
    ASSERT_TRUE(clip_export::export_frame(gapped.segments, 13000, frame));
    EXPECT_TRUE(looks(QImage(frame), BLUE));
    // 16000 is where blue ends (12000 + 4000), and an end is exclusive.
    EXPECT_FALSE(clip_export::export_frame(gapped.segments, 16000, gapped.out("late.png")));

    const QStringList before = files_in(gapped.dir.filePath("out"));
    EXPECT_FALSE(clip_export::export_clip(gapped.segments, 0, 12000, gapped.out("cancelled.webm"), "webm_vp9", {},
                                          [] { return true; }));
    EXPECT_EQ(files_in(gapped.dir.filePath("out")), before) << "a cancelled export leaves no file";
}
