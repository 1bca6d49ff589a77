#pragma once

#include <QAudioDevice>
#include <QByteArray>

#include <functional>
#include <memory>

// Where a player's sound goes: made, fed and read on the player's thread.
// Its played time is the clock the pictures follow while sound plays.
class AudioPort
{
public:
    virtual ~AudioPort() = default;
    // Drops whatever is queued and starts again from a played time of 0.
    virtual void restart() = 0;
    // Stops playing; the next restart starts afresh.
    virtual void suspend() = 0;
    virtual qint64 bytes_free() const = 0;
    // Bytes taken (at most bytes_free).
    virtual qint64 write(const QByteArray& pcm) = 0;
    // Microseconds of sound heard since the last restart.
    virtual qint64 played_us() const = 0;
    virtual void set_volume(double level) = 0;
};

// Makes a port for signed 16-bit interleaved sound at `sample_rate` and
// `channels` on `device`; null when it cannot.
using AudioPortFactory =
    std::function<std::unique_ptr<AudioPort>(const QAudioDevice& device, int sample_rate, int channels)>;

namespace audio_port {

// The system's default output when QMediaDevices lists any, else a null
// device (an offscreen machine has none). GUI thread.
QAudioDevice default_output();
// A port on a QAudioSink; null for a null device.
std::unique_ptr<AudioPort> open_sink(const QAudioDevice& device, int sample_rate, int channels);

} // namespace audio_port
