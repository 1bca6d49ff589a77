#include "core/video/libav_module_api.h"

#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cstdarg>

// libav behind the module boundary: decodes the video stream of one local
// file into BGRA frames with exact seeks.

namespace {

std::atomic<LibavLogSink> log_sink{nullptr};

// libav's own messages may name the file: they go to the program's logger,
// which redacts them, never straight to standard error.
void route_av_log(void* avcl, int level, const char* fmt, va_list args)
{
    if (level > AV_LOG_WARNING)
        return;
    const LibavLogSink sink = log_sink.load();
    if (!sink)
        return;
    char line[1024] = {};
    int prefix = 1;
    av_log_format_line(avcl, level, fmt, args, line, sizeof line, &prefix);
    sink(line);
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

struct DecoderState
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

    ~DecoderState() { reset(); }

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

class Decoder final : public LibavDecoder
{
public:
    ~Decoder() override = default;
    bool open(const QByteArray& url, QString* error) override;
    void close() override { m_state.reset(); }
    bool is_open() const override { return m_state.codec != nullptr; }
    const MediaFacts& facts() const override { return m_state.facts; }
    std::optional<DecodedFrame> seek(qint64 ms) override;
    std::optional<DecodedFrame> next() override;

private:
    DecoderState m_state;
};

bool Decoder::open(const QByteArray& url, QString* error)
{
    close();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int rc = avformat_open_input(&m_state.format, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        set_error(error, av_error_text(rc));
        m_state.reset();
        return false;
    }
    if ((rc = avformat_find_stream_info(m_state.format, nullptr)) < 0) {
        set_error(error, av_error_text(rc));
        m_state.reset();
        return false;
    }
    const AVCodec* decoder = nullptr;
    m_state.stream = av_find_best_stream(m_state.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (m_state.stream < 0 || !decoder) {
        set_error(error, QStringLiteral("no decodable video stream"));
        m_state.reset();
        return false;
    }
    AVStream* st = m_state.format->streams[m_state.stream];
    m_state.codec = avcodec_alloc_context3(decoder);
    if (!m_state.codec || avcodec_parameters_to_context(m_state.codec, st->codecpar) < 0 ||
        avcodec_open2(m_state.codec, decoder, nullptr) < 0) {
        set_error(error, QStringLiteral("the video decoder refused the stream"));
        m_state.reset();
        return false;
    }
    m_state.packet = av_packet_alloc();
    m_state.decoded = av_frame_alloc();
    m_state.ahead = av_frame_alloc();
    m_state.time_base = st->time_base;
    m_state.start_pts = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    for (unsigned i = 0; i < m_state.format->nb_streams; ++i)
        m_state.facts.has_audio = m_state.facts.has_audio ||
            m_state.format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    m_state.facts.has_video = true;
    m_state.facts.frame_size = QSize(st->codecpar->width, st->codecpar->height);
    m_state.facts.video_codec = QString::fromLatin1(avcodec_get_name(st->codecpar->codec_id));
    const AVRational rate = av_guess_frame_rate(m_state.format, st, nullptr);
    m_state.facts.fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
    if (m_state.format->duration > 0)
        m_state.facts.duration_ms = m_state.format->duration / (AV_TIME_BASE / 1000);
    else if (st->duration > 0)
        m_state.facts.duration_ms = av_rescale_q(st->duration, st->time_base, AVRational{1, 1000});
    // A file that decodes no picture at all is not a video.
    if (!m_state.decode_one()) {
        set_error(error, QStringLiteral("no frame could be decoded"));
        m_state.reset();
        return false;
    }
    avcodec_flush_buffers(m_state.codec);
    av_seek_frame(m_state.format, m_state.stream, m_state.start_pts, AVSEEK_FLAG_BACKWARD);
    return true;
}

std::optional<DecodedFrame> Decoder::next()
{
    if (!is_open())
        return std::nullopt;
    if (m_state.has_ahead) {
        m_state.has_ahead = false;
        av_frame_unref(m_state.decoded);
        av_frame_move_ref(m_state.decoded, m_state.ahead);
        return m_state.convert();
    }
    if (!m_state.decode_one())
        return std::nullopt;
    return m_state.convert();
}

std::optional<DecodedFrame> Decoder::seek(qint64 ms)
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
        const int64_t ts = m_state.start_pts + av_rescale_q(from, AVRational{1, 1000}, m_state.time_base);
        if (back < 0 || av_seek_frame(m_state.format, m_state.stream, ts, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(m_state.format, m_state.stream, m_state.start_pts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
        avcodec_flush_buffers(m_state.codec);
        m_state.draining = false;
        m_state.has_ahead = false;
        av_frame_unref(m_state.ahead);
        if (!m_state.decode_one())
            return std::nullopt;
        const qint64 first = m_state.to_ms(m_state.decoded->best_effort_timestamp);
        if (first > target && back >= 0 && from > 0)
            continue;
        // Decode forward; keep the last frame starting at or before the target.
        AVFrame* previous = av_frame_alloc();
        av_frame_move_ref(previous, m_state.decoded);
        while (first <= target && m_state.decode_one()) {
            const qint64 at = m_state.to_ms(m_state.decoded->best_effort_timestamp);
            if (at > target) {
                av_frame_move_ref(m_state.ahead, m_state.decoded);
                m_state.has_ahead = true;
                break;
            }
            av_frame_unref(previous);
            av_frame_move_ref(previous, m_state.decoded);
        }
        av_frame_unref(m_state.decoded);
        av_frame_move_ref(m_state.decoded, previous);
        av_frame_free(&previous);
        shown = m_state.convert();
        break;
    }
    return shown;
}

} // namespace

extern "C" Q_DECL_EXPORT const LibavModuleApi* qh_libav_module_api()
{
    static const LibavModuleApi api{
        LIBAV_MODULE_ABI,
        [](LibavLogSink sink) {
            log_sink.store(sink);
            av_log_set_callback(route_av_log);
        },
        []() -> LibavDecoder* { return new Decoder; },
    };
    return &api;
}
