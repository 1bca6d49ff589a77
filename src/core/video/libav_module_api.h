#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QVideoFrame>

#include <optional>

// What the program and its libav module share. libav links about a hundred
// and twenty libraries (codecs, protocols), so it is loaded on first use and
// not at start-up; see core/runtime/engine_module.h.

// What a media file holds, as read from its container.
struct MediaFacts
{
    qint64 duration_ms = 0;
    QSize frame_size; // as shown: turned as the display matrix asks
    double fps = 0.0; // the average rate where the container knows it
    bool has_video = false;
    bool has_audio = false;
    QString video_codec;
};

// One decoded picture, turned upright as its display matrix asks, and
// where it sits in its file: milliseconds from the container's start,
// rounded down (the clock the sound counts on too).
struct DecodedFrame
{
    QVideoFrame frame;
    qint64 pts_ms = 0;
};

// The module's decoder of one file. Errors are libav's own words, not yet
// redacted: the caller redacts them.
class LibavDecoder
{
public:
    virtual ~LibavDecoder() = default;
    // `url` is "file:" and a clean absolute path; only the file protocol is allowed.
    virtual bool open(const QByteArray& url, QString* error) = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;
    virtual const MediaFacts& facts() const = 0;
    virtual std::optional<DecodedFrame> seek(qint64 ms) = 0;
    virtual std::optional<DecodedFrame> next() = 0;
};

// Sound of one file, resampled to signed 16-bit interleaved samples at the
// rate and channel count asked for at open.
struct DecodedAudio
{
    QByteArray pcm;
    qint64 pts_ms = 0; // where the first sample of `pcm` sits, from the container's start
};

class LibavAudioDecoder
{
public:
    virtual ~LibavAudioDecoder() = default;
    // False when the file holds no decodable sound.
    virtual bool open(const QByteArray& url, int sample_rate, int channels, QString* error) = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;
    // The next chunk starts at `ms` (earlier samples are dropped).
    virtual bool seek(qint64 ms) = 0;
    // None at the end or on failure.
    virtual std::optional<DecodedAudio> next() = 0;
};

using LibavLogSink = void (*)(const char* line);

struct LibavModuleApi
{
    int abi = 0;
    // libav's messages go to the sink (the program's logger, redacted).
    void (*set_log_sink)(LibavLogSink sink) = nullptr;
    LibavDecoder* (*create_decoder)() = nullptr;
    LibavAudioDecoder* (*create_audio_decoder)() = nullptr;
};

// 3: times from the container's start, turned pictures.
inline constexpr int LIBAV_MODULE_ABI = 3;
inline constexpr char LIBAV_MODULE_NAME[] = "qh_libav_module";
inline constexpr char LIBAV_MODULE_ENTRY[] = "qh_libav_module_api";
using LibavModuleEntry = const LibavModuleApi* (*)();
