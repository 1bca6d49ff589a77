#pragma once

#include "core/engines/transcript/video_segment.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class VideoDecoder;
class VideoMemoryManager;

// The one entry to playback: tracks the active source (the one the editor is
// bound to), forwards transport, clip range and volume to its decoder in the
// pool while other sources keep playing, keeps output surfaces (the
// projector's relay) on the active source, reports its playhead as
// `position_global_changed`, and holds the frame-delivery policy. GUI thread
// only; nothing here raises to a caller.
class VideoManager : public QObject
{
    Q_OBJECT

public:
    // The entry the performance preferences switch immediate delivery by.
    class EditorThrottle
    {
    public:
        explicit EditorThrottle(VideoManager& owner) : owner(owner) {}
        void set_immediate(bool on);

    private:
        VideoManager& owner;
    };

    // The shell builds one over its decoder pool; tests build their own.
    explicit VideoManager(VideoMemoryManager& pool, QObject* parent = nullptr);

    VideoMemoryManager& memory() const { return pool; }

    void activate_source(const QString& source_id, const QString& folder,
                         const QList<qh::transcript::VideoSegment>& segments);
    // Makes a registered source active without reloading it.
    void select_source(const QString& source_id) { make_active(source_id); }
    QString active_source() const { return active.value_or(QString()); }
    // A canvas video object: its `source_id` property names the source.
    void set_editor_surface(QObject* surface);
    void register_output_surface(QObject* surface);
    void add_surface(QObject* surface) { register_output_surface(surface); }
    void remove_surface(QObject* surface);
    void unload();

    void play();
    void pause();
    void toggle_play_pause();
    bool is_playing() const;
    bool has_source() const;
    void set_clip_range(qint64 in_ms, qint64 out_ms);
    void clear_clip_range();
    // The range set on the active source's decoder, or none (no range, no
    // active source, or no decoder yet); never creates a decoder.
    std::optional<QPair<qint64, qint64>> clip_range() const;
    void seek_global(qint64 global_ms);
    qint64 position_global() const;
    void play_designation(qint64 start_ms, qint64 end_ms);
    void play_sequence(const QList<QPair<qint64, qint64>>& spans);
    void set_volume(double level);

    void set_editor_fps(int fps);
    int editor_fps() const { return fps; }
    void set_adaptive(bool adaptive);
    void apply_gpu_policy();
    void set_gpu_probe(std::function<bool()> probe) { gpu_probe = std::move(probe); }
    bool is_immediate() const { return immediate; }
    void set_preview_fps(int preview) { preview_fps = preview; }
    int preview_frame_rate() const { return preview_fps; }
    EditorThrottle& editor_throttle() { return throttle_entry; }

signals:
    void position_global_changed(int global_ms);
    // The active source's clip range was set or cleared.
    void clip_range_changed();

private:
    void make_active(const QString& source_id);
    void apply_immediate(bool on);
    VideoDecoder* active_decoder(bool create) const;

    VideoMemoryManager& pool;
    std::optional<QString> active;
    QList<QPointer<QObject>> outputs;
    int fps = 30;
    bool immediate = true;
    int preview_fps = 15;
    std::function<bool()> gpu_probe;
    std::optional<bool> gpu_answer;
    EditorThrottle throttle_entry{*this};
};
