/*
 * Checks that sound decodes whole, reaches the audio port at the right volume, and sets the pace
 * of the pictures. A fake port takes the place of a sound device: it accepts samples like a
 * half-second buffer, plays them at a chosen speed by its own clock, and notes what it got in a
 * record shared with the test. The player gets this port through a factory that must be set before
 * sound is attached. Tests then change volume, seek or play, and wait for the record or the
 * player's position to follow.
 */
#include "core/video/audio_port.h"
#include "core/video/libav_player.h"
#include "core/video/libav_reader.h"
#include "numbered_video.h"
#include "video_fixtures.h"
#include "wait.h"

#include <QElapsedTimer>
#include <QMediaDevices>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace video_fixtures;

namespace {

// 48000 samples a second, 2 channels, 2 bytes a sample: 192000 bytes, or 192 for each millisecond.
constexpr int BYTES_PER_SECOND = 48000 * 2 * 2;

// What a fake port saw, read from the test's thread.
struct Heard
{
    // Atomic, so a test can poll these while the player is writing.
    std::atomic<qint64> bytes{0};
    std::atomic<int> loudest{0};
    // Thousandths, so levels compare as whole numbers: 0.5 is kept as 500. -1 means that no volume
    // was set yet.
    std::atomic<int> volume_permille{-1};
    std::atomic<int> restarts{0};
    // Everything written since the last restart.
    QMutex lock;
    // Read and changed only with the lock held. Its first byte is the first one written after the
    // restart, so a position in it is a time since play began.
    QByteArray since_restart;
};

// A device that plays at `speed` times real time, holding half a second.
class FakePort final : public AudioPort
{
public:
    // The record is shared, so the test can still read it after the player has dropped its port.
    FakePort(std::shared_ptr<Heard> heard, double speed) : heard(std::move(heard)), speed(speed) {}

    void restart() override
    {
        written = 0;
        playing = true;
        clock.restart();
        {
            // The lock covers only the clearing. The count goes up after it, so a test that sees
            // the new count can be sure the bytes from before the restart are gone.
            QMutexLocker hold(&heard->lock);
            heard->since_restart.clear();
        }
        ++heard->restarts;
    }
    // While suspended the port has no room and reports nothing played, so writes take 0 bytes
    // until the next restart.
    void suspend() override { playing = false; }
    qint64 bytes_free() const override
    {
        if (!playing)
            return 0;
        // Room is half a second (96000 bytes) less what was written but not yet played. With 96000
        // written and 19200 played, 19200 are free.
        return std::max<qint64>(0, BYTES_PER_SECOND / 2 - (written - played_bytes()));
    }
    qint64 write(const QByteArray& pcm) override
    {
        // Rounds down to whole stereo frames of 4 bytes, so left and right never swap: with room
        // for 1003 bytes, 1000 are taken. The result can be less than was offered, and the caller
        // learns this from the return value.
        const qint64 n = std::min<qint64>(pcm.size(), bytes_free()) & ~qint64(3);
        const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
        for (qint64 i = 0; i < n / 2; ++i)
            heard->loudest = std::max<int>(heard->loudest, std::abs(int(samples[i])));
        written += n;
        heard->bytes += n;
        QMutexLocker hold(&heard->lock);
        heard->since_restart.append(pcm.constData(), n);
        return n;
    }
    // Bytes to microseconds: 96000 * 1000000 / 192000 = 500000.
    qint64 played_us() const override { return played_bytes() * 1000000 / BYTES_PER_SECOND; }
    void set_volume(double level) override { heard->volume_permille = int(std::lround(level * 1000)); }

private:
    qint64 played_bytes() const
    {
        if (!playing)
            return 0;
        // At speed 0.5, 1000 ms on the clock count as 500 ms, which is 96000 bytes. Taking the
        // smaller of this and the bytes written stops the clock when the port runs dry. At speed 0
        // nothing is ever played, so the port fills up once and stays full.
        const qint64 by_time = qint64(clock.elapsed() * speed) * BYTES_PER_SECOND / 1000;
        return std::min(written, by_time & ~qint64(3));
    }

