#include "core/video/libav_module_api.h"

#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <utility>

// libav behind the module boundary: decodes the video stream of one local
// file into BGRA frames with exact seeks, and its sound into 16-bit PCM.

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

// The sound of one file, resampled by libswresample. Positions are counted
// in output samples from the last seek, so chunks join without drift.
class AudioDecoder final : public LibavAudioDecoder
{
public:
    ~AudioDecoder() override { close(); }

    bool open(const QByteArray& url, int sample_rate, int channels, QString* error) override
    {
        close();
        out_rate = std::max(8000, sample_rate);
        out_channels = std::clamp(channels, 1, 2);
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        int rc = avformat_open_input(&format, url.constData(), nullptr, &options);
        av_dict_free(&options);
        if (rc < 0 || (rc = avformat_find_stream_info(format, nullptr)) < 0) {
            set_error(error, av_error_text(rc));
            close();
            return false;
        }
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) {
            set_error(error, QStringLiteral("no decodable sound"));
            close();
            return false;
        }
        AVStream* st = format->streams[stream];
        codec = avcodec_alloc_context3(decoder);
        if (!codec || avcodec_parameters_to_context(codec, st->codecpar) < 0 ||
            avcodec_open2(codec, decoder, nullptr) < 0) {
            set_error(error, QStringLiteral("the sound decoder refused the stream"));
            close();
            return false;
        }
        time_base = st->time_base;
        start_pts = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        if (!make_resampler()) {
            set_error(error, QStringLiteral("the sound cannot be resampled"));
            close();
            return false;
        }
        return seek(0);
    }

    void close() override
    {
        swr_free(&resampler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        stream = -1;
    }

    bool is_open() const override { return codec != nullptr; }

    bool seek(qint64 ms) override
    {
        if (!is_open())
            return false;
        target_ms = std::max<qint64>(0, ms);
        // Some containers (MPEG-PS) land past the asked time: step further
        // back until the first frame starts at or before it.
        static constexpr qint64 BACK_OFF_MS[] = {0, 500, 1000, 2000, 4000, -1};
        for (const qint64 back : BACK_OFF_MS) {
            const qint64 from = back < 0 ? 0 : std::max<qint64>(0, target_ms - back);
            const int64_t ts = start_pts + av_rescale_q(from, AVRational{1, 1000}, time_base);
            if (back < 0 || av_seek_frame(format, stream, ts, AVSEEK_FLAG_BACKWARD) < 0)
                av_seek_frame(format, stream, start_pts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
            avcodec_flush_buffers(codec);
            draining = false;
            have_frame = decode_one();
            if (!have_frame || to_ms(frame->best_effort_timestamp) <= target_ms || from == 0)
                break;
        }
        // What the resampler still holds belongs to the old position.
        swr_free(&resampler);
        make_resampler();
        samples_out = 0;
        started = false;
        return resampler != nullptr;
    }

    std::optional<DecodedAudio> next() override
    {
        while (is_open() && resampler && (std::exchange(have_frame, false) || decode_one())) {
            const qint64 frame_ms = to_ms(frame->best_effort_timestamp);
            const int room = swr_get_out_samples(resampler, frame->nb_samples);
            if (room <= 0)
                continue;
            QByteArray pcm(qsizetype(room) * out_channels * 2, Qt::Uninitialized);
            uint8_t* out[1] = {reinterpret_cast<uint8_t*>(pcm.data())};
            const int got = swr_convert(resampler, out, room, const_cast<const uint8_t**>(frame->extended_data),
                                        frame->nb_samples);
            if (got <= 0)
                continue;
            pcm.resize(qsizetype(got) * out_channels * 2);
            if (!started) {
                // The first chunk after a seek: drop what lies before the target.
                const qint64 skip_samples = std::max<qint64>(0, (target_ms - frame_ms) * out_rate / 1000);
                const qint64 skip_bytes = skip_samples * out_channels * 2;
                if (skip_bytes >= pcm.size())
                    continue;
                pcm.remove(0, skip_bytes);
                started = true;
                base_ms = std::max(target_ms, frame_ms);
            }
            DecodedAudio chunk{pcm, base_ms + samples_out * 1000 / out_rate};
            samples_out += pcm.size() / (out_channels * 2);
            return chunk;
        }
        return std::nullopt;
    }

private:
    bool make_resampler()
    {
        AVChannelLayout in_layout{};
        if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || codec->ch_layout.nb_channels <= 0)
            av_channel_layout_default(&in_layout, std::max(1, codec->ch_layout.nb_channels));
        else
            av_channel_layout_copy(&in_layout, &codec->ch_layout);
        AVChannelLayout out_layout{};
        av_channel_layout_default(&out_layout, out_channels);
        const int rc = swr_alloc_set_opts2(&resampler, &out_layout, AV_SAMPLE_FMT_S16, out_rate, &in_layout,
                                           codec->sample_fmt, codec->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in_layout);
        av_channel_layout_uninit(&out_layout);
        if (rc < 0 || swr_init(resampler) < 0) {
            swr_free(&resampler);
            return false;
        }
        return true;
    }

    qint64 to_ms(int64_t pts) const
    {
        if (pts == AV_NOPTS_VALUE)
            return target_ms;
        return av_rescale_q(pts - start_pts, time_base, AVRational{1, 1000});
    }

    bool decode_one()
    {
        for (;;) {
            const int got = avcodec_receive_frame(codec, frame);
            if (got == 0)
                return true;
            if (got != AVERROR(EAGAIN) || draining)
                return false;
            if (av_read_frame(format, packet) < 0) {
                draining = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream)
                avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
        }
    }

    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    AVRational time_base{1, 1000};
    int64_t start_pts = 0;
    int out_rate = 48000;
    int out_channels = 2;
    qint64 target_ms = 0;
    qint64 base_ms = 0;
    qint64 samples_out = 0;
    bool started = false;
    bool draining = false;
    // The frame the last seek decoded, handed out first.
    bool have_frame = false;
};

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
        []() -> LibavAudioDecoder* { return new AudioDecoder; },
    };
    return &api;
}
