#pragma once

#include "core/video/libav_module_api.h"

#include <QString>

#include <memory>
#include <optional>

// Reads the video stream of one local file with libavformat/libavcodec and
// hands out frames as BGRA QVideoFrames; libav itself is in a module
// loaded with the first reader. Exact seeks (decode forward from
// the key frame before the target), so every container seeks the same way,
// Matroska and WebM included. Local files only: the path must name an
// existing regular file and is opened as "file:" with only the file protocol
// allowed. Not thread-safe; one thread at a time.
class LibavReader
{
public:
    LibavReader();
    ~LibavReader();
    LibavReader(const LibavReader&) = delete;
    LibavReader& operator=(const LibavReader&) = delete;

    // False with a reason (redacted) when the file cannot be decoded.
    bool open(const QString& path, QString* error = nullptr);
    void close();
    bool is_open() const;
    const MediaFacts& facts() const;

    // The frame shown at `ms` from the container's start (the last one
    // starting at or before it; the first frame for times before it). None
    // on a decode failure.
    std::optional<DecodedFrame> seek(qint64 ms);
    // The next frame in file order; none at the end or on failure.
    std::optional<DecodedFrame> next();

    // The facts of a file without keeping it open; none when it has no
    // decodable video stream.
    static std::optional<MediaFacts> probe(const QString& path, QString* error = nullptr);
    // The frame at `ms` of a file as a picture; null on failure.
    static QImage frame_image(const QString& path, qint64 ms);

private:
    std::unique_ptr<LibavDecoder> m_decoder;
};

// The sound of one local file as signed 16-bit interleaved samples at a
// fixed rate, on the same rules as LibavReader (the module, local files only).
// Not thread-safe; one thread at a time.
class LibavAudioReader
{
public:
    LibavAudioReader();
    ~LibavAudioReader();
    LibavAudioReader(const LibavAudioReader&) = delete;
    LibavAudioReader& operator=(const LibavAudioReader&) = delete;

    // False (with a redacted reason) when the file has no decodable sound.
    bool open(const QString& path, int sample_rate, int channels, QString* error = nullptr);
    void close();
    bool is_open() const;
    int sample_rate() const { return m_rate; }
    int channels() const { return m_channels; }
    bool seek(qint64 ms);
    std::optional<DecodedAudio> next();

private:
    std::unique_ptr<LibavAudioDecoder> m_decoder;
    int m_rate = 0;
    int m_channels = 0;
};
