#pragma once

#include "core/video/process_runner.h"

#include <QSize>
#include <QString>

#include <functional>
#include <optional>

// What the ffmpeg program says about a file (its banner on standard error
// for `-i`), and the working copy of a video that does not decode or seek
// well. Every input is "file:" with its absolute path under a file-only
// protocol whitelist. Blocking: run off the GUI thread.
namespace media_probe {

inline constexpr int PROBE_DEADLINE_MS = 20000;

struct Facts
{
    qint64 duration_ms = 0;
    bool has_video = false;
    bool has_audio = false;
    QString video_codec;
    QSize frame_size;
    double fps = 0.0;
};

// The pixel format of a stream line's rest ("h264 (High), yuv420p(tv,
// bt709), 1920x1080" gives "yuv420p"); empty for a line of one field.
QString pixel_format(const QString& stream_rest);
// The banner's facts; none without a duration or a decodable video stream
// (its first video stream has a pixel format, and not "none").
std::optional<Facts> parse(const QString& banner);
// The argument that names a local file to ffmpeg; empty for anything that
// is not an existing regular file (URLs, "-", folders, missing files).
QString input_argument(const QString& path);
// Runs `ffmpeg -i`; none with `error` set when it fails, hangs or floods.
std::optional<Facts> probe(const QString& path, QString* error = nullptr);
// vc1, h265, hevc, wmv1, wmv2, wmv3.
bool needs_normalize(const QString& video_codec);

// Transcodes `input` to a VP9/Opus WebM at `destination` through a hidden
// part file beside it, renamed without replacing when complete; the part is
// removed on failure or cancel. `progress` gets the output time in ms.
bool normalize(const QString& input, const QString& destination, const std::function<bool()>& cancelled = {},
               const std::function<void(qint64 out_ms)>& progress = {}, QString* error = nullptr);

} // namespace media_probe
