#pragma once

#include "core/video/audio_wave.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class DatabaseManager;

// Waveforms of sources, decoded with the ffmpeg program to 4000 Hz mono and
// reduced to 1400 peak columns as the samples arrive (an hour's sound is
// never held whole), kept in memory for the process (shared with
// worker threads under a lock) and as "waveform.json" in the open case's
// derived-file cache, so a restart runs no ffmpeg. A segment whose decode fails counts as
// silence of its length and the result is not cached, so the next request
// tries again; `drop` forgets a source whose video changed. Also stores and
// restores a source's audio set-up in `audio_setup`.
class AudioWaveService : public QObject
{
    Q_OBJECT

public:
    static constexpr int SAMPLE_RATE = 4000;
    static constexpr int COLUMNS = 1400;
    // (full path, duration ms) per segment, in order.
    using Segments = QList<QPair<QString, qint64>>;

    using QObject::QObject;

    // Any thread. Throws std::invalid_argument with no cache and no segments.
    // A cancel test that turns true kills the running ffmpeg (within the
    // runner's poll) and the result is not cached.
    WaveformData get_waveform(const QString& source_id, const Segments& segments, int columns = COLUMNS,
                              int sample_rate = SAMPLE_RATE, const std::function<bool()>& cancelled = {});
    std::optional<WaveformData> cached(const QString& source_id) const;
    void drop(const QString& source_id);
    // The samples handed on as ffmpeg gives them, never held whole. A failed
    // segment reports how many samples it gave and its length in samples,
    // for the receiver to take them back and put silence in their place.
    // False when one failed.
    static bool stream(const Segments& segments, int sample_rate,
                       const std::function<void(const char*, qsizetype)>& on_bytes,
                       const std::function<void(qint64 given, qint64 length)>& on_failed,
                       const std::function<bool()>& cancelled = {});

    // The cache file's form; none for anything not of that form.
    static QByteArray encode(const WaveformData& waveform);
    static std::optional<WaveformData> decode_json(const QByteArray& bytes);

    // GUI thread.
    void save_setup(DatabaseManager* db, const QString& source_id, const AudioWaveManager& state) const;
    bool load_setup(DatabaseManager* db, const QString& source_id, AudioWaveManager& state) const;

private:
    mutable QMutex lock;
    QHash<QString, WaveformData> memory;
};
