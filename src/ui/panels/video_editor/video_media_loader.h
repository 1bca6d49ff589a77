#pragma once

#include "core/video/audio_wave.h"
#include "core/video/filmstrip_service.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <optional>

class AudioWaveManager;
class AudioWaveService;
class QThreadPool;
#include "core/video/video_controller_item.h"
class VideoService;

namespace video_editor {

class VideoTimelineWidget;

// The editor's two slow visuals for the selected source, filmstrip and
// waveform, on a pool of its own (two threads); cached results apply at
// once. Every load, cancel and shutdown supersedes what runs: a stale
// filmstrip stops after its thumbnail in progress and a queued waveform of
// another source never decodes. A waveform decode already running goes on
// (its result is cached, and applied whenever its source is on screen), so
// selecting the video again, even after clearing the selection, waits for
// that decode instead of starting over; only shutdown kills it, so no ffmpeg
// outlives the app.
class VideoMediaLoader : public QObject
{
    Q_OBJECT

public:
    static constexpr int FILMSTRIP_COUNT = 24;
    static constexpr int FILMSTRIP_HEIGHT = 46;
    static constexpr int DRAIN_TIMEOUT_MS = 3000;

    VideoMediaLoader(VideoTimelineWidget* host, AudioWaveManager* waves, VideoService* service = nullptr,
                     FilmstripService* filmstrips = nullptr, AudioWaveService* audio = nullptr,
                     QObject* parent = nullptr);
    ~VideoMediaLoader() override;

    void load(const QString& source_id, VideoControllerItem* poster_target = nullptr);
    void cancel();
    bool shutdown(int timeout_ms = DRAIN_TIMEOUT_MS);
    // Every live loader, each with its own time-out; the number asked.
    static int shutdown_all(int timeout_ms = DRAIN_TIMEOUT_MS);

    int generation() const { return m_generation.load(); }
    // Background jobs this loader has started (a cached result starts none).
    int started_jobs() const { return m_started; }

signals:
    // Relayed from the jobs, on the GUI thread.
    void frame_ready(int generation, int slot, const QByteArray& png);
    void filmstrip_done(int generation, const QString& source_id, const QList<std::optional<QByteArray>>& frames);
    void waveform_ready(int generation, const QString& source_id, const WaveformData& data);

private:
    VideoService* video_service() const;
    void on_frame(int generation, int slot, const QByteArray& png);
    void on_filmstrip_done(int generation, const QString& source_id, const QList<std::optional<QByteArray>>& frames);
    void on_waveform(int generation, const QString& source_id, const WaveformData& data);
    void on_waveform_ended(int serial, const QString& source_id);
    // Queued waveform jobs of any source but `kept` never decode.
    void drop_queued_waveforms(const std::optional<QString>& kept);
    void offer_poster(const QByteArray& png);

    QPointer<VideoTimelineWidget> m_host;
    QPointer<AudioWaveManager> m_waves;
    QPointer<VideoService> m_service;
    QPointer<FilmstripService> m_filmstrips;
    QPointer<AudioWaveService> m_audio;
    std::shared_ptr<std::atomic_int> m_shared_generation = std::make_shared<std::atomic_int>(0);
    std::atomic_int& m_generation = *m_shared_generation;
    int m_started = 0;
    std::optional<QString> m_current;
    QPointer<VideoControllerItem> m_poster_target;
    bool m_poster_set = false;
    QThreadPool* m_pool = nullptr;

    enum class WaveformRun {
        Queued,
        Running,
        Dropped, // removed before it started: it never decodes
        Killed, // shut down: its ffmpeg is killed, its partial result dropped
    };
    struct WaveformJob
    {
        int serial = 0;
        std::shared_ptr<std::atomic<WaveformRun>> state;
        QList<QPair<QString, qint64>> segments; // the files it reads
    };
    // Whether files a decode reads hold the sound the source plays now: the
    // same files, or the case's copies of them.
    static bool same_sound(const VideoService& service, const QList<QPair<QString, qint64>>& read,
                           const QList<QPair<QString, qint64>>& now);
    // The waveform jobs queued or running, by source: at most one each.
    QHash<QString, WaveformJob> m_waveform_jobs;
    int m_waveform_serial = 0;
};

} // namespace video_editor
