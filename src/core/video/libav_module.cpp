#include "core/video/libav_module_api.h"

#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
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

// Where the container's clock starts, in the time base `tb`: every stream's
// times count from it, so a picture and a sound starting at different
// moments stay on one clock. The container states its start in whole
// microseconds, rounded; the stream that starts first states it exactly in
// its own ticks (52 500 of 90 kHz is 583 333.3 us), and that is the origin,
// so a frame's time and the time that finds it again are one number.
int64_t container_origin(const AVFormatContext* format, AVRational tb)
{
    if (format->start_time == AV_NOPTS_VALUE)
        return 0;
    const AVStream* first = nullptr;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* st = format->streams[i];
        if (st->start_time == AV_NOPTS_VALUE || (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        const int64_t us = av_rescale_q(st->start_time, st->time_base, AV_TIME_BASE_Q);
        if (std::llabs(us - format->start_time) > 1)
            continue;
        // One in the asked time base needs no rounding at all.
        if (!first || av_cmp_q(st->time_base, tb) == 0)
            first = st;
        if (av_cmp_q(st->time_base, tb) == 0)
            break;
    }
    // Rounded down, so no frame of a stream in another time base comes
    // before the start.
    if (first)
        return av_rescale_q_rnd(first->start_time, first->time_base, tb, AV_ROUND_DOWN);
    return av_rescale_q_rnd(format->start_time, AV_TIME_BASE_Q, tb, AV_ROUND_DOWN);
}

// The stream of `type` the file is played by: libav's best, except that a
// sound file's cover art (an attached picture) is never its video.
int best_stream(AVFormatContext* format, AVMediaType type, const AVCodec** decoder)
{
    const int best = av_find_best_stream(format, type, -1, -1, decoder, 0);
    if (best < 0 || !(format->streams[best]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        return best;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* st = format->streams[i];
        if (st->codecpar->codec_type != type || (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        const int found = av_find_best_stream(format, type, int(i), -1, decoder, 0);
        if (found >= 0)
            return found;
    }
    *decoder = nullptr;
    return AVERROR_STREAM_NOT_FOUND;
}

// One stream of an open file, read packet by packet. Times stay in the
// stream's own time base and are compared exactly, so a frame that starts a
// fraction of a millisecond after a time is not taken for one at it.
struct StreamCursor
{
    static constexpr int MAX_DRAIN_REFUSALS = 256;
    static constexpr int MAX_DAMAGED_READS = 64;

    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* decoded = nullptr;
    int stream = -1;
    AVRational time_base{1, 1000};
    // The container's start in the stream's time base.
    int64_t origin = 0;
    // The stream's first frame as read at open.
    int64_t first_pts = AV_NOPTS_VALUE;
    // The last frame decoded since a seek, how long it lasts, and how long a
    // picture lasts at the stream's rate.
    int64_t last_pts = AV_NOPTS_VALUE;
    int64_t last_span = 0;
    int64_t frame_span = 0;
    bool draining = false;
    // Whether the stream's frames carry times of their own (not only ones
    // libav counts on from the last it read): MPEG program streams time a
    // few packets, and libav times the pictures between by counting on.
    bool timed_frames = false;
    // Reads refused in a row since the last good one, and where the last
    // of them left the file.
    int damaged_reads = 0;
    int64_t damaged_at = -1;

    // The stream's best decoder, opened; false with the reason.
    bool open_stream(AVMediaType type, const char* refused, QString* error)
    {
        const AVCodec* decoder = nullptr;
        stream = best_stream(format, type, &decoder);
        if (stream < 0 || !decoder) {
            set_error(error,
                      type == AVMEDIA_TYPE_VIDEO ? QStringLiteral("no decodable video stream")
                                                 : QStringLiteral("no decodable sound"));
            return false;
        }
        AVStream* st = format->streams[stream];
        codec = avcodec_alloc_context3(decoder);
        if (!codec || avcodec_parameters_to_context(codec, st->codecpar) < 0) {
            set_error(error, QString::fromLatin1(refused));
            return false;
        }
        // A 1080p picture decoded on one core is most of a seek's wait.
        // Frame threads hold frames back a few packets, which decode_one
        // already absorbs: it keeps feeding until a frame comes out, and
        // times still come from each frame, not from the order of calls.
        if (type == AVMEDIA_TYPE_VIDEO) {
            codec->thread_count = 0;
            codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        }
        if (avcodec_open2(codec, decoder, nullptr) < 0) {
            set_error(error, QString::fromLatin1(refused));
            return false;
        }
        packet = av_packet_alloc();
        decoded = av_frame_alloc();
        time_base = st->time_base;
        origin = container_origin(format, time_base);
        return packet && decoded;
    }

    void reset()
    {
        av_frame_free(&decoded);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        stream = -1;
        origin = 0;
        first_pts = AV_NOPTS_VALUE;
        last_pts = AV_NOPTS_VALUE;
        last_span = frame_span = 0;
        draining = false;
        timed_frames = false;
    }

    // Whether the frame in `decoded` came with a time of its own.
    bool own_time() const { return decoded->pts != AV_NOPTS_VALUE; }

    static int64_t pts_of(const AVFrame* frame) { return frame->best_effort_timestamp; }

    // Microseconds from the container's start, rounded down.
    int64_t us_of(int64_t pts) const
    {
        return av_rescale_q_rnd(pts - origin, time_base, AV_TIME_BASE_Q, AV_ROUND_DOWN);
    }

    // Whole milliseconds from the container's start, rounded up: the first
    // whole millisecond at which the frame shows. A frame of 29.97 frames a
    // second starting at 33.37 ms is not yet shown at 33 ms; reported at 34,
    // it is found again at the time it is reported at.
    qint64 ms_of(int64_t pts) const
    {
        if (pts == AV_NOPTS_VALUE)
            return 0;
        return av_rescale_q_rnd(pts - origin, time_base, AVRational{1, 1000}, AV_ROUND_UP);
    }

    // Whether a frame at `pts` starts at or before `ms`, compared exactly:
    // the same as ms_of(pts) <= ms, so a frame is found at the time it is
    // reported at. One without a time is taken where it comes.
    bool at_or_before(int64_t pts, qint64 ms) const
    {
        return pts == AV_NOPTS_VALUE || av_compare_ts(pts - origin, time_base, ms, AVRational{1, 1000}) <= 0;
    }

    // Decodes the next frame into `decoded`; false at the end. A packet or
    // frame the decoder refuses (a damaged stretch, a chained file's new
    // headers, a truncated last picture) is passed over, not taken for the
    // end: while draining too, since frame threads report a damaged packet
    // when its turn comes, with the pictures after it still to come.
    bool decode_one()
    {
        int refused_while_draining = 0;
        for (;;) {
            const int got = avcodec_receive_frame(codec, decoded);
            if (got == 0) {
                timed_frames = timed_frames || own_time();
                fill_missing_time();
                return true;
            }
            if (got == AVERROR_EOF)
                return false;
            if (draining) {
                // More refusals than the decoder has threads: nothing is left.
                if (got == AVERROR(EAGAIN) || ++refused_while_draining > MAX_DRAIN_REFUSALS)
                    return false;
                continue;
            }
            const int read = av_read_frame(format, packet);
            if (read < 0 && read != AVERROR_EOF && resume_after_damage())
                continue;
            if (read < 0) {
                draining = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            damaged_reads = 0;
            damaged_at = -1;
            if (packet->stream_index == stream)
                avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
        }
    }

    // Whether reading goes on after the container refused what it read (a
    // damaged stretch where an Ogg demuxer finds no page within 64 KiB):
    // while the file has bytes left past where reading stands, the next
    // read looks for the next good page or packet there. A reader that
    // stands still, or keeps failing, has reached its end.
    bool resume_after_damage()
    {
        AVIOContext* io = format->pb;
        if (!io || ++damaged_reads > MAX_DAMAGED_READS || avio_feof(io))
            return false;
        const int64_t at = avio_tell(io);
        const int64_t size = avio_size(io);
        if (at < 0 || size <= 0 || at >= size || at <= damaged_at)
            return false;
        damaged_at = at;
        return true;
    }

    // Repositions at the last key frame at or before `ms` and decodes the
    // first frame there; false when nothing decodes from there.
    bool seek_to(qint64 ms)
    {
        const int64_t ts = origin + av_rescale_q_rnd(ms, AVRational{1, 1000}, time_base, AV_ROUND_DOWN);
        if (av_seek_frame(format, stream, ts, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        restart_decoding();
        return decode_one();
    }

    // Back to the stream's first frame, decoded. MPEG transport and program
    // streams land on a later key frame when asked for their first time, so
    // those are read again from their first byte.
    bool rewind()
    {
        const int64_t first = first_pts != AV_NOPTS_VALUE ? first_pts : origin;
        if (av_seek_frame(format, stream, first, AVSEEK_FLAG_BACKWARD) >= 0) {
            restart_decoding();
            if (decode_one() && (first_pts == AV_NOPTS_VALUE || pts_of(decoded) == first_pts))
                return true;
        }
        if (!(format->iformat->flags & AVFMT_NO_BYTE_SEEK) && av_seek_frame(format, -1, 0, AVSEEK_FLAG_BYTE) >= 0) {
            restart_decoding();
            if (decode_one())
                return true;
        }
        av_seek_frame(format, stream, first, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
        restart_decoding();
        return decode_one();
    }

    void restart_decoding()
    {
        avcodec_flush_buffers(codec);
        draining = false;
        damaged_reads = 0;
        damaged_at = -1;
        last_pts = AV_NOPTS_VALUE;
    }

    // A frame the decoder gives no time (MPEG program streams' last) comes
    // one frame after the one before it, not at the start.
    void fill_missing_time()
    {
        if (decoded->best_effort_timestamp == AV_NOPTS_VALUE && last_pts != AV_NOPTS_VALUE)
            decoded->best_effort_timestamp = last_pts + last_span;
        last_pts = decoded->best_effort_timestamp;
        if (decoded->nb_samples > 0 && decoded->sample_rate > 0)
            last_span = av_rescale_q(decoded->nb_samples, AVRational{1, decoded->sample_rate}, time_base);
        else
            last_span = frame_span;
    }
};

// How many quarter turns counter-clockwise the stream's display matrix asks
// for; phones store their pictures sideways with one.
int quarter_turns(const AVStream* st)
{
    const uint8_t* matrix = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return 0;
    const double degrees = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(degrees))
        return 0;
    const long turns = std::lround(degrees / 90.0) % 4;
    return static_cast<int>(turns < 0 ? turns + 4 : turns);
}

// Turns a picture of 32-bit pixels (w x h, `stride` bytes a row) `turns`
// quarter turns counter-clockwise into `out`.
void turn_pixels(const uint8_t* in, int stride, int w, int h, int turns, uint8_t* out, int out_stride)
{
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(in + qsizetype(y) * stride);
        for (int x = 0; x < w; ++x) {
            // Where (x, y) goes: a quarter turn takes the top left corner to
            // the bottom left, half a turn to the bottom right, three
            // quarters to the top right.
            const int to_x = turns == 1 ? y : turns == 2 ? w - 1 - x : h - 1 - y;
            const int to_y = turns == 1 ? w - 1 - x : turns == 2 ? h - 1 - y : x;
            std::memcpy(out + qsizetype(to_y) * out_stride + qsizetype(to_x) * 4, &row[x], 4);
        }
    }
}

struct DecoderState
{
    StreamCursor cursor;
    SwsContext* scaler = nullptr;
    // A frame decoded past a seek target, handed out by the next `next`.
    AVFrame* ahead = nullptr;
    bool has_ahead = false;
    int turns = 0;
    MediaFacts facts;

    ~DecoderState() { reset(); }

    void reset()
    {
        sws_freeContext(scaler);
        scaler = nullptr;
        av_frame_free(&ahead);
        has_ahead = false;
        cursor.reset();
        turns = 0;
        facts = {};
    }

    std::optional<DecodedFrame> convert()
    {
        const AVFrame* decoded = cursor.decoded;
        const int w = decoded->width;
        const int h = decoded->height;
        if (w <= 0 || h <= 0)
            return std::nullopt;
        scaler = sws_getCachedContext(scaler, w, h, static_cast<AVPixelFormat>(decoded->format), w, h, AV_PIX_FMT_BGRA,
                                      SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler)
            return std::nullopt;
        const QSize shown = turns % 2 ? QSize(h, w) : QSize(w, h);
        QVideoFrame frame(QVideoFrameFormat(shown, QVideoFrameFormat::Format_BGRA8888));
        if (!frame.map(QVideoFrame::WriteOnly))
            return std::nullopt;
        if (turns == 0) {
            uint8_t* planes[4] = {frame.bits(0), nullptr, nullptr, nullptr};
            int strides[4] = {frame.bytesPerLine(0), 0, 0, 0};
            sws_scale(scaler, decoded->data, decoded->linesize, 0, h, planes, strides);
        } else {
            const int stride = FFALIGN(w * 4, 64);
            std::unique_ptr<uint8_t, decltype(&av_free)> stored(
                static_cast<uint8_t*>(av_malloc(size_t(stride) * size_t(h))), &av_free);
            if (!stored) {
                frame.unmap();
                return std::nullopt;
            }
            uint8_t* planes[4] = {stored.get(), nullptr, nullptr, nullptr};
            int strides[4] = {stride, 0, 0, 0};
            sws_scale(scaler, decoded->data, decoded->linesize, 0, h, planes, strides);
            turn_pixels(stored.get(), stride, w, h, turns, frame.bits(0), frame.bytesPerLine(0));
        }
        frame.unmap();
        const qint64 ms = cursor.ms_of(StreamCursor::pts_of(decoded));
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
    bool is_open() const override { return m_state.cursor.codec != nullptr; }
    const MediaFacts& facts() const override { return m_state.facts; }
    std::optional<DecodedFrame> seek(qint64 ms) override;
    std::optional<DecodedFrame> next() override;

private:
    // From the frame in `decoded`, decodes on to the last frame starting at
    // or before `ms` (the first one when all start later) and shows it.
    // `timed`, when given, tells whether a frame with a time of its own came
    // at or before the one shown.
    std::optional<DecodedFrame> show_at(qint64 ms, bool* timed = nullptr);

    DecoderState m_state;
};

bool Decoder::open(const QByteArray& url, QString* error)
{
    close();
    StreamCursor& c = m_state.cursor;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int rc = avformat_open_input(&c.format, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0 || (rc = avformat_find_stream_info(c.format, nullptr)) < 0) {
        set_error(error, av_error_text(rc));
        m_state.reset();
        return false;
    }
    if (!c.open_stream(AVMEDIA_TYPE_VIDEO, "the video decoder refused the stream", error)) {
        m_state.reset();
        return false;
    }
    m_state.ahead = av_frame_alloc();
    AVStream* st = c.format->streams[c.stream];
    for (unsigned i = 0; i < c.format->nb_streams; ++i)
        m_state.facts.has_audio = m_state.facts.has_audio ||
            c.format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    m_state.facts.has_video = true;
    m_state.turns = quarter_turns(st);
    const QSize stored(st->codecpar->width, st->codecpar->height);
    m_state.facts.frame_size = m_state.turns % 2 ? stored.transposed() : stored;
    m_state.facts.video_codec = QString::fromLatin1(avcodec_get_name(st->codecpar->codec_id));
    // The average, where the container knows it: a file whose rate changes
    // has a base rate (r_frame_rate) well above what it plays at.
    AVRational rate = st->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = av_guess_frame_rate(c.format, st, nullptr);
    m_state.facts.fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
    if (rate.num > 0 && rate.den > 0)
        c.frame_span = av_rescale_q(1, av_inv_q(rate), c.time_base);
    if (c.format->duration > 0)
        m_state.facts.duration_ms = c.format->duration / (AV_TIME_BASE / 1000);
    else if (st->duration > 0)
        m_state.facts.duration_ms = av_rescale_q(st->duration, st->time_base, AVRational{1, 1000});
    // A file that decodes no picture at all is not a video. The first frame
    // is read from the file's start; it is what `next` hands out first.
    if (!c.decode_one()) {
        set_error(error, QStringLiteral("no frame could be decoded"));
        m_state.reset();
        return false;
    }
    c.first_pts = StreamCursor::pts_of(c.decoded);
    av_frame_move_ref(m_state.ahead, c.decoded);
    m_state.has_ahead = true;
    return true;
}

std::optional<DecodedFrame> Decoder::next()
{
    if (!is_open())
        return std::nullopt;
    StreamCursor& c = m_state.cursor;
    if (m_state.has_ahead) {
        m_state.has_ahead = false;
        av_frame_unref(c.decoded);
        av_frame_move_ref(c.decoded, m_state.ahead);
        return m_state.convert();
    }
    if (!c.decode_one())
        return std::nullopt;
    return m_state.convert();
}

std::optional<DecodedFrame> Decoder::seek(qint64 ms)
{
    if (!is_open())
        return std::nullopt;
    StreamCursor& c = m_state.cursor;
    const qint64 target = std::max<qint64>(0, ms);
    m_state.has_ahead = false;
    av_frame_unref(m_state.ahead);
    // Containers without an exact index (MPEG transport and program
    // streams) land after the asked time or past the last picture near the
    // end: step further back until a frame at or before the target decodes.
    static constexpr qint64 BACK_OFF_MS[] = {0, 500, 1000, 2000, 4000, 8000, 16000};
    const qint64 first_ms = c.ms_of(c.first_pts);
    // After a landing in a program stream libav counts times on from a
    // fragment of a picture, half a frame off, until the next picture that
    // carries its own time: a frame shown before that would not be the one
    // read at that time from the start, so the landing is made earlier.
    for (const qint64 back : BACK_OFF_MS) {
        const qint64 from = target - back;
        if (from <= first_ms)
            break;
        if (c.seek_to(from) && c.at_or_before(StreamCursor::pts_of(c.decoded), target)) {
            bool timed = true;
            std::optional<DecodedFrame> shown = show_at(target, &timed);
            if (timed || !c.timed_frames)
                return shown;
            m_state.has_ahead = false;
            av_frame_unref(m_state.ahead);
        }
    }
    if (!c.rewind())
        return std::nullopt;
    return show_at(target);
}

std::optional<DecodedFrame> Decoder::show_at(qint64 ms, bool* timed)
{
    StreamCursor& c = m_state.cursor;
    AVFrame* previous = av_frame_alloc();
    if (!previous)
        return std::nullopt;
    bool timed_so_far = c.own_time();
    bool shown_timed = timed_so_far;
    av_frame_move_ref(previous, c.decoded);
    while (c.at_or_before(StreamCursor::pts_of(previous), ms) && c.decode_one()) {
        if (!c.at_or_before(StreamCursor::pts_of(c.decoded), ms)) {
            av_frame_move_ref(m_state.ahead, c.decoded);
            m_state.has_ahead = true;
            break;
        }
        timed_so_far = timed_so_far || c.own_time();
        shown_timed = timed_so_far;
        av_frame_unref(previous);
        av_frame_move_ref(previous, c.decoded);
    }
    if (timed)
        *timed = shown_timed;
    av_frame_unref(c.decoded);
    av_frame_move_ref(c.decoded, previous);
    av_frame_free(&previous);
    return m_state.convert();
}

// The sound of one file, resampled by libswresample. Positions are counted
// in output samples from the last seek's target, so chunks join without
// drift, even where the file's own times jump back (chained Ogg files start
// again at 0).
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
        int rc = avformat_open_input(&c.format, url.constData(), nullptr, &options);
        av_dict_free(&options);
        if (rc < 0 || (rc = avformat_find_stream_info(c.format, nullptr)) < 0) {
            set_error(error, av_error_text(rc));
            close();
            return false;
        }
        if (!c.open_stream(AVMEDIA_TYPE_AUDIO, "the sound decoder refused the stream", error)) {
            close();
            return false;
        }
        if (!make_resampler()) {
            set_error(error, QStringLiteral("the sound cannot be resampled"));
            close();
            return false;
        }
        // The first frame, read from the file's start, is where a seek to
        // the beginning comes back to.
        if (c.decode_one())
            c.first_pts = StreamCursor::pts_of(c.decoded);
        return seek(0);
    }

    void close() override
    {
        swr_free(&resampler);
        c.reset();
    }

    bool is_open() const override { return c.codec != nullptr; }

    bool seek(qint64 ms) override
    {
        if (!is_open())
            return false;
        target_ms = std::max<qint64>(0, ms);
        // As for pictures: step further back where the container lands
        // after the asked time or decodes nothing from there.
        static constexpr qint64 BACK_OFF_MS[] = {0, 500, 1000, 2000, 4000};
        const qint64 first_ms = c.ms_of(c.first_pts);
        have_frame = false;
        for (const qint64 back : BACK_OFF_MS) {
            const qint64 from = target_ms - back;
            if (from <= first_ms)
                break;
            if (c.seek_to(from) && c.at_or_before(StreamCursor::pts_of(c.decoded), target_ms)) {
                have_frame = true;
                break;
            }
        }
        if (!have_frame)
            have_frame = c.rewind();
        // What the resampler still holds belongs to the old position.
        swr_free(&resampler);
        make_resampler();
        samples_out = 0;
        started = false;
        silence_left = 0;
        held_pcm.clear();
        return resampler != nullptr;
    }

    std::optional<DecodedAudio> next() override
    {
        if (silence_left > 0) {
            const qint64 n = std::min<qint64>(silence_left, out_rate / 10);
            silence_left -= n;
            return chunk(QByteArray(qsizetype(n) * out_channels * 2, '\0'));
        }
        if (!held_pcm.isEmpty())
            return chunk(std::exchange(held_pcm, QByteArray()));
        AVFrame* frame = c.decoded;
        while (is_open() && resampler && (std::exchange(have_frame, false) || c.decode_one())) {
            const int64_t pts = StreamCursor::pts_of(frame);
            const int64_t frame_us = pts == AV_NOPTS_VALUE ? target_ms * 1000 : c.us_of(pts);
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
                // The first chunk after a seek starts at the target: what lies
                // before it is dropped; a sound that starts later than the
                // target (after the picture) is preceded by silence.
                const int64_t lead_us = target_ms * 1000 - frame_us;
                const qint64 skip_bytes = std::max<int64_t>(0, lead_us * out_rate / 1000000) * out_channels * 2;
                if (skip_bytes >= pcm.size())
                    continue;
                pcm.remove(0, skip_bytes);
                started = true;
                if (lead_us < 0) {
                    silence_left = -lead_us * out_rate / 1000000;
                    held_pcm = pcm;
                    return next();
                }
            }
            return chunk(pcm);
        }
        return std::nullopt;
    }

private:
    DecodedAudio chunk(const QByteArray& pcm)
    {
        DecodedAudio made{pcm, target_ms + samples_out * 1000 / out_rate};
        samples_out += pcm.size() / (out_channels * 2);
        return made;
    }

    bool make_resampler()
    {
        AVCodecContext* codec = c.codec;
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

    StreamCursor c;
    SwrContext* resampler = nullptr;
    int out_rate = 48000;
    int out_channels = 2;
    qint64 target_ms = 0;
    qint64 samples_out = 0;
    // Silence still to come before `held_pcm`, the first sound after a seek.
    qint64 silence_left = 0;
    QByteArray held_pcm;
    bool started = false;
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
