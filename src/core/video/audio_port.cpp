/*
 * Plays 16-bit sound through a QAudioSink and derives a playback clock from it. The device pointer
 * obtained by restart decides the state: while it is null, writes take nothing and both free space
 * and played time read 0.
 */
#include "core/video/audio_port.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>

namespace {

class SinkPort final : public AudioPort
{
public:
    SinkPort(const QAudioDevice& device, const QAudioFormat& format) : format(format), sink(device, format) {}

    ~SinkPort() override { sink.stop(); }

    void restart() override
    {
        // Stopping first lets start begin a new count of processed time. The kept volume is set
        // again for the new run.
        sink.stop();
        sink.setVolume(level);
        io = sink.start();
    }

    void suspend() override
    {
        sink.stop();
        // The sink owns this device, so the pointer is dropped once playing stops.
        io = nullptr;
    }

    qint64 bytes_free() const override { return io ? sink.bytesFree() : 0; }

    qint64 write(const QByteArray& pcm) override { return io ? io->write(pcm) : 0; }

    qint64 played_us() const override
    {
        if (!io)
            return 0;
        // What was handed over, less what still waits in the device's buffer.
        const qint64 queued = format.durationForBytes(int(std::max<qint64>(0, sink.bufferSize() - sink.bytesFree())));
        // At 48000 Hz stereo, 19200 queued bytes last 100000 us, so 500000 us processed gives
        // 400000 us played. The result is held at 0 or above.
        return std::max<qint64>(0, sink.processedUSecs() - queued);
    }

    void set_volume(double value) override
    {
        level = std::clamp(value, 0.0, 1.0);
        sink.setVolume(level);
    }

private:
    QAudioFormat format;
    QAudioSink sink;
    QIODevice* io = nullptr;
    double level = 1.0;
};

} // namespace

namespace audio_port {

QAudioDevice default_output()
{
    if (QMediaDevices::audioOutputs().isEmpty())
        return {};
    return QMediaDevices::defaultAudioOutput();
}

std::unique_ptr<AudioPort> open_sink(const QAudioDevice& device, int sample_rate, int channels)
{
    if (device.isNull())
        return nullptr;
    QAudioFormat format;
    format.setSampleRate(sample_rate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    // An unsupported format yields no port; the sound is not converted here.
    if (!device.isFormatSupported(format))
        return nullptr;
    return std::make_unique<SinkPort>(device, format);
}

} // namespace audio_port
