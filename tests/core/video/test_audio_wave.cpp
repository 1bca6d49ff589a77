/*
 * Tests the waveform path from the bottom up: volume envelopes, the reduction of samples to
 * low/high columns, then the service that runs a decoder, reduces its output and caches the
 * result. The service tests start real child processes, either a wrapper that logs each run before
 * calling ffmpeg or a script that takes its place. The number of logged runs is what tells a cache
 * hit from a decode. The decoder path and the cache root are shared settings, set before a service
 * is used and reset at the end.
 */
#include "case_on_disk.h"
#include "core/cache/case_cache.h"
#include "core/video/audio_wave.h"
#include "core/video/audio_wave_service.h"
#include "core/video/process_runner.h"
#include "processes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Builds signed 16-bit little-endian bytes whatever the host's byte order; 16384 becomes 00 40.
QByteArray samples(std::initializer_list<qint16> values)
{
    QByteArray out;
    for (qint16 v : values) {
        char le[2];
        qToLittleEndian(v, le);
        out.append(le, 2);
    }
    return out;
}

// Three seconds of silence, then three of a 1 kHz tone.
QString silence_then_tone(const QString& path)
{
    QProcess ff;
    ff.start("ffmpeg",
             {"-v", "error", "-y", "-filter_complex",
              "aevalsrc=0:d=3:s=8000[a];sine=f=1000:d=3:sample_rate=8000[b];[a][b]concat=n=2:v=0:a=1", "-c:a",
              "pcm_s16le", path});
    // An empty result stands for any failure: no ffmpeg, a timeout or a bad exit code. Callers
    // assert on it before going on.
    return ff.waitForFinished(30000) && ff.exitCode() == 0 ? path : QString();
}

