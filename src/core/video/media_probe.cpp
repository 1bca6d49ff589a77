/*
 * Turns ffmpeg's text output into facts about a video and uses the same program to make a working
 * copy. Both blocking entry points, `probe` and `normalize`, first pass their path through
 * `input_argument`, and an empty answer ends the call before a process starts. `probe` hands the
 * banner from standard error to `parse`, which leans on `pixel_format` to tell a decodable stream
 * from a dead one. `normalize` reserves a part file, lets the transcoder fill it, and gives it the
 * real name through `land_working_copy` only after a clean exit.
 */
#include "core/video/media_probe.h"

#include "core/diagnostics/redaction.h"
#include "core/storage/part_file.h"
#include "core/storage/storage_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

void set_error(QString* error, const QString& text)
{
    // The reason is optional: a caller that passes null still learns of the failure from the
    // return value.
    if (error)
        *error = text;
}

} // namespace

QString media_probe::pixel_format(const QString& stream_rest)
{
    // Fields are split at commas outside parentheses: "yuv420p(tv, bt709)"
    // is one field.
    QStringList fields;
    QString field;
    // Counts open parentheses. The clamp at 0 keeps a stray ")" from making the depth negative,
    // which would stop later commas from splitting.
    int depth = 0;
    for (const QChar c : stream_rest) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            depth = std::max(0, depth - 1);
        if (c == QLatin1Char(',') && depth == 0) {
            fields.append(field.trimmed());
            field.clear();
        } else {
            field.append(c);
        }
    }
    // The last field has no comma behind it, so it is added here. An empty input therefore gives
    // one empty field and falls out at the size test.
    fields.append(field.trimmed());
    if (fields.size() < 2)
        return {};
    const QString& second = fields.at(1);
    // Without a parenthesis `indexOf` gives -1, and `left(-1)` returns the whole string, so
    // "yuv420p" and "yuv420p(tv, bt709)" both end as "yuv420p".
    return second.left(second.indexOf(QLatin1Char('('))).trimmed();
}

std::optional<media_probe::Facts> media_probe::parse(const QString& banner)
{
    // The hours may have any number of digits and the fraction may be missing. "Duration: N/A"
    // does not match, which makes `parse` answer none.
    static const QRegularExpression duration(QStringLiteral(R"(Duration:\s*(\d+):(\d\d):(\d\d)(?:\.(\d+))?)"));
    // Multiline mode anchors the pattern at each line of the banner. "Stream #0:0(und): Video:
    // h264 (High), yuv420p" captures "Video" and then "h264 (High), yuv420p", the rest that the
    // patterns below search.
    static const QRegularExpression stream(QStringLiteral(R"(^\s*Stream #\d+:\d+.*?: (\w+): (.*)$)"),
                                           QRegularExpression::MultilineOption);
    static const QRegularExpression codec(QStringLiteral(R"(^([A-Za-z0-9_]+))"));
    // The comma in front and the two-digit minimum keep a hexadecimal codec tag such as
    // "0x31637661" from being read as a frame size.
    static const QRegularExpression size(QStringLiteral(R"(,\s*(\d{2,5})x(\d{2,5})[\s,\[])"));
    static const QRegularExpression rate(QStringLiteral(R"(,\s*([\d.]+)\s*fps)"));
    const QRegularExpressionMatch d = duration.match(banner);
    // The first video stream decides. A sound file's cover art is listed as
    // a video stream "(attached pic)": it is no video to play, and a video
    // beside it is.
    QString rest;
    bool has_audio = false;
    bool found = false;
    // The loop goes on after the video stream is found, because an audio stream may be listed
    // behind it.
    for (QRegularExpressionMatchIterator it = stream.globalMatch(banner); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString type = m.captured(1);
        if (type.compare(QLatin1String("audio"), Qt::CaseInsensitive) == 0)
            has_audio = true;
        if (found || type.compare(QLatin1String("video"), Qt::CaseInsensitive) != 0 ||
            m.captured(2).contains(QLatin1String("(attached pic)")))
            continue;
        rest = m.captured(2).trimmed();
        found = true;
    }
    // A file cut short behind a good header still lists its video stream,
    // with the pixel format "none": there is nothing to decode.
    const QString format = pixel_format(rest);
    if (!d.hasMatch() || !found || format.isEmpty() || format == QLatin1String("none"))
        return std::nullopt;
    Facts f;
    QString fraction = d.captured(4);
    // Pads or cuts the fraction to exactly three digits so that it reads as milliseconds: "5"
    // becomes "500", "04" becomes "040", and a missing fraction becomes "000".
    fraction = (fraction + QStringLiteral("000")).left(3);
    // "00:01:02.50" gives ((0 * 60 + 1) * 60 + 2) * 1000 + 500 = 62500.
    f.duration_ms = ((d.captured(1).toLongLong() * 60 + d.captured(2).toLongLong()) * 60 + d.captured(3).toLongLong()) *
            1000 +
        fraction.toLongLong();
    f.has_video = true;
    f.video_codec = codec.match(rest).captured(1);
    // Size and rate are extras: when the stream line lacks them, the fields keep their defaults
    // and the facts still count.
    if (const QRegularExpressionMatch s = size.match(rest); s.hasMatch())
        f.frame_size = QSize(s.captured(1).toInt(), s.captured(2).toInt());
    if (const QRegularExpressionMatch r = rate.match(rest); r.hasMatch())
        f.fps = r.captured(1).toDouble();
    f.has_audio = has_audio;
    return f;
}

