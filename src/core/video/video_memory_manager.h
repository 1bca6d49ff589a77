#pragma once

#include "core/engines/transcript/video_segment.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class VideoDecoder;

// The one owner of decoder lifetime: at most one decoder per source and at
// most `cap` at once (available memory / 250 MiB, clamped to 1..8). Keeps
// every registered source's segments and the surfaces that want it, so a
// decoder is built on demand and fed at once; evicts the least recently used
// decoder when full, playing or not. GUI thread only.
class VideoMemoryManager : public QObject
{
    Q_OBJECT

public:
    using DecoderFactory = std::function<VideoDecoder*(const QString& source_id)>;
    static constexpr qint64 MIB_PER_DECODER = 250;
    static constexpr int MAX_DECODERS = 8;

    explicit VideoMemoryManager(std::optional<int> cap = std::nullopt, DecoderFactory factory = {},
                                QObject* parent = nullptr);
    ~VideoMemoryManager() override;

    // From available bytes (none: the query failed, 4).
    static int compute_max_decoders(std::optional<qint64> available_bytes);
    // MemAvailable of /proc/meminfo; none where it cannot be read.
    static std::optional<qint64> available_memory_bytes();
    int cap() const { return max_decoders; }

    void register_source(const QString& source_id, const QString& folder,
                         const QList<qh::transcript::VideoSegment>& segments);
    bool is_registered(const QString& source_id) const;
    void subscribe(const QString& source_id, QObject* surface);
    void unsubscribe(const QString& source_id, QObject* surface);
    QList<QObject*> subscribers(const QString& source_id) const;

    void play(const QString& source_id);
    void pause(const QString& source_id);
    void toggle(const QString& source_id);
    bool is_playing(const QString& source_id) const;
    void seek(const QString& source_id, qint64 global_ms);
    void set_clip_range(const QString& source_id, qint64 in_ms, qint64 out_ms);
    void clear_clip_range(const QString& source_id);

    // The live decoder, or a new one for a registered source.
    VideoDecoder* decoder(const QString& source_id);
    VideoDecoder* peek_decoder(const QString& source_id) const;
    // Live decoders, least recently used first.
    QStringList live_sources() const;
    QList<VideoDecoder*> live_decoders() const;

    void release(const QString& source_id);
    void teardown_all();

signals:
    void position_changed(const QString& source_id, int global_ms);

private:
    struct Record
    {
        QString folder;
        QList<qh::transcript::VideoSegment> segments;
    };

    VideoDecoder* acquire(const QString& source_id);
    void evict_one();
    void drop(const QString& source_id);
    VideoDecoder* build(const QString& source_id);

    int max_decoders = 4;
    DecoderFactory make_decoder;
    std::vector<std::pair<QString, QPointer<VideoDecoder>>> decoders; // LRU first
    QHash<QString, QList<QPointer<QObject>>> surface_lists;
    QHash<QString, Record> records;
};
