#pragma once

#include "core/video/audio_port.h"
#include "core/video/media_player.h"

#include <QPointer>
#include <QThread>
#include <QVideoFrame>

class LibavPlayerWorker;

// A MediaPlayer over LibavReader: the file is opened, sought and decoded on
// a thread of the player's own, and the pictures are paced there against the
// wall clock; they reach the sink on the GUI thread. Every request carries
// the generation of the source it was made for, so a frame of a file the
// player has since left never shows. Sound is decoded on the same thread and
// played through an AudioPort only when the system lists an output device;
// while it plays, its played time is the clock the pictures follow.
class LibavPlayer : public MediaPlayer
{
    Q_OBJECT

public:
    explicit LibavPlayer(QObject* parent = nullptr);
    ~LibavPlayer() override;

    void set_source(const QString& path) override;
    QString source() const override { return path; }
    Status status() const override { return media_status; }
    void set_position(qint64 ms) override;
    qint64 position() const override { return position_ms; }
    qint64 duration() const override { return duration_ms; }
    void play() override;
    void pause() override;
    void stop() override;
    bool is_playing() const override { return playing; }
    void set_volume(double level) override;
    double volume() const override { return volume_level; }
    void set_muted(bool on) override;
    bool is_muted() const override { return muted; }
    QVideoSink* video_sink() const override { return sink; }
    bool is_seeking() const override;

    // Whether the open file's sound is being played (a device was listed
    // and the file has decodable sound).
    bool has_sound_output() const { return sound_attached; }

    // Replaces how ports are made (tests: a port without a device). Empty
    // restores the default: a QAudioSink on the listed default output.
    static void set_audio_port_factory(AudioPortFactory factory);

signals:
    void sound_attached_changed(bool attached);

private:
    void on_opened(quint64 generation, bool ok, qint64 duration);
    void on_frame(quint64 generation, quint64 answered, const QVideoFrame& frame, qint64 pts_ms);
    void on_ended(quint64 generation);
    void on_sound(quint64 generation, bool attached);
    void set_status(Status status);
    void push_volume();
    // Numbers a new source or seek, and tells the worker it is the newest.
    quint64 next_request();

    QThread thread;
    LibavPlayerWorker* worker = nullptr;
    QVideoSink* sink = nullptr;
    QString path;
    quint64 generation = 0;
    // The newest source or seek asked for, and the one the position last
    // shown answers.
    quint64 m_request = 0;
    quint64 m_answered_request = 0;
    Status media_status = Status::NoMedia;
    qint64 position_ms = 0;
    qint64 duration_ms = 0;
    bool playing = false;
    double volume_level = 1.0;
    bool muted = false;
    bool sound_attached = false;
};
