#pragma once

#include "core/engines/transcript/segment_timeline.h"
#include "core/engines/transcript/video_segment.h"
#include "core/video/media_player.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class FrameThrottle;
class QVideoFrame;

// Plays one source: its segment files on one global millisecond clock,
// through one player whatever the number of surfaces. Keeps a clip range
// (playback stays inside it), a stop point (a designation's end), and a
// sequence of spans played back to back. Created, pooled and released by
// VideoMemoryManager only. GUI thread only.
class VideoDecoder : public QObject
{
    Q_OBJECT

public:
    using Span = QPair<qint64, qint64>;
    using PlayerFactory = std::function<std::unique_ptr<MediaPlayer>()>;

    // The default player is LibavPlayer: it seeks every container exactly.
    explicit VideoDecoder(const QString& source_id, int fps = 30, PlayerFactory player_factory = {},
                          QObject* parent = nullptr);
    ~VideoDecoder() override;

    QString source_id() const { return id; }
    // Each segment file is `folder` joined with the segment's file name (an
    // absolute file name stands as it is: the video service resolves names
    // before they reach here).
    void load(const QString& folder, const QList<qh::transcript::VideoSegment>& segments);
    void release();
    bool has_source() const { return !released && timeline != nullptr; }

    void add_surface(QObject* surface);
    void remove_surface(QObject* surface);
    QList<QObject*> surfaces() const;

    void set_clip_range(qint64 in_ms, qint64 out_ms);
    void clear_clip_range();
    std::optional<Span> clip_range() const;
    std::optional<qint64> stop_point() const { return stop_at; }

    void seek_global(qint64 global_ms);
    qint64 position_global() const;
    void play();
    void pause();
    bool is_playing() const;
    void toggle_play_pause();
    void play_designation(qint64 start_ms, qint64 end_ms);
    void play_sequence(const QList<Span>& spans);

    void set_volume(double level);
    void set_muted(bool muted);
    void set_fps(int fps);
    void set_immediate(bool on);

    MediaPlayer* media_player() const { return player.get(); }
    FrameThrottle* frame_throttle() const { return throttle; }
    int current_ordinal() const { return ordinal; }

signals:
    void position_changed(int global_ms);

private:
    QString file_of(int segment_ordinal) const;
    void on_status(MediaPlayer::Status status);
    void on_position(qint64 local_ms);
    void start_playing();
    void start_span(int index);
    void arm_stop_timer();
    // The stop point has been reached: next span or pause.
    void reach_stop(qint64 global_ms);

    QString id;
    std::unique_ptr<MediaPlayer> player;
    FrameThrottle* throttle = nullptr;
    QList<QPointer<QObject>> surface_list;
    std::unique_ptr<qh::transcript::SegmentTimeline> timeline;
    QString folder;
    int ordinal = 0;
    std::optional<qint64> stop_at;
    // A designation's own end, kept apart from the clip's out point.
    std::optional<qint64> span_end;
    std::optional<QList<Span>> sequence;
    int sequence_index = 0;
    std::optional<qint64> pending_local;
    std::optional<qint64> clip_in;
    std::optional<qint64> clip_out;
    bool released = false;
    QTimer stop_timer;
};