    std::shared_ptr<Heard> heard;
    double speed;
    QElapsedTimer clock;
    qint64 written = 0;
    bool playing = false;
};

// Installs the fake port for as long as it lives. The factory belongs to the class LibavPlayer,
// not to one player, so a test declares this before its player; the player is then destroyed
// first.
struct FakeDevice
{
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
    explicit FakeDevice(double speed = 1.0)
    {
        // Record and speed are captured by value, so a port made later does not depend on this
        // object.
        LibavPlayer::set_audio_port_factory([h = heard, speed](const QAudioDevice&, int rate, int channels) {
            EXPECT_EQ(rate, 48000);
            EXPECT_EQ(channels, 2);
            return std::make_unique<FakePort>(h, speed);
        });
    }
    // Clears the factory so that later tests are not handed this fake port.
    ~FakeDevice() { LibavPlayer::set_audio_port_factory({}); }
};

} // namespace

TEST(SoundOutput, TheSoundOfEachContainerDecodesWhole)
{
    QTemporaryDir dir;
    const struct
    {
        const char* name;
        QStringList args;
    } cases[] = {
        {"tone.mp4", {"-c:v", "libx264", "-c:a", "aac"}},
        {"tone.webm", {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-c:a", "libopus"}},
        {"tone.mpg", {"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob"}},
    };
    // For each container the whole clip is read once, then again from a seek near its end.
    for (const auto& c : cases) {
        const QString clip = make_clip(dir.filePath(c.name), {{"red", 2}}, c.args, true);
        ASSERT_FALSE(clip.isEmpty()) << c.name;
        LibavAudioReader reader;
        ASSERT_TRUE(reader.open(clip, 48000, 2)) << c.name;
        qint64 bytes = 0;
        int loudest = 0;
        while (std::optional<DecodedAudio> chunk = reader.next()) {
            bytes += chunk->pcm.size();
            const auto* s = reinterpret_cast<const qint16*>(chunk->pcm.constData());
            for (qsizetype i = 0; i < chunk->pcm.size() / 2; ++i)
                loudest = std::max(loudest, std::abs(int(s[i])));
        }
        // Bytes over the byte rate give seconds; 2 seconds are 384000 bytes. The tolerance covers
        // the padding that lossy codecs add at the ends.
        EXPECT_NEAR(double(bytes) / BYTES_PER_SECOND, 2.0, 0.1) << c.name;
        EXPECT_GT(loudest, 2000) << c.name << ": the sine is heard";

        // A seek starts the next chunk at the asked time, the rest follows.
        ASSERT_TRUE(reader.seek(1500)) << c.name;
        std::optional<DecodedAudio> first = reader.next();
        ASSERT_TRUE(first) << c.name;
        EXPECT_NEAR(double(first->pts_ms), 1500.0, 5.0) << c.name;
        // The chunk already read counts too. From 1500 ms in a clip of 2000 ms, half a second must
        // be left.
        bytes = first->pcm.size();
        while (std::optional<DecodedAudio> chunk = reader.next())
            bytes += chunk->pcm.size();
        EXPECT_NEAR(double(bytes) / BYTES_PER_SECOND, 0.5, 0.1) << c.name;
    }
    // A file without sound has none to open.
    const QString mute = make_clip(dir.filePath("mute.mp4"), {{"red", 1}}, {"-c:v", "libx264"});
    // One reader takes all the refused files in turn, so a failed open must leave it fit for the
    // next try.
    LibavAudioReader none;
    EXPECT_FALSE(none.open(mute, 48000, 2));
    // Nor anything but a local file.
    for (const QString& path : {QStringLiteral("-"), QStringLiteral("http://example.invalid/tone.mp4"),
                                dir.filePath("missing.mp4"), dir.path(), QString()}) {
        QString reason;
        EXPECT_FALSE(none.open(path, 48000, 2, &reason)) << path.toStdString();
        EXPECT_TRUE(reason.startsWith(QStringLiteral("not a local file"))) << reason.toStdString();
    }
}

TEST(SoundOutput, WithoutAListedDeviceNoSoundIsAttachedAndPlayGoesOn)
{
    // With an output device listed the test fails here and is not skipped, since the rest would
    // then check something else.
    ASSERT_TRUE(QMediaDevices::audioOutputs().isEmpty()) << "this check needs a machine without sound";
    QTemporaryDir dir;
    const QString clip = make_clip(dir.filePath("tone.mp4"), {{"red", 2}}, {"-c:v", "libx264"}, true);
    LibavPlayer player;
    player.set_source(clip);
    WAIT_TRUE(player.status() == MediaPlayer::Status::Loaded);
    player.play();
    WAIT_TRUE(player.position() > 400);
    EXPECT_FALSE(player.has_sound_output());
    // Volume and mute are set with no port attached; neither may keep play from reaching the end.
    player.set_volume(0.3);
    player.set_muted(true);
    WAIT_TRUE(player.status() == MediaPlayer::Status::EndOfMedia);
}

TEST(SoundOutput, SoundPlaysAtTheVolumeAndThePicturesFollowItsClock)
{
    // The device plays at half speed: pictures following its clock move at
    // half speed too, where the wall clock would have them at full speed.
    FakeDevice device(0.5);
    QTemporaryDir dir;
    const QString clip = make_clip(dir.filePath("tone.mp4"), {{"red", 4}}, {"-c:v", "libx264"}, true);
    LibavPlayer player;
    // Set before there is a source or a port, so the level has to be passed on when the sound is
    // attached.
    player.set_volume(0.5);
    player.set_source(clip);
    WAIT_TRUE(player.status() == MediaPlayer::Status::Loaded);
    WAIT_TRUE(player.has_sound_output());
    WAIT_EQ(device.heard->volume_permille.load(), 500);
    QElapsedTimer wall;
    player.play();
    wall.start();
    WAIT_TRUE(wall.elapsed() >= 1200);
    const qint64 at = player.position();
    // After 1200 ms the fake device has played about 600 ms. Pictures on the wall clock would be
    // near 1200, well outside the tolerance of 200.
    EXPECT_NEAR(double(at), wall.elapsed() * 0.5, 200.0) << "the pictures follow the sound's clock";
    EXPECT_GT(device.heard->loudest.load(), 2000);
    // More than one full buffer, so the port was refilled during play and not just filled once at
    // the start.
    EXPECT_GT(device.heard->bytes.load(), BYTES_PER_SECOND / 2);

    player.set_muted(true);
    // Muting reaches the port as volume 0, and unmuting must bring back the level set earlier.
    WAIT_EQ(device.heard->volume_permille.load(), 0);
    player.set_muted(false);
    WAIT_EQ(device.heard->volume_permille.load(), 500);

    // A seek restarts the sound at the new place; the clock goes on from there.
    const int restarts = device.heard->restarts;
    player.set_position(3000);
    WAIT_TRUE(device.heard->restarts > restarts);
    WAIT_TRUE(player.position() >= 3000);
    player.pause();
    EXPECT_FALSE(player.is_playing());

    // A file without sound plays on the wall clock with nothing attached.
    const QString mute = make_clip(dir.filePath("mute.mp4"), {{"red", 2}}, {"-c:v", "libx264"});
    player.set_source(mute);
    WAIT_TRUE(player.status() == MediaPlayer::Status::Loaded);
    EXPECT_FALSE(player.has_sound_output());
    player.play();
    wall.restart();
    WAIT_TRUE(player.position() >= 1000);
    // At the fake device's half speed, 1000 ms of pictures would take 2000 ms, so staying under
    // 1800 shows that its clock is no longer followed.
    EXPECT_LT(wall.elapsed(), 1800) << "full speed without sound";
}

TEST(SoundOutput, ADeviceThatStopsPlayingDoesNotFreezeThePictures)
{
    FakeDevice device(0.0); // takes a buffer's worth, then never plays
    QTemporaryDir dir;
    const QString clip = make_clip(dir.filePath("tone.mp4"), {{"red", 5}}, {"-c:v", "libx264"}, true);
    LibavPlayer player;
    player.set_source(clip);
    WAIT_TRUE(player.status() == MediaPlayer::Status::Loaded);
    WAIT_TRUE(player.has_sound_output());
    player.play();
    // The port's clock stays at 0, so a player that went on following it would never get here.
    WAIT_TRUE_WITHIN(player.position() >= 1000, 6000) << "the wall clock takes over";
}

// One stream starts half a second after the other: played from a frame,
// the sound starts at that frame's time in the container (ffprobe's), so the
// tone is heard with the pictures ffmpeg shows with it, not half a second
// off; from a frame before the sound begins, silence fills the wait.
TEST(SoundOutput, SoundPlayedFromAFrameStartsAtThatFramesTime)
{
    const struct
    {
        const char* name;
        bool picture_late;
        qint64 before_tone_ms; // where play starts; -1: at the first frame
    } cases[] = {{"late picture.mkv", true, 700}, {"late sound.mkv", false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDevice device;
        QTemporaryDir dir;
        const QString clip = dir.filePath(QLatin1String(c.name));
        // ffmpeg applies this offset to the next input only, so its place in the arguments decides
        // whether picture or sound is late.
        const QStringList late{"-itsoffset", "0.5"};
        ASSERT_TRUE(numbered_video::ffmpeg(
            (c.picture_late ? late : QStringList()) + QStringList{"-f", "lavfi", "-i", numbered_video::source(3)} +
            (c.picture_late ? QStringList() : late) +
            QStringList{"-f", "lavfi", "-i", "sine=f=1000:d=3.5,volume=volume=0:enable='not(between(t,1.5,1.6))'",
                        "-c:v", "libx264", "-g", "25", "-c:a", "pcm_s16le", clip}));
        // Where ffmpeg has the tone: the sound's start in the container and the samples before it.
        const std::optional<QByteArray> mono = numbered_video::run(
            "ffmpeg", {"-v", "error", "-i", clip, "-map", "0:a:0", "-ac", "1", "-ar", "48000", "-f", "s16le", "-"});
        ASSERT_TRUE(mono);
        const double sound_start = numbered_video::probe_value(clip, "stream=start_time", "a:0").toDouble() -
            numbered_video::probe_value(clip, "format=start_time").toDouble();
        // Gives the index of the first loud frame, looking at the first channel only, or -1 if
        // there is none. Dividing by the channel count lets the mono reference and the stereo port
        // output be compared directly.
        const auto loud_at = [](const QByteArray& pcm, int channels) -> qsizetype {
            const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
            for (qsizetype i = 0; i < pcm.size() / (2 * channels); ++i)
                if (std::abs(int(s[i * channels])) > 2000)
                    return i;
            return -1;
        };
        const qsizetype tone_sample = loud_at(*mono, 1);
        ASSERT_GE(tone_sample, 0);
        // The tone begins 1.5 s into the sound, near sample 72000. With the sound half a second
        // late that is 500 + 1500 = 2000 ms in the container.
        const double tone_ms = sound_start * 1000.0 + double(tone_sample) * 1000.0 / 48000.0;

        LibavPlayer player;
        player.set_source(clip);
        WAIT_TRUE(player.status() == MediaPlayer::Status::Loaded);
        WAIT_TRUE(player.has_sound_output());
        // A video frame's start time is in microseconds.
        const auto shown_ms = [&] { return player.video_sink()->videoFrame().startTime() / 1000; };
        if (c.before_tone_ms >= 0) {
            const qint64 asked = qint64(tone_ms) - c.before_tone_ms;
            player.set_position(asked);
            WAIT_TRUE(player.video_sink()->videoFrame().isValid() && shown_ms() <= asked && shown_ms() > asked - 40);
        } else {
            WAIT_TRUE(player.video_sink()->videoFrame().isValid());
        }
        // The frame on the sink, by the number it shows, and where ffprobe has it.
        const int number = numbered_video::frame_number(player.video_sink()->videoFrame().toImage());
        const QList<double> times = numbered_video::frame_times(clip);
        ASSERT_TRUE(number >= 0 && number < times.size());
        // Measured from the container's start, like tone_ms, so the two can be compared.
        const double frame_ms = (times[number] - numbered_video::probe_value(clip, "format=start_time").toDouble()) *
            1000.0;
        const int restarts = device.heard->restarts;
        player.play();
        WAIT_TRUE(device.heard->restarts > restarts);
        qsizetype heard_sample = -1;
        WAIT_TRUE([&] {
            // The player may still be appending, so the scan holds the lock.
            QMutexLocker hold(&device.heard->lock);
            heard_sample = loud_at(device.heard->since_restart, 2);
            return heard_sample >= 0;
        }());
        player.pause();
        // Frame time plus the wait until the first loud sample must give the tone's time. With a
        // frame at 780 ms and the tone at 1500, that sample is 720 * 48 = 34560. The 3 ms allowed
        // are far less than the 500 ms offset under test.
        EXPECT_NEAR(frame_ms + double(heard_sample) * 1000.0 / 48000.0, tone_ms, 3.0)
            << "played from frame " << number << " at " << frame_ms << " ms";
    }
}