QString media_probe::input_argument(const QString& path)
{
    // These are refused by their text alone, before the file system is asked: ffmpeg reads "-" as
    // standard input and "://" as a protocol.
    if (path.isEmpty() || path == QLatin1String("-") || path.contains(QLatin1String("://")))
        return {};
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    // The explicit prefix and absolute path keep a file name that holds a colon or starts with a
    // dash from being taken for a protocol or an option.
    return QStringLiteral("file:") + QDir::cleanPath(info.absoluteFilePath());
}

std::optional<media_probe::Facts> media_probe::probe(const QString& path, QString* error)
{
    const QString input = input_argument(path);
    if (input.isEmpty()) {
        set_error(error, QStringLiteral("not a local file"));
        return std::nullopt;
    }
    ProcessRunner::Options o;
    o.program = ffmpeg_locator::path();
    o.arguments = {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-protocol_whitelist"),
                   QStringLiteral("file"),         QStringLiteral("-i"),       input};
    o.deadline_ms = PROBE_DEADLINE_MS;
    // Only the first 64 KiB of the banner reach `parse`; a stream listed beyond that is not seen.
    o.error_cap = 64 * 1024;
    const ProcessRunner::Result r = ProcessRunner::run(o);
    if (r.outcome == ProcessRunner::Outcome::TimedOut) {
        set_error(error, QStringLiteral("the probe took longer than 20 s"));
        return std::nullopt;
    }
    // Only the outcome is tested, not `ok()`: ffmpeg given an input and no output prints its
    // banner and then exits with an error code, so a good probe also ends non-zero.
    if (r.outcome != ProcessRunner::Outcome::Finished) {
        set_error(error, QStringLiteral("ffmpeg could not be run"));
        return std::nullopt;
    }
    std::optional<Facts> facts = parse(QString::fromUtf8(r.error_text));
    if (!facts)
        set_error(error, QStringLiteral("no decodable video stream"));
    return facts;
}

bool media_probe::needs_normalize(const QString& video_codec)
{
    static const QStringList awkward{"vc1", "h265", "hevc", "wmv1", "wmv2", "wmv3"};
    // The list is in lower case, so the name is lowered before the lookup; a new entry must be
    // lower case too.
    return awkward.contains(video_codec.toLower());
}