// A stand-in for ffmpeg that counts its runs and hands over to the real one.
QString counting_ffmpeg(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("ffmpeg");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // Each run appends one line to the file that runs() counts. The exec looks ffmpeg up on the
    // PATH, not in this folder, so the script does not call itself.
    f.write(QStringLiteral("#!/bin/sh\necho run >> '%1'\nexec ffmpeg \"$@\"\n").arg(dir.filePath("runs")).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

int runs(const QTemporaryDir& dir)
{
    QFile f(dir.filePath("runs"));
    // A missing log means that the wrapper has not run yet, hence 0.
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
}

} // namespace

TEST(VolumeEnvelope, LevelsBetweenKeyframesAndTheEdits)
{
    EXPECT_EQ(VolumeEnvelope().level_at(1234), 1.0);
    // A single point sets the level on both sides of it.
    EXPECT_EQ(VolumeEnvelope({{1000, 0.5}}).level_at(0), 0.5);
    EXPECT_EQ(VolumeEnvelope({{1000, 0.5}}).level_at(9000), 0.5);
    // 1500 is three quarters of the way from 1.0 down to 0.0, which leaves 0.25.
    EXPECT_DOUBLE_EQ(VolumeEnvelope({{0, 1.0}, {2000, 0.0}}).level_at(1500), 0.25);
    VolumeEnvelope e;
    // Levels are capped at 1.0, and a second point at the same time replaces the first.
    e.add_point(1000, 1.7);
    EXPECT_EQ(e.points(), QList<VolumeEnvelope::Point>({{1000, 1.0}}));
    e.add_point(1000, 0.2);
    EXPECT_EQ(e.points(), QList<VolumeEnvelope::Point>({{1000, 0.2}}));
    VolumeEnvelope n({{100, 1.0}, {300, 1.0}});
    // The reach is inclusive: both points lie exactly 100 away, and the earlier one wins the tie.
    // With a reach of 99 neither qualifies.
    EXPECT_EQ(n.nearest(200, 100), 100);
    EXPECT_EQ(n.nearest(200, 99), std::nullopt);
    EXPECT_EQ(VolumeEnvelope::from_list(n.to_list()).points(), n.points());
}

TEST(PeaksFromPcm, ColumnsOfSamples)
{
    const WaveformData one = peaks_from_pcm(samples({16384, -32768}), 1, 4000);
    ASSERT_EQ(one.peaks.size(), 1);
    // A column is a pair of lowest and highest sample, each divided by 32768, so 16384 gives 0.5.
    EXPECT_EQ(one.peaks.first(), qMakePair(-1.0, 0.5));
    EXPECT_EQ(one.duration_ms, 0) << "0.5 ms rounds to even";
    // Ten samples in four columns of two: the last two are not looked at.
    const WaveformData four = peaks_from_pcm(samples({1, 2, 3, 4, 5, 6, 7, 8, 9000, 9000}), 4, 1000);
    EXPECT_DOUBLE_EQ(four.peaks.last().second, 8 / 32768.0);
    // With fewer samples than columns, each sample gets its own column and the fourth stays at
    // zero. The stray half sample at the end counts for nothing: three samples at 1000 Hz are 3
    // ms.
    const WaveformData five = peaks_from_pcm(samples({10, 20, 30}) + QByteArray(1, 'x'), 5, 1000);
    EXPECT_EQ(five.peaks.size(), 5);
    EXPECT_EQ(five.peaks.at(3), qMakePair(0.0, 0.0));
    EXPECT_EQ(five.duration_ms, 3);
}

// Samples fed in uneven pieces (odd bytes split across them) give the same
// peaks as the whole buffer; with no length known the columns widen so the
// loudest sample anywhere still shows.
TEST(PeakStream, PiecesMatchTheWholeAndUnknownLengthsWiden)
{
    QByteArray pcm;
    // The values stay between -1000 and 1000, so the 30000 added after the loop stands out
    // wherever it is counted.
    for (int i = 0; i < 5000; ++i)
        pcm += samples({static_cast<qint16>((i * 37) % 2001 - 1000)});
    pcm += samples({30000});
    // 5001 samples in 64 columns make 78 per column, which covers 4992 samples. The closing 30000
    // lies beyond that, both here and in the streams told the length.
    const WaveformData whole = peaks_from_pcm(pcm, 64, 4000);
    for (const qsizetype piece : {qsizetype(1), qsizetype(3), qsizetype(7), qsizetype(4096)}) {
        PeakStream stream(64, 4000, pcm.size() / 2);
        for (qsizetype at = 0; at < pcm.size(); at += piece)
            stream.add_bytes(pcm.constData() + at, std::min(piece, pcm.size() - at));
        const WaveformData w = stream.finish();
        EXPECT_EQ(w.peaks, whole.peaks) << "pieces of " << piece;
        EXPECT_EQ(w.duration_ms, whole.duration_ms);
    }
    // A length of 0 means unknown, so the stream cannot fix its column width in advance.
    PeakStream open_ended(64, 4000, 0);
    open_ended.add_bytes(pcm.constData(), pcm.size());
    open_ended.add_silence(4000);
    const WaveformData w = open_ended.finish();
    ASSERT_EQ(w.peaks.size(), 64);
    double loudest = 0;
    for (const auto& [lo, hi] : w.peaks)
        loudest = std::max(loudest, hi);
    EXPECT_DOUBLE_EQ(loudest, 30000 / 32768.0) << "the last sample is not dropped";
    EXPECT_LT(w.peaks.first().first, -900 / 32768.0) << "the first column holds the first samples";
    // Silence is counted in samples: 5001 + 4000 = 9001 samples at 4000 Hz are 2250.25 ms.
    EXPECT_EQ(w.duration_ms, 2250);

    // A segment that failed part-way is taken back and stands as silence of
    // its length; what came before it stays.
    PeakStream failed(8, 1000, 8000);
    // 8000 samples in 8 columns make 1000 per column, so these 2000 fill columns 0 and 1.
    failed.add_bytes(pcm.constData(), 2000 * 2); // two good columns
    failed.add_bytes(QByteArray(3000 * 2, char(0x7f)).constData(), 3000 * 2);
    // Takes back the last 3000 samples, which leaves the 2000 good ones; 6000 of silence then
    // complete the 8000.
    failed.rewind(3000);
    failed.add_silence(6000);
    const WaveformData f = failed.finish();
    EXPECT_LT(f.peaks.at(1).first, -900 / 32768.0);
    for (int c = 2; c < 8; ++c)
        EXPECT_EQ(f.peaks.at(c), qMakePair(0.0, 0.0)) << "column " << c;
    EXPECT_EQ(f.duration_ms, 8000);
}

TEST(AudioWaveManager, VolumeMuteAndEnvelope)
{
    AudioWaveManager state;
    state.set_volume(1.4);
    EXPECT_EQ(state.volume(), 1.0);
    state.add_envelope_point(0, 0.5);
    EXPECT_DOUBLE_EQ(state.volume_at(100), 0.5);
    state.set_muted(true);
    // Muting overrides both the volume and the envelope.
    EXPECT_EQ(state.volume_at(100), 0.0);
    EXPECT_EQ(state.effective_volume(), 0.0);
}

TEST(AudioWaveService, SilenceThenToneIsDecodedOnceAndFailuresAreNotCached)
{
    QTemporaryDir dir;
    const QString wav = silence_then_tone(dir.filePath("depo.wav"));
    ASSERT_FALSE(wav.isEmpty());
    ffmpeg_locator::set_path_for_tests(counting_ffmpeg(dir));
    AudioWaveService service;
    const WaveformData w = service.get_waveform("s1", {{wav, 6000}});
    ASSERT_EQ(w.peaks.size(), AudioWaveService::COLUMNS);
    EXPECT_NEAR(double(w.duration_ms), 6000.0, 30.0);
    double quiet = 0, loud = 0;
    // The two loops leave out columns 600 to 799, where the silence turns into the tone.
    for (int i = 0; i < 600; ++i)
        quiet = std::max(quiet, w.peaks.at(i).second - w.peaks.at(i).first);
    for (int i = 800; i < 1400; ++i)
        loud = std::min(loud == 0 ? 2.0 : loud, w.peaks.at(i).second - w.peaks.at(i).first);
    EXPECT_LT(quiet, 0.01) << "flat in the silence";
    // A tone peaking at 1/8 swings from -0.125 to 0.125, a spread of about 0.25, so 0.2 leaves
    // some room.
    EXPECT_GT(loud, 0.2) << "high in the tone (the test tone peaks at 1/8)";
    EXPECT_EQ(runs(dir), 1);
    // Other trailing arguments, but the same id and segments: the answer still comes without a new
    // decode.
    service.get_waveform("s1", {{wav, 6000}}, 100, 8000);
    EXPECT_EQ(runs(dir), 1) << "a repeat runs no ffmpeg";

    // A segment that fails is silence of its length, and is tried again.
    const AudioWaveService::Segments broken{{wav, 6000}, {dir.filePath("gone.wav"), 2000}};
    // The missing file still adds its stated length, 6000 + 2000 ms. The caller gets this partial
    // result, but it is not kept.
    const WaveformData partial = service.get_waveform("s2", broken);
    EXPECT_NEAR(double(partial.duration_ms), 8000.0, 30.0);
    EXPECT_FALSE(service.cached("s2"));
    service.drop("s1");
    EXPECT_FALSE(service.cached("s1"));
    // An empty segment list is an error, not an empty waveform. The entry for s1 was dropped just
    // before, so none is there to answer instead.
    EXPECT_THROW(service.get_waveform("s1", {}), std::invalid_argument);
    ffmpeg_locator::set_path_for_tests({});
}

// An ffmpeg that gives loud samples and then fails: what it gave is taken
// back, and the segment is silence of its length.
TEST(AudioWaveService, ASegmentThatFailsPartWayLeavesNothingOfWhatItGave)
{
    QTemporaryDir dir;
    const QString input = dir.filePath("damaged.wav");
    // The input has to exist, so that the failure comes from the decoder and not from a missing
    // file.
    QFile(input).open(QIODevice::WriteOnly);
    const QString fake = dir.filePath("ffmpeg");
    QFile f(fake);
    f.open(QIODevice::WriteOnly);
    // Prints 4000 bytes, which are 2000 near-maximum samples or half a second at 4000 Hz, then
    // reports failure. Any of them left in place would show as a tall column.
    f.write("#!/bin/sh\nhead -c 4000 /dev/zero | tr '\\0' '\\177'\nexit 1\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ffmpeg_locator::set_path_for_tests(fake);
    AudioWaveService service;
    const WaveformData w = service.get_waveform("broken", {{input, 2000}}, 20, 4000);
    // Reset ahead of the assertions, so that a failing one cannot leave the fake decoder set for
    // later tests.
    ffmpeg_locator::set_path_for_tests({});
    ASSERT_EQ(w.peaks.size(), 20);
    for (const auto& column : w.peaks)
        EXPECT_EQ(column, qMakePair(0.0, 0.0));
    EXPECT_EQ(w.duration_ms, 2000);
    EXPECT_FALSE(service.cached("broken"));
}

TEST(AudioWaveService, TheDiskTierAnswersARestartUntilTheFileChanges)
{
    QTemporaryDir dir;
    const QString wav = silence_then_tone(dir.filePath("depo.wav"));
    ASSERT_FALSE(wav.isEmpty());
    ffmpeg_locator::set_path_for_tests(counting_ffmpeg(dir));
    // Setting the root turns the disk tier on; until then results live only in the service's
    // memory.
    derived_cache::set_session_root(dir.filePath("Cache"));
    const AudioWaveService::Segments segments{{wav, 6000}};
    const QString stored = dir.filePath("Cache/video/s9/s9abc/waveform.json");

    const WaveformData first = AudioWaveService().get_waveform("s9abc", segments);
    EXPECT_EQ(runs(dir), 1);
    ASSERT_TRUE(QFileInfo(stored).isFile());

    // Each new service is a restart: no memory, only the disk.
    const WaveformData again = AudioWaveService().get_waveform("s9abc", segments);
    EXPECT_EQ(runs(dir), 1) << "a restart runs no ffmpeg";
    EXPECT_EQ(again.peaks, first.peaks);
    EXPECT_EQ(again.duration_ms, first.duration_ms);

    // A touched file is decoded again, then cached again.
    {
        QFile f(wav);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Only the modification time changes, not the content, so a stored entry depends on the
        // file's time. Qt needs the file open to set it.
        f.setFileTime(QFileInfo(wav).lastModified().addSecs(5), QFileDevice::FileModificationTime);
    }
    AudioWaveService().get_waveform("s9abc", segments);
    EXPECT_EQ(runs(dir), 2) << "touch re-decodes";
    AudioWaveService().get_waveform("s9abc", segments);
    EXPECT_EQ(runs(dir), 2);

    // Cache files that do not hold a waveform are a miss, never an error.
    for (const QByteArray& bad : {QByteArray("{not json"), QByteArray("{\"sample_rate\":4000}"),
                                  QByteArray("{\"sample_rate\":4000,\"columns\":2,\"duration_ms\":5,"
                                             "\"peaks\":[[0,1],\"x\"]}")}) {
        // The three bad contents are text that does not parse, an object without peaks, and a peak
        // of the wrong type. Each decode restores a full waveform, so every turn overwrites a good
        // entry.
        QFile f(stored);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bad);
        f.close();
        const int before = runs(dir);
        const WaveformData w = AudioWaveService().get_waveform("s9abc", segments);
        EXPECT_EQ(runs(dir), before + 1) << bad.constData();
        EXPECT_EQ(w.peaks.size(), AudioWaveService::COLUMNS) << bad.constData();
    }

    // The source changed: its disk entry goes with the memory one.
    AudioWaveService service;
    service.get_waveform("s9abc", segments);
    service.drop("s9abc");
    EXPECT_FALSE(QFileInfo::exists(stored));

    // No case open: no disk tier at all.
    derived_cache::on_case_closed();
    // Each temporary service starts with an empty memory, so without a disk tier both calls have
    // to decode.
    const int before = runs(dir);
    AudioWaveService().get_waveform("s9abc", segments);
    AudioWaveService().get_waveform("s9abc", segments);
    EXPECT_EQ(runs(dir), before + 2);
    EXPECT_FALSE(QFileInfo::exists(stored));
    ffmpeg_locator::set_path_for_tests({});
}

TEST(AudioWaveService, AudioSetUpIsStoredAndRestored)
{
    CaseOnDisk disk;
    AudioWaveService service;
    AudioWaveManager state;
    state.set_volume(0.3);
    state.set_muted(true);
    state.add_envelope_point(500, 0.25);
    service.save_setup(&disk.db(), "s1", state);
    AudioWaveManager back;
    // An id with nothing stored is reported by the return value, not by an error.
    EXPECT_FALSE(service.load_setup(&disk.db(), "other", back));
    ASSERT_TRUE(service.load_setup(&disk.db(), "s1", back));
    EXPECT_DOUBLE_EQ(back.volume(), 0.3);
    EXPECT_TRUE(back.is_muted());
    EXPECT_EQ(back.envelope().points(), state.envelope().points());
}

// A decode that is cancelled kills its ffmpeg at once, also one that would
// print nothing for an hour, and the silence it returns is not cached.
TEST(AudioWaveService, ACancelledDecodeKillsItsFfmpeg)
{
    QTemporaryDir dir;
    const QString fake = dir.filePath("ffmpeg");
    QFile script(fake);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // With exec the sleep takes over the shell's process, so killing the child ends the sleep
    // itself. The number also serves as the mark by which the process is found.
    script.write("#!/bin/sh\nexec sleep 5151\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile media(dir.filePath("long.mkv"));
    ASSERT_TRUE(media.open(QIODevice::WriteOnly));
    media.write("x");
    media.close();
    ffmpeg_locator::set_path_for_tests(fake);
    const auto running = [] { return processes::running_with("5151") > 0; };
    std::atomic_bool cancel = false;
    AudioWaveService service;
    QElapsedTimer clock;
    clock.start();
    // get_waveform blocks until the decode ends, so it runs on its own thread while this one sets
    // the flag. The flag is atomic because both threads use it.
    std::thread worker([&] {
        service.get_waveform(QStringLiteral("s"), {{media.fileName(), 3600000}}, 100, 4000,
                             [&] { return cancel.load(); });
    });
    // Cancelling before the child has started would show nothing about killing it.
    ASSERT_TRUE(QTest::qWaitFor(running, 10000)) << "the decode runs";
    cancel = true;
    worker.join();
    EXPECT_LT(clock.elapsed(), 5000) << "the wait ended with the cancel, not with the child";
    // Polled for up to two seconds, since the process may take a moment to vanish from the process
    // list.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !running(); }, 2000)) << "no ffmpeg is left";
    EXPECT_FALSE(service.cached(QStringLiteral("s"))) << "a cancelled decode is not a waveform";
    ffmpeg_locator::set_path_for_tests({});
}
