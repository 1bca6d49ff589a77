/*
 * Cuts a time range out of a list of segment files, or grabs one frame, by building an ffmpeg
 * command line and running it into a part file that then replaces the target. An export looks up
 * its preset, slices turns the global range into per-file ranges, plan turns those into arguments,
 * and run_to_part runs them and reports progress. The frame export skips the presets and slices
 * and goes from locate straight to run_to_part. The state kept between calls is process-wide: the
 * two preset tables and the set of encoders found by one ffmpeg probe.
 */
#include "core/video/clip_export.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/storage/owner_only.h"
#include "core/storage/part_file.h"
#include "core/storage/storage_error.h"
#include "core/video/media_probe.h"
#include "core/video/process_runner.h"

#include <QFile>
#include <QMutex>

#include <cstdio>
#include <stdexcept>

namespace {

Logger& logger = get_logger("core.video.clip_export");

// Gives a pointer into the table, or null for an unknown key. The pointer stays valid because the
// preset tables are never destroyed or changed.
const clip_export::Preset* find(const QList<clip_export::Preset>& table, const QString& key)
{
    for (const clip_export::Preset& p : table)
        if (key == QLatin1String(p.key))
            return &p;
    return nullptr;
}

// Every input a local file under the file protocol only.
QStringList input(const QString& path)
{
    return {QStringLiteral("-protocol_whitelist"), QStringLiteral("file"), QStringLiteral("-i"),
            media_probe::input_argument(path)};
}

// Turns a sync failure into false, so run_to_part can treat it like any failed run and remove the
// part file.
bool synced(const QString& part)
{
    try {
        part_file::sync_path(part);
        return true;
    } catch (const StorageError& e) {
        logger.warning(QStringLiteral("ffmpeg export not synced: %1").arg(redact_text(e.message())));
        return false;
    }
}

// The shared last step of every export. It creates the part file, lets ffmpeg fill it, syncs it
// and renames it over the target; a failure in the run, the sync or the rename removes the part
// and leaves the target as it was.
bool run_to_part(const QStringList& arguments_before_output, const QString& output, const QString& muxer,
                 qint64 total_ms, const clip_export::Progress& progress, const clip_export::Cancelled& cancelled)
{
    QString part;
    {
        // The inner block closes this handle before ffmpeg opens the same path for writing.
        QFile out;
        try {
            part = part_file::create(output, out);
            // A clip exported into the owner-only case folder is owner-only too.
            owner_only::match_folder(out, output);
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("ffmpeg export failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
            return false;
        }
    }
    ProcessRunner::Options o;
    o.program = ffmpeg_locator::path();
    o.arguments = arguments_before_output;
    // The -y is needed because the part file already exists. The muxer is named since ffmpeg would
    // otherwise guess the format from the file name, and the "file:" prefix stops a colon in the
    // path from being read as a protocol.
    o.arguments << QStringLiteral("-progress") << QStringLiteral("pipe:1") << QStringLiteral("-nostats")
                << QStringLiteral("-f") << muxer << QStringLiteral("-y") << QStringLiteral("file:") + part;
    o.cancelled = cancelled;
    // With -progress, ffmpeg writes key=value lines to standard output; the one used here gives
    // the output time in microseconds.
    o.on_line = [&](const QByteArray& line) {
        if (!progress || total_ms <= 0 || !line.startsWith("out_time_us="))
            return;
        bool ok = false;
        // The prefix is 12 characters long. A value that is not a number, such as "N/A", is
        // skipped through ok.
        const qint64 us = line.mid(12).toLongLong(&ok);
        // At 1500000 us of a 6000 ms export this gives 1500 * 100 / 6000 = 25. The cap of 99 keeps
        // 100 for the moment the target is really in place.
        if (ok && us >= 0)
            progress(static_cast<int>(std::min<qint64>(99, us / 1000 * 100 / total_ms)));
    };
    const ProcessRunner::Result r = ProcessRunner::run(o);
    // The user chose the target in a save window: it is replaced, at once,
    // but only by bytes already on the disk, never by a short file.
    const bool ok = r.ok() && synced(part) &&
        std::rename(QFile::encodeName(part).constData(), QFile::encodeName(output).constData()) == 0;
    if (!ok) {
        QFile::remove(part);
        // Only a run that ended by itself with an error code is logged here. A cancelled run is no
        // error worth a warning, and synced has logged its own failure.
        if (r.outcome == ProcessRunner::Outcome::Finished && r.exit_code != 0)
            logger.warning(
                QStringLiteral("ffmpeg export failed: %1").arg(redact_text(QString::fromUtf8(r.error_text)).left(300)));
        return false;
    }
    if (progress)
        progress(100);
    return true;
}

// Shared by the video and audio exports. All checks come before run_to_part, so a refused export
// creates no part file.
bool export_range(const QList<clip_export::Segment>& segments, qint64 in_ms, qint64 out_ms, const QString& output,
                  const clip_export::Preset& preset, bool video, const clip_export::Progress& progress,
                  const clip_export::Cancelled& cancelled)
{
    if (!clip_export::available_encoders().contains(QLatin1String(preset.encoder))) {
        logger.warning(QStringLiteral("encoder %1 unavailable; cannot export %2")
                           .arg(QLatin1String(preset.encoder), QLatin1String(preset.key)));
        return false;
    }
    const QList<clip_export::Slice> cut = clip_export::slices(segments, in_ms, out_ms);
    if (cut.isEmpty())
        return false;
    // One unusable file refuses the whole export; leaving it out would give a clip with a silent
    // jump in it.
    for (const clip_export::Slice& s : cut)
        if (media_probe::input_argument(s.path).isEmpty())
            return false;
    // The summed length of the slices, not out minus in, because gaps between files are not
    // written. Progress is measured against it.
    qint64 total = 0;
    for (const clip_export::Slice& s : cut)
        total += s.to_ms - s.from_ms;
    return run_to_part(clip_export::plan(cut, preset, video, output), output, QLatin1String(preset.muxer), total,
                       progress, cancelled);
}

} // namespace

// The encoder field must be the name given after "-c:v", since it is what gets compared with the
// ffmpeg listing. For VP9 and AV1, "-b:v 0" with a crf asks for constant quality, while VP8 pairs
// its crf with a real bitrate.
const QList<clip_export::Preset>& clip_export::video_presets()
{
    static const QList<Preset>* table = new QList<Preset>{
        {"webm_vp9",
         "WebM (VP9 + Opus)",
         ".webm",
         {"-c:v", "libvpx-vp9", "-b:v", "0", "-crf", "32", "-row-mt", "1", "-c:a", "libopus", "-b:a", "128k"},
         "libvpx-vp9",
         "webm"},
        {"webm_vp8",
         "WebM (VP8 + Vorbis)",
         ".webm",
         {"-c:v", "libvpx", "-b:v", "1M", "-crf", "10", "-c:a", "libvorbis"},
         "libvpx",
         "webm"},
        {"av1_mkv",
         "AV1 (MKV + Opus)",
         ".mkv",
         {"-c:v", "libaom-av1", "-b:v", "0", "-crf", "34", "-c:a", "libopus", "-b:a", "128k"},
         "libaom-av1",
         "matroska"},
    };
    return *table;
}

// Each entry carries -vn, so a single-file export, which maps no streams itself, does not take the
// picture along.
const QList<clip_export::Preset>& clip_export::audio_presets()
{
    static const QList<Preset>* table = new QList<Preset>{
        {"opus", "Opus", ".opus", {"-vn", "-c:a", "libopus", "-b:a", "128k"}, "libopus", "opus"},
        {"vorbis", "Ogg Vorbis", ".ogg", {"-vn", "-c:a", "libvorbis"}, "libvorbis", "ogg"},
        {"flac", "FLAC (lossless)", ".flac", {"-vn", "-c:a", "flac"}, "flac", "flac"},
        {"wav", "WAV (PCM)", ".wav", {"-vn", "-c:a", "pcm_s16le"}, "pcm_s16le", "wav"},
    };
    return *table;
}

// The first caller runs the probe while holding the lock, and others wait for its result. The
// reference may be used after the lock is released because the set does not change once filled.
const QSet<QString>& clip_export::available_encoders()
{
    // Allocated once and never destroyed, like every process-wide single.
    static QMutex* lock = new QMutex;
    static std::optional<QSet<QString>>* found = new std::optional<QSet<QString>>;
    QMutexLocker hold(lock);
    if (!*found) {
        // The set exists before the probe runs, so a failed probe leaves an empty set that later
        // calls return without trying again.
        found->emplace();
        QByteArray listing;
        ProcessRunner::Options o;
        o.program = ffmpeg_locator::path();
        o.arguments = {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")};
        o.deadline_ms = 15000;
        o.on_line = [&listing](const QByteArray& line) { listing += line + '\n'; };
        const ProcessRunner::Result r = ProcessRunner::run(o);
        if (!r.ok()) {
            logger.warning(
                QStringLiteral("encoder probe failed: %1").arg(redact_text(QString::fromUtf8(r.error_text)).left(200)));
        } else {
            // A listing line such as " V....D libvpx-vp9 text" becomes fields after simplified
            // drops the leading space: the flags come first, the name second.
            for (const QByteArray& line : listing.split('\n')) {
                const QList<QByteArray> fields = line.simplified().split(' ');
                // The first flag is V, A or S for video, audio or subtitles. The size test skips
                // blank lines, which split into one empty field.
                if (fields.size() >= 2 && !fields.first().isEmpty() && QByteArray("VAS").contains(fields.first().at(0)))
                    (*found)->insert(QString::fromLatin1(fields.at(1)));
            }
        }
    }
    return **found;
}

// Keeps the table's order. The first call in the process may block while the encoders are probed.
QList<clip_export::Preset> clip_export::available_video_presets()
{
    QList<Preset> out;
    for (const Preset& p : video_presets())
        if (available_encoders().contains(QLatin1String(p.encoder)))
            out << p;
    return out;
}

QList<clip_export::Preset> clip_export::available_audio_presets()
{
    QList<Preset> out;
    for (const Preset& p : audio_presets())
        if (available_encoders().contains(QLatin1String(p.encoder)))
            out << p;
    return out;
}

// The two marks may come in either order. With files at 0-1000 and 1000-3000 ms, the range
// 500-1500 gives 500-1000 of the first and 0-500 of the second. The result follows the order of
// the segments given.
QList<clip_export::Slice> clip_export::slices(const QList<Segment>& segments, qint64 a_ms, qint64 b_ms)
{
    const qint64 lo = std::min(a_ms, b_ms);
    const qint64 hi = std::max(a_ms, b_ms);
    QList<Slice> out;
    for (const Segment& s : segments) {
        const qint64 start = s.start_ms;
        // A negative duration counts as zero, so such a segment can never overlap the range.
        const qint64 end = start + std::max<qint64>(0, s.duration_ms);
        const qint64 from = std::max(lo, start);
        const qint64 to = std::min(hi, end);
        // Strictly greater, so files that merely touch the range add no empty slice. Subtracting
        // start turns global time into file time.
        if (to > from)
            out << Slice{s.path, from - start, to - start, s.has_audio};
    }
    return out;
}

// The end is exclusive: with a segment at 1000 ms lasting 500 ms, 1200 gives local time 200, while
// 1500 belongs to the next segment, if one starts there.
std::optional<std::pair<QString, qint64>> clip_export::locate(const QList<Segment>& segments, qint64 ms)
{
    for (const Segment& s : segments)
        if (ms >= s.start_ms && ms < s.start_ms + std::max<qint64>(0, s.duration_ms))
            return std::make_pair(s.path, ms - s.start_ms);
    return std::nullopt;
}

// QString::number writes a dot whatever the user's locale, which ffmpeg needs.
QString clip_export::seconds3(qint64 ms) { return QString::number(ms / 1000.0, 'f', 3); }

// Drops trailing zeros but keeps one digit after the dot: 1500 goes from "1.500" to "1.50" to
// "1.5", and 10000 stops at "10.0".
QString clip_export::seconds_short(qint64 ms)
{
    QString text = QString::number(ms / 1000.0, 'f', 3);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    return text;
}

// One slice is cut with plain seek options; several need a filter graph that trims and joins them.
// The output path is left to run_to_part, which appends it last.
QStringList clip_export::plan(const QList<Slice>& cut, const Preset& preset, bool video, const QString&)
{
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                     QStringLiteral("error")};
    const bool any_audio = std::any_of(cut.cbegin(), cut.cend(), [](const Slice& s) { return s.has_audio; });
    if (cut.size() == 1) {
        const Slice& s = cut.first();
        // Placed before the input, -ss seeks in the file and the output starts at zero, so -t
        // takes a length and not an end time. A slice of 2000-5000 ms becomes "-ss 2.000" and "-t
        // 3.000".
        args << QStringLiteral("-ss") << seconds3(s.from_ms) << input(s.path) << QStringLiteral("-t")
             << seconds3(s.to_ms - s.from_ms) << preset.arguments;
        if (!any_audio)
            args << QStringLiteral("-an");
        return args;
    }
    // Each slice gets its own input, even when two share a file, so the input number in the graph
    // equals the slice's index below.
    for (const Slice& s : cut)
        args << input(s.path);
    QStringList parts;
    QString labels;
    for (int i = 0; i < cut.size(); ++i) {
        const Slice& s = cut.at(i);
        const QString a = seconds_short(s.from_ms);
        const QString b = seconds_short(s.to_ms);
        // After trim the frames keep their old times; setpts moves them back to zero, as concat
        // expects of each part.
        if (video)
            parts << QStringLiteral("[%1:v]trim=start=%2:end=%3,setpts=PTS-STARTPTS[v%1]").arg(i).arg(a, b);
        if (any_audio) {
            // Sound is brought to 48000 Hz stereo in both branches, because concat wants the same
            // audio format from every part.
            if (s.has_audio)
                parts << QStringLiteral("[%1:a]atrim=start=%2:end=%3,asetpts=PTS-STARTPTS,aresample=48000,"
                                        "aformat=channel_layouts=stereo[a%1]")
                             .arg(i)
                             .arg(a, b);
            else // a file without sound: silence of its length keeps the joins in step
                parts << QStringLiteral("aevalsrc=0|0:d=%2:s=48000,aformat=channel_layouts=stereo[a%1]")
                             .arg(i)
                             .arg(seconds_short(s.to_ms - s.from_ms));
        }
        // concat reads its inputs part by part, picture before sound, so the labels must run
        // [v0][a0][v1][a1].
        if (video)
            labels += QStringLiteral("[v%1]").arg(i);
        if (any_audio)
            labels += QStringLiteral("[a%1]").arg(i);
    }
    QString outputs;
    if (video)
        outputs += QStringLiteral("[v]");
    if (any_audio)
        outputs += QStringLiteral("[a]");
    // The n, v and a counts must match the labels gathered above. Three slices with picture and
    // sound give "concat=n=3:v=1:a=1[v][a]".
    parts << labels +
            QStringLiteral("concat=n=%1:v=%2:a=%3%4")
                .arg(cut.size())
                .arg(video ? 1 : 0)
                .arg(any_audio ? 1 : 0)
                .arg(outputs);
    args << QStringLiteral("-filter_complex") << parts.join(QLatin1Char(';'));
    if (video)
        args << QStringLiteral("-map") << QStringLiteral("[v]");
    if (any_audio)
        args << QStringLiteral("-map") << QStringLiteral("[a]");
    // ffmpeg applies options to the file that follows them, so the preset must come after all
    // inputs to act on the output.
    args << preset.arguments;
    return args;
}

// The key is checked before anything else, so an unknown one throws even when the range is empty.
bool clip_export::export_clip(const QList<Segment>& segments, qint64 in_ms, qint64 out_ms, const QString& output,
                              const QString& preset_key, const Progress& progress, const Cancelled& cancelled)
{
    const Preset* preset = find(video_presets(), preset_key);
    if (!preset)
        throw std::invalid_argument("unknown video preset '" + preset_key.toStdString() + "'");
    return export_range(segments, in_ms, out_ms, output, *preset, true, progress, cancelled);
}

bool clip_export::export_audio(const QList<Segment>& segments, qint64 in_ms, qint64 out_ms, const QString& output,
                               const QString& preset_key, const Progress& progress, const Cancelled& cancelled)
{
    const Preset* preset = find(audio_presets(), preset_key);
    if (!preset)
        throw std::invalid_argument("unknown audio preset '" + preset_key.toStdString() + "'");
    const QList<Slice> cut = slices(segments, in_ms, out_ms);
    // Also true for an empty list, so an empty range ends here. Past this point at least one slice
    // has sound, so plan never builds a graph with neither picture nor sound.
    if (std::none_of(cut.cbegin(), cut.cend(), [](const Slice& s) { return s.has_audio; }))
        return false;
    if (!available_encoders().contains(QLatin1String(preset->encoder)))
        return false;
    return export_range(segments, in_ms, out_ms, output, *preset, false, progress, cancelled);
}

// False in a gap, past the end or for an unusable file.
bool clip_export::export_frame(const QList<Segment>& segments, qint64 ms, const QString& output)
{
    const std::optional<std::pair<QString, qint64>> at = locate(segments, ms);
    if (!at || media_probe::input_argument(at->first).isEmpty())
        return false;
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                     QStringLiteral("error"),        QStringLiteral("-ss"),      seconds3(at->second)};
    // The -update option makes the image2 muxer write to the plain file name given, where it would
    // otherwise expect a numbered pattern.
    args << input(at->first) << QStringLiteral("-frames:v") << QStringLiteral("1") << QStringLiteral("-update")
         << QStringLiteral("1") << QStringLiteral("-c:v") << QStringLiteral("png");
    // A total of 0 and an empty callback switch progress off, and without a cancel test this run
    // cannot be cancelled.
    return run_to_part(args, output, QStringLiteral("image2"), 0, {}, {});
}
