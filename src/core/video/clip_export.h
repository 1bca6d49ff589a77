#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Writing a stretch of a source (global ms) to a new file with the ffmpeg
// program: a clip in a royalty-free preset, the audio alone, or one frame as
// PNG. Stretches crossing segment files are cut from each file on the
// segments' own start times (a gap between files is left out) and joined in
// one run; sound is joined only from files that have it, silence standing
// in for the others. Output goes to a part file beside the target with the
// muxer named, renamed over the target only on success. Blocking: run on a
// worker thread.
namespace clip_export {

struct Segment
{
    QString path;
    qint64 start_ms = 0;
    qint64 duration_ms = 0;
    bool has_audio = true;
};

struct Slice
{
    QString path;
    qint64 from_ms = 0; // local to the file
    qint64 to_ms = 0;
    bool has_audio = true;
};

struct Preset
{
    const char* key;
    const char* label;
    const char* extension;
    QStringList arguments;
    const char* encoder;
    const char* muxer;
};

const QList<Preset>& video_presets();
const QList<Preset>& audio_presets();
// Found once per process with `ffmpeg -encoders` (15 s); empty on failure.
const QSet<QString>& available_encoders();
QList<Preset> available_video_presets();
QList<Preset> available_audio_presets();

// The overlap of [min(a, b), max(a, b)) with each segment, in file time.
QList<Slice> slices(const QList<Segment>& segments, qint64 a_ms, qint64 b_ms);
// The file and local time showing a global time; none in a gap or past the end.
std::optional<std::pair<QString, qint64>> locate(const QList<Segment>& segments, qint64 ms);
QString seconds3(qint64 ms); // "1.500"
QString seconds_short(qint64 ms); // "1.5", "0.0", "0.125"

// The ffmpeg arguments (without the program) writing `slices` to `output`
// with `muxer`; `video` false: audio only.
QStringList plan(const QList<Slice>& slices, const Preset& preset, bool video, const QString& output);

using Progress = std::function<void(int percent)>;
using Cancelled = std::function<bool()>;

// Unknown keys throw std::invalid_argument; a missing encoder, an empty
// range and a failing or cancelled run answer false and leave no file.
bool export_clip(const QList<Segment>& segments, qint64 in_ms, qint64 out_ms, const QString& output,
                 const QString& preset_key = QStringLiteral("webm_vp9"), const Progress& progress = {},
                 const Cancelled& cancelled = {});
bool export_audio(const QList<Segment>& segments, qint64 in_ms, qint64 out_ms, const QString& output,
                  const QString& preset_key = QStringLiteral("opus"), const Progress& progress = {},
                  const Cancelled& cancelled = {});
bool export_frame(const QList<Segment>& segments, qint64 ms, const QString& output);

} // namespace clip_export