namespace {

// The transcoder's bytes on the disk before the working copy takes its name,
// and that name with its folder: a power cut never leaves a short copy to play.
bool land_working_copy(const QString& part, const QString& destination)
{
    // Remembers whether the destination is ours. If the rename is refused, the file under that
    // name belongs to someone else and must stay; if the folder sync throws after the rename, the
    // new file is removed again.
    bool named = false;
    try {
        // The contents are synced before the rename, and the folder after it, so the name cannot
        // reach the disk ahead of the bytes.
        part_file::sync_path(part);
        named = part_file::rename_no_replace(part, destination);
        if (named)
            part_file::sync_folder(QFileInfo(destination).absolutePath());
        return named;
    } catch (const StorageError&) {
        if (named)
            QFile::remove(destination);
        return false;
    }
}

} // namespace

bool media_probe::normalize(const QString& input, const QString& destination, const std::function<bool()>& cancelled,
                            const std::function<void(qint64)>& progress, QString* error)
{
    const QString in = input_argument(input);
    if (in.isEmpty()) {
        set_error(error, QStringLiteral("not a local file"));
        return false;
    }
    // Spares a long transcode that could not land. A file that appears later is still caught by
    // the rename that does not replace.
    if (QFileInfo::exists(destination)) {
        set_error(error, QStringLiteral("the working copy exists"));
        return false;
    }
    QString part;
    // Held open, with the part's lock, while the transcoder fills it: a sweep
    // beside it takes only parts whose writer is gone.
    QFile held;
    try {
        part = part_file::create(destination, held);
    } catch (const std::exception& e) {
        set_error(error, redact_text(QString::fromUtf8(e.what())));
        return false;
    }
    ProcessRunner::Options o;
    o.program = ffmpeg_locator::path();
    // "-y" is needed because the part file already exists and "-nostdin" leaves nobody to confirm.
    // The "?" in each map lets a missing stream pass, so a silent video still works. "-f webm"
    // sets the container without relying on the part's name, and "-progress pipe:1" sends the
    // key=value lines that `on_line` reads.
    o.arguments = {QStringLiteral("-hide_banner"),
                   QStringLiteral("-loglevel"),
                   QStringLiteral("error"),
                   QStringLiteral("-nostdin"),
                   QStringLiteral("-y"),
                   QStringLiteral("-protocol_whitelist"),
                   QStringLiteral("file"),
                   QStringLiteral("-i"),
                   in,
                   QStringLiteral("-map"),
                   QStringLiteral("0:v:0?"),
                   QStringLiteral("-map"),
                   QStringLiteral("0:a:0?"),
                   QStringLiteral("-c:v"),
                   QStringLiteral("libvpx-vp9"),
                   QStringLiteral("-deadline"),
                   QStringLiteral("realtime"),
                   QStringLiteral("-cpu-used"),
                   QStringLiteral("5"),
                   QStringLiteral("-row-mt"),
                   QStringLiteral("1"),
                   QStringLiteral("-b:v"),
                   QStringLiteral("2M"),
                   QStringLiteral("-c:a"),
                   QStringLiteral("libopus"),
                   QStringLiteral("-b:a"),
                   QStringLiteral("128k"),
                   QStringLiteral("-progress"),
                   QStringLiteral("pipe:1"),
                   QStringLiteral("-nostats"),
                   QStringLiteral("-f"),
                   QStringLiteral("webm"),
                   QStringLiteral("file:") + part};
    o.cancelled = cancelled;
    // The prefix is 12 characters long and the value is in microseconds: "out_time_us=2500000"
    // reports 2500. Capturing `progress` by reference is fine because `run` returns before this
    // function does.
    o.on_line = [&progress](const QByteArray& line) {
        if (progress && line.startsWith("out_time_us="))
            progress(line.mid(12).toLongLong() / 1000);
    };
    const ProcessRunner::Result r = ProcessRunner::run(o);
    // The landing is tried only after a clean exit. Whichever step failed, the part goes, and a
    // failed landing is reported as a failed transcode.
    if (!r.ok() || !land_working_copy(part, destination)) {
        QFile::remove(part);
        set_error(error,
                  r.outcome == ProcessRunner::Outcome::Cancelled ? QStringLiteral("cancelled")
                                                                 : QStringLiteral("the transcode failed"));
        return false;
    }
    return true;
}
