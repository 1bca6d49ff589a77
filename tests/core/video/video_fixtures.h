#pragma once

// Small clips made by the ffmpeg program for the tests, and a scripted
// player for the logic that does not need real decoding.
#include "core/video/media_player.h"

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVideoFrame>
#include <QVideoSink>

namespace video_fixtures {

struct Colour
{
    const char* name;
    double seconds;
};

// Solid colours one after another, 160 x 90 at 25 frames per second, with
// a sine tone when `sound` is set. Empty on failure.
inline QString make_clip(const QString& path, const QList<Colour>& colours, const QStringList& codec_args,
                         bool sound = false)
{
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")};
    double total = 0;
    for (const Colour& c : colours) {
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("color=c=%1:s=160x90:r=25:d=%2").arg(QLatin1String(c.name)).arg(c.seconds);
        total += c.seconds;
    }
    QString graph;
    for (int i = 0; i < colours.size(); ++i)
        graph += QStringLiteral("[%1:v]").arg(i);
    graph += QStringLiteral("concat=n=%1:v=1:a=0,format=yuv420p[v]").arg(colours.size());
    if (sound)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=f=440:d=%1").arg(total);
    args << QStringLiteral("-filter_complex") << graph << QStringLiteral("-map") << QStringLiteral("[v]");
    if (sound)
        args << QStringLiteral("-map") << QStringLiteral("%1:a").arg(colours.size());
    args << codec_args << path;
    QProcess ff;
    ff.start(QStringLiteral("ffmpeg"), args);
    if (!ff.waitForFinished(60000) || ff.exitCode() != 0)
        return {};
    return path;
}

inline bool looks(const QImage& image, QRgb want)
{
    if (image.isNull())
        return false;
    const QRgb got = image.pixel(image.width() / 2, image.height() / 2);
    return std::abs(qRed(got) - qRed(want)) < 60 && std::abs(qGreen(got) - qGreen(want)) < 60 &&
        std::abs(qBlue(got) - qBlue(want)) < 60;
}

inline constexpr QRgb RED = 0xffff0000;
inline constexpr QRgb GREEN = 0xff008000;
inline constexpr QRgb BLUE = 0xff0000ff;

// A player that does what it is told at once: the position is what was
// set, the status is Loaded right after a source, and the test drives the
// ticks and the end of the media.
class ScriptedPlayer : public MediaPlayer
{
public:
    explicit ScriptedPlayer(QObject* parent = nullptr) : MediaPlayer(parent), sink(new QVideoSink(this)) {}

    void set_source(const QString& path) override
    {
        file = path;
        pos = 0;
        playing = false;
        sources << path;
        state = path.isEmpty() ? Status::NoMedia : Status::Loaded;
        emit status_changed(state);
    }
    QString source() const override { return file; }
    Status status() const override { return state; }
    void set_position(qint64 ms) override { pos = ms; }
    qint64 position() const override { return pos; }
    qint64 duration() const override { return 0; }
    void play() override { playing = true; }
    void pause() override { playing = false; }
    void stop() override { playing = false; }
    bool is_playing() const override { return playing; }
    void set_volume(double level) override { vol = level; }
    double volume() const override { return vol; }
    void set_muted(bool on) override { muted = on; }
    bool is_muted() const override { return muted; }
    QVideoSink* video_sink() const override { return sink; }
    bool is_seeking() const override { return seeking; }

    // The file plays on to `ms`.
    void tick(qint64 ms)
    {
        pos = ms;
        emit position_changed(ms);
    }
    void end_of_media()
    {
        playing = false;
        state = Status::EndOfMedia;
        emit status_changed(state);
    }

    QStringList sources;
    // Set: the position asked for has not been shown yet.
    bool seeking = false;

private:
    QVideoSink* sink;
    QString file;
    Status state = Status::NoMedia;
    qint64 pos = 0;
    bool playing = false;
    double vol = 1.0;
    bool muted = false;
};

} // namespace video_fixtures
