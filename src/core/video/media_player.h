#pragma once

#include <QObject>
#include <QString>

class QVideoSink;

// What a decoder needs of a player for one file: a source, a position in
// the file's own milliseconds, transport, and a sink the decoded pictures
// arrive in. Position ticks and status changes come as signals on the GUI
// thread.
class MediaPlayer : public QObject
{
    Q_OBJECT

public:
    enum class Status { NoMedia, Loading, Loaded, EndOfMedia, Invalid };
    Q_ENUM(Status)

    using QObject::QObject;

    // Empty: no media.
    virtual void set_source(const QString& path) = 0;
    virtual QString source() const = 0;
    virtual Status status() const = 0;
    virtual void set_position(qint64 ms) = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual bool is_playing() const = 0;
    virtual void set_volume(double level) = 0;
    virtual double volume() const = 0;
    virtual void set_muted(bool muted) = 0;
    virtual bool is_muted() const = 0;
    virtual QVideoSink* video_sink() const = 0;
    // Whether the newest position asked for (a source's first or a seek)
    // has not been shown yet: until it is, playback has not begun there.
    virtual bool is_seeking() const { return false; }

signals:
    void position_changed(qint64 ms);
    void status_changed(MediaPlayer::Status status);
};
