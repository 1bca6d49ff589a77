#pragma once

#include "core/video/clip_export.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Rows of small thumbnails across a source's clock for the editor's video
// lane: a fixed number of slots, each the frame at the centre of its share of
// the clock (on the segments' own start times; a time in a gap takes the
// earlier file's last frame), extracted as PNG by the ffmpeg program, nearest
// the playhead first. A frame that fails leaves a hole. Finished strips are
// kept in memory and as "filmstrip.json" in the open case's derived-file
// cache; the preloader banks single slots until a strip is whole.
class FilmstripService : public QObject
{
    Q_OBJECT

public:
    static constexpr int DEFAULT_COUNT = 24;
    static constexpr int DEFAULT_HEIGHT = 46;
    using Segments = QList<clip_export::Segment>;
    using Frames = QList<std::optional<QByteArray>>;
    struct Slot
    {
        QString path;
        qint64 local_ms = 0;
    };

    using QObject::QObject;

    static QList<Slot> plan(const Segments& segments, int count);
    static qint64 total_ms(const Segments& segments);
    // The pending slot to decode next: nearest the playhead, else the lowest.
    static int next_slot(const QList<int>& pending, int count, qint64 total, std::optional<qint64> playhead);
    // One PNG of `height` pixels at a file's local time; empty on failure.
    // A cancel test that turns true kills the running ffmpeg.
    static QByteArray extract(const QString& path, qint64 local_ms, int height = DEFAULT_HEIGHT,
                              const std::function<bool()>& cancelled = {});

    // Any thread; touches no state of the service.
    static Frames generate(const Segments& segments, int count = DEFAULT_COUNT, int height = DEFAULT_HEIGHT,
                           const std::function<void(int slot, const QByteArray& png)>& on_frame = {},
                           const std::function<bool()>& cancelled = {},
                           const std::function<std::optional<qint64>()>& playhead = {});

    // GUI thread. Without segments (given or found by the lookup) the disk
    // entry cannot be validated and is neither read nor written.
    std::optional<Frames> cached(const QString& source_id) const;
    std::optional<Frames> cached(const QString& source_id, const Segments& segments) const;
    void store(const QString& source_id, const Frames& frames);
    void store(const QString& source_id, const Frames& frames, const Segments& segments);
    // How a source's segments are found when a caller names only its id.
    void set_segment_lookup(std::function<Segments(const QString& source_id)> lookup);
    // The source's segments through that lookup; empty without one.
    Segments segments_of(const QString& source_id) const
    {
        return segment_lookup ? segment_lookup(source_id) : Segments();
    }
    // The cache file's form; none for anything not of that form.
    static QByteArray encode(const Frames& frames);
    static std::optional<Frames> decode_json(const QByteArray& bytes);
    bool store_slot(const QString& source_id, int slot, const QByteArray& png, int count, const Segments& segments);
    void discard_pending(const std::optional<QString>& source_id = std::nullopt);
    // The source changed: its strip goes from memory and from the disk.
    void drop(const QString& source_id);

private:
    static QString stamp_of(const Segments& segments);

    std::function<Segments(const QString&)> segment_lookup;
    mutable QHash<QString, Frames> memory;
    QHash<QString, QMap<int, QByteArray>> banked;
    QHash<QString, QString> stamps;
};
