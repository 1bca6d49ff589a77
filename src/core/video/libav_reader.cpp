#include "core/video/libav_reader.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstdarg>
#include <cstring>
#include <mutex>

namespace {

// libav's own messages may name the file (the matter, the witness): they go
// through the logger, redacted, never straight to standard error.
void route_av_log(void* avcl, int level, const char* fmt, va_list args)
{
    if (level > AV_LOG_WARNING)
        return;
    char line[1024] = {};
    int prefix = 1;
    av_log_format_line(avcl, level, fmt, args, line, sizeof line, &prefix);
    static Logger& log = get_logger("core.video.libav");
    log.debug(redact_text(QString::fromUtf8(line).trimmed()));
}

void install_av_log()
{
    static std::once_flag once;
    std::call_once(once, []() { av_log_set_callback(route_av_log); });
}

QString av_error_text(int code)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

void set_error(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

struct LibavReader::State
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* decoded = nullptr;
    // A frame decoded past a seek target, handed out by the next `next`.
    AVFrame* ahead = nullptr;
    bool has_ahead = false;
    int stream = -1;
    AVRational time_base{1, 1000};
    qint64 start_pts = 0;
    bool draining = false;
    MediaFacts facts;

    ~State() { reset(); }

    void reset()
    {
        sws_freeContext(scaler);
        scaler = nullptr;
        av_frame_free(&decoded);
        av_frame_free(&ahead);
        has_ahead = false;
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        stream = -1;
        draining = false;
        facts = {};
    }

    qint64 to_ms(int64_t pts) const
    {
        if (pts == AV_NOPTS_VALUE)
            return 0;
        return av_rescale_q(pts - start_pts, time_base, AVRational{1, 1000});
    }

    // Decodes the next frame into `decoded`; false at the end or on error.
    bool decode_one()
    {
        for (;;) {
            const int got = avcodec_receive_frame(codec, decoded);
            if (got == 0)
                return true;
            if (got != AVERROR(EAGAIN))
                return false;
            if (draining)
                return false;
            const int read = av_read_frame(format, packet);
            if (read < 0) {
                draining = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream)
                avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
        }
    }

    std::optional<DecodedFrame> convert()
    {
        const int w = decoded->width;
        const int h = decoded->height;
        if (w <= 0 || h <= 0)
            return std::nullopt;
        scaler = sws_getCachedContext(scaler, w, h, static_cast<AVPixelFormat>(decoded->format), w, h, AV_PIX_FMT_BGRA,
                                      SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler)
            return std::nullopt;
        QVideoFrame frame(QVideoFrameFormat(QSize(w, h), QVideoFrameFormat::Format_BGRA8888));
        if (!frame.map(QVideoFrame::WriteOnly))
            return std::nullopt;
        uint8_t* planes[4] = {frame.bits(0), nullptr, nullptr, nullptr};
        int strides[4] = {frame.bytesPerLine(0), 0, 0, 0};
        sws_scale(scaler, decoded->data, decoded->linesize, 0, h, planes, strides);
        frame.unmap();
        const int64_t pts = decoded->best_effort_timestamp;
        const qint64 ms = to_ms(pts);
        frame.setStartTime(ms * 1000);
        return DecodedFrame{frame, ms};
    }
};

LibavReader::LibavReader() : d(std::make_unique<State>()) { install_av_log(); }

LibavReader::~LibavReader() = default;

bool LibavReader::open(const QString& path, QString* error)
{
    close();
    const QFileInfo info(path);
    // Only a local file: no URL, no "-" for standard input.
    if (path.isEmpty() || path == QLatin1String("-") || path.contains(QLatin1String("://")) || !info.isFile()) {
        set_error(error, QStringLiteral("not a local file: %1").arg(redact_path(path)));
        return false;
    }
    const QByteArray url = "file:" + QDir::cleanPath(info.absoluteFilePath()).toUtf8();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int rc = avformat_open_input(&d->format, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        set_error(error, redact_text(av_error_text(rc)));
        d->reset();
        return false;
    }
    if ((rc = avformat_find_stream_info(d->format, nullptr)) < 0) {
        set_error(error, redact_text(av_error_text(rc)));
        d->reset();
        return false;
    }
    const AVCodec* decoder = nullptr;
    d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (d->stream < 0 || !decoder) {
        set_error(error, QStringLiteral("no decodable video stream"));
        d->reset();
        return false;
    }
    AVStream* st = d->format->streams[d->stream];
    d->codec = avcodec_alloc_context3(decoder);
    if (!d->codec || avcodec_parameters_to_context(d->codec, st->codecpar) < 0 ||
        avcodec_open2(d->codec, decoder, nullptr) < 0) {
        set_error(error, QStringLiteral("the video decoder refused the stream"));
        d->reset();
        return false;
    }
    d->packet = av_packet_alloc();
    d->decoded = av_frame_alloc();
    d->ahead = av_frame_alloc();
    d->time_base = st->time_base;
    d->start_pts = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    for (unsigned i = 0; i < d->format->nb_streams; ++i)
        d->facts.has_audio = d->facts.has_audio || d->format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    d->facts.has_video = true;
    d->facts.frame_size = QSize(st->codecpar->width, st->codecpar->height);
    d->facts.video_codec = QString::fromLatin1(avcodec_get_name(st->codecpar->codec_id));
    const AVRational rate = av_guess_frame_rate(d->format, st, nullptr);
    d->facts.fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
    if (d->format->duration > 0)
        d->facts.duration_ms = d->format->duration / (AV_TIME_BASE / 1000);
    else if (st->duration > 0)
        d->facts.duration_ms = av_rescale_q(st->duration, st->time_base, AVRational{1, 1000});
    // A file that decodes no picture at all is not a video.
    if (!d->decode_one()) {
        set_error(error, QStringLiteral("no frame could be decoded"));
        d->reset();
        return false;
    }
    avcodec_flush_buffers(d->codec);
    av_seek_frame(d->format, d->stream, d->start_pts, AVSEEK_FLAG_BACKWARD);
    return true;
}

void LibavReader::close() { d->reset(); }

bool LibavReader::is_open() const { return d->codec != nullptr; }

const MediaFacts& LibavReader::facts() const { return d->facts; }

std::optional<DecodedFrame> LibavReader::next()
{
    if (!is_open())
        return std::nullopt;
    if (d->has_ahead) {
        d->has_ahead = false;
        av_frame_unref(d->decoded);
        av_frame_move_ref(d->decoded, d->ahead);
        return d->convert();
    }
    if (!d->decode_one())
        return std::nullopt;
    return d->convert();
}

std::optional<DecodedFrame> LibavReader::seek(qint64 ms)
{
    if (!is_open())
        return std::nullopt;
    const qint64 target = std::max<qint64>(0, ms);
    // Some containers (MPEG-PS) seek past the asked time; step further back
    // until the first decoded frame starts at or before the target.
    static constexpr qint64 BACK_OFF_MS[] = {0, 500, 1000, 2000, 4000, 8000, 16000, -1};
    std::optional<DecodedFrame> shown;
    for (const qint64 back : BACK_OFF_MS) {
        const qint64 from = back < 0 ? 0 : std::max<qint64>(0, target - back);
        const int64_t ts = d->start_pts + av_rescale_q(from, AVRational{1, 1000}, d->time_base);
        if (back < 0 || av_seek_frame(d->format, d->stream, ts, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(d->format, d->stream, d->start_pts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
        avcodec_flush_buffers(d->codec);
        d->draining = false;
        d->has_ahead = false;
        av_frame_unref(d->ahead);
        if (!d->decode_one())
            return std::nullopt;
        const qint64 first = d->to_ms(d->decoded->best_effort_timestamp);
        if (first > target && back >= 0 && from > 0)
            continue;
        // Decode forward; keep the last frame starting at or before the target.
        AVFrame* previous = av_frame_alloc();
        av_frame_move_ref(previous, d->decoded);
        while (first <= target && d->decode_one()) {
            const qint64 at = d->to_ms(d->decoded->best_effort_timestamp);
            if (at > target) {
                av_frame_move_ref(d->ahead, d->decoded);
                d->has_ahead = true;
                break;
            }
            av_frame_unref(previous);
            av_frame_move_ref(previous, d->decoded);
        }
        av_frame_unref(d->decoded);
        av_frame_move_ref(d->decoded, previous);
        av_frame_free(&previous);
        shown = d->convert();
        break;
    }
    return shown;
}

std::optional<MediaFacts> LibavReader::probe(const QString& path, QString* error)
{
    LibavReader reader;
    if (!reader.open(path, error))
        return std::nullopt;
    return reader.facts();
}

QImage LibavReader::frame_image(const QString& path, qint64 ms)
{
    LibavReader reader;
    if (!reader.open(path))
        return {};
    const std::optional<DecodedFrame> f = reader.seek(ms);
    return f ? f->frame.toImage() : QImage();
}
